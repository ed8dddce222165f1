// Spreading a rate per second over ticks.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/pace.hpp"
#include "engine/time.hpp"

namespace textfx {
namespace {

TEST(Pacer, DeliversTheRateOverASecondWhateverItsSize) {
    for (const double per_second : {0.0, 1.0, 30.0, 60.0, 120.0, 180.0, 1000.0}) {
        SCOPED_TRACE(per_second);
        Pacer pacer;
        int total = 0, most = 0;
        for (int tick = 0; tick < static_cast<int>(TICK_RATE); ++tick) {
            const int now = pacer.due(per_second);
            total += now;
            most = std::max(most, now);
        }
        EXPECT_NEAR(total, per_second, 1.0);
        // Evenly spread: never more than one above the mean per tick.
        EXPECT_LE(most, static_cast<int>(per_second / TICK_RATE) + 1);
    }
    Pacer pacer;
    EXPECT_EQ(pacer.due(-50.0), 0) << "a negative rate is no events, not a debt";
    EXPECT_EQ(pacer.due(TICK_RATE), 1);
}

}  // namespace
}  // namespace textfx
