#pragma once

// Pictures of frames: RGB888 surfaces, scaling, reduction to a palette, PNG
// files and labelled grids of thumbnails.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL.h>

#include "common/rgb.hpp"
#include "renderer/ansi_renderer.hpp"
#include "renderer/sdl_handles.hpp"

namespace quorvane::frames {

// A `width` x `height` RGB888 surface (the window surface's own format, so
// the pictures are what a screen shows) filled with `fill`.
[[nodiscard]] SurfacePtr make_surface(int width, int height, RGB fill);

// Shrinks (or grows) `source` into `area` of `target` by averaging every
// source pixel that falls on a target pixel: fine glyph strokes turn grey
// instead of vanishing. Both surfaces are RGB888.
void scale_into(const SDL_Surface& source, SDL_Surface& target, const SDL_Rect& area);

// `area` of an RGB888 surface as at most 256 colours (0xRRGGBB) and one
// palette index per pixel, row by row. A picture with more colours keeps
// the most common ones (near shades counted together) and every pixel
// takes the nearest of them.
struct IndexedPicture {
    std::vector<std::uint32_t> palette;
    std::vector<std::uint8_t> pixels;
};
[[nodiscard]] IndexedPicture index_colours(const SDL_Surface& rgb888, const SDL_Rect& area);

// Keeps SDL_image's PNG support loaded while it lives.
class PngSession {
public:
    PngSession();
    ~PngSession();
    PngSession(const PngSession&) = delete;
    PngSession& operator=(const PngSession&) = delete;
};

// Writes `surface` as a PNG file; with `paletted`, reduced to 256 colours
// (index_colours), which makes pictures of many glyphs much smaller. The
// file appears whole or not at all. Throws std::runtime_error.
void write_png(const std::filesystem::path& path, const SDL_Surface& surface, bool paletted = false);

// Thumbnails in a grid on a dark ground, each with a label under it.
class LabelledGrid {
public:
    // `columns` 0: as many columns as rows, or one more.
    LabelledGrid(int count, int columns, int grid_width, int picture_width, int picture_height);

    void add(int slot, const SDL_Surface& picture, const std::string& label);

    [[nodiscard]] const SDL_Surface& surface() const { return *_surface; }

private:
    ANSIRenderer _label_renderer;
    SurfacePtr _surface;
    int _columns = 1;
    int _thumb_w = 1;
    int _thumb_h = 1;
    int _label_h = 1;
};

}  // namespace quorvane::frames
