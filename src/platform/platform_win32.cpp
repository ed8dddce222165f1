// The Windows desktop services: user32's metrics, monitor enumeration and
// z-order.
#include <windows.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <vector>

#include "platform/platform.hpp"

namespace quorvane {
namespace {

BOOL CALLBACK collect_monitor(HMONITOR, HDC, LPRECT rect, LPARAM data) {
    auto& report = *reinterpret_cast<const std::function<void(const DesktopRect&)>*>(data);
    report({rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top});
    return TRUE;
}

BOOL CALLBACK collect_refresh_rate(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    auto& rates = *reinterpret_cast<std::vector<int>*>(data);
    MONITORINFOEXW info{};
    info.cbSize = sizeof info;
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    int rate = 0;
    if (GetMonitorInfoW(monitor, &info) != 0 && EnumDisplaySettingsW(info.szDevice, ENUM_CURRENT_SETTINGS, &mode) != 0) {
        // 0 and 1 stand for the hardware's default rate, which is not told.
        if (mode.dmDisplayFrequency > 1) rate = static_cast<int>(mode.dmDisplayFrequency);
    }
    rates.push_back(rate);
    return TRUE;
}

class Win32Platform final : public Platform {
public:
    DesktopRect virtual_screen() const override {
        return {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    }

    void enumerate_monitors(const std::function<void(const DesktopRect&)>& report) const override {
        // The callback runs synchronously inside the call; its result is not examined.
        EnumDisplayMonitors(nullptr, nullptr, collect_monitor, reinterpret_cast<LPARAM>(&report));
    }

    void make_topmost(SDL_Window* window) const override {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) {
            throw PlatformError("no native window handle");
        }
        SetWindowPos(info.info.win.window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }

    std::vector<int> refresh_rates() const override {
        std::vector<int> rates;
        EnumDisplayMonitors(nullptr, nullptr, collect_refresh_rate, reinterpret_cast<LPARAM>(&rates));
        return rates;
    }
};

}  // namespace

const Platform& system_platform() {
    static const Win32Platform platform;
    return platform;
}

}  // namespace quorvane
