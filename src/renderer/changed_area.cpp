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

    // One rectangle per band, from the leftmost to the rightmost change in it.
    _merged.clear();
    for (const SDL_Rect& run : _runs) {
        const auto band = std::find_if(_merged.begin(), _merged.end(),
                                       [&](const SDL_Rect& r) { return r.y == run.y && r.h == run.h; });
        if (band == _merged.end()) {
            _merged.push_back(run);
        } else {
            const int right = std::max(band->x + band->w, run.x + run.w);
            band->x = std::min(band->x, run.x);
            band->w = right - band->x;
        }
        if (_merged.size() > max_rects) break;
    }
    if (_merged.size() <= max_rects) return _merged;

    SDL_Rect whole = _runs.front();
    for (const SDL_Rect& run : _runs) SDL_UnionRect(&whole, &run, &whole);
    _merged.assign(1, whole);
    return _merged;
}

}  // namespace quorvane
