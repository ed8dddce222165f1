#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace quorvane {

// Turns the run's time into effect frames. Effects are timed in ticks of
// 1/TICKS_PER_SECOND s; each pass a slot moves its effect on by the ticks
// that have passed since its previous pass, so an effect plays at its own
// speed at any pass rate and on a machine too slow for every tick.
class EffectClock {
public:
    using clock = std::chrono::steady_clock;

    // The most time one pass plays: after a stall (a slow pass, a machine
    // waking from sleep) the animation goes on from where it was instead of
    // leaping ahead.
    static constexpr clock::duration max_step = std::chrono::milliseconds(250);

    // How many frames the slot moves on by at `now`: 1 at the first pass
    // (the effect's first frame), then the whole ticks elapsed since the
    // previous pass; what is left of a tick counts toward the next pass.
    // 0 means that no new frame is due yet.
    [[nodiscard]] int frames_due(clock::time_point now);

private:
    std::optional<clock::time_point> _last;
    // Elapsed time not yet played, in nanoseconds times TICKS_PER_SECOND, so
    // that a tick of 1/120 s is counted exactly and passes never drift.
    std::int64_t _pending = 0;
};

}  // namespace quorvane
