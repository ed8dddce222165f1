#pragma once

// Groups revealed along an easing over a set time, one step per tick: the
// sequence easer's schedule applied to the groups themselves. A wipe, a
// sweeping band or a glint is this walk with something done to each item as
// its group is covered (and, when the easing retreats, uncovered again).

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/easing.hpp"
#include "engine/orders.hpp"
#include "engine/time.hpp"

namespace textfx {

template <class Item>
class EasedGroups {
public:
    EasedGroups(std::vector<std::vector<Item>> groups, EasingCurve easing, double seconds)
        : _groups(std::move(groups)), _easer(_groups.size(), easing, ticks(seconds)) {}

    // One tick: `covered(item)` for every item of the groups newly covered,
    // then `uncovered(item)` for those of the groups given up again.
    template <class Covered, class Uncovered>
    void step(Covered&& covered, Uncovered&& uncovered) {
        if (done()) return;
        const SequenceEaser::Change change = _easer.step();
        for (std::size_t g = change.added_begin; g < change.added_end; ++g) {
            for (const Item& item : _groups[g]) covered(item);
        }
        for (std::size_t g = change.removed_begin; g < change.removed_end; ++g) {
            for (const Item& item : _groups[g]) uncovered(item);
        }
    }
    template <class Covered>
    void step(Covered&& covered) {
        step(std::forward<Covered>(covered), [](const Item&) {});
    }

    [[nodiscard]] bool done() const { return _groups.empty() || _easer.done(); }

private:
    std::vector<std::vector<Item>> _groups;
    SequenceEaser _easer;
};

}  // namespace textfx
