#pragma once

#include <cstdint>
#include <span>

namespace quorvane {

// Box drawing (U+2500-U+257F) and block elements (U+2580-U+259F) are drawn
// by the program from the cell size rather than taken from the font, so
// that a full block fills its cell exactly and lines meet the lines of their
// neighbours pixel to pixel: fonts draw these a pixel or two too wide or
// short at most sizes, which shows as seams and broken outlines in block
// letter art.
[[nodiscard]] constexpr bool is_cell_drawn(char32_t ch) {
    return ch >= 0x2500 && ch <= 0x259F;
}

// The pixel widths of the three kinds of line at one cell size.
struct LineWidths {
    int light = 1;
    int heavy = 2;
    // A double line is two light lines with a light line's width between them.
    [[nodiscard]] constexpr int double_band() const { return 3 * light; }
};

// Line widths that grow with the font size (one pixel at small sizes) and
// always fit in a cell of `width` x `height` pixels.
[[nodiscard]] LineWidths line_widths_for(int font_size, int width, int height);

// Draws the cell-drawn character `ch` as coverage (0 = none, 255 = full) into
// `coverage`, `width` x `height` bytes row by row, all zero on entry. A
// character outside the drawn ranges leaves it untouched.
void draw_cell_glyph(char32_t ch, int width, int height, const LineWidths& lines, std::span<std::uint8_t> coverage);

}  // namespace quorvane
