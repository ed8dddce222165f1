#include "renderer/embedded_font.hpp"

#include <cstdint>

// Defined by the generated embedded_font_data.cpp. The assembler names are
// given explicitly so they match on every target, with or without a leading
// underscore convention.
extern "C" const unsigned char quorvane_embedded_font_data[] __asm__("quorvane_embedded_font_data");
extern "C" const std::uint64_t quorvane_embedded_font_size __asm__("quorvane_embedded_font_size");

namespace quorvane {

std::span<const std::byte> embedded_font_data() noexcept {
    return {reinterpret_cast<const std::byte*>(quorvane_embedded_font_data),
            static_cast<std::size_t>(quorvane_embedded_font_size)};
}

}  // namespace quorvane
