#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

#include "platform/platform.hpp"

namespace quorvane::testing {

// A desktop the test describes: monitor rectangles and scales (or a failing
// enumeration), virtual-screen metrics (or none) and the scale of the
// monitor a window is on.
class FakePlatform final : public Platform {
public:
    std::optional<DesktopRect> metrics;        // no value: the metrics service is missing
    std::optional<std::vector<MonitorInfo>> monitors;  // no value: enumeration fails
    double window_scale_factor = 1.0;
    // Events of this type stand for the system's message of a DPI change.
    std::optional<Uint32> display_change_event;
    std::vector<int> refresh_rates_hz;  // the monitors' display modes; 0: unknown
    mutable int topmost_calls = 0;

    DesktopRect virtual_screen() const override {
        if (!metrics) throw PlatformError("no virtual screen metrics");
        return *metrics;
    }
    void enumerate_monitors(const std::function<void(const MonitorInfo&)>& report) const override {
        if (!monitors) throw PlatformError("no monitor enumeration here");
        for (const auto& m : *monitors) report(m);
    }
    void make_topmost(SDL_Window*) const override {
        ++topmost_calls;
        throw PlatformError("no z-order service");
    }
    std::vector<int> refresh_rates() const override { return refresh_rates_hz; }
    double window_scale(SDL_Window*) const override { return window_scale_factor; }
    // The real wait: the run's tests end it with real input.
    bool wait_for_events(SDL_Window* window, int timeout_ms) const override {
        return system_platform().wait_for_events(window, timeout_ms);
    }
    void listen_for_display_changes() const override {}
    bool announces_display_change(const SDL_Event& event) const override {
        return display_change_event && event.type == *display_change_event;
    }
};

}  // namespace quorvane::testing
