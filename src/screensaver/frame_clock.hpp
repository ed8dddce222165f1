#pragma once

#include <chrono>
#include <vector>

#include "config/limits.hpp"

namespace quorvane {

// Paces the main loop: each wait ends one frame period after the previous
// deadline, so the loop makes at most target_fps passes per second without
// spinning. A pass that overran its share does not wait, and the schedule
// restarts from now instead of bursting to catch up.
class FrameClock {
public:
    using clock = std::chrono::steady_clock;

    // Frame rates of 0 or below (only a hand-edited file holds them) pace at
    // this rate, so the loop keeps running without burning a core.
    static constexpr int fallback_fps = 120;

    // The rate a target frame rate stands for: held to at most
    // MAX_TARGET_FPS, and fallback_fps for 0 or below.
    [[nodiscard]] static int effective_fps(int target_fps);

    // How long one pass may take at the given rate, held to at most
    // MAX_TARGET_FPS passes per second.
    [[nodiscard]] static clock::duration period(int target_fps);

    // When the next pass is due: one period after the previous one, or now
    // when the pass overran. Call once per pass.
    [[nodiscard]] clock::time_point schedule_next(int target_fps);

    // Waits until the next pass is due.
    void tick(int target_fps);

private:
    clock::time_point _deadline = clock::now();
};

// The passes per second of a run: the target, but no more than the fastest
// of the monitors shows (`refresh_rates` in Hz, 0 where unknown); passes
// that no screen would show cost CPU for nothing. Without any known refresh
// rate, the target.
[[nodiscard]] int pass_rate(int target_fps, const std::vector<int>& refresh_rates);

}  // namespace quorvane
