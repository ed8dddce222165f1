// Measures what the main loop costs: a windowed run for a fixed time, with
// either an idle effect (nothing changes, so the loop only paces and
// presents) or a real effect, and reports passes per second and CPU time.
//
//   bench_main_loop [seconds] [fps] [idle|EffectName]
#include <SDL.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

#include "screensaver/screensaver.hpp"

namespace {

double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

class Idle final : public quorvane::FrameSource {
public:
    std::optional<std::string> next_frame() override { return std::string("\x1b[1;1HQ"); }
};

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const int fps = argc > 2 ? std::atoi(argv[2]) : 120;
    const std::string effect = argc > 3 ? argv[3] : "idle";

    quorvane::Config config;
    config.target_fps = fps;
    if (effect != "idle") config.enabled_effects = {effect};
    quorvane::ScreensaverServices services;
    if (effect == "idle") {
        services.effect_builder = [](auto...) -> std::unique_ptr<quorvane::FrameSource> {
            return std::make_unique<Idle>();
        };
    }
    using clock = std::chrono::steady_clock;
    long passes = 0;
    clock::time_point start;
    double cpu_start = 0;
    services.after_pass = [&](quorvane::Screensaver&) {
        if (passes++ == 0) {  // measure from the first pass: window and first build are done
            start = clock::now();
            cpu_start = cpu_seconds();
        }
        if (clock::now() - start >= std::chrono::duration<double>(seconds)) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    };
    quorvane::Screensaver saver(config, services);
    saver.run(false);
    const double wall = std::chrono::duration<double>(clock::now() - start).count();
    const double cpu = cpu_seconds() - cpu_start;
    std::cout << "effect " << effect << ", target " << fps << " fps, 1280x720 window\n"
              << "  passes: " << passes << " in " << wall << " s (" << passes / wall << " per second)\n"
              << "  CPU: " << cpu << " s (" << 100.0 * cpu / wall << " % of one core)\n";
}
