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

// The three shades (░ ▒ ▓) are dot patterns laid on the screen rather than
// on the cell: a quarter of the dots, a checkerboard, all but a quarter.
// Neighbouring shade cells then continue one pattern without a seam whatever
// the cell size, and the dots grow with the lines so that they still read as
// dots, not as a flat grey, at large sizes.
[[nodiscard]] constexpr bool is_shade(char32_t ch) {
    return ch >= 0x2591 && ch <= 0x2593;
}

// The shades' dot size in pixels and how far their pattern repeats: a shade
// cell's picture depends only on where the cell lies modulo the periods.
struct ShadePattern {
    int dot = 1;
    [[nodiscard]] constexpr int period_x() const { return 2 * dot; }
    [[nodiscard]] constexpr int period_y() const { return 4 * dot; }
    // Whether the screen pixel (x, y) is lit in `shade` (x, y >= 0).
    [[nodiscard]] constexpr bool lit(char32_t shade, int x, int y) const {
        const int column = x / dot;
        const int row = y / dot;
        const bool sparse = row % 2 == 0 && (column + row / 2) % 2 == 0;  // ░: staggered dots
        if (shade == 0x2591) return sparse;
        if (shade == 0x2592) return (column + row) % 2 == 0;
        return !sparse;
    }
};

[[nodiscard]] constexpr ShadePattern shade_pattern_for(const LineWidths& lines) {
    return {lines.light};
}

// Draws the cell-drawn character `ch` as coverage (0 = none, 255 = full) into
// `coverage`, `width` x `height` bytes row by row, all zero on entry. A
// character outside the drawn ranges leaves it untouched. (`x`, `y`) is the
// cell's top left pixel on the screen, which places the shades' pattern.
void draw_cell_glyph(char32_t ch, int width, int height, const LineWidths& lines, std::span<std::uint8_t> coverage,
                     int x = 0, int y = 0);

}  // namespace quorvane
