#pragma once

// The one place where seconds become ticks. Effects describe their timing in
// seconds, their speeds in cells per second and their chances as events per
// second; everything the engine steps per tick is converted here with the
// nominal tick rate. No effect's settings hold a number of ticks.
//
// The catalogue's numbers were tuned at 60 frames a second. They are written
// in the effects as seconds and per-second rates (three of those frames are
// 0.05 s, a chance of 0.05 a frame is 3 a second), so that they keep their
// meaning at our tick rate.

#include <algorithm>
#include <cmath>

#include <textfx/textfx.hpp>

#include "engine/random.hpp"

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

// A duration in ticks, not rounded: for schedules that space many events a
// fraction of a tick apart.
[[nodiscard]] constexpr double fractional_ticks(double seconds) { return seconds * TICK_RATE; }

// The duration of a number of ticks.
[[nodiscard]] constexpr double seconds(int tick_count) { return tick_count / TICK_RATE; }

// A rate per second (cells travelled, events expected) as the amount per tick.
// For events, that is also the chance that one happens on a given tick.
[[nodiscard]] constexpr double per_tick(double per_second) { return per_second / TICK_RATE; }

// Whole ticks uniformly between two durations, both included.
[[nodiscard]] inline int ticks_between(Random& random, double shortest_seconds, double longest_seconds) {
    return random.integer(ticks(shortest_seconds), ticks(longest_seconds));
}

}  // namespace textfx
