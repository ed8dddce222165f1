#pragma once

#include <functional>
#include <vector>

#include "platform/errors.hpp"

struct SDL_Window;
union SDL_Event;

namespace quorvane {

// A rectangle in virtual-desktop pixels: (0, 0) is the primary monitor's
// top-left corner; monitors left of or above it have negative coordinates.
struct DesktopRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend constexpr bool operator==(const DesktopRect&, const DesktopRect&) = default;
};

// The DPI at which the system shows things at their natural size (100 %).
inline constexpr int BASE_DPI = 96;

// A monitor: its rectangle in virtual-desktop pixels and its scale, the
// factor by which the user asked the system to enlarge what it shows there
// (its DPI / 96: 2 on a screen set to 200 %).
struct MonitorInfo {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    double scale = 1.0;

    [[nodiscard]] constexpr DesktopRect rect() const { return {x, y, width, height}; }
    friend constexpr bool operator==(const MonitorInfo&, const MonitorInfo&) = default;
};

// The scale of a DPI; 1 for a DPI the system gives as 0 (unknown).
[[nodiscard]] constexpr double scale_of_dpi(int dpi) {
    return dpi > 0 ? static_cast<double>(dpi) / BASE_DPI : 1.0;
}

// The questions the screensaver asks the operating system. On Windows the
// answers come from user32; elsewhere a stand-in answers them from SDL's
// display API. Tests hand in their own layouts.
class Platform {
public:
    virtual ~Platform() = default;

    // The bounds of the virtual screen (all monitors). Throws PlatformError
    // where the system cannot tell.
    [[nodiscard]] virtual DesktopRect virtual_screen() const = 0;

    // Calls `report` once per monitor, in the system's order, with its
    // scale. Throws PlatformError where the service cannot be called.
    virtual void enumerate_monitors(const std::function<void(const MonitorInfo&)>& report) const = 0;

    // The scale of the monitor that shows most of the window (1 where the
    // system does not tell).
    [[nodiscard]] virtual double window_scale(SDL_Window* window) const = 0;

    // Has the display library pass on the system's own messages that
    // announce a change of DPI or of the display layout, where the system
    // sends such messages; needs the display library started.
    virtual void listen_for_display_changes() const = 0;

    // Whether a display library event is such a message.
    [[nodiscard]] virtual bool announces_display_change(const SDL_Event& event) const = 0;

    // Waits up to `timeout_ms` for input to reach the display library for
    // `window` (or for a signal), without taking it: true where there may be
    // events to read now, false where the time ran out.
    [[nodiscard]] virtual bool wait_for_events(SDL_Window* window, int timeout_ms) const = 0;

    // Raises the window above all others. Throws PlatformError on failure.
    virtual void make_topmost(SDL_Window* window) const = 0;

    // The refresh rate of each monitor's display mode in Hz, 0 where the
    // system does not tell. Throws PlatformError where it cannot be asked.
    [[nodiscard]] virtual std::vector<int> refresh_rates() const = 0;
};

// The platform of the machine the program runs on.
[[nodiscard]] const Platform& system_platform();

}  // namespace quorvane
