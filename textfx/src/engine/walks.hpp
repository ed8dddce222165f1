#pragma once

// Putting characters in the order of a walk over cells (a spanning-tree
// order, a scan): effects walk a rectangle and visit the characters whose
// homes the walk passes.

#include <span>
#include <vector>

#include "engine/geometry.hpp"

namespace textfx {

class Character;

// The characters whose home cells `walk` visits, in the walk's order; cells
// that are no character's home are skipped, and a character is visited once
// however often its cell comes up.
[[nodiscard]] std::vector<Character*> characters_along(std::span<const Cell> walk,
                                                       std::span<Character* const> characters);

// The cells that lie in both rectangles (empty when they do not overlap).
[[nodiscard]] Rect overlap(const Rect& a, const Rect& b);

}  // namespace textfx
