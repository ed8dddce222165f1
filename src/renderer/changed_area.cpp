/*
 * Gathers changed pixel rectangles and reduces them to a short list for copying. Each added
 * rectangle widens the latest run or starts a new one. Asking for the result sorts the runs into
 * bands, bridges gaps within a band, then merges equal column spans of touching bands. If too many
 * remain, wider gaps are tried by halving, and failing that one union covers everything. Each
 * attempt overwrites the same working vectors.
 */
#include "renderer/changed_area.hpp"

#include <algorithm>

namespace quorvane {

namespace {

bool band_order(const SDL_Rect& a, const SDL_Rect& b) {
    if (a.y != b.y) return a.y < b.y;
    if (a.h != b.h) return a.h < b.h;
    return a.x < b.x;
}

bool same_band(const SDL_Rect& a, const SDL_Rect& b) { return a.y == b.y && a.h == b.h; }

}  // namespace

void ChangedArea::add(const SDL_Rect& rect) {
    if (rect.w <= 0 || rect.h <= 0) return;
    if (!_runs.empty()) {
        SDL_Rect& last = _runs.back();
        // Touching counts as continuing: a last run at x 10, w 8 and a rect at x 18, w 8 give
        // max(18, 26) - 10 = 16. The max keeps the width when the rect lies inside the run.
        if (same_band(last, rect) && rect.x >= last.x && rect.x <= last.x + last.w) {
            last.w = std::max(last.x + last.w, rect.x + rect.w) - last.x;
            return;
        }
    }
    _runs.push_back(rect);
}

void ChangedArea::_join_columns(const std::vector<SDL_Rect>& bands) {
    _joined.clear();
    _above.clear();
    int above_bottom = -1;
    std::size_t i = 0;
    while (i < bands.size()) {
        const SDL_Rect& first = bands[i];
        // A band that does not start where the previous one ended has nothing to extend, so a gap
        // between bands ends every column.
        if (first.y != above_bottom) _above.clear();
        _ending.clear();
        // Both this band's runs and the rectangles ending above it run left
        // to right: one walk pairs them.
        std::size_t candidate = 0;
        for (; i < bands.size() && same_band(bands[i], first); ++i) {
            const SDL_Rect& run = bands[i];
            while (candidate < _above.size() && _joined[_above[candidate]].x < run.x) ++candidate;
            if (candidate < _above.size() && _joined[_above[candidate]].x == run.x &&
                _joined[_above[candidate]].w == run.w) {
                _joined[_above[candidate]].h += run.h;
                _ending.push_back(_above[candidate]);
                ++candidate;
            } else {
                // _above and _ending hold indices rather than pointers because this push may move
                // the storage.
                _joined.push_back(run);
                _ending.push_back(_joined.size() - 1);
            }
        }
        _above.swap(_ending);
        above_bottom = first.y + first.h;
    }
}

bool ChangedArea::_joined_within(int gap) {
    _bridged.clear();
    for (const SDL_Rect& run : _runs) {
        if (!_bridged.empty()) {
            SDL_Rect& last = _bridged.back();
            if (same_band(last, run) && run.x <= last.x + last.w + gap) {
                last.w = std::max(last.x + last.w, run.x + run.w) - last.x;
                continue;
            }
        }
        _bridged.push_back(run);
    }
    _join_columns(_bridged);
    return _joined.size() <= _max_rects;
}

std::span<const SDL_Rect> ChangedArea::rects() {
    if (_runs.empty()) return {};
    // Several monitors add their cells one after the other: bands first.
    if (!std::is_sorted(_runs.begin(), _runs.end(), band_order)) std::sort(_runs.begin(), _runs.end(), band_order);
    if (_joined_within(0)) return _joined;

    // Too many: the narrowest gap within bands whose bridging leaves few
    // enough, found by halving the range of the gaps there are.
    _gaps.clear();
    for (std::size_t i = 1; i < _runs.size(); ++i) {
        const SDL_Rect& last = _runs[i - 1];
        if (same_band(last, _runs[i])) _gaps.push_back(std::max(0, _runs[i].x - (last.x + last.w)));
    }
    std::sort(_gaps.begin(), _gaps.end());
    _gaps.erase(std::unique(_gaps.begin(), _gaps.end()), _gaps.end());
    std::size_t low = 0;
    std::size_t high = _gaps.size();
    // With gaps 2, 5 and 9 the first probe is 5; if that fits, 2 is tried, and if 2 fails low
    // stops at 5. low reaches the end only when no probe fitted.
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (_joined_within(_gaps[middle])) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    // The last probe may have been one that failed, so _joined is rebuilt for the chosen gap.
    if (low < _gaps.size() && _joined_within(_gaps[low])) return _joined;

    // One rectangle per band is still too many.
    SDL_Rect whole = _runs.front();
    for (const SDL_Rect& run : _runs) SDL_UnionRect(&whole, &run, &whole);
    _joined.assign(1, whole);
    return _joined;
}

}  // namespace quorvane
