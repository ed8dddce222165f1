#pragma once

#include <cstdint>
#include <span>

#include <SDL.h>

#include "common/rgb.hpp"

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

// A glyph drawn in one colour from its coverage (0 = none, 255 = full per
// pixel, `ink.w` bytes a row): `ink` is where the coverage lies within the
// glyph's cell, whose top-left corner goes to (x, y).
struct MaskBlit {
    const std::uint8_t* coverage;
    SDL_Rect ink;
    RGB color;  // components 0-255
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

// Lays every glyph onto `target` in list order, within the target's clip
// rectangle, blending its colour by its coverage: on targets of 32 bits with
// 8-bit channels (every such layout, with or without alpha) directly, four
// pixels at a time; on any other format pixel by pixel through SDL's colour
// mapping. A target with alpha gets the alpha of the colour laid over it
// (Porter-Duff "over"), so an opaque target stays opaque.
void blit_masks(SDL_Surface& target, std::span<const MaskBlit> glyphs);

// What one cell of a frame does to the target: with `clear` its whole
// rectangle is first filled with the background; then its glyph (if
// `coverage` is set) is laid over, as in MaskBlit.
struct CellPaint {
    const std::uint8_t* coverage;
    SDL_Rect ink;  // within the cell
    RGB color;     // components 0-255
    int x;
    int y;
    bool clear;
};

// Paints cells of `cell_width` x `cell_height` pixels that do not overlap,
// within the target's clip rectangle. Because no two cells share a pixel,
// each cell is cleared and drawn in one go while its lines are in cache,
// and the order of the list does not change the picture. Row-major order
// (as the cells of a frame come) keeps the memory access ahead of it
// predictable.
void paint_cells(SDL_Surface& target, int cell_width, int cell_height, RGB background,
                 std::span<const CellPaint> cells);

}  // namespace quorvane
