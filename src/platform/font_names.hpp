#pragma once

// How installed font families are named and compared, the same on every
// system. Used by the font lookups only.

#include <string>
#include <string_view>

namespace quorvane::font_names {

// Family names compare without case and blanks: "DejaVu Sans Mono" is
// "dejavu sans mono" is "dejavusansmono".
[[nodiscard]] inline std::string folded(std::string_view name) {
    std::string folded;
    folded.reserve(name.size());
    for (const char c : name) {
        if (c == ' ' || c == '\t') continue;
        folded.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return folded;
}

}  // namespace quorvane::font_names
