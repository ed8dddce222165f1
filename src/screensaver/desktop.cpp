/*
 * Finds the monitors and the desktop bounds by asking the platform first and SDL second, so a
 * failed platform query can still yield one monitor to draw on.
 */
#include "screensaver/desktop.hpp"

#include <SDL.h>

#include <exception>
#include <iostream>
#include <string>

#include "common/log_file.hpp"
#include "platform/sdl_video.hpp"

namespace quorvane {
namespace {

DesktopRect display_library_desktop() {
    ScopedSdlVideo video;
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        throw PlatformError(std::string("cannot read the desktop size: ") + SDL_GetError());
    }
    return {0, 0, mode.w, mode.h};
}

}  // namespace

DesktopRect get_virtual_desktop_size(const Platform& platform) {
    try {
        return platform.virtual_screen();
    } catch (const PlatformError&) {
        // A PlatformError thrown here is not caught again: it reaches the caller, also by way of
        // get_monitors.
        return display_library_desktop();
    }
}

std::vector<MonitorInfo> get_monitors(const Platform& platform) {
    std::vector<MonitorInfo> monitors;
    try {
        platform.enumerate_monitors([&](const MonitorInfo& m) { monitors.push_back(m); });
    } catch (const std::exception& e) {
        report_line(std::cerr, std::string("Monitor enumeration failed: ") + e.what());
        // Enumeration may throw after reporting some monitors; without this the partial list would
        // be returned and the fallback skipped.
        monitors.clear();
    }
    if (monitors.empty()) {
        const DesktopRect desktop = get_virtual_desktop_size(platform);
        monitors.push_back({desktop.x, desktop.y, desktop.width, desktop.height});
    }
    return monitors;
}

}  // namespace quorvane
