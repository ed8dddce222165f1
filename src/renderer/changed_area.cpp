#include "renderer/changed_area.hpp"

#include <algorithm>

namespace quorvane {

void ChangedArea::add(const SDL_Rect& rect) {
    if (rect.w <= 0 || rect.h <= 0) return;
    if (!_runs.empty()) {
        SDL_Rect& last = _runs.back();
        if (last.y == rect.y && last.h == rect.h && rect.x >= last.x && rect.x <= last.x + last.w) {
            last.w = std::max(last.x + last.w, rect.x + rect.w) - last.x;
            return;
        }
    }
    _runs.push_back(rect);
}

std::span<const SDL_Rect> ChangedArea::rects() {
    if (_runs.size() <= max_rects) return _runs;

    // Too many runs: runs of a band that lie close together are joined,
    // closer ones first, so that scattered changes (a drizzle, sparks) copy
    // little more than they changed. The gap allowed doubles until the
    // rectangles are few enough; at its widest each band is one rectangle.
    _merged = _runs;
    std::sort(_merged.begin(), _merged.end(), [](const SDL_Rect& a, const SDL_Rect& b) {
        if (a.y != b.y) return a.y < b.y;
        if (a.h != b.h) return a.h < b.h;
        return a.x < b.x;
    });
    int widest = 0;
    for (const SDL_Rect& run : _merged) widest = std::max(widest, run.x + run.w);
    for (int gap = FIRST_GAP_PIXELS;; gap *= 2) {
        std::size_t kept = 0;
        for (std::size_t i = 1; i < _merged.size(); ++i) {
            SDL_Rect& last = _merged[kept];
            const SDL_Rect& run = _merged[i];
            if (run.y == last.y && run.h == last.h && run.x <= last.x + last.w + gap) {
                last.w = std::max(last.x + last.w, run.x + run.w) - last.x;
            } else {
                _merged[++kept] = run;
            }
        }
        _merged.resize(kept + 1);
        if (_merged.size() <= max_rects) return _merged;
        if (gap > widest) break;  // one rectangle per band, and still too many
    }

    SDL_Rect whole = _runs.front();
    for (const SDL_Rect& run : _runs) SDL_UnionRect(&whole, &run, &whole);
    _merged.assign(1, whole);
    return _merged;
}

}  // namespace quorvane
