// The Windows desktop services: user32's metrics, monitor enumeration with
// each monitor's DPI, and z-order.
#include <windows.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <memory>
#include <type_traits>
#include <vector>

#include "platform/platform.hpp"
#include "platform/sdl_video.hpp"

namespace quorvane {
namespace {

struct LibraryDeleter {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
using LibraryPtr = std::unique_ptr<std::remove_pointer_t<HMODULE>, LibraryDeleter>;

// The screen's device context for a scope.
class ScreenDc {
public:
    ScreenDc() : _dc(GetDC(nullptr)) {}
    ~ScreenDc() {
        if (_dc != nullptr) ReleaseDC(nullptr, _dc);
    }
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    [[nodiscard]] HDC get() const { return _dc; }

private:
    HDC _dc;
};

// Each monitor's own DPI, where the system has one per monitor: shcore.dll's
// GetDpiForMonitor (Windows 8.1 and later), looked up at run time rather
// than linked, so that the program still starts on Windows 7, where every
// monitor has the system's DPI.
class MonitorDpi {
public:
    // Only the system's own copy: a DLL of that name beside the program is
    // never loaded. (Windows 7 without its loader update refuses the flag,
    // and has no per-monitor DPI anyway.)
    MonitorDpi() : _shcore(LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
        if (_shcore) {
            _get_dpi_for_monitor =
                reinterpret_cast<GetDpiForMonitorFn>(reinterpret_cast<void*>(GetProcAddress(_shcore.get(), "GetDpiForMonitor")));
        }
    }

    // The monitor's effective DPI: what the user's scale setting makes of it.
    [[nodiscard]] int of(HMONITOR monitor) const {
        constexpr int effective_dpi = 0;  // MDT_EFFECTIVE_DPI
        UINT x = 0;
        UINT y = 0;
        if (_get_dpi_for_monitor != nullptr && monitor != nullptr &&
            SUCCEEDED(_get_dpi_for_monitor(monitor, effective_dpi, &x, &y)) && x > 0) {
            return static_cast<int>(x);
        }
        return system_dpi();
    }

private:
    using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

    // The DPI of the whole desktop, the same for every monitor.
    [[nodiscard]] static int system_dpi() {
        const ScreenDc screen;
        const int dpi = screen.get() != nullptr ? GetDeviceCaps(screen.get(), LOGPIXELSX) : 0;
        return dpi > 0 ? dpi : BASE_DPI;
    }

    LibraryPtr _shcore;
    GetDpiForMonitorFn _get_dpi_for_monitor = nullptr;
};

struct MonitorReport {
    const std::function<void(const MonitorInfo&)>& report;
    const MonitorDpi& dpi;
};

BOOL CALLBACK collect_monitor(HMONITOR monitor, HDC, LPRECT rect, LPARAM data) {
    const auto& to = *reinterpret_cast<const MonitorReport*>(data);
    to.report({rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
               scale_of_dpi(to.dpi.of(monitor))});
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

    void enumerate_monitors(const std::function<void(const MonitorInfo&)>& report) const override {
        // The callback runs synchronously inside the call; its result is not examined.
        const MonitorReport to{report, _dpi};
        EnumDisplayMonitors(nullptr, nullptr, collect_monitor, reinterpret_cast<LPARAM>(&to));
    }

    double window_scale(SDL_Window* window) const override {
        const HWND handle = native_handle(window);
        if (handle == nullptr) return 1.0;
        return scale_of_dpi(_dpi.of(MonitorFromWindow(handle, MONITOR_DEFAULTTONEAREST)));
    }

    void listen_for_display_changes() const override {
        // Every message of the window then also comes as an event; the
        // run looks only at the few that matter and drops the rest.
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }

    bool announces_display_change(const SDL_Event& event) const override {
        if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
            event.syswm.msg->subsystem != SDL_SYSWM_WINDOWS) {
            return false;
        }
        // WM_DPICHANGED: the window's monitor got another scale, or the
        // window moved to a monitor of another scale.
        constexpr UINT dpi_changed = 0x02E0;
        const UINT message = event.syswm.msg->msg.win.msg;
        return message == dpi_changed || message == WM_DISPLAYCHANGE;
    }

    // The display library's own wait sleeps on the thread's message queue.
    bool wait_for_events(SDL_Window*, int timeout_ms) const override {
        return wait_for_sdl_events(timeout_ms);
    }

    void make_topmost(SDL_Window* window) const override {
        const HWND handle = native_handle(window);
        if (handle == nullptr) throw PlatformError("no native window handle");
        SetWindowPos(handle, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }

    std::vector<int> refresh_rates() const override {
        std::vector<int> rates;
        EnumDisplayMonitors(nullptr, nullptr, collect_refresh_rate, reinterpret_cast<LPARAM>(&rates));
        return rates;
    }

private:
    static HWND native_handle(SDL_Window* window) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return nullptr;
        return info.info.win.window;
    }

    MonitorDpi _dpi;
};

}  // namespace

const Platform& system_platform() {
    static const Win32Platform platform;
    return platform;
}

}  // namespace quorvane
