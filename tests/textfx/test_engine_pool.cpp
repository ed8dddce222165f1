// Pooled characters handed back from inside their own completions.

#include <gtest/gtest.h>

#include "engine/layout.hpp"
#include "engine/motion.hpp"
#include "engine/random.hpp"
#include "engine/stage.hpp"

namespace textfx {
namespace {

// A pool of one character is emptied, and its character flown along a path whose completion hands
// it back while the stage is still ticking. Taking again must yield the same pointer, now hidden
// and free of the first completion. A second flight then proves that only its own callback runs.
TEST(CharacterPool, ACompletionMayHandItsCharacterBack) {
    Random random(1);
    const Layout layout("", 10, 5);
    Stage stage(layout, random);
    CharacterPool pool(stage, 1);
    Character* spark = pool.take();
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(pool.take(), nullptr) << "the pool holds one";
    spark->visible = true;
    int first_landings = 0, second_landings = 0;
    stage.activate_path(*spark, Path::to({3, 0}, 120.0), {Callback{[&](Character& done) {
                                                              ++first_landings;
                                                              pool.give_back(done);
                                                          }}});
    // The cap of 100 ticks lets a path that never ends fail the next check instead of hanging the
    // test.
    for (int i = 0; i < 100 && stage.has_active(); ++i) stage.tick();
    EXPECT_FALSE(stage.has_active());
    EXPECT_EQ(first_landings, 1);
    EXPECT_FALSE(spark->visible);

    Character* again = pool.take_at({0, 4});
    ASSERT_EQ(again, spark) << "it is free again";
    stage.activate_path(*again, Path::to({6, 4}, 120.0), {Callback{[&](Character&) { ++second_landings; }}});
    for (int i = 0; i < 100 && stage.has_active(); ++i) stage.tick();
    EXPECT_EQ(first_landings, 1) << "the first user's completion went back with it";
    EXPECT_EQ(second_landings, 1);
    EXPECT_EQ(again->cell, (Cell{6, 4}));
}

}  // namespace
}  // namespace textfx
