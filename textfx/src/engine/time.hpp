#pragma once

// The one place where seconds become ticks. Effects describe their timing in
// seconds and their speeds in cells per second; everything the engine steps
// per tick is converted here with the nominal tick rate.

#include <algorithm>
#include <cmath>

#include <textfx/textfx.hpp>

namespace textfx {

inline constexpr double TICK_RATE = TICKS_PER_SECOND;

// Whole ticks for a duration, never fewer than one: a frame that is shown at
// all is shown for at least one tick.
[[nodiscard]] inline int ticks(double seconds) {
    return std::max(1, static_cast<int>(std::lround(std::min(seconds, 1e6) * TICK_RATE)));
}

// Whole ticks for a wait that may be no wait at all.
[[nodiscard]] inline int ticks_or_none(double seconds) {
    return seconds <= 0.0 ? 0 : ticks(seconds);
}

// The duration of a number of ticks.
[[nodiscard]] constexpr double seconds(int tick_count) { return tick_count / TICK_RATE; }

// A rate per second (cells travelled, events expected) as the amount per tick.
[[nodiscard]] constexpr double per_tick(double per_second) { return per_second / TICK_RATE; }

}  // namespace textfx
