#include "renderer/blit.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "renderer/sdl_handles.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvane {
namespace {

std::uint32_t* row_of(SDL_Surface& surface, int y) {
    return reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(surface.pixels) +
                                            static_cast<std::ptrdiff_t>(y) * surface.pitch);
}

const std::uint32_t* row_of(const SDL_Surface& surface, int y) {
    return reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(surface.pixels) +
                                                  static_cast<std::ptrdiff_t>(y) * surface.pitch);
}

// The part of an ink rectangle placed with its glyph's corner at (x, y) that
// lands inside the clip rectangle, as the source rectangle and the target
// position of its top-left corner.
bool clip(int x, int y, const SDL_Rect& ink, const SDL_Rect& clip_rect, SDL_Rect& source, SDL_Point& at) {
    const std::int64_t left = std::max<std::int64_t>(std::int64_t{x} + ink.x, clip_rect.x);
    const std::int64_t top = std::max<std::int64_t>(std::int64_t{y} + ink.y, clip_rect.y);
    const std::int64_t right =
        std::min<std::int64_t>(std::int64_t{x} + ink.x + ink.w, std::int64_t{clip_rect.x} + clip_rect.w);
    const std::int64_t bottom =
        std::min<std::int64_t>(std::int64_t{y} + ink.y + ink.h, std::int64_t{clip_rect.y} + clip_rect.h);
    if (left >= right || top >= bottom) return false;
    source = {static_cast<int>(left - x), static_cast<int>(top - y), static_cast<int>(right - left),
              static_cast<int>(bottom - top)};
    at = {static_cast<int>(left), static_cast<int>(top)};
    return true;
}

// One colour channel of `over` laid with `alpha` onto `under`, divided by
// 255 with rounding: exact for alpha 0 (under) and 255 (over).
constexpr std::uint32_t mix(std::uint32_t over, std::uint32_t under, std::uint32_t alpha) {
    const std::uint32_t x = over * alpha + under * (255 - alpha) + 128;
    return (x + (x >> 8)) >> 8;
}

// Every byte of `over` laid with `alpha` onto the same byte of `under`. With
// 255 in the alpha byte of `over` this is also the right alpha for the
// result: alpha + under's alpha x (1 - alpha).
constexpr std::uint32_t mix_pixel(std::uint32_t over, std::uint32_t under, std::uint32_t alpha) {
    if (alpha == 0) return under;
    if (alpha == 255) return over;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        out |= mix((over >> shift) & 0xffu, (under >> shift) & 0xffu, alpha) << shift;
    }
    return out;
}

#if defined(__SSE2__)
// Four pixels at once, the same arithmetic as mix_pixel in 16-bit lanes.
__m128i blend_half(__m128i over, __m128i under, __m128i alpha) {
    const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
    __m128i x = _mm_add_epi16(_mm_mullo_epi16(over, alpha), _mm_mullo_epi16(under, inverse));
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// Four pixels of one colour laid by their four coverage bytes, the same
// arithmetic as mix_pixel.
void blend_mask_four(std::uint32_t four, __m128i color4, __m128i color16, std::uint32_t* to) {
    if (four == 0) return;
    if (four == 0xffffffffu) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), color4);
        return;
    }
    const __m128i zero = _mm_setzero_si128();
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to));
    __m128i alpha = _mm_cvtsi32_si128(static_cast<int>(four));
    alpha = _mm_unpacklo_epi8(alpha, alpha);
    alpha = _mm_unpacklo_epi16(alpha, alpha);  // each coverage byte four times
    const __m128i low = blend_half(color16, _mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(alpha, zero));
    const __m128i high = blend_half(color16, _mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(alpha, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_packus_epi16(low, high));
}

// One colour laid by coverage, four pixels at a time. Cells are rarely a
// multiple of four pixels wide: the last one to three go through a small
// buffer rather than a pixel at a time.
void blend_mask_row(const std::uint8_t* coverage, std::uint32_t color, std::uint32_t* to, int width) {
    const __m128i color4 = _mm_set1_epi32(static_cast<int>(color));
    const __m128i color16 = _mm_unpacklo_epi8(color4, _mm_setzero_si128());
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        std::uint32_t four = 0;
        std::memcpy(&four, coverage + x, 4);
        blend_mask_four(four, color4, color16, to + x);
    }
    const int rest = width - x;
    if (rest == 0) return;
    // Written out for one to three pixels: a loop here becomes a call to
    // memcpy, which costs more than the blend.
    std::uint32_t four = coverage[x];
    if (rest > 1) four |= std::uint32_t{coverage[x + 1]} << 8;
    if (rest > 2) four |= std::uint32_t{coverage[x + 2]} << 16;
    if (four == 0) return;
    if (four == 0xffffffffu >> (8 * (4 - rest))) {
        to[x] = color;
        if (rest > 1) to[x + 1] = color;
        if (rest > 2) to[x + 2] = color;
        return;
    }
    std::uint32_t pixels[4] = {to[x], rest > 1 ? to[x + 1] : 0, rest > 2 ? to[x + 2] : 0, 0};
    blend_mask_four(four, color4, color16, pixels);
    to[x] = pixels[0];
    if (rest > 1) to[x + 1] = pixels[1];
    if (rest > 2) to[x + 2] = pixels[2];
}
// A run of pixels of one value.
void fill_row(std::uint32_t* to, int width, std::uint32_t value) {
    const __m128i four = _mm_set1_epi32(static_cast<int>(value));
    int x = 0;
    for (; x + 4 <= width; x += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), four);
    for (; x < width; ++x) to[x] = value;
}
#else
void fill_row(std::uint32_t* to, int width, std::uint32_t value) { std::fill_n(to, width, value); }

void blend_mask_row(const std::uint8_t* coverage, std::uint32_t color, std::uint32_t* to, int width) {
    for (int x = 0; x < width; ++x) to[x] = mix_pixel(color, to[x], coverage[x]);
}
#endif


// Asks the memory system ahead of time for the target lines under a
// rectangle. On a large surface the cells that change lie far apart and
// each one's lines come from main memory: fetching a few cells ahead hides
// most of that wait.
void prefetch_under(const SDL_Rect& area, const SDL_Surface& target) {
    SDL_Rect visible{};
    if (SDL_IntersectRect(&area, &target.clip_rect, &visible) != SDL_TRUE) return;
    const auto* first = static_cast<const unsigned char*>(target.pixels);
    for (int y = 0; y < visible.h; ++y) {
        const unsigned char* row = first + static_cast<std::ptrdiff_t>(visible.y + y) * target.pitch;
        __builtin_prefetch(row + static_cast<std::ptrdiff_t>(visible.x) * 4, 1);
        __builtin_prefetch(row + static_cast<std::ptrdiff_t>(visible.x + visible.w) * 4 - 1, 1);
    }
}

// How many cells ahead the prefetch runs.
constexpr std::size_t PREFETCH_DISTANCE = 4;

// Targets whose pixels are four bytes, one per channel, in any order: a
// colour is laid on them byte by byte.
bool takes_masks_directly(const SDL_Surface& target) {
    const SDL_PixelFormat& f = *target.format;
    const auto byte_channel = [](Uint32 mask, Uint8 loss, Uint8 shift) {
        return mask != 0 && loss == 0 && shift % 8 == 0;
    };
    return f.BytesPerPixel == 4 && !SDL_MUSTLOCK(&target) && target.pixels != nullptr &&
           byte_channel(f.Rmask, f.Rloss, f.Rshift) && byte_channel(f.Gmask, f.Gloss, f.Gshift) &&
           byte_channel(f.Bmask, f.Bloss, f.Bshift) && (f.Amask == 0 || byte_channel(f.Amask, f.Aloss, f.Ashift));
}

// The colour as a pixel of the target at full alpha.
std::uint32_t direct_pixel(const SDL_PixelFormat& f, RGB color) {
    return (static_cast<std::uint32_t>(color.r) << f.Rshift) | (static_cast<std::uint32_t>(color.g) << f.Gshift) |
           (static_cast<std::uint32_t>(color.b) << f.Bshift) | f.Amask;
}

void blend_mask_directly(const MaskBlit& glyph, SDL_Surface& target) {
    SDL_Rect source{};
    SDL_Point at{};
    if (!clip(glyph.x, glyph.y, glyph.ink, target.clip_rect, source, at)) return;
    const std::uint32_t color = direct_pixel(*target.format, glyph.color);
    const std::uint8_t* rows = glyph.coverage + static_cast<std::ptrdiff_t>(source.y - glyph.ink.y) * glyph.ink.w +
                               (source.x - glyph.ink.x);
    for (int y = 0; y < source.h; ++y) {
        blend_mask_row(rows + static_cast<std::ptrdiff_t>(y) * glyph.ink.w, color, row_of(target, at.y + y) + at.x,
                       source.w);
    }
}

Uint32 read_pixel(const unsigned char* p, int bytes) {
    switch (bytes) {
        case 1: return *p;
        case 2: {
            Uint16 value = 0;
            std::memcpy(&value, p, 2);
            return value;
        }
        case 3:
            if (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
                return p[0] | (static_cast<Uint32>(p[1]) << 8) | (static_cast<Uint32>(p[2]) << 16);
            }
            return (static_cast<Uint32>(p[0]) << 16) | (static_cast<Uint32>(p[1]) << 8) | p[2];
        default: {
            Uint32 value = 0;
            std::memcpy(&value, p, 4);
            return value;
        }
    }
}

void write_pixel(unsigned char* p, int bytes, Uint32 value) {
    switch (bytes) {
        case 1: *p = static_cast<unsigned char>(value); return;
        case 2: {
            const auto narrow = static_cast<Uint16>(value);
            std::memcpy(p, &narrow, 2);
            return;
        }
        case 3:
            if (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
                p[0] = static_cast<unsigned char>(value);
                p[1] = static_cast<unsigned char>(value >> 8);
                p[2] = static_cast<unsigned char>(value >> 16);
            } else {
                p[0] = static_cast<unsigned char>(value >> 16);
                p[1] = static_cast<unsigned char>(value >> 8);
                p[2] = static_cast<unsigned char>(value);
            }
            return;
        default: std::memcpy(p, &value, 4); return;
    }
}

// Any other format, a pixel at a time through its colour mapping.
void blend_mask_mapped(const MaskBlit& glyph, SDL_Surface& target) {
    SDL_Rect source{};
    SDL_Point at{};
    if (!clip(glyph.x, glyph.y, glyph.ink, target.clip_rect, source, at)) return;
    const int bytes = target.format->BytesPerPixel;
    for (int y = 0; y < source.h; ++y) {
        const std::uint8_t* coverage = glyph.coverage +
                                       static_cast<std::ptrdiff_t>(source.y - glyph.ink.y + y) * glyph.ink.w +
                                       (source.x - glyph.ink.x);
        unsigned char* row = static_cast<unsigned char*>(target.pixels) +
                             static_cast<std::ptrdiff_t>(at.y + y) * target.pitch +
                             static_cast<std::ptrdiff_t>(at.x) * bytes;
        for (int x = 0; x < source.w; ++x) {
            const std::uint32_t alpha = coverage[x];
            if (alpha == 0) continue;
            unsigned char* p = row + static_cast<std::ptrdiff_t>(x) * bytes;
            Uint8 r = 0;
            Uint8 g = 0;
            Uint8 b = 0;
            Uint8 a = 0;
            SDL_GetRGBA(read_pixel(p, bytes), target.format, &r, &g, &b, &a);
            const auto channel = [alpha](int over, Uint8 under) {
                return static_cast<Uint8>(mix(static_cast<std::uint32_t>(over), under, alpha));
            };
            write_pixel(p, bytes,
                        SDL_MapRGBA(target.format, channel(glyph.color.r, r), channel(glyph.color.g, g),
                                    channel(glyph.color.b, b), channel(255, a)));
        }
    }
}

// Locks the target, if it needs that, for as long as it lives.
class PixelAccess {
public:
    explicit PixelAccess(SDL_Surface& target) : _target(target) {
        if (SDL_MUSTLOCK(&_target) && SDL_LockSurface(&_target) != 0) {
            throw std::runtime_error(std::string("Cannot draw on the surface: ") + SDL_GetError());
        }
    }
    ~PixelAccess() {
        if (SDL_MUSTLOCK(&_target)) SDL_UnlockSurface(&_target);
    }
    PixelAccess(const PixelAccess&) = delete;
    PixelAccess& operator=(const PixelAccess&) = delete;

private:
    SDL_Surface& _target;
};

void blend_mask(const MaskBlit& glyph, SDL_Surface& target, bool direct) {
    if (glyph.coverage == nullptr) return;
    if (direct) {
        blend_mask_directly(glyph, target);
        return;
    }
    const PixelAccess access(target);
    if (target.pixels != nullptr) blend_mask_mapped(glyph, target);
}

// A cell's rectangle filled with `background` (a pixel value of the
// target), within the clip rectangle: directly where the target takes
// masks directly, otherwise through SDL.
void fill_cell(const CellPaint& cell, int cell_width, int cell_height, Uint32 background, SDL_Surface& target,
               bool direct) {
    if (!direct) {
        const SDL_Rect area{cell.glyph.x, cell.glyph.y, cell_width, cell_height};
        if (SDL_FillRect(&target, &area, background) != 0) {
            throw std::runtime_error(std::string("Cannot draw on the surface: ") + SDL_GetError());
        }
        return;
    }
    SDL_Rect area{};
    SDL_Point at{};
    if (!clip(cell.glyph.x, cell.glyph.y, {0, 0, cell_width, cell_height}, target.clip_rect, area, at)) return;
    for (int y = 0; y < area.h; ++y) fill_row(row_of(target, at.y + y) + at.x, area.w, background);
}

}  // namespace

void blit_masks(SDL_Surface& target, std::span<const MaskBlit> glyphs) {
    const bool direct = takes_masks_directly(target);
    for (const MaskBlit& glyph : glyphs) blend_mask(glyph, target, direct);
}

void paint_cells(SDL_Surface& target, int cell_width, int cell_height, RGB background,
                 std::span<const CellPaint> cells) {
    if (cells.empty()) return;
    const bool direct = takes_masks_directly(target);
    const Uint32 fill = direct ? direct_pixel(*target.format, background.clamped())
                               : map_colour(target.format, background);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (direct && i + PREFETCH_DISTANCE < cells.size()) {
            const CellPaint& ahead = cells[i + PREFETCH_DISTANCE];
            prefetch_under({ahead.glyph.x, ahead.glyph.y, cell_width, cell_height}, target);
        }
        const CellPaint& cell = cells[i];
        // A full block covers all the background would have: one fill.
        if (direct && cell.glyph.solid) {
            fill_cell(cell, cell_width, cell_height, direct_pixel(*target.format, cell.glyph.color), target, direct);
            continue;
        }
        // Filled, then the glyph laid over while the cell's lines are still in cache.
        if (cell.clear) fill_cell(cell, cell_width, cell_height, fill, target, direct);
        blend_mask(cell.glyph, target, direct);
    }
}

}  // namespace quorvane
