#pragma once

// How an effect paces itself, read off its frame text: how long it runs
// before the closing hold, and the longest stretches in which nothing on the
// canvas changes or the canvas shows nothing at all. Measured in frames, so
// the figures are the same on every machine.

#include <textfx/textfx.hpp>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pacing {

struct Pace {
    int frames = 0;         // every frame, the closing hold included
    int moving_frames = 0;  // before the closing hold
    int longest_still = 0;  // frames in a row that repeat the one before, before the hold
    int longest_empty = 0;  // frames in a row with no glyph on the canvas, before the hold
    [[nodiscard]] static double seconds(int frame_count) {
        return static_cast<double>(frame_count) / textfx::TICKS_PER_SECOND;
    }
};

// True when the frame text draws no glyph but blanks.
inline bool shows_nothing(std::string_view frame) {
    for (std::size_t i = 0; i < frame.size(); ++i) {
        const char c = frame[i];
        if (c == '\x1b') {
            while (i < frame.size() && !((frame[i] >= 'A' && frame[i] <= 'Z') || (frame[i] >= 'a' && frame[i] <= 'z'))) ++i;
            continue;
        }
        if (c != ' ') return false;
    }
    return true;
}

inline Pace measure(std::string_view effect_name, std::string_view art, int columns, int rows, std::uint64_t seed) {
    auto effect = textfx::make_effect(effect_name, art, columns, rows, seed);
    std::vector<bool> changed, empty;
    std::string previous;
    while (auto frame = effect->next_frame()) {
        changed.push_back(changed.empty() || *frame != previous);
        empty.push_back(shows_nothing(*frame));
        previous = std::move(*frame);
    }
    Pace pace;
    pace.frames = static_cast<int>(changed.size());
    // The frames after the last change are the closing hold.
    int last_change = 0;
    for (int i = 0; i < pace.frames; ++i) {
        if (changed[static_cast<std::size_t>(i)]) last_change = i;
    }
    pace.moving_frames = last_change + 1;
    int still = 0, blank = 0;
    for (int i = 0; i <= last_change; ++i) {
        const auto at = static_cast<std::size_t>(i);
        still = changed[at] ? 0 : still + 1;
        blank = empty[at] ? blank + 1 : 0;
        pace.longest_still = std::max(pace.longest_still, still);
        pace.longest_empty = std::max(pace.longest_empty, blank);
    }
    return pace;
}

}  // namespace pacing
