#include "screensaver/frame_clock.hpp"

#include <algorithm>
#include <thread>

namespace quorvane {

int FrameClock::effective_fps(int target_fps) {
    return target_fps > 0 ? std::min(target_fps, MAX_TARGET_FPS) : fallback_fps;
}

FrameClock::clock::duration FrameClock::period(int target_fps) {
    const int fps = effective_fps(target_fps);
    return std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
}

FrameClock::clock::time_point FrameClock::schedule_next(int target_fps) {
    const auto now = clock::now();
    _deadline += period(target_fps);
    // Overran: no wait, and no burst of passes to catch up.
    if (_deadline <= now) _deadline = now;
    return _deadline;
}

void FrameClock::tick(int target_fps) {
    // sleep_until is a kernel timer wait (sub-millisecond on Linux), not a spin.
    std::this_thread::sleep_until(schedule_next(target_fps));
}

int pass_rate(int target_fps, const std::vector<int>& refresh_rates) {
    const int target = FrameClock::effective_fps(target_fps);
    const int fastest = refresh_rates.empty() ? 0 : std::ranges::max(refresh_rates);
    return fastest > 0 ? std::min(target, fastest) : target;
}

}  // namespace quorvane
