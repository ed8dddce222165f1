#pragma once

// Events at a rate per second (glyphs ignited, lines redrawn) spread over
// ticks: each tick says how many are due now and carries the fraction over,
// so that a rate below one per tick still comes out right on average.

#include <algorithm>
#include <cmath>

#include "engine/time.hpp"

namespace textfx {

class Pacer {
public:
    Pacer() = default;
    // Starts with `head_start` events already owed (1: the first one comes
    // with the first tick, however slow the rate).
    explicit constexpr Pacer(double head_start) : _carried(head_start) {}

    // How many events are due this tick at `per_second`, which may change
    // from tick to tick.
    [[nodiscard]] int due(double per_second) {
        _carried = std::min(_carried + std::max(0.0, per_tick(per_second)), 1e6);
        const double whole = std::floor(_carried);
        _carried -= whole;
        return static_cast<int>(whole);
    }

private:
    double _carried = 0.0;
};

}  // namespace textfx
