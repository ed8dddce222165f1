#include "screensaver/screensaver.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <iostream>
#include <string>

#include "common/log_file.hpp"

namespace quorvane {
namespace {

constexpr int preview_width = 1280;
constexpr int preview_height = 720;
constexpr const char* window_caption = "Quorvane";
// How often a full-screen run asks whether the desktop's bounds changed; not
// every system announces a change of resolution as an event.
constexpr Uint64 desktop_check_interval_ms = 1000;
constexpr Uint64 event_read_interval_ms = 1000;

[[noreturn]] void throw_sdl_error(const std::string& what) {
    throw std::runtime_error(what + ": " + SDL_GetError());
}

}  // namespace

Screensaver::Screensaver(std::optional<Config> run_config, ScreensaverServices services)
    : config(run_config ? held_to_limits(std::move(*run_config)) : load_config()), _services(std::move(services)) {}

std::pair<int, int> Screensaver::_init_display(bool fullscreen) {
    std::pair<int, int> size{preview_width, preview_height};
    if (fullscreen) {
        const DesktopRect desktop = get_virtual_desktop_size(*_services.platform);
        _desktop = desktop;
        size = {desktop.width, desktop.height};
        const std::string position = std::to_string(desktop.x) + "," + std::to_string(desktop.y);
        SDL_setenv("SDL_VIDEO_WINDOW_POS", position.c_str(), 1);
        _display.emplace();
        // The position is also handed over directly, for drivers that ignore the variable.
        _window.reset(SDL_CreateWindow(window_caption, desktop.x, desktop.y, desktop.width, desktop.height,
                                       SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN));
        if (!_window) throw_sdl_error("Cannot open the screensaver window");
        try {
            _services.platform->make_topmost(_window.get());
        } catch (...) {
            // Not being topmost is no reason to stop the screensaver.
        }
    } else {
        _display.emplace();
        // Hidden until it has the size for the scale of the monitor it opens on.
        _window.reset(SDL_CreateWindow(window_caption, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                       preview_width, preview_height, SDL_WINDOW_HIDDEN));
        if (!_window) throw_sdl_error("Cannot open the preview window");
        _size_preview_window(true);
        SDL_ShowWindow(_window.get());
        SDL_GetWindowSize(_window.get(), &size.first, &size.second);
    }
    _services.platform->listen_for_display_changes();
    SDL_SetWindowTitle(_window.get(), window_caption);
    clock.emplace();
    screen = SDL_GetWindowSurface(_window.get());
    if (screen == nullptr) throw_sdl_error("Cannot draw into the window");
    return size;
}

std::pair<int, int> preview_window_size(double scale, std::optional<std::pair<int, int>> room) {
    double factor = std::max(1.0, scale);
    if (room && room->first > 0 && room->second > 0) {
        factor = std::min({factor, static_cast<double>(room->first) / preview_width,
                           static_cast<double>(room->second) / preview_height});
    }
    // Smaller than at 100 % it never gets, as the Preview has always been.
    factor = std::max(1.0, factor);
    return {static_cast<int>(std::floor(preview_width * factor)), static_cast<int>(std::floor(preview_height * factor))};
}

void Screensaver::_size_preview_window(bool centre) {
    SDL_Window* window = _window.get();
    _window_scale = _services.platform->window_scale(window);
    // The room is the display's work area less the window's frame; a system
    // that tells neither sets no bound.
    std::optional<std::pair<int, int>> room;
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_Rect usable{};
    if (display >= 0 && SDL_GetDisplayUsableBounds(display, &usable) == 0) {
        int top = 0;
        int left = 0;
        int bottom = 0;
        int right = 0;
        if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
        room = std::pair{usable.w - left - right, usable.h - top - bottom};
    }
    const auto [width, height] = preview_window_size(_window_scale, room);
    int now_width = 0;
    int now_height = 0;
    SDL_GetWindowSize(window, &now_width, &now_height);
    if (width == now_width && height == now_height) return;
    SDL_SetWindowSize(window, width, height);
    if (centre && display >= 0) {
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    }
}

void Screensaver::_build_slots(bool fullscreen, std::pair<int, int> window_size) {
    const SlotPlan plan = plan_slots(fullscreen, window_size, *_services.platform, _window_scale);
    _planned_monitors = plan.monitors;
    // Built again for a new layout, as the scales may have changed, or a
    // smaller cell may now be allowed or a larger one needed.
    renderers = renderers_for(config.font_size, config.background_color, plan.monitors);
    log_monitors(std::cerr, plan.monitors);
    const std::size_t num_effects = config.enabled_effects.size();
    monitor_effects.reserve(plan.monitors.size());
    for (std::size_t i = 0; i < plan.monitors.size(); ++i) {
        const long long start =
            spread_start_index(i, plan.monitors.size(), num_effects) + _random.integer(0, 5);
        monitor_effects.emplace_back(plan.monitors[i], config, renderer_of_scale(renderers, plan.monitors[i].scale),
                                     plan.virtual_origin, start, _services.effect_builder, _effect_failures);
    }
}

bool Screensaver::_handle_events() {
    _next_event_read = SDL_GetTicks64() + event_read_interval_ms;
    std::vector<SDL_Event> batch;
    SDL_Event event;
    // One look at the system's queue, then everything it brought. (Polling
    // event by event would stop at the marker the waits leave where a poll
    // began, and leave what was queued behind it for a later pass.)
    SDL_PumpEvents();
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        // What the system showed of the window may be gone (uncovered,
        // restored, resized): the next present copies all of it.
        if (event.type == SDL_WINDOWEVENT &&
            (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SHOWN ||
             event.window.event == SDL_WINDOWEVENT_RESTORED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
            _present_whole = true;
        }
        // A system message is looked at now: what it points to lasts only
        // until the next event is taken.
        if (_services.platform->announces_display_change(event)) _displays_changed = true;
        batch.push_back(event);
    }
    if (std::ranges::any_of(batch, [](const SDL_Event& e) { return e.type == SDL_DISPLAYEVENT; })) {
        _displays_changed = true;
    }
    return events_allow_running(batch, initial_mouse_pos, mouse_move_threshold, [] {
        MousePosition p;
        SDL_GetMouseState(&p.x, &p.y);
        return p;
    });
}

void Screensaver::run(bool fullscreen) {
    // However the run ends, the display library is shut down before run()
    // returns or its failure goes on.
    struct EndOfRun {
        Screensaver& run;
        ~EndOfRun() { run._end_display(); }
    } end_of_run{*this};
    try {
        const auto window_size = _init_display(fullscreen);
        _pace_to_the_screen();
        _build_slots(fullscreen, window_size);
        SDL_FillRect(screen, nullptr, map_colour(screen->format, config.background_color));
        _present_whole = true;  // the first fill
        ChangedArea changed;
        running = _handle_events();
        while (running) {
            if (_layout_outdated(fullscreen)) _follow_display_change(fullscreen);
            changed.clear();
            const auto now = EffectClock::clock::now();
            for (auto& slot : monitor_effects) slot.update_and_render_at(now, screen, &changed);
            _present(changed);
            if (_services.after_pass) _services.after_pass(*this);
            running = _wait_for_next_pass();
        }
    } catch (const std::exception& e) {
        report_line(std::cerr, std::string("Screensaver error: ") + e.what());
        throw;
    } catch (...) {
        report_line(std::cerr, "Screensaver error: ");
        throw;
    }
}

bool Screensaver::_wait_for_next_pass() {
    // The wait for the next pass is a wait for events, so input ends the run
    // at once at any frame rate instead of at the next pass (a second away
    // at one pass per second). Reading the queue asks the display server
    // too, so it is read when the wait sees events come; and once a second
    // anyway, for what the display library does only when its queue is read
    // (a signal becomes a quit event there).
    const FrameClock::clock::time_point due = clock->schedule_next(_pass_rate);
    if (SDL_GetTicks64() >= _next_event_read && !_handle_events()) return false;
    for (;;) {
        // A pass that came late still looks whether events came meanwhile.
        const auto left = std::max(due - FrameClock::clock::now(), FrameClock::clock::duration::zero());
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(left);
        const bool events = _services.platform->wait_for_events(_window.get(), static_cast<int>(wait.count()));
        if (events && !_handle_events()) return false;
        if (!events && FrameClock::clock::now() >= due) return true;
    }
}

bool Screensaver::_layout_outdated(bool fullscreen) {
    // A window whose size changed has lost its surface: drawing into the old
    // one and presenting it would fail.
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(_window.get(), &width, &height);
    if (_displays_changed || width != screen->w || height != screen->h) return true;
    const Uint64 now = SDL_GetTicks64();
    if (now < _next_desktop_check) return false;
    _next_desktop_check = now + desktop_check_interval_ms;
    if (_monitors_changed(fullscreen)) return true;
    return fullscreen && get_virtual_desktop_size(*_services.platform) != _desktop;
}

bool Screensaver::_monitors_changed(bool fullscreen) const {
    // Not every change of a scale is announced to the window: a monitor the
    // window spans but is not mostly on may change its own.
    if (!fullscreen) return _services.platform->window_scale(_window.get()) != _window_scale;
    std::vector<MonitorInfo> monitors;
    try {
        _services.platform->enumerate_monitors([&](const MonitorInfo& m) { monitors.push_back(m); });
    } catch (const std::exception&) {
        return false;  // the layout stays as it was found last
    }
    return !monitors.empty() && monitors != _planned_monitors;
}

void Screensaver::_follow_display_change(bool fullscreen) {
    _displays_changed = false;
    std::pair<int, int> size;
    if (fullscreen) {
        const DesktopRect desktop = get_virtual_desktop_size(*_services.platform);
        int old_x = 0;
        int old_y = 0;
        SDL_GetWindowPosition(_window.get(), &old_x, &old_y);
        SDL_SetWindowPosition(_window.get(), desktop.x, desktop.y);
        SDL_SetWindowSize(_window.get(), desktop.width, desktop.height);
        // The mouse has not moved where the window has: the reference keeps
        // its place on the desktop.
        if (initial_mouse_pos) {
            initial_mouse_pos->x += old_x - desktop.x;
            initial_mouse_pos->y += old_y - desktop.y;
        }
        _desktop = desktop;
    } else if (_services.platform->window_scale(_window.get()) != _window_scale) {
        // Moved to a monitor of another scale: the size for that scale, where it is.
        _size_preview_window(false);
    }
    SDL_GetWindowSize(_window.get(), &size.first, &size.second);
    screen = SDL_GetWindowSurface(_window.get());
    if (screen == nullptr) throw_sdl_error("Cannot draw into the resized window");
    monitor_effects.clear();
    _pace_to_the_screen();
    _build_slots(fullscreen, fullscreen ? std::pair{_desktop.width, _desktop.height} : size);
    SDL_FillRect(screen, nullptr, map_colour(screen->format, config.background_color));
    _present_whole = true;
}

void Screensaver::_pace_to_the_screen() {
    std::vector<int> refresh_rates;
    try {
        refresh_rates = _services.platform->refresh_rates();
    } catch (const PlatformError&) {
        // Unknown rates: the target alone paces the loop.
    }
    _pass_rate = pass_rate(config.target_fps, refresh_rates);
}

void Screensaver::_present(ChangedArea& changed) {
    // Only what this pass changed goes to the screen: at 4K a whole copy is
    // 33 MB a pass, most of it the same as before.
    if (_present_whole) {
        if (SDL_UpdateWindowSurface(_window.get()) != 0) throw_sdl_error("Cannot present the window");
        _present_whole = false;
        return;
    }
    if (changed.empty()) return;
    const auto rects = changed.rects();
    if (SDL_UpdateWindowSurfaceRects(_window.get(), rects.data(), static_cast<int>(rects.size())) != 0) {
        throw_sdl_error("Cannot present the window");
    }
}

void Screensaver::_end_display() {
    monitor_effects.clear();
    renderers.clear();
    screen = nullptr;
    _window.reset();
    _display.reset();
}

void run_screensaver(bool fullscreen, const std::optional<Config>& config) {
    Screensaver(config).run(fullscreen);
}

}  // namespace quorvane
