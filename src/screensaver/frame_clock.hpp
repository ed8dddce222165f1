#pragma once

#include <chrono>
#include <vector>

namespace quorvane {

// Paces the main loop: each wait ends one frame period after the previous
// deadline, so the loop makes at most `fps` passes per second without
// spinning. A pass that overran its share does not wait, and the schedule
// restarts from now instead of bursting to catch up. The rates come from
// the settings, held to MIN_TARGET_FPS..MAX_TARGET_FPS as they are loaded.
class FrameClock {
public:
    using clock = std::chrono::steady_clock;

    // How long one pass may take at `fps` passes per second. Throws
    // std::invalid_argument for a rate below 1.
    [[nodiscard]] static clock::duration period(int fps);

    // When the next pass is due: one period after the previous one, or now
    // when the pass overran. Call once per pass.
    [[nodiscard]] clock::time_point schedule_next(int fps);

    // Waits until the next pass is due.
    void tick(int fps);

private:
    clock::time_point _deadline = clock::now();
};

// The passes per second of a run: the target, but no more than the fastest
// of the monitors shows (`refresh_rates` in Hz, 0 where unknown); passes
// that no screen would show cost CPU for nothing. Without any known refresh
// rate, the target.
[[nodiscard]] int pass_rate(int target_fps, const std::vector<int>& refresh_rates);

}  // namespace quorvane
