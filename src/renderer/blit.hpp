#pragma once

#include <span>

#include <SDL.h>

namespace quorvane {

// One image to lay onto a target surface with its top-left corner at (x, y).
// `ink` is the part of the image that holds any visible pixel; the rest is
// fully transparent and is not visited.
struct Blit {
    SDL_Surface* image;
    SDL_Rect ink;
    int x;
    int y;
};

// The smallest rectangle of `image` outside which every pixel is fully
// transparent: all of the image if it has no per-pixel alpha, an empty
// rectangle (w = h = 0) if nothing in it is visible.
[[nodiscard]] SDL_Rect ink_bounds(SDL_Surface& image);

// Lays every image onto `target` in list order, within the target's clip
// rectangle: images with per-pixel alpha and blending are blended, others
// copied, as SDL_BlitSurface does. The common case (32-bit glyphs and tiles
// onto a 32-bit target) is drawn here directly, four pixels at a time and
// without reading the target under empty or solid parts of a glyph, which
// makes thousands of tiny images per frame several times cheaper; everything
// else goes through SDL. Throws std::runtime_error when SDL fails.
void blit_all(SDL_Surface& target, std::span<const Blit> blits);

// The same picture as blit_all(target, under) followed by
// blit_all(target, over), drawn in one sweep down the surface: each image of
// `over` is laid as soon as every image of `under` that it can overlap is
// down, so both touch a stretch of the surface while it is still in cache.
// `under` must be ordered by y (as cells in row-major order are); otherwise
// the two lists are simply drawn one after the other.
void blit_layers(SDL_Surface& target, std::span<const Blit> under, std::span<const Blit> over);

}  // namespace quorvane
