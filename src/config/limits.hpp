#pragma once

// The ranges in which the program uses the settings' two numbers. The
// settings dialog refuses values outside them; the screensaver holds a
// hand-edited file's values to them once, as it takes its settings
// (held_to_limits, config.hpp), and trusts them from then on.

namespace quorvane {

// At 400 points one cell is some 240 x 450 pixels (a quarter of a 4K screen
// high); larger sizes show nothing more.
inline constexpr int MIN_FONT_POINT_SIZE = 1;
inline constexpr int MAX_FONT_POINT_SIZE = 400;

// No common screen refreshes faster than 240 Hz, so more passes per second
// show nothing new; at 100000 the loop and the X server take a whole core
// between them, against about 14 % at 120.
inline constexpr int MIN_TARGET_FPS = 1;
inline constexpr int MAX_TARGET_FPS = 240;

}  // namespace quorvane
