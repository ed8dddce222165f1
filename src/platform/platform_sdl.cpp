// The stand-in for systems without user32: the same answers, taken from
// SDL's display API, so several monitors get one slot each here too. On X11
// the monitors come from the X server itself (RandR): SDL 2 keeps reporting
// the screen size it started with after the size changes (xrandr -s).
//
// Every monitor has scale 1 here. What an X server reports as a DPI comes
// from the physical size a monitor claims (often missing or wrong, and made
// up by virtual servers), not from the enlargement the user chose, which
// desktops keep in settings of their own (Xft.dpi, the toolkits' scale
// factors) that differ from one desktop to the next; a wrong guess would
// double or halve the art. The font size alone sets the size here.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <poll.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.hpp"
#include "platform/sdl_video.hpp"

namespace quorvane {
namespace {

DesktopRect display_bounds(int index) {
    SDL_Rect r{};
    if (SDL_GetDisplayBounds(index, &r) != 0) {
        throw PlatformError(std::string("cannot read display bounds: ") + SDL_GetError());
    }
    return {r.x, r.y, r.w, r.h};
}

int display_count() {
    const int count = SDL_GetNumVideoDisplays();
    if (count < 0) throw PlatformError(std::string("cannot count displays: ") + SDL_GetError());
    return count;
}

// The active monitors as the X server has them now, the primary one first;
// no value where SDL does not draw through X11 or the server cannot tell
// (no RandR 1.5).
std::optional<std::vector<DesktopRect>> x_server_monitors() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::string_view(driver) != "x11") return std::nullopt;
    const std::unique_ptr<Display, decltype(&XCloseDisplay)> display(XOpenDisplay(nullptr), XCloseDisplay);
    if (!display) return std::nullopt;
    int event_base = 0;
    int error_base = 0;
    int major = 0;
    int minor = 0;
    if (!XRRQueryExtension(display.get(), &event_base, &error_base) ||
        !XRRQueryVersion(display.get(), &major, &minor) || major < 1 || (major == 1 && minor < 5)) {
        return std::nullopt;
    }
    int count = 0;
    const std::unique_ptr<XRRMonitorInfo, decltype(&XRRFreeMonitors)> found(
        XRRGetMonitors(display.get(), DefaultRootWindow(display.get()), True, &count), XRRFreeMonitors);
    if (!found || count <= 0) return std::nullopt;
    std::vector<DesktopRect> monitors;
    for (int i = 0; i < count; ++i) {
        const XRRMonitorInfo& m = found.get()[i];
        const DesktopRect rect{m.x, m.y, m.width, m.height};
        if (m.primary) {
            monitors.insert(monitors.begin(), rect);
        } else {
            monitors.push_back(rect);
        }
    }
    return monitors;
}

// Every monitor: from the X server where it can tell, else from SDL.
std::vector<DesktopRect> monitors() {
    if (auto from_x_server = x_server_monitors()) return std::move(*from_x_server);
    std::vector<DesktopRect> from_sdl;
    const int count = display_count();
    for (int i = 0; i < count; ++i) from_sdl.push_back(display_bounds(i));
    return from_sdl;
}

class SdlPlatform final : public Platform {
public:
    DesktopRect virtual_screen() const override {
        ScopedSdlVideo video;
        const std::vector<DesktopRect> all = monitors();
        if (all.empty()) throw PlatformError("no display reported");
        int left = all[0].x, top = all[0].y;
        int right = all[0].x + all[0].width, bottom = all[0].y + all[0].height;
        for (const DesktopRect& r : all) {
            left = std::min(left, r.x);
            top = std::min(top, r.y);
            right = std::max(right, r.x + r.width);
            bottom = std::max(bottom, r.y + r.height);
        }
        return {left, top, right - left, bottom - top};
    }

    void enumerate_monitors(const std::function<void(const MonitorInfo&)>& report) const override {
        ScopedSdlVideo video;
        for (const DesktopRect& r : monitors()) report({r.x, r.y, r.width, r.height, 1.0});
    }

    double window_scale(SDL_Window*) const override { return 1.0; }

    // The X server's messages tell nothing of scales; layout changes come
    // as the display library's own events.
    void listen_for_display_changes() const override {}
    bool announces_display_change(const SDL_Event&) const override { return false; }

    // SDL's own wait reads the X connection several times for each wait (a
    // pump on entry, another before sleeping, a look after), which adds up
    // at 120 waits a second. Here the connection is only watched: what SDL
    // or Xlib hold already can be read now, anything else arrives on the
    // socket, and the run reads the queue only then.
    bool wait_for_events(SDL_Window* window, int timeout_ms) const override {
        Display* display = x_display(window);
        if (display == nullptr) return wait_for_sdl_events(timeout_ms);
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || XEventsQueued(display, QueuedAlready) > 0) return true;
        XFlush(display);
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        return poll(&connection, 1, std::max(0, timeout_ms)) != 0;
    }

    void make_topmost(SDL_Window* window) const override {
        if (window == nullptr) throw PlatformError("no window");
        SDL_SetWindowAlwaysOnTop(window, SDL_TRUE);
    }

    std::vector<int> refresh_rates() const override {
        ScopedSdlVideo video;
        std::vector<int> rates;
        const int count = display_count();
        for (int i = 0; i < count; ++i) {
            SDL_DisplayMode mode{};
            // SDL gives 0 where the driver does not know the rate (Xvfb).
            rates.push_back(SDL_GetCurrentDisplayMode(i, &mode) == 0 ? std::max(0, mode.refresh_rate) : 0);
        }
        return rates;
    }

private:
    // The window's connection to the X server; none where SDL draws
    // through another system.
    static Display* x_display(SDL_Window* window) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
            return nullptr;
        }
        return info.info.x11.display;
    }
};

}  // namespace

const Platform& system_platform() {
    static const SdlPlatform platform;
    return platform;
}

}  // namespace quorvane
