// Pooled characters handed back from inside their own hooks.

#include <gtest/gtest.h>

#include "engine/layout.hpp"
#include "engine/motion.hpp"
#include "engine/random.hpp"
#include "engine/stage.hpp"

namespace textfx {
namespace {

TEST(CharacterPool, AHookMayHandItsCharacterBack) {
    Random random(1);
    const Layout layout("", 10, 5);
    Stage stage(layout, random);
    CharacterPool pool(stage, 1);
    Character* spark = pool.take();
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(pool.take(), nullptr) << "the pool holds one";
    spark->visible = true;
    int later_hooks = 0;
    const auto path = Path::to({3, 0}, 120.0);
    stage.on(*spark, Event::path_complete, path.get(), Callback{[&](Character& done) { pool.give_back(done); }});
    stage.on(*spark, Event::path_complete, path.get(), Callback{[&](Character&) { ++later_hooks; }});
    stage.activate_path(*spark, path);
    for (int i = 0; i < 100 && stage.has_active(); ++i) stage.tick();
    EXPECT_FALSE(stage.has_active());
    EXPECT_EQ(later_hooks, 0) << "its hooks went back with it";
    EXPECT_FALSE(spark->visible);
    EXPECT_EQ(pool.take(), spark) << "and it is free again";
}

}  // namespace
}  // namespace textfx
