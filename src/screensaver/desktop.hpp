#pragma once

#include <vector>

#include "platform/platform.hpp"

namespace quorvane {

// A monitor's rectangle in virtual-desktop pixels.
using MonitorInfo = DesktopRect;

// The bounds of the virtual desktop: the system's metrics, or where those
// cannot be had, the display library's desktop size at (0, 0).
[[nodiscard]] DesktopRect get_virtual_desktop_size(const Platform& platform = system_platform());

// Every monitor's rectangle in the order the system reports them; never
// empty. Where enumeration fails, one line on standard error and the whole
// virtual desktop as a single monitor.
[[nodiscard]] std::vector<MonitorInfo> get_monitors(const Platform& platform = system_platform());

}  // namespace quorvane
