/*
 * Decides the order in which cells or characters take their turn. The grouping functions share one
 * template that sorts items by an integer key; the two walks cover a rectangle cell by cell from a
 * start, moving between side-by-side neighbours and using random choices. SequenceEaser then turns
 * eased progress into ranges of group indices to add or take away, remembering how many are
 * covered between steps.
 */
#include "engine/orders.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/character.hpp"
#include "engine/random.hpp"

namespace textfx {

namespace {

// Items with equal keys form one group and smaller keys come first, so negating a key reverses the
// order. For column 3, row 5, the diagonal keys are 8, -8, 2 and -2. Only the last two groupings
// use the centre.
int group_key(Cell cell, Grouping grouping, Cell centre) {
    const int column = cell.column, row = cell.row;
    switch (grouping) {
    case Grouping::rows_top_to_bottom: return row;
    case Grouping::rows_bottom_to_top: return -row;
    case Grouping::columns_left_to_right: return column;
    case Grouping::columns_right_to_left: return -column;
    case Grouping::diagonals_top_left_to_bottom_right: return column + row;
    case Grouping::diagonals_bottom_right_to_top_left: return -(column + row);
    case Grouping::diagonals_top_right_to_bottom_left: return row - column;
    case Grouping::diagonals_bottom_left_to_top_right: return column - row;
    case Grouping::centre_to_outside: return std::abs(column - centre.column) + std::abs(row - centre.row);
    case Grouping::outside_to_centre: return -(std::abs(column - centre.column) + std::abs(row - centre.row));
    }
    return 0;
}

template <class Item, class CellOf>
std::vector<std::vector<Item>> group_by_key(std::span<Item const> items, CellOf cell_of, Grouping grouping,
                                            Cell centre, bool serpentine) {
    // The map yields keys in ascending order, and appending keeps the caller's order inside each
    // group. Keys that no item has make no group, so there are no empty ones.
    std::map<int, std::vector<Item>> by_key;
    for (const Item& item : items) by_key[group_key(cell_of(item), grouping, centre)].push_back(item);
    std::vector<std::vector<Item>> groups;
    groups.reserve(by_key.size());
    for (auto& [key, group] : by_key) groups.push_back(std::move(group));
    if (serpentine) {
        // Turns round the second group, the fourth and so on, so that rows given in reading order
        // are run through back and forth.
        for (std::size_t i = 1; i < groups.size(); i += 2) std::reverse(groups[i].begin(), groups[i].end());
    }
    return groups;
}

}  // namespace

std::vector<Group> group_characters(std::span<Character* const> characters, Grouping grouping, Cell centre,
                                    bool serpentine) {
    return group_by_key(characters, [](const Character* c) { return c->home; }, grouping, centre, serpentine);
}

std::vector<std::vector<Cell>> group_cells(std::span<const Cell> cells, Grouping grouping, Cell centre,
                                           bool serpentine) {
    return group_by_key(cells, [](Cell c) { return c; }, grouping, centre, serpentine);
}

namespace {

struct Grid {
    // Held by reference, so the rectangle must outlive the grid.
    const Rect& area;
    // Counts row by row from the top left: in an area 4 wide with left 2 and top 1, column 3 of
    // row 2 is 1 * 4 + 1 = 5. The cell must lie inside, since a negative offset would wrap to a
    // huge index.
    [[nodiscard]] std::size_t index(Cell c) const {
        return static_cast<std::size_t>(c.row - area.top) * static_cast<std::size_t>(area.width()) +
               static_cast<std::size_t>(c.column - area.left);
    }
    [[nodiscard]] std::vector<Cell> neighbours(Cell c) const {
        std::vector<Cell> result;
        for (const Cell n : {Cell{c.column, c.row - 1}, Cell{c.column + 1, c.row}, Cell{c.column, c.row + 1},
                             Cell{c.column - 1, c.row}}) {
            if (area.contains(n)) result.push_back(n);
        }
        return result;
    }
};

// Needs a non-empty area, as std::clamp requires its lower bound not to exceed the upper; both
// walks return early on an empty one.
Cell clamp_into(const Rect& area, Cell c) {
    return {std::clamp(c.column, area.left, area.right), std::clamp(c.row, area.top, area.bottom)};
}

}  // namespace

// Prim's algorithm with random picks: the linked region grows by a random cell of its border until
// the border runs out, giving each cell of the area once.
std::vector<Cell> prim_order(const Rect& area, Cell start, Random& random) {
    std::vector<Cell> order;
    if (area.empty()) return order;
    const Grid grid{area};
    std::vector<char> state(static_cast<std::size_t>(area.width()) * static_cast<std::size_t>(area.height()), 0);
    enum : char { unseen = 0, frontier = 1, linked = 2 };
    std::vector<Cell> edge;
    auto link = [&](Cell c) {
        state[grid.index(c)] = linked;
        order.push_back(c);
        for (Cell n : grid.neighbours(c)) {
            if (state[grid.index(n)] == unseen) {
                // Marked on entering the border, so a cell touching several linked ones is not
                // queued again.
                state[grid.index(n)] = frontier;
                edge.push_back(n);
            }
        }
    };
    link(clamp_into(area, start));
    while (!edge.empty()) {
        const auto pick = static_cast<std::size_t>(random.below(edge.size()));
        const Cell next = edge[pick];
        // Filling the gap with the last entry removes the pick without shifting the rest; the
        // border's own order does not matter, as picks are random.
        edge[pick] = edge.back();
        edge.pop_back();
        link(next);
    }
    return order;
}

// A depth-first walk: it goes on to a random unseen neighbour while there is one, so the order
// follows long winding runs rather than an even spread.
std::vector<Cell> backtracker_order(const Rect& area, Cell start, Random& random) {
    std::vector<Cell> order;
    if (area.empty()) return order;
    const Grid grid{area};
    std::vector<char> seen(static_cast<std::size_t>(area.width()) * static_cast<std::size_t>(area.height()), 0);
    std::vector<Cell> stack{clamp_into(area, start)};
    seen[grid.index(stack.back())] = 1;
    order.push_back(stack.back());
    while (!stack.empty()) {
        std::vector<Cell> open;
        for (Cell n : grid.neighbours(stack.back())) {
            if (!seen[grid.index(n)]) open.push_back(n);
        }
        if (open.empty()) {
            // At a dead end it backs up one cell without listing it again. The walk is over once
            // the start itself is dropped, with no reachable cell left unseen.
            stack.pop_back();
            continue;
        }
        const Cell next = random.pick(open);
        seen[grid.index(next)] = 1;
        order.push_back(next);
        stack.push_back(next);
    }
    return order;
}

SequenceEaser::SequenceEaser(std::size_t group_count, EasingCurve easing, int steps)
    : _group_count(group_count), _easing(easing), _steps(std::max(1, steps)) {}

SequenceEaser::Change SequenceEaser::step() {
    Change change;
    if (done()) return change;
    ++_step;
    // An easing may overshoot; the clamp keeps the count between none and all of the groups.
    const double eased = std::clamp(_easing(static_cast<double>(_step) / _steps), 0.0, 1.0);
    // Ten groups in four linear steps reach 3, 5, 8 and 10, as halves round up.
    const auto covered = static_cast<std::size_t>(std::lround(eased * static_cast<double>(_group_count)));
    // Ranges leave out their end: going from 3 to 5 adds groups 3 and 4. An easing that turns back
    // from 8 to 6 removes 6 and 7, and an unchanged count sets neither range.
    if (covered > _covered) {
        change.added_begin = _covered;
        change.added_end = covered;
    } else if (covered < _covered) {
        change.removed_begin = covered;
        change.removed_end = _covered;
    }
    _covered = covered;
    return change;
}

}  // namespace textfx
