#pragma once

#include <algorithm>
#include <compare>

namespace quorvane {

// A colour as three integers. Values outside 0-255 can come from hand-edited
// settings or unusual frame text; consumers clamp them with clamped().
struct RGB {
    int r = 0;
    int g = 0;
    int b = 0;

    friend constexpr bool operator==(const RGB&, const RGB&) = default;
    friend constexpr auto operator<=>(const RGB&, const RGB&) = default;

    [[nodiscard]] constexpr RGB clamped() const {
        return {std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255)};
    }
};

}  // namespace quorvane
