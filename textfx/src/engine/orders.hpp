#pragma once

// Orders in which effects visit characters: groups (rows, columns,
// diagonals, diamond bands around the centre), flat random order, spanning
// tree walks over a rectangle, and the sequence easer that reveals groups
// along an easing curve.

#include <cstddef>
#include <span>
#include <vector>

#include "engine/easing.hpp"
#include "engine/geometry.hpp"

namespace textfx {

class Character;
class Random;

enum class Grouping {
    rows_top_to_bottom,
    rows_bottom_to_top,
    columns_left_to_right,
    columns_right_to_left,
    diagonals_top_left_to_bottom_right,
    diagonals_bottom_right_to_top_left,
    diagonals_top_right_to_bottom_left,
    diagonals_bottom_left_to_top_right,
    centre_to_outside,
    outside_to_centre,
};

using Group = std::vector<Character*>;

// The characters grouped by their home cells; within a group in creation
// order. `centre` is what centre bands are measured from. With `serpentine`
// every other group is reversed.
[[nodiscard]] std::vector<Group> group_characters(std::span<Character* const> characters, Grouping grouping,
                                                  Cell centre = {}, bool serpentine = false);

// Cells grouped the same way, within a group in the order given.
[[nodiscard]] std::vector<std::vector<Cell>> group_cells(std::span<const Cell> cells, Grouping grouping,
                                                         Cell centre = {}, bool serpentine = false);

// The cells of `area` in the order a spanning tree grown from `start` links
// them: Prim's algorithm (a spreading, fuse-like front) or a recursive
// backtracker (long winding corridors).
[[nodiscard]] std::vector<Cell> prim_order(const Rect& area, Cell start, Random& random);
[[nodiscard]] std::vector<Cell> backtracker_order(const Rect& area, Cell start, Random& random);

// Walks `group_count` groups along an easing in a fixed number of steps.
// Each step reports the groups newly covered, and those uncovered again when
// the easing retreats (bounce, elastic, back).
class SequenceEaser {
public:
    struct Change {
        std::size_t added_begin = 0, added_end = 0;
        std::size_t removed_begin = 0, removed_end = 0;
    };

    SequenceEaser(std::size_t group_count, EasingCurve easing, int steps = 100);
    Change step();
    [[nodiscard]] bool done() const { return _step >= _steps; }

private:
    std::size_t _group_count;
    EasingCurve _easing;
    int _steps;
    int _step = 0;
    std::size_t _covered = 0;
};

}  // namespace textfx
