#include "engine/layout.hpp"

#include <algorithm>
#include <cstdint>

#include <textfx/utf8.hpp>

namespace textfx {

namespace {

// Calls `visit(index, code points)` for each line of the art, carriage
// returns dropped and trailing blanks trimmed. One line is decoded at a time,
// so a large art costs no copy of itself in code points.
template <typename Visit>
void for_each_line(std::string_view art, Visit&& visit) {
    std::size_t index = 0;
    std::u32string line;
    for (;;) {
        const std::size_t end = art.find('\n');
        line.clear();
        for (const char32_t c : utf8::code_points(art.substr(0, end))) {
            if (c != U'\r') line.push_back(c);
        }
        while (!line.empty() && is_blank(line.back())) line.pop_back();
        if (!visit(index++, line)) return;
        if (end == std::string_view::npos) return;
        art.remove_prefix(end + 1);
    }
}

}  // namespace

Layout::Layout(std::string_view art, int columns, int rows) {
    columns = std::max(0, columns);
    rows = std::max(0, rows);
    _canvas = Rect{0, 0, columns - 1, rows - 1};

    // First the art's size (trailing empty lines do not count), then only the
    // lines and columns that meet the canvas are taken: an art far larger
    // than the screen builds no more glyphs than the screen holds.
    std::int64_t width = 0;
    std::size_t line_count = 0;
    for_each_line(art, [&](std::size_t index, const std::u32string& line) {
        if (!line.empty()) {
            line_count = index + 1;
            width = std::max<std::int64_t>(width, static_cast<std::int64_t>(line.size()));
        }
        return true;
    });
    // Arts wider than any canvas are clamped so that cell arithmetic stays in int.
    width = std::min<std::int64_t>(width, 1 << 24);
    const auto height = static_cast<int>(std::min<std::size_t>(line_count, 1 << 24));
    const int left = floor_half(columns - static_cast<int>(width));
    const int top = floor_half(rows - height);
    _text = Rect{left, top, left + static_cast<int>(width) - 1, top + height - 1};

    const int first_row = std::max(0, -top), last_row = std::min(height, rows - top);
    const int first_column = std::max(0, -left);
    for_each_line(art, [&](std::size_t index, const std::u32string& line) {
        const auto r = static_cast<int>(std::min<std::size_t>(index, 1 << 24));
        if (r >= last_row) return false;
        if (r < first_row) return true;
        const int end = std::min(static_cast<int>(std::min<std::size_t>(line.size(), 1 << 24)), columns - left);
        for (int c = first_column; c < end; ++c) {
            const char32_t symbol = line[static_cast<std::size_t>(c)];
            if (!is_blank(symbol)) _glyphs.push_back({symbol, Cell{left + c, top + r}});
        }
        return true;
    });
}

}  // namespace textfx
