#pragma once

#include <optional>
#include <vector>

#include "platform/platform.hpp"

namespace quorvane::testing {

// A desktop the test describes: monitor rectangles (or a failing
// enumeration) and virtual-screen metrics (or none).
class FakePlatform final : public Platform {
public:
    std::optional<DesktopRect> metrics;        // no value: the metrics service is missing
    std::optional<std::vector<DesktopRect>> monitors;  // no value: enumeration fails
    std::vector<int> refresh_rates_hz;  // the monitors' display modes; 0: unknown
    mutable int topmost_calls = 0;

    DesktopRect virtual_screen() const override {
        if (!metrics) throw PlatformError("no virtual screen metrics");
        return *metrics;
    }
    void enumerate_monitors(const std::function<void(const DesktopRect&)>& report) const override {
        if (!monitors) throw PlatformError("no monitor enumeration here");
        for (const auto& m : *monitors) report(m);
    }
    void make_topmost(SDL_Window*) const override {
        ++topmost_calls;
        throw PlatformError("no z-order service");
    }
    std::vector<int> refresh_rates() const override { return refresh_rates_hz; }
};

}  // namespace quorvane::testing
