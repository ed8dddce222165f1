#pragma once

#include <functional>
#include <vector>

#include "platform/errors.hpp"

struct SDL_Window;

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

// The questions the screensaver asks the operating system. On Windows the
// answers come from user32; elsewhere a stand-in answers them from SDL's
// display API. Tests hand in their own layouts.
class Platform {
public:
    virtual ~Platform() = default;

    // The bounds of the virtual screen (all monitors). Throws PlatformError
    // where the system cannot tell.
    [[nodiscard]] virtual DesktopRect virtual_screen() const = 0;

    // Calls `report` once per monitor, in the system's order. Throws
    // PlatformError where the service cannot be called.
    virtual void enumerate_monitors(const std::function<void(const DesktopRect&)>& report) const = 0;

    // Raises the window above all others. Throws PlatformError on failure.
    virtual void make_topmost(SDL_Window* window) const = 0;

    // The refresh rate of each monitor's display mode in Hz, 0 where the
    // system does not tell. Throws PlatformError where it cannot be asked.
    [[nodiscard]] virtual std::vector<int> refresh_rates() const = 0;
};

// The platform of the machine the program runs on.
[[nodiscard]] const Platform& system_platform();

}  // namespace quorvane
