#pragma once

#include <SDL.h>

#include <cstddef>
#include <span>
#include <vector>

namespace quorvane {

// The pixel rectangles that drawing changed, collected so that only they are
// copied to the screen. Neighbours in a row band join into one run, and runs
// spanning the same columns in touching bands into one rectangle (a column of
// rain, a beam down the screen), so most passes copy exactly what changed.
// Beyond the most rectangles allowed, runs of a band join across the
// narrowest gaps first until few enough are left (at most one per band), and
// beyond that one rectangle covers the whole changed area: the copies cost
// per rectangle as well as per pixel, and a scattered change should not copy
// whole bands of the screen.
class ChangedArea {
public:
    // About what the screen's copies are still cheaper split than joined.
    static constexpr std::size_t DEFAULT_MAX_RECTS = 1024;

    explicit ChangedArea(std::size_t max_rects = DEFAULT_MAX_RECTS) : _max_rects(max_rects) {}

    // Adds `rect` (nothing if it is empty), joining it to the last one when
    // it continues it in the same band.
    void add(const SDL_Rect& rect);

    [[nodiscard]] bool empty() const noexcept { return _runs.empty(); }
    void clear() noexcept { _runs.clear(); }
    [[nodiscard]] std::size_t max_rects() const noexcept { return _max_rects; }

    // At most max_rects() rectangles that together cover everything added
    // since the last clear(), in band order; none when nothing was added.
    // Valid until the next call on this object.
    [[nodiscard]] std::span<const SDL_Rect> rects();

private:
    // Joins runs of `bands` in the same columns of touching bands into _joined.
    void _join_columns(const std::vector<SDL_Rect>& bands);
    // The runs with the gaps of at most `gap` pixels within a band bridged,
    // then joined by columns into _joined; true when few enough are left.
    bool _joined_within(int gap);

    std::size_t _max_rects;
    std::vector<SDL_Rect> _runs;
    // Working space, kept from pass to pass.
    std::vector<SDL_Rect> _bridged;
    std::vector<SDL_Rect> _joined;
    std::vector<int> _gaps;
    std::vector<std::size_t> _above;
    std::vector<std::size_t> _ending;
};

}  // namespace quorvane
