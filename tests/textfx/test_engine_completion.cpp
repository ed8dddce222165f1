// Completions: what runs when a path or scene completes belongs to that one
// activation, runs once, and is gone when the activation is replaced.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/layout.hpp"
#include "engine/stage.hpp"
#include "engine/time.hpp"

namespace textfx {
namespace {

// Checks the life of a completion, the list of actions handed over with a path or scene
// activation: it runs once at the end, is dropped when that activation is replaced or stopped, and
// can start further paths and scenes. Tests activate on a Stage's characters, tick until nothing
// is active, then compare counters that the callbacks raise. The wait here gives up after ten
// seconds of ticks, so a stage that never rests fails instead of hanging; a loop must be stopped
// by hand.
void run_until_still(Stage& stage) {
    for (int i = 0; i < 10 * TICKS_PER_SECOND && stage.has_active(); ++i) stage.tick();
    ASSERT_FALSE(stage.has_active());
}

std::shared_ptr<Scene> scene_of_ticks(int tick_count, char32_t symbol = U'x') {
    auto scene = std::make_shared<Scene>();
    // seconds() turns the tick count back into the time that add() expects, so the one frame lasts
    // that many ticks.
    scene->add(symbol, WHITE, seconds(tick_count));
    return scene;
}

// Hands out one block of memory every time, so that a path or scene made
// after another was freed lands on its very address.
template <class T>
struct SameBlock {
    using value_type = T;
    explicit SameBlock(std::byte* block, std::size_t size) : block(block), size(size) {}
    template <class U>
    SameBlock(const SameBlock<U>& other) : block(other.block), size(other.size) {}  // NOLINT: rebinding
    // allocate_shared asks for one piece that holds the object and its reference counts together,
    // so the size check covers both. Each request gets the same address, so only one object may
    // live in the block at a time.
    T* allocate(std::size_t n) {
        if (n * sizeof(T) > size) throw std::bad_alloc();
        return reinterpret_cast<T*>(block);
    }
    // Nothing to release: the block belongs to the test that passed it in.
    void deallocate(T*, std::size_t) {}
    bool operator==(const SameBlock& other) const { return block == other.block; }

    std::byte* block;
    std::size_t size;
};

struct Counts {
    int first = 0;
    int second = 0;
};

TEST(Completion, RunsOnceWhenItsPathOrSceneCompletes) {
    Random random(1);
    const Layout layout("ab", 20, 3);
    Stage stage(layout, random);
    Character& walker = stage.art(0);
    Character& blinker = stage.art(1);
    int arrivals = 0, endings = 0;
    stage.activate_path(walker, Path::to({10, 0}, TICKS_PER_SECOND), {Callback{[&](Character&) { ++arrivals; }}});
    stage.activate_scene(blinker, scene_of_ticks(3), {Callback{[&](Character&) { ++endings; }}});
    run_until_still(stage);
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(endings, 1);
    for (int i = 0; i < 10; ++i) stage.tick();
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(endings, 1);
}

TEST(Completion, IsDroppedWhenItsActivationIsReplacedOrStopped) {
    Random random(1);
    const Layout layout("abcd", 20, 3);
    Stage stage(layout, random);
    Counts path_replaced, scene_replaced, path_stopped, scene_stopped;
    const auto count = [](int& n) { return Completion{Callback{[&n](Character&) { ++n; }}}; };

    stage.activate_path(stage.art(0), Path::to({10, 0}, TICKS_PER_SECOND), count(path_replaced.first));
    stage.activate_scene(stage.art(1), scene_of_ticks(5), count(scene_replaced.first));
    stage.activate_path(stage.art(2), Path::to({10, 0}, TICKS_PER_SECOND), count(path_stopped.first));
    stage.activate_scene(stage.art(3), scene_of_ticks(5), count(scene_stopped.first));
    // One tick in, the 5-tick scenes are still running, so the calls below cut off live
    // activations.
    stage.tick();
    stage.activate_path(stage.art(0), Path::to({0, 2}, TICKS_PER_SECOND), count(path_replaced.second));
    stage.activate_scene(stage.art(1), scene_of_ticks(5), count(scene_replaced.second));
    stage.deactivate_path(stage.art(2));
    stage.deactivate_scene(stage.art(3));
    run_until_still(stage);

    EXPECT_EQ(path_replaced.first, 0);
    EXPECT_EQ(path_replaced.second, 1);
    EXPECT_EQ(scene_replaced.first, 0);
    EXPECT_EQ(scene_replaced.second, 1);
    EXPECT_EQ(path_stopped.first, 0);
    EXPECT_EQ(scene_stopped.first, 0);
}

// A glyph whose exit fade is taken over before it ends must not vanish when
// a later scene, made at the freed scene's address, completes.
TEST(Completion, NeverRunsForAnotherActivationAtTheSameAddress) {
    // Declared before the stage so that it is destroyed after it: the stage may still hold the
    // last object built in here.
    alignas(std::max_align_t) std::array<std::byte, 1024> block{};
    Random random(1);
    const Layout layout("ab", 20, 3);
    Stage stage(layout, random);
    Character& glyph = stage.art(0);
    Character& mover = stage.art(1);
    glyph.visible = true;
    mover.visible = true;

    const void* fade_address = nullptr;
    {
        auto fade = std::allocate_shared<Scene>(SameBlock<Scene>(block.data(), block.size()));
        fade->add(U'x', WHITE, seconds(4));
        fade_address = fade.get();
        // The test's own reference moves to the stage. Once the scene is deactivated no reference
        // may be left, as the next scene is built in the same memory.
        stage.activate_scene(glyph, std::move(fade), {SetVisible{false}});
        stage.tick();
        stage.deactivate_scene(glyph);
    }
    auto later = std::allocate_shared<Scene>(SameBlock<Scene>(block.data(), block.size()));
    ASSERT_EQ(static_cast<const void*>(later.get()), fade_address) << "the test needs the address reused";
    later->add(U'y', WHITE, seconds(2));
    stage.activate_scene(glyph, later);
    run_until_still(stage);
    EXPECT_TRUE(glyph.visible);
    EXPECT_EQ(glyph.look.symbol, U'y');
    // The path below is built in the same block, so the test must let go of this scene first.
    later.reset();

    int stale = 0;
    const void* path_address = nullptr;
    {
        auto away = std::allocate_shared<Path>(SameBlock<Path>(block.data(), block.size()),
                                               std::vector<Waypoint>{{{10, 0}}}, TICKS_PER_SECOND);
        path_address = away.get();
        stage.activate_path(mover, std::move(away), {Callback{[&](Character&) { ++stale; }}});
        stage.tick();
        // Replacing the path one tick in must drop its callback along with it; stale would count a
        // late run.
        stage.activate_path(mover, Path::to({0, 2}, TICKS_PER_SECOND));
        run_until_still(stage);
    }
    auto back = std::allocate_shared<Path>(SameBlock<Path>(block.data(), block.size()),
                                           std::vector<Waypoint>{{{5, 1}}}, TICKS_PER_SECOND);
    ASSERT_EQ(static_cast<const void*>(back.get()), path_address);
    stage.activate_path(mover, std::move(back));
    run_until_still(stage);
    EXPECT_EQ(stale, 0);
    EXPECT_EQ(mover.cell, (Cell{5, 1}));
}

TEST(Completion, ChainsRunInOrderAndALoopNeverCompletes) {
    Random random(1);
    const Layout layout("ab", 20, 3);
    Stage stage(layout, random);
    Character& c = stage.art(0);
    std::vector<int> order;
    const auto note = [&order](int n) { return Callback{[&order, n](Character&) { order.push_back(n); }}; };
    stage.activate_path(c, Path::to({4, 0}, TICKS_PER_SECOND, {.layer = 2}),
                        {note(1), ActivatePath{Path::to({8, 0}, TICKS_PER_SECOND), {SetLayer{0}, note(3)}},
                         ActivateScene{scene_of_ticks(1), {note(4)}}, note(2)});
    run_until_still(stage);
    // 1 and 2 come from the first arrival, which runs its whole list before anything it started
    // can finish. The one-tick scene then adds 4, ahead of the second path, which has four cells
    // to go at a cell a tick and adds 3.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 4, 3}));
    EXPECT_EQ(c.cell, (Cell{8, 0}));
    EXPECT_EQ(c.layer, 0);

    Character& looper = stage.art(1);
    int laps_completed = 0;
    stage.activate_path(looper, std::make_shared<const Path>(std::vector<Waypoint>{{{3, 0}}, {{0, 0}}}, TICKS_PER_SECOND,
                                                             PathOptions{.loop = true}),
                        {Callback{[&](Character&) { ++laps_completed; }}});
    // Five seconds are 600 ticks, enough for many laps of this short path, and none of the laps
    // may count as a completion.
    for (int i = 0; i < 5 * TICKS_PER_SECOND; ++i) stage.tick();
    EXPECT_TRUE(stage.has_active());
    EXPECT_EQ(laps_completed, 0);
    stage.deactivate_path(looper);
    stage.tick();
    EXPECT_FALSE(stage.has_active());
    EXPECT_EQ(laps_completed, 0);
}

}  // namespace
}  // namespace textfx
