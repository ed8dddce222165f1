#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <textfx/textfx.hpp>

namespace quorvane {

using FrameSource = textfx::FrameSource;

// Builds an effect by name for a canvas of columns x rows cells.
using EffectBuilder = std::function<std::unique_ptr<FrameSource>(
    std::string_view name, std::string_view art, int columns, int rows, std::uint64_t seed)>;

// The named effects the screensaver can play, in catalogue order (ascending
// code-point order of the names). It lists exactly the effects the library
// has built in, so no name stands without a real effect behind it.
class EffectCatalogue {
public:
    [[nodiscard]] std::vector<std::string> names() const;
    [[nodiscard]] bool contains(std::string_view name) const;
    [[nodiscard]] std::unique_ptr<FrameSource> build(std::string_view name, std::string_view art,
                                                     int columns, int rows, std::uint64_t seed) const;
};

inline constexpr EffectCatalogue AVAILABLE_EFFECTS{};

// Every catalogue name, in catalogue order.
[[nodiscard]] std::vector<std::string> get_available_effect_names();

// The builder that uses the catalogue's effects.
[[nodiscard]] EffectBuilder catalogue_builder();

}  // namespace quorvane
