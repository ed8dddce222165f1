#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include <SDL.h>

namespace quorvane::frames {

// A complete PNG file of an 8-bit RGB image, `rgb` holding `width` x `height`
// pixels row by row, three bytes each. The image data is deflated in stored
// (uncompressed) blocks: no compression library is needed, and the files are
// only as large as the raw pixels.
[[nodiscard]] std::vector<std::uint8_t> encode_png(int width, int height, std::span<const std::uint8_t> rgb);

// Writes `surface` (any pixel format) as a PNG file. Throws
// std::runtime_error when the file cannot be written.
void write_png(const std::filesystem::path& path, SDL_Surface& surface);

}  // namespace quorvane::frames
