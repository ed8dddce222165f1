#pragma once

#include <vector>

#include "platform/platform.hpp"

namespace quorvane {

// The bounds of the virtual desktop: the system's metrics, or where those
// cannot be had, the display library's desktop size at (0, 0).
[[nodiscard]] DesktopRect get_virtual_desktop_size(const Platform& platform = system_platform());

// Every monitor's rectangle and scale in the order the system reports them;
// never empty. Where enumeration fails, one line on standard error and the
// whole virtual desktop as a single monitor at scale 1.
[[nodiscard]] std::vector<MonitorInfo> get_monitors(const Platform& platform = system_platform());

}  // namespace quorvane
