#pragma once

// The art placed on the canvas. Lines are split at line feeds (a carriage
// return before one is dropped), each character takes one column as in the
// frame parser, trailing blanks are dropped and the art's bounding box is
// centred with its top-left corner at ((columns - width) / 2,
// (rows - height) / 2), rounded down, which may lie outside the canvas.

#include <string_view>
#include <vector>

#include "engine/geometry.hpp"

namespace textfx {

struct ArtGlyph {
    char32_t symbol = U' ';
    Cell home;
};

// True for characters that show nothing and so never become art glyphs:
// spaces, tabs and every other control character. Frames must not carry
// them, since the parser would read some as cursor movement or escapes.
[[nodiscard]] constexpr bool is_blank(char32_t symbol) {
    return symbol <= U' ' || symbol == 0x7F || (symbol >= 0x80 && symbol <= 0x9F) || symbol == 0x2028 ||
           symbol == 0x2029 || symbol == 0xFEFF;
}

class Layout {
public:
    Layout(std::string_view art, int columns, int rows);

    [[nodiscard]] int columns() const { return _canvas.width(); }
    [[nodiscard]] int rows() const { return _canvas.height(); }
    [[nodiscard]] const Rect& canvas() const { return _canvas; }
    // The art's bounding box on the canvas (may reach past the canvas).
    [[nodiscard]] const Rect& text() const { return _text; }
    // The visible art glyphs whose home lies on the canvas, in reading order.
    [[nodiscard]] const std::vector<ArtGlyph>& glyphs() const { return _glyphs; }
    [[nodiscard]] bool on_canvas(Cell cell) const { return _canvas.contains(cell); }

private:
    Rect _canvas;
    Rect _text;
    std::vector<ArtGlyph> _glyphs;
};

// Floor division: centring on a canvas smaller than the art rounds toward
// minus infinity, so the art overhangs evenly.
[[nodiscard]] constexpr int floor_half(int value) { return value >= 0 ? value / 2 : -((-value + 1) / 2); }

}  // namespace textfx
