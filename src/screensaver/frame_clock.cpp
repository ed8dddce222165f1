#include "screensaver/frame_clock.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>

namespace quorvane {

FrameClock::clock::duration FrameClock::period(int fps) {
    if (fps < 1) throw std::invalid_argument("frame rate " + std::to_string(fps) + " is below 1 per second");
    return std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
}

FrameClock::clock::time_point FrameClock::schedule_next(int fps) {
    const auto now = clock::now();
    _deadline += period(fps);
    // Overran: no wait, and no burst of passes to catch up.
    if (_deadline <= now) _deadline = now;
    return _deadline;
}

void FrameClock::tick(int fps) {
    // sleep_until is a kernel timer wait (sub-millisecond on Linux), not a spin.
    std::this_thread::sleep_until(schedule_next(fps));
}

int pass_rate(int target_fps, const std::vector<int>& refresh_rates) {
    const int fastest = refresh_rates.empty() ? 0 : std::ranges::max(refresh_rates);
    return fastest > 0 ? std::min(target_fps, fastest) : target_fps;
}

}  // namespace quorvane
