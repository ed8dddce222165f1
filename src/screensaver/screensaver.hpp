#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "config/config.hpp"
#include "effects/catalogue.hpp"
#include "effects/effect_failures.hpp"
#include "effects/random_source.hpp"
#include "platform/platform.hpp"
#include "renderer/ansi_renderer.hpp"
#include "screensaver/display_session.hpp"
#include "screensaver/exit_rules.hpp"
#include "screensaver/frame_clock.hpp"
#include "screensaver/monitor_effect.hpp"
#include "screensaver/run.hpp"

namespace quorvane {

// What a run takes from its surroundings. The program uses the defaults;
// tests hand in monitor layouts, effects and a hook that runs after each pass.
class Screensaver;
struct ScreensaverServices {
    const Platform* platform = &system_platform();
    EffectBuilder effect_builder = catalogue_builder();
    std::function<void(Screensaver&)> after_pass;
};

// The Preview window's size on a monitor of `scale`: 1280 x 720 at 100 %,
// that times the scale above it, but no larger than `room` (the monitor's
// work area less the window's frame) where that is known, keeping its
// shape; never smaller than 1280 x 720.
[[nodiscard]] std::pair<int, int> preview_window_size(double scale, std::optional<std::pair<int, int>> room);

// One screensaver run, from opening the window to shutting the display
// library down. Serves one run only.
class Screensaver {
    // The display library of the run. The first member, so it outlives
    // everything that holds a window, a surface or a font.
    std::optional<DisplaySession> _display;

public:
    // Takes a record held to the limits (the settings file's, when none is
    // given).
    explicit Screensaver(std::optional<Config> config = std::nullopt, ScreensaverServices services = {});
    Screensaver(const Screensaver&) = delete;
    Screensaver& operator=(const Screensaver&) = delete;

    // Returns when the user ends the run. A failure is written as one
    // "Screensaver error: ..." line, the display library is shut down, and the
    // same exception propagates.
    void run(bool fullscreen = true);

    // The passes per second the loop aims at: "Target FPS", held to the
    // fastest monitor's refresh rate where the system tells it.
    [[nodiscard]] int passes_per_second() const { return _pass_rate; }

    // The run's window; null outside a run.
    [[nodiscard]] SDL_Window* window() const { return _window.get(); }

    Config config;
    bool running = false;
    SDL_Surface* screen = nullptr;  // the window's surface; owned by the window
    std::optional<FrameClock> clock;
    // One renderer per distinct monitor scale; each slot draws with its own
    // monitor's.
    std::vector<ScaledRenderer> renderers;
    std::vector<MonitorEffect> monitor_effects;
    std::optional<MousePosition> initial_mouse_pos;
    int mouse_move_threshold = 10;

private:
    struct WindowDeleter {
        void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    };

    std::pair<int, int> _init_display(bool fullscreen = true);
    void _build_slots(bool fullscreen, std::pair<int, int> window_size);
    bool _handle_events();
    // Waits until the next pass is due, handling events as they come;
    // false where input ends the run.
    bool _wait_for_next_pass();
    [[nodiscard]] bool _layout_outdated(bool fullscreen);
    // Whether the monitors or their scales (the Preview window's monitor's
    // scale) differ from the layout's.
    [[nodiscard]] bool _monitors_changed(bool fullscreen) const;
    // Gives the Preview's window its size for the scale of the monitor it is
    // on, centred on that monitor with `centre`.
    void _size_preview_window(bool centre);
    void _follow_display_change(bool fullscreen);
    void _present(ChangedArea& changed);
    void _pace_to_the_screen();
    // Closes the window and shuts the display library down, everything that
    // draws going first.
    void _end_display();

    ScreensaverServices _services;
    RandomSource _random;
    // Effects that failed in this run, each logged once.
    std::shared_ptr<EffectFailureLog> _effect_failures = std::make_shared<EffectFailureLog>();
    std::unique_ptr<SDL_Window, WindowDeleter> _window;
    // The desktop the window and slots were laid out for (full-screen runs).
    DesktopRect _desktop;
    // The monitors the slots were laid out for, with their scales.
    std::vector<MonitorInfo> _planned_monitors;
    // The scale of the monitor the Preview's window is on.
    double _window_scale = 1.0;
    // A monitor came or went, or a scale changed, since the last layout.
    bool _displays_changed = false;
    // When the desktop bounds and scales are next compared with the
    // layout's, in SDL ticks.
    Uint64 _next_desktop_check = 0;
    // When the event queue is read even if the wait saw nothing come.
    Uint64 _next_event_read = 0;
    bool _present_whole = true;
    // Passes per second: the target, held to the fastest monitor's refresh
    // rate; set as the run starts.
    int _pass_rate = 0;
};

}  // namespace quorvane
