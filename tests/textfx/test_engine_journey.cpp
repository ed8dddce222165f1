// Trips and timetables: how effects take the art apart and bring it home.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <span>
#include <vector>

#include "engine/journey.hpp"
#include "engine/layout.hpp"
#include "engine/stage.hpp"
#include "engine/time.hpp"

namespace textfx {
namespace {

std::vector<Character*> all_of(Stage& stage) {
    std::vector<Character*> all;
    for (std::size_t i = 0; i < stage.art_count(); ++i) all.push_back(&stage.art(i));
    return all;
}

TEST(Timetable, HandsOutEachCharacterOnceByPlannedTick) {
    Random random(1);
    const Layout layout("abcde", 5, 1);
    Stage stage(layout, random);
    auto all = all_of(stage);
    Timetable timetable;
    timetable.add(5, *all[0]);
    timetable.add(2, *all[1]);
    timetable.add(2, *all[2]);
    EXPECT_TRUE(timetable.due(1).empty());
    const auto at_two = timetable.due(2);
    ASSERT_EQ(at_two.size(), 2u);
    EXPECT_EQ(at_two[0], all[1]);  // equal ticks keep the order they were added in
    EXPECT_EQ(at_two[1], all[2]);
    EXPECT_TRUE(timetable.due(3).empty());
    EXPECT_FALSE(timetable.done());
    const auto late = timetable.due(40);  // a late call still hands out what was missed
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0], all[0]);
    EXPECT_TRUE(timetable.done());
    EXPECT_TRUE(timetable.due(41).empty());
}

TEST(Timetable, BatchesTakeAtLeastOneAndKeepTheOrder) {
    Random random(1);
    const Layout layout("abcdefg", 7, 1);
    Stage stage(layout, random);
    auto all = all_of(stage);
    struct Case {
        int batch;
        int last_tick;
        std::vector<int> due_at_ten;  // characters due by tick 10
    };
    // Batches of 3 at ticks 10, 14, 18; of 0 (taken as 1) every 4 ticks from 10.
    const Case cases[] = {{3, 18, {0, 1, 2}}, {0, 34, {0}}, {100, 10, {0, 1, 2, 3, 4, 5, 6}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.batch);
        Timetable timetable;
        EXPECT_EQ(timetable.add_batches(all, 10, 4, [&] { return c.batch; }), c.last_tick);
        EXPECT_EQ(timetable.size(), all.size());
        const auto first = timetable.due(10);
        ASSERT_EQ(first.size(), c.due_at_ten.size());
        for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], all[static_cast<std::size_t>(c.due_at_ten[i])]);
        (void)timetable.due(c.last_tick - 1);
        EXPECT_EQ(timetable.done(), c.last_tick == 10) << "the last batch comes at the tick returned";
        (void)timetable.due(c.last_tick);
        EXPECT_TRUE(timetable.done());
    }
    Timetable empty;
    EXPECT_EQ(empty.add_batches({}, 7, 4, [] { return 2; }), 7);
    EXPECT_TRUE(empty.done());
}

TEST(Timetable, SpreadPlansEvenlyOverTheSpan) {
    Random random(1);
    const Layout layout("abcdefgh", 8, 1);
    Stage stage(layout, random);
    auto all = all_of(stage);
    struct Case {
        std::size_t count;
        double seconds;
        std::vector<int> ticks;  // planned tick of each, in order
    };
    const int t = ticks(1.0) / 4;  // a quarter of a second: 4 over a second
    const Case cases[] = {
        {4, 1.0, {10, 10 + t, 10 + 2 * t, 10 + 3 * t}},
        {1, 5.0, {10}},
        {8, 0.0, {10, 10, 10, 10, 10, 10, 10, 10}},  // no span: all at once
        {8, 0.25, {10, 13, 17, 21, 25, 28, 32, 36}},                // 3.75 ticks apart
        {8, 0.0625, {10, 10, 11, 12, 13, 14, 15, 16}},              // under a tick apart: two share one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Timetable timetable;
        const std::span<Character* const> some(all.data(), c.count);
        EXPECT_EQ(timetable.spread(some, 10, c.seconds), c.ticks.back());
        std::vector<int> planned;
        for (int tick = 0; tick <= c.ticks.back(); ++tick) planned.insert(planned.end(), timetable.due(tick).size(), tick);
        EXPECT_EQ(planned, c.ticks);
        EXPECT_TRUE(timetable.done());
    }
}

// A trip glides: every tick the glyph moves forward by at most a cell, once
// under way it never stands still for long (not even one cell short of
// home), it arrives on the tick the trip's time is up, in its colour and
// layer, and its arrival runs exactly once.
TEST(Arrival, ArrivesSmoothlyOnTimeInItsColour) {
    Random random(1);
    const Layout layout("Q", 60, 3);
    Stage stage(layout, random);
    Character& c = stage.art(0);
    c.visible = true;
    c.cell = {0, 1};
    const Cell target{48, 1};
    const double seconds = 2.0;
    int arrivals = 0;
    const Colour from = "8A008A"_hex, to = "00D1FF"_hex;
    stage.activate_path(c,
                        Path::to(target, speed_to_cover(c.cell, target, seconds),
                                 {.easing = Easing::in_out_quart, .layer = 3}),
                        {SetLayer{0}, Callback{[&](Character&) { ++arrivals; }}});
    stage.activate_scene(c, distance_fade(from, to, 11));
    EXPECT_EQ(c.layer, 3);
    EXPECT_EQ(c.look.colour, from);
    int elapsed = 0, longest_still = 0, still = 0;
    Cell previous = c.cell;
    while (stage.has_active() && elapsed < 10 * TICKS_PER_SECOND) {
        stage.tick();
        ++elapsed;
        const int step = c.cell.column - previous.column;
        EXPECT_GE(step, 0);
        EXPECT_LE(step, 1) << "jumped at tick " << elapsed;
        // The ease starts gently, so only pauses once it is under way count.
        still = step == 0 ? still + 1 : 0;
        if (c.cell != target && c.cell.column > 0) longest_still = std::max(longest_still, still);
        previous = c.cell;
    }
    EXPECT_EQ(elapsed, ticks(seconds));
    EXPECT_LT(longest_still, ticks(0.25)) << "stalled on its way";
    EXPECT_EQ(c.cell, target);
    EXPECT_EQ(c.look.colour, to);
    EXPECT_EQ(c.look.symbol, U'Q');
    EXPECT_EQ(c.layer, 0);
    EXPECT_EQ(arrivals, 1);
}

TEST(Arrival, TripOfNoLengthTakesOneTickAndAFadeHasBothEnds) {
    Random random(1);
    const Layout layout("Q", 5, 1);
    Stage stage(layout, random);
    Character& c = stage.art(0);
    stage.activate_path(c, Path::to(c.cell, speed_to_cover(c.cell, c.cell, 3.0)), {SetLayer{2}});
    stage.tick();
    EXPECT_FALSE(stage.has_active());
    EXPECT_EQ(c.layer, 2);

    const auto scene = distance_fade(WHITE, BLACK, 5, U'o');
    ASSERT_EQ(scene->frames().size(), 5u);
    EXPECT_EQ(scene->sync, SceneSync::distance);
    EXPECT_EQ(scene->frames().front().colour, WHITE);
    EXPECT_EQ(scene->frames().back().colour, BLACK);
    EXPECT_EQ(scene->frames().back().symbol, U'o');
    EXPECT_EQ(distance_fade(WHITE, BLACK, 0)->frames().size(), 1u);
}

// The way back is planned only when the last glyph has left and come to
// rest, once, and may start on that very tick.
TEST(RoundTrip, PlansTheWayBackOnceEverythingHasLeftAndRests) {
    Random random(1);
    const Layout layout("ab", 10, 3);
    Stage stage(layout, random);
    auto all = all_of(stage);
    std::vector<int> left_at, back_at;
    int plans = 0, planned_at = -1, now = 0;
    RoundTrip acts(
        [&](Character& c) {
            left_at.push_back(now);
            stage.activate_path(c, Path::to({c.home.column, 0}, TICKS_PER_SECOND));  // two ticks
        },
        [&](Character&) { back_at.push_back(now); },
        [&](Timetable& back, int tick) {
            ++plans;
            planned_at = tick;
            for (Character* c : all) back.add(tick, *c);
        });
    acts.way_out().add(1, *all[0]);
    acts.way_out().add(3, *all[1]);
    for (now = 1; now <= 20 && !acts.done(); ++now) {
        acts.update(now, stage);
        stage.tick();
    }
    EXPECT_EQ(left_at, (std::vector<int>{1, 3}));
    EXPECT_EQ(plans, 1);
    // The second glyph leaves on tick 3 and needs a tick or two to get there.
    EXPECT_GT(planned_at, 3);
    EXPECT_EQ(back_at, (std::vector<int>{planned_at, planned_at}));
    EXPECT_TRUE(acts.done());

    RoundTrip nothing([](Character&) {}, [](Character&) {}, [](Timetable&, int) {});
    nothing.update(1, stage);
    EXPECT_TRUE(nothing.done()) << "with nobody to send out, the way back is planned at once";
}

}  // namespace
}  // namespace textfx
