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
// UTF-8 becomes one U+FFFD per maximal subpart: a lead byte with the
// continuation bytes that may follow it in a well-formed sequence, cut at
// the first byte that may not (so an overlong form, an encoded surrogate or
// a value beyond U+10FFFF is cut after its lead), or a lone byte that
// cannot start a sequence.
inline std::pair<char32_t, std::size_t> art_character(std::string_view art, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(art[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return {lead, 1};
    // The well-formed sequences by their lead byte, and the range of their
    // second byte (the Unicode standard's table of well-formed UTF-8); every
    // later byte is 80-BF.
    struct Form {
        unsigned char first_low, first_high;
        std::size_t length;
        unsigned char second_low, second_high;
    };
    static constexpr Form forms[] = {
        {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF},
        {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
        {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
    };
    for (const Form& form : forms) {
        if (lead < form.first_low || lead > form.first_high) continue;
        char32_t code = lead & (0xFF >> (form.length + 1));
        for (std::size_t i = 1; i < form.length; ++i) {
            const unsigned char low = i == 1 ? form.second_low : 0x80;
            const unsigned char high = i == 1 ? form.second_high : 0xBF;
            if (at + i >= art.size() || byte(at + i) < low || byte(at + i) > high) return {U'\uFFFD', i};
            code = (code << 6) | (byte(at + i) & 0x3F);
        }
        return {code, form.length};
    }
    return {U'\uFFFD', 1};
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
