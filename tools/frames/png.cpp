/*
 * Builds a PNG file in memory and writes it to disk without a compression library. Pixels from an
 * SDL surface are converted to packed RGB rows, prefixed with filter bytes, wrapped in a zlib
 * stream of stored blocks and framed as chunks. Two checksums are involved: Adler-32 covers the
 * raw rows inside the zlib stream, CRC-32 covers each chunk around it. The helpers append to a
 * byte vector, so call order is file order.
 */
#include "png.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvane::frames {
namespace {

// Each entry is the CRC of one byte value, worked out bit by bit with the reflected polynomial.
// For 128, seven plain shifts leave 1 and the eighth step gives 0xedb88320.
constexpr std::array<std::uint32_t, 256> make_crc_table() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xedb88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> crc_table = make_crc_table();

std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
    std::uint32_t c = 0xffffffffu;
    for (const std::uint8_t b : bytes) c = crc_table[(c ^ b) & 0xffu] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

// Reducing once per run, not per byte, saves divisions. Empty input gives 1; the single byte 0x61
// gives a = b = 98, so 0x00620062.
std::uint32_t adler32(std::span<const std::uint8_t> bytes) {
    constexpr std::uint32_t modulus = 65521;
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    // 5552 bytes is the longest run whose sums cannot overflow 32 bits.
    while (!bytes.empty()) {
        const std::size_t run = std::min<std::size_t>(bytes.size(), 5552);
        for (const std::uint8_t byte : bytes.first(run)) {
            a += byte;
            b += a;
        }
        a %= modulus;
        b %= modulus;
        bytes = bytes.subspan(run);
    }
    return (b << 16) | a;
}

// Most significant byte first, as PNG and the zlib trailer need; the block lengths in zlib_stored
// go the other way round.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void put_chunk(std::vector<std::uint8_t>& out, std::string_view type, std::span<const std::uint8_t> data) {
    put_u32(out, static_cast<std::uint32_t>(data.size()));
    // Taken after the length is written: the CRC covers type and data but not the length, which
    // itself counts the data alone.
    const std::size_t crc_from = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    put_u32(out, crc32(std::span(out).subspan(crc_from)));
}

// A zlib stream of stored deflate blocks, each at most 65535 bytes.
std::vector<std::uint8_t> zlib_stored(std::span<const std::uint8_t> raw) {
    // Deflate with a 32 KB window; read as one big-endian number, the two bytes must be a multiple
    // of 31 (0x7801 = 31 * 991).
    std::vector<std::uint8_t> out{0x78, 0x01};
    std::span<const std::uint8_t> rest = raw;
    // Runs at least once, so empty input still gets the final block a deflate stream must end
    // with. 70000 bytes make blocks of 65535 and 4465.
    do {
        const std::size_t size = std::min<std::size_t>(rest.size(), 65535);
        const bool last = size == rest.size();
        // Bit 0 marks the last block and the two type bits stay 0 for stored; the rest of the byte
        // is padding.
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<std::uint8_t>(size & 0xffu));
        out.push_back(static_cast<std::uint8_t>(size >> 8));
        // The length is repeated inverted, low byte first: 4465 (0x1171) is stored as 71 11 8e ee.
        out.push_back(static_cast<std::uint8_t>(~size & 0xffu));
        out.push_back(static_cast<std::uint8_t>((~size >> 8) & 0xffu));
        out.insert(out.end(), rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(size));
        rest = rest.subspan(size);
    } while (!rest.empty());
    put_u32(out, adler32(raw));
    return out;
}

}  // namespace

std::vector<std::uint8_t> encode_png(int width, int height, std::span<const std::uint8_t> rgb) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("A PNG image needs a positive size");
    // Widened before multiplying, so the size check below is not done in int.
    const std::size_t row_bytes = static_cast<std::size_t>(width) * 3;
    if (rgb.size() != row_bytes * static_cast<std::size_t>(height)) {
        throw std::invalid_argument("The pixel data does not match the image size");
    }
    // Every row starts with its filter type: 0, none.
    std::vector<std::uint8_t> raw;
    raw.reserve((row_bytes + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        const auto row = rgb.subspan(static_cast<std::size_t>(y) * row_bytes, row_bytes);
        raw.insert(raw.end(), row.begin(), row.end());
    }

    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    put_u32(header, static_cast<std::uint32_t>(width));
    put_u32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, filter set 0, no interlace
    put_chunk(png, "IHDR", header);
    put_chunk(png, "IDAT", zlib_stored(raw));
    put_chunk(png, "IEND", {});
    return png;
}

void write_png(const std::filesystem::path& path, SDL_Surface& surface) {
    struct Free {
        void operator()(SDL_Surface* s) const noexcept { SDL_FreeSurface(s); }
    };
    // RGB24 means the bytes R, G, B in memory order on any machine, which is what encode_png
    // expects.
    const std::unique_ptr<SDL_Surface, Free> rgb{SDL_ConvertSurfaceFormat(&surface, SDL_PIXELFORMAT_RGB24, 0)};
    if (!rgb) throw std::runtime_error(std::string("Cannot convert the picture: ") + SDL_GetError());
    std::vector<std::uint8_t> pixels;
    pixels.reserve(static_cast<std::size_t>(rgb->w) * 3 * static_cast<std::size_t>(rgb->h));
    for (int y = 0; y < rgb->h; ++y) {
        // Rows are stepped by pitch but copied by width, since SDL may pad them: 5 pixels take 15
        // bytes in a row of 16.
        const auto* row = static_cast<const std::uint8_t*>(rgb->pixels) + static_cast<std::ptrdiff_t>(y) * rgb->pitch;
        pixels.insert(pixels.end(), row, row + static_cast<std::ptrdiff_t>(rgb->w) * 3);
    }
    const std::vector<std::uint8_t> png = encode_png(rgb->w, rgb->h, pixels);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Stream errors stick, so this one check also catches a failed open or write.
    if (!file.flush()) throw std::runtime_error("Cannot write " + path.string());
}

}  // namespace quorvane::frames
