// Spreading a rate per second over ticks, and chances and waits given in seconds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/pace.hpp"
#include "engine/random.hpp"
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

// Chances are rates: an event of `per_second` comes that often a second on
// average, whatever the tick rate.
TEST(ChancePerSecond, ComesAsOftenAsItsRateSays) {
    constexpr int SECONDS = 2000;
    for (const double per_second : {0.0, 0.24, 3.0, 60.0, 90.0}) {
        SCOPED_TRACE(per_second);
        Random random(7);
        int events = 0;
        for (int tick = 0; tick < SECONDS * static_cast<int>(TICK_RATE); ++tick) {
            events += random.chance_per_second(per_second) ? 1 : 0;
        }
        const double expected = per_second * SECONDS;
        EXPECT_NEAR(events, expected, 4.0 * std::sqrt(expected) + 0.5);
    }
}

TEST(TicksBetween, DrawsEveryWholeTickOfTheRangeAndNoOther) {
    Random random(3);
    const int shortest = ticks(0.05), longest = ticks(0.15);
    std::vector<int> seen(static_cast<std::size_t>(longest + 2), 0);
    for (int i = 0; i < 5000; ++i) {
        const int drawn = ticks_between(random, 0.05, 0.15);
        ASSERT_GE(drawn, shortest);
        ASSERT_LE(drawn, longest);
        ++seen[static_cast<std::size_t>(drawn)];
    }
    for (int t = shortest; t <= longest; ++t) EXPECT_GT(seen[static_cast<std::size_t>(t)], 0) << t;
}

}  // namespace
}  // namespace textfx
