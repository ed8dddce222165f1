#pragma once

// The frame parser: the text of an ANSI frame as the cells it shows. A frame
// is characters, line breaks, and three escape sequences: the cursor
// position (ESC[row;columnH), colours (ESC[...m: reset, the eight basic and
// eight bright colours, 256-colour palette numbers and 24-bit colours) and
// anything else of the form ESC[digits-and-semicolons letter, which is
// skipped. Needs no font and no display.

#include <string_view>
#include <vector>

#include "common/rgb.hpp"
#include "renderer/cells.hpp"

namespace quorvane::ansi {

// The colour of text before any colour sequence, and after a reset.
inline constexpr RGB DEFAULT_FOREGROUND{255, 255, 255};

// The visible characters of `frame` that fall inside a canvas of
// `canvas_width` x `canvas_height` cells, in text order. Never fails:
// unknown sequences become text, invalid UTF-8 becomes U+FFFD (one per
// character the UTF-8 codec finds).
[[nodiscard]] std::vector<Cell> parse_cells(std::string_view frame, int canvas_width, int canvas_height);

// The same, appended to `cells`, whose storage is reused.
void parse_cells_into(std::string_view frame, int canvas_width, int canvas_height, std::vector<Cell>& cells);

// The same cells keyed by position; the character written last wins.
[[nodiscard]] CellMap parse_cell_map(std::string_view frame, int canvas_width, int canvas_height);

// The colour of a 256-colour palette number: the basic and bright colours,
// the 6 x 6 x 6 cube, then the grey ramp (which goes on past 255 for
// numbers beyond the palette).
[[nodiscard]] RGB palette_colour(int number);

}  // namespace quorvane::ansi
