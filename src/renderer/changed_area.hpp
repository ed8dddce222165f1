#pragma once

#include <SDL.h>

#include <cstddef>
#include <span>
#include <vector>

namespace quorvane {

// The pixel rectangles that drawing changed, collected so that only they are
// copied to the screen. Cells are added in row-major order; neighbours in
// the same row band join into one rectangle. Beyond `max_rects` rectangles
// near runs of a band join, nearest first, until few enough are left (at
// most one per band), and beyond that one rectangle covers the whole
// changed area: a few hundred copies cost less than thousands, and a
// scattered change should not copy whole bands of the screen.
class ChangedArea {
public:
    static constexpr std::size_t max_rects = 256;
    // The first gap between runs of a band that is bridged when they are
    // too many: about a cell.
    static constexpr int FIRST_GAP_PIXELS = 16;

    // Adds `rect` (nothing if it is empty), joining it to the last one when
    // it continues it in the same band.
    void add(const SDL_Rect& rect);

    [[nodiscard]] bool empty() const noexcept { return _runs.empty(); }
    void clear() noexcept { _runs.clear(); }

    // At most max_rects rectangles that together cover everything added
    // since the last clear(); none when nothing was added. Valid until the
    // next call on this object.
    [[nodiscard]] std::span<const SDL_Rect> rects();

private:
    std::vector<SDL_Rect> _runs;
    std::vector<SDL_Rect> _merged;
};

}  // namespace quorvane
