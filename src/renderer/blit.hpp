#pragma once

#include <cstdint>
#include <span>

#include <SDL.h>

#include "common/rgb.hpp"

namespace quorvane {

// A glyph drawn in one colour from its coverage (0 = none, 255 = full per
// pixel, `ink.w` bytes a row): `ink` is where the coverage lies within the
// glyph's cell, whose top-left corner goes to (x, y).
struct MaskBlit {
    const std::uint8_t* coverage;
    SDL_Rect ink;
    RGB color;  // components 0-255
    int x;
    int y;
    // The coverage is full over the whole cell: painting the cell is
    // filling it with the colour, with no clearing first.
    bool solid = false;
};

// Lays every glyph onto `target` in list order, within the target's clip
// rectangle, blending its colour by its coverage: on targets of 32 bits with
// 8-bit channels (every such layout, with or without alpha) directly, four
// pixels at a time; on any other format pixel by pixel through SDL's colour
// mapping. A target with alpha gets the alpha of the colour laid over it
// (Porter-Duff "over"), so an opaque target stays opaque.
void blit_masks(SDL_Surface& target, std::span<const MaskBlit> glyphs);

// What one cell of a frame does to the target: with `clear` the cell's
// whole rectangle (its top-left corner at the glyph's x, y) is first filled
// with the background; then the glyph, if it has coverage, is laid over.
struct CellPaint {
    MaskBlit glyph;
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
