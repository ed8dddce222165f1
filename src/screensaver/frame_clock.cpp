#include "screensaver/frame_clock.hpp"

#include <algorithm>
#include <thread>

namespace quorvane {

FrameClock::clock::duration FrameClock::period(int target_fps) {
    const int fps = target_fps > 0 ? std::min(target_fps, MAX_TARGET_FPS) : fallback_fps;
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

}  // namespace quorvane
