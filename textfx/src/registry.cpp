// The catalogue of effects the library can build, in catalogue order.

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include <textfx/textfx.hpp>

#include "effects/effects.hpp"

namespace textfx {

namespace {

struct Entry {
    std::string_view name;
    EffectFactory make;
};

// The name is stringized, so lookups must spell it exactly as the effect list does; the trailing
// comma separates the entries.
#define TEXTFX_ENTRY(name, factory) Entry{#name, &factory},
constexpr std::array ENTRIES = {TEXTFX_EFFECTS(TEXTFX_ENTRY)};
#undef TEXTFX_ENTRY

// Copied from ENTRIES at compile time, so both arrays keep the same order, and its static storage
// keeps the span from effect_names() valid.
constexpr auto NAMES = [] {
    std::array<std::string_view, ENTRIES.size()> names{};
    for (std::size_t i = 0; i < ENTRIES.size(); ++i) names[i] = ENTRIES[i].name;
    return names;
}();

}  // namespace

std::span<const std::string_view> effect_names() { return NAMES; }

bool has_effect(std::string_view name) { return std::ranges::find(NAMES, name) != NAMES.end(); }

std::unique_ptr<FrameSource> make_effect(std::string_view name, std::string_view art, int columns, int rows,
                                         std::uint64_t seed) {
    // The comparison is exact and case-sensitive; a name without an entry falls through to the
    // throw, so a null pointer never signals an unknown effect.
    for (const Entry& entry : ENTRIES) {
        if (entry.name == name) return entry.make(EffectInput{art, columns, rows, seed});
    }
    throw std::invalid_argument("unknown effect: " + std::string(name));
}

}  // namespace textfx
