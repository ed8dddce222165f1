/*
 * Matches a walk over cells to characters through an index sorted by home cell, and intersects
 * rectangles.
 */
#include "engine/walks.hpp"

#include <algorithm>
#include <utility>

#include "engine/character.hpp"

namespace textfx {

std::vector<Character*> characters_along(std::span<const Cell> walk, std::span<Character* const> characters) {
    // Sorted by home cell, so each step of the walk is a binary search.
    std::vector<std::pair<Cell, Character*>> by_home;
    by_home.reserve(characters.size());
    for (Character* character : characters) by_home.emplace_back(character->home, character);
    std::ranges::sort(by_home, {}, [](const auto& entry) { return entry.first; });
    std::vector<char> visited(by_home.size(), 0);
    std::vector<Character*> result;
    result.reserve(characters.size());
    for (const Cell cell : walk) {
        auto at = std::ranges::lower_bound(by_home, cell, {}, [](const auto& entry) { return entry.first; });
        // Characters sharing a home are neighbours after the sort, so one step takes them all; the
        // sort is not stable, so their order among themselves is unspecified.
        for (; at != by_home.end() && at->first == cell; ++at) {
            auto& seen = visited[static_cast<std::size_t>(at - by_home.begin())];
            if (!seen) result.push_back(at->second);
            seen = 1;
        }
    }
    return result;
}

Rect overlap(const Rect& a, const Rect& b) {
    const Rect shared{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                      std::min(a.bottom, b.bottom)};
    // Rectangles that lie apart leave crossed edges, such as left 8 with right 3; a default Rect
    // gives all empty results the same value.
    return shared.empty() ? Rect{} : shared;
}

}  // namespace textfx
