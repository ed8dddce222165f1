#pragma once

// How much of its cell a glyph inks, roughly, as a rank: when several
// characters meet in one cell, the denser glyph is the one that shows, so a
// crowd of glyphs collapsing onto a cell reads as a solid mark, and which
// one shows does not depend on the order they were drawn in.

#include <cstdint>

#include "engine/layout.hpp"

namespace textfx {

namespace density_detail {

// Block elements U+2580...U+259F, in eighths of the cell they fill.
inline constexpr std::uint8_t BLOCK_EIGHTHS[32] = {
    4, 1, 2, 3, 4, 5, 6, 7,  // ▀ ▁ ▂ ▃ ▄ ▅ ▆ ▇
    8, 7, 6, 5, 4, 3, 2, 1,  // █ ▉ ▊ ▋ ▌ ▍ ▎ ▏
    4, 2, 4, 6, 1, 1, 2, 2,  // ▐ ░ ▒ ▓ ▔ ▕ ▖ ▗
    2, 6, 4, 6, 6, 2, 4, 6,  // ▘ ▙ ▚ ▛ ▜ ▝ ▞ ▟
};

// Box drawing U+2500...U+257F drawn with light strokes only: the rest have a
// heavy or double stroke.
[[nodiscard]] constexpr bool light_box(char32_t symbol) {
    switch (symbol) {
    case 0x2500: case 0x2502: case 0x2504: case 0x2506: case 0x2508: case 0x250A:  // ─ │ ┄ ┆ ┈ ┊
    case 0x250C: case 0x2510: case 0x2514: case 0x2518:                            // ┌ ┐ └ ┘
    case 0x251C: case 0x2524: case 0x252C: case 0x2534: case 0x253C:               // ├ ┤ ┬ ┴ ┼
    case 0x254C: case 0x254E:                                                      // ╌ ╎
    case 0x2574: case 0x2575: case 0x2576: case 0x2577:                            // ╴ ╵ ╶ ╷
        return true;
    default:
        return symbol >= 0x256D && symbol <= 0x2573;  // ╭ ╮ ╯ ╰ ╱ ╲ ╳
    }
}

// Small ASCII marks: dots, ticks and short strokes.
[[nodiscard]] constexpr bool small_mark(char32_t symbol) {
    switch (symbol) {
    case U'.': case U',': case U'\'': case U'`': case U'-': case U'_':
    case U':': case U';': case U'~': case U'^': case U'"':
        return true;
    default:
        return false;
    }
}

}  // namespace density_detail

// Blank 0; small marks (`.` `-` `_`) below light box lines (`─` `│`), below
// ordinary glyphs (letters, digits, `#`), below heavy and double box lines
// (`━` `═` `╔`), below the shades and part blocks by how much they fill
// (`░` a quarter, `▒` and `▀` half, `▓` three quarters), below `█`.
[[nodiscard]] constexpr int glyph_density(char32_t symbol) {
    if (is_blank(symbol)) return 0;
    if (symbol >= 0x2580 && symbol <= 0x259F) return 32 * density_detail::BLOCK_EIGHTHS[symbol - 0x2580];
    if (symbol >= 0x2500 && symbol <= 0x257F) return density_detail::light_box(symbol) ? 30 : 50;
    if (density_detail::small_mark(symbol)) return 16;
    return 40;
}

}  // namespace textfx
