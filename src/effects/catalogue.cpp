/*
 * Passes listing, lookup and building straight to the textfx library, keeping no list of its own.
 */
#include "effects/catalogue.hpp"

namespace quorvane {

std::vector<std::string> EffectCatalogue::names() const {
    std::vector<std::string> result;
    // Each name is copied into an owned string, so the result does not depend on the library's
    // storage.
    for (std::string_view name : textfx::effect_names()) result.emplace_back(name);
    return result;
}

bool EffectCatalogue::contains(std::string_view name) const { return textfx::has_effect(name); }

std::unique_ptr<FrameSource> EffectCatalogue::build(std::string_view name, std::string_view art,
                                                    int columns, int rows, std::uint64_t seed) const {
    return textfx::make_effect(name, art, columns, rows, seed);
}

std::vector<std::string> get_available_effect_names() { return AVAILABLE_EFFECTS.names(); }

EffectBuilder catalogue_builder() {
    // Captures nothing, as the catalogue is a namespace-scope constant, so the builder may outlive
    // its caller.
    return [](std::string_view name, std::string_view art, int columns, int rows, std::uint64_t seed) {
        return AVAILABLE_EFFECTS.build(name, art, columns, rows, seed);
    };
}

}  // namespace quorvane
