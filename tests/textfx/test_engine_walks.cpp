// Visiting characters in the order of a walk over cells.

#include <gtest/gtest.h>

#include <vector>

#include "engine/character.hpp"
#include "engine/layout.hpp"
#include "engine/orders.hpp"
#include "engine/random.hpp"
#include "engine/stage.hpp"
#include "engine/walks.hpp"

namespace textfx {
namespace {

TEST(Walks, CharactersComeInWalkOrderOnceEachAndBlankCellsAreSkipped) {
    Random random(5);
    const Layout nothing("", 10, 10);
    Stage stage(nothing, random);
    std::vector<Character*> characters;
    // Two characters share a cell (both are visited there), one lies off the walk.
    for (const Cell home : {Cell{2, 0}, Cell{0, 1}, Cell{2, 0}, Cell{9, 9}, Cell{1, 1}}) {
        characters.push_back(&stage.add(U'x', home));
    }
    const std::vector<Cell> walk{{0, 0}, {1, 1}, {2, 0}, {0, 1}, {1, 1}, {2, 0}};
    const auto visited = characters_along(walk, characters);
    const std::vector<Character*> expected{characters[4], characters[0], characters[2], characters[1]};
    EXPECT_EQ(visited, expected);

    // A spanning-tree walk over the whole area visits every character in it.
    const Rect area{0, 0, 2, 1};
    EXPECT_EQ(characters_along(prim_order(area, {1, 1}, random), characters).size(), 4u);
    EXPECT_TRUE(characters_along({}, characters).empty());
}

TEST(Walks, OverlapOfRectangles) {
    struct Case {
        Rect a, b, expected;
    };
    const std::vector<Case> cases{
        {{0, 0, 9, 9}, {5, -3, 20, 4}, {5, 0, 9, 4}},
        {{0, 0, 9, 9}, {2, 2, 3, 3}, {2, 2, 3, 3}},
        {{0, 0, 9, 9}, {10, 0, 12, 9}, {}},
        {{0, 0, 9, 9}, {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(overlap(c.a, c.b), c.expected);
        EXPECT_EQ(overlap(c.b, c.a), c.expected);
    }
    EXPECT_TRUE(overlap({0, 0, 9, 9}, {10, 0, 12, 9}).empty());
}

}  // namespace
}  // namespace textfx
