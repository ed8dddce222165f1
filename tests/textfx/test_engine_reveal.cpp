// The engine's pieces for reveals: cells grouped like characters, groups
// walked along an easing, shared scenes, and scenes played on every cell of
// the canvas, blank or not.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/canvas.hpp"
#include "engine/canvas_cells.hpp"
#include "engine/eased_groups.hpp"
#include "engine/layout.hpp"
#include "engine/orders.hpp"
#include "engine/random.hpp"
#include "engine/scene_cache.hpp"
#include "engine/stage.hpp"
#include "engine/time.hpp"

namespace textfx {
namespace {

// These tests cover the parts a reveal is built from. Grouping cells must give the same groups in
// the same order as grouping the characters that live on them, and an eased walk must end with
// each item covered once. Cached scenes are compared by handle to see when one is built anew. The
// canvas test plays one shared scene on art and blank cells, where the stage and the cell player
// must be ticked and drawn together.
TEST(GroupCells, GroupsCellsAsCharactersAreGrouped) {
    Random random(1);
    const Layout layout("abcd\nefgh\nijkl", 4, 3);
    Stage stage(layout, random);
    std::vector<Character*> characters;
    std::vector<Cell> cells;
    for (std::size_t i = 0; i < stage.art_count(); ++i) {
        characters.push_back(&stage.art(i));
        cells.push_back(stage.art(i).home);
    }
    for (Grouping grouping : {Grouping::rows_bottom_to_top, Grouping::columns_right_to_left,
                              Grouping::diagonals_bottom_left_to_top_right, Grouping::outside_to_centre}) {
        const auto by_character = group_characters(characters, grouping, {1, 1}, true);
        const auto by_cell = group_cells(cells, grouping, {1, 1}, true);
        // The sizes are asserted, not just expected, because the loops below index both results
        // side by side.
        ASSERT_EQ(by_cell.size(), by_character.size());
        for (std::size_t g = 0; g < by_cell.size(); ++g) {
            ASSERT_EQ(by_cell[g].size(), by_character[g].size());
            for (std::size_t i = 0; i < by_cell[g].size(); ++i) EXPECT_EQ(by_cell[g][i], by_character[g][i]->home);
        }
    }
    const auto columns = group_cells(cells, Grouping::columns_right_to_left);
    ASSERT_EQ(columns.size(), 4u);
    EXPECT_EQ(columns.front(), (std::vector<Cell>{{3, 0}, {3, 1}, {3, 2}}));
}

TEST(EasedGroups, CoversEveryItemOnceOverItsTimeEvenWhenTheEasingRetreats) {
    for (Easing easing : {Easing::linear, Easing::in_out_circ, Easing::out_bounce, Easing::in_out_elastic}) {
        SCOPED_TRACE(easing_name(easing));
        std::vector<std::vector<int>> groups;
        for (int g = 0; g < 9; ++g) groups.push_back({2 * g, 2 * g + 1});
        EasedGroups<int> walk(groups, easing, 0.5);
        std::multiset<int> covered;
        int steps = 0;
        while (!walk.done()) {
            // An easing that falls back makes the walk call the second function to uncover items.
            // Erasing through find() removes a single copy, where erasing by value would drop
            // duplicates too and hide an item covered twice. It also needs the item to be present,
            // so the walk may only uncover what it has covered.
            walk.step([&](int item) { covered.insert(item); }, [&](int item) { covered.erase(covered.find(item)); });
            ++steps;
        }
        EXPECT_EQ(steps, ticks(0.5));
        EXPECT_EQ(covered.size(), 18u);
        // 18 entries with 18 distinct values mean that no item is missing and none is counted
        // twice.
        EXPECT_EQ(std::set<int>(covered.begin(), covered.end()).size(), 18u);
    }
    // Without groups the walk is done before any step, whatever its duration.
    EasedGroups<int> nothing({}, Easing::linear, 1.0);
    EXPECT_TRUE(nothing.done());
}

TEST(SceneCache, BuildsEachKeyOnce) {
    SceneCache cache;
    int built = 0;
    auto build = [&](Scene& scene) {
        ++built;
        scene.add(U'x', WHITE, 0.1);
    };
    const auto first = cache.get(SceneCache::key("102030"_hex, 1), build);
    EXPECT_EQ(cache.get(SceneCache::key("102030"_hex, 1), build), first);
    EXPECT_NE(cache.get(SceneCache::key("102030"_hex, 2), build), first);
    EXPECT_NE(cache.get(SceneCache::key("102031"_hex, 1), build), first);
    // Four lookups with three different keys: the repeated one must not call the builder again.
    EXPECT_EQ(built, 3);
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_EQ(first->frames().size(), 1u);
}

// The symbols drawn on a canvas, by cell.
std::map<Cell, char32_t> drawn(const CanvasCells& cells, const Stage& stage, int columns, int rows) {
    Canvas canvas(columns, rows);
    // Blank cells' scenes are drawn by the cell player and the art by the stage, so both must draw
    // for the full picture.
    cells.draw(canvas);
    stage.draw(canvas);
    std::map<Cell, char32_t> result;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // A symbol of zero means nothing was drawn there, and the cell stays out of the map.
            if (const char32_t symbol = canvas.symbol_at({column, row})) result[{column, row}] = symbol;
        }
    }
    return result;
}

TEST(CanvasCells, PlaysScenesOnArtAndBlankCellsAlike) {
    Random random(5);
    const Layout layout("a b", 3, 2);  // the art on row 0: a, blank, b
    Stage stage(layout, random);
    CanvasCells cells(stage, layout.canvas(), random);
    ASSERT_NE(cells.art_at({0, 0}), nullptr);
    EXPECT_EQ(cells.art_at({0, 0})->symbol, U'a');
    EXPECT_EQ(cells.art_at({1, 0}), nullptr);
    EXPECT_EQ(cells.art_at({7, 7}), nullptr);
    stage.art(0).final_colour = "123456"_hex;
    EXPECT_EQ(cells.final_colour({0, 0}), "123456"_hex);
    EXPECT_EQ(cells.final_colour({1, 0}), BLACK);

    auto flash = std::make_shared<Scene>();
    // Two ticks of '#', then one tick in which a cell shows its own symbol, which for a blank cell
    // is nothing.
    flash->add(U'#', WHITE, seconds(2)).add(OWN_SYMBOL, "808080"_hex, seconds(1));
    // The last two cells lie outside the 3 by 2 canvas, and playing on them must do nothing.
    for (const Cell cell : {Cell{0, 0}, Cell{1, 0}, Cell{1, 1}, Cell{-1, 0}, Cell{3, 1}}) cells.play(cell, flash);
    EXPECT_TRUE(cells.active());
    EXPECT_TRUE(stage.has_active());
    EXPECT_EQ(drawn(cells, stage, 3, 2), (std::map<Cell, char32_t>{{{0, 0}, U'#'}, {{1, 0}, U'#'}, {{1, 1}, U'#'}}));

    // Restarting a cell starts its scene over; the others run on.
    cells.tick();
    stage.tick();
    cells.play({1, 1}, flash);
    cells.tick();
    stage.tick();
    // After two ticks the first cells have reached the second frame: the art shows 'a' and blank
    // {1, 0} shows nothing. {1, 1} was restarted after the first tick, so it is one tick in and
    // still shows '#'.
    EXPECT_EQ(drawn(cells, stage, 3, 2), (std::map<Cell, char32_t>{{{0, 0}, U'a'}, {{1, 1}, U'#'}}));
    for (int i = 0; i < 5; ++i) {
        cells.tick();
        stage.tick();
    }
    EXPECT_FALSE(cells.active());
    EXPECT_FALSE(stage.has_active());
    // Blank cells end empty; the art keeps its own symbol.
    EXPECT_EQ(drawn(cells, stage, 3, 2), (std::map<Cell, char32_t>{{{0, 0}, U'a'}}));

    auto hold = std::make_shared<Scene>();
    hold->add(U'%', WHITE, 1.0);
    cells.play({2, 1}, hold);
    // The first frame shows at once, before any tick.
    EXPECT_EQ(drawn(cells, stage, 3, 2).count({2, 1}), 1u);
    // The scene has most of its second left, so only clear() can have ended it.
    cells.clear();
    EXPECT_FALSE(cells.active());
    EXPECT_EQ(drawn(cells, stage, 3, 2), (std::map<Cell, char32_t>{{{0, 0}, U'a'}}));
}

}  // namespace
}  // namespace textfx
