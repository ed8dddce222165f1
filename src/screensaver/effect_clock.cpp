/*
 * Counts elapsed time in whole ticks and carries the remainder from pass to pass.
 */
#include "screensaver/effect_clock.hpp"

#include <algorithm>

#include <textfx/textfx.hpp>

namespace quorvane {

int EffectClock::frames_due(clock::time_point now) {
    if (!_last) {
        _last = now;
        return 1;
    }
    const auto elapsed = std::clamp<clock::duration>(now - *_last, clock::duration::zero(), max_step);
    _last = now;
    // One tick, 1/TICKS_PER_SECOND s, in the unit of _pending.
    constexpr std::int64_t one_tick = std::nano::den;
    // At 120 ticks a second, 10 ms adds 1,200,000,000: one frame, with 200,000,000 carried over.
    _pending += std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() * textfx::TICKS_PER_SECOND;
    const auto frames = static_cast<int>(_pending / one_tick);
    _pending %= one_tick;
    return frames;
}

}  // namespace quorvane
