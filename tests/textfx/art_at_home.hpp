#pragma once

// Where an effect's art stands when it is at home, worked out independently
// of the library: the grid its first and last frames must show.

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "textfx/frame_grid.hpp"

namespace frame_test {

// The character at `at` of the art and how many bytes it takes. Broken
// UTF-8 becomes one U+FFFD per broken sequence: a lead byte with the
// continuation bytes that follow it (up to the length the lead announces),
// or a lone byte that cannot start a sequence; overlong forms, surrogates
// and values beyond U+10FFFF are broken too.
inline std::pair<char32_t, std::size_t> art_character(std::string_view art, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(art[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000;
    } else {
        return {U'\uFFFD', 1};
    }
    char32_t code = lead & (0xFF >> (length + 1));
    std::size_t taken = 1;
    while (taken < length && at + taken < art.size() && (byte(at + taken) & 0xC0) == 0x80) {
        code = (code << 6) | (byte(at + taken) & 0x3F);
        ++taken;
    }
    const bool valid = taken == length && code >= minimum && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
    return {valid ? code : U'\uFFFD', taken};
}

// The art at home, worked out here independently of the library: lines at
// line feeds, carriage returns dropped, one column per character, trailing
// blanks dropped, the bounding box centred (rounded down).
inline Grid expected_art(const std::string& art, int columns, int rows, std::set<char32_t>& art_symbols) {
    std::vector<std::u32string> lines(1);
    std::size_t at = 0;
    while (at < art.size()) {
        const auto [cp, length] = art_character(art, at);
        at += length;
        if (cp == U'\n') {
            lines.emplace_back();
        } else if (cp != U'\r') {
            lines.back().push_back(cp);
        }
    }
    auto blank = [](char32_t c) { return c <= U' ' || c == 0x7F || (c >= 0x80 && c <= 0x9F); };
    for (auto& line : lines) {
        while (!line.empty() && blank(line.back())) line.pop_back();
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    int width = 0;
    for (const auto& line : lines) width = std::max(width, static_cast<int>(line.size()));
    const int height = static_cast<int>(lines.size());
    auto floor_half = [](int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); };
    const int left = floor_half(columns - width), top = floor_half(rows - height);
    Grid grid;
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < static_cast<int>(lines[static_cast<std::size_t>(r)].size()); ++c) {
            const char32_t symbol = lines[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            art_symbols.insert(symbol);
            const int row = top + r, column = left + c;
            if (!blank(symbol) && row >= 0 && row < rows && column >= 0 && column < columns) {
                grid[{row, column}] = {symbol, 0};
            }
        }
    }
    return grid;
}

inline Grid symbols_only(Grid grid) {
    for (auto& [cell, shown] : grid) shown.colour = 0;
    return grid;
}

}  // namespace frame_test
