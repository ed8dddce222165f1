#pragma once

#include <cstddef>
#include <span>

namespace quorvane {

// The bytes of the font file that the build links into the program.
[[nodiscard]] std::span<const std::byte> embedded_font_data() noexcept;

}  // namespace quorvane
