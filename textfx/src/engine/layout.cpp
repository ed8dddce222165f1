#include "engine/layout.hpp"

#include <algorithm>
#include <cstdint>

#include "engine/utf8.hpp"

namespace textfx {

Layout::Layout(std::string_view art, int columns, int rows) {
    columns = std::max(0, columns);
    rows = std::max(0, rows);
    _canvas = Rect{0, 0, columns - 1, rows - 1};

    std::vector<std::u32string> lines(1);
    for (char32_t c : decode_utf8(art)) {
        if (c == U'\n') {
            lines.emplace_back();
        } else if (c != U'\r') {
            lines.back().push_back(c);
        }
    }
    for (auto& line : lines) {
        while (!line.empty() && is_blank(line.back())) line.pop_back();
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();

    std::int64_t width = 0;
    for (const auto& line : lines) width = std::max<std::int64_t>(width, static_cast<std::int64_t>(line.size()));
    // Arts wider than any canvas are clamped so that cell arithmetic stays in int.
    width = std::min<std::int64_t>(width, 1 << 24);
    const auto height = static_cast<int>(std::min<std::size_t>(lines.size(), 1 << 24));
    const int left = floor_half(columns - static_cast<int>(width));
    const int top = floor_half(rows - height);
    _text = Rect{left, top, left + static_cast<int>(width) - 1, top + height - 1};

    // Only rows and columns that meet the canvas can hold glyphs worth keeping.
    const int first_row = std::max(0, -top), last_row = std::min(height, rows - top);
    const int first_column = std::max(0, -left);
    for (int r = first_row; r < last_row; ++r) {
        const auto& line = lines[static_cast<std::size_t>(r)];
        const int end = std::min(static_cast<int>(std::min<std::size_t>(line.size(), 1 << 24)), columns - left);
        for (int c = first_column; c < end; ++c) {
            const char32_t symbol = line[static_cast<std::size_t>(c)];
            if (!is_blank(symbol)) _glyphs.push_back({symbol, Cell{left + c, top + r}});
        }
    }
}

}  // namespace textfx
