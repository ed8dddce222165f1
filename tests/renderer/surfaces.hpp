#pragma once

// Off-screen surfaces for the drawing tests: made in the window surface's
// usual format, read back pixel by pixel.

#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <vector>

#include "renderer/ansi_renderer.hpp"
#include "renderer/sdl_handles.hpp"

namespace quorvane::test_surfaces {

// The build tree's root, which holds the packaged font as the program's root does.
inline std::filesystem::path binary_dir() {
    return QUORVANE_BUILD_ROOT;
}

// The packaged font of this build, whatever the system has installed.
inline FontSources packaged_only() {
    return {[] { return get_bundled_font_path(binary_dir()); },
            [](std::string_view) { return std::optional<SystemFontFile>{}; }};
}

inline FontSources font_file(std::filesystem::path path) {
    return {[path] { return std::optional<std::filesystem::path>(path); },
            [](std::string_view) { return std::optional<SystemFontFile>{}; }};
}

// A surface of `format` filled with `fill` at full alpha.
inline SurfacePtr make_canvas(int width, int height, RGB fill, Uint32 format = SDL_PIXELFORMAT_RGB888) {
    SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format)};
    if (!surface) throw std::runtime_error(SDL_GetError());
    SDL_FillRect(surface.get(), nullptr, map_colour(surface->format, fill));
    return surface;
}

inline SDL_Color rgba(const SDL_Surface& surface, int x, int y) {
    Uint32 value = 0;
    std::memcpy(&value, static_cast<const unsigned char*>(surface.pixels) + y * surface.pitch + x * 4, 4);
    SDL_Color color{};
    SDL_GetRGBA(value, surface.format, &color.r, &color.g, &color.b, &color.a);
    return color;
}

inline RGB pixel(const SDL_Surface& surface, int x, int y) {
    const SDL_Color color = rgba(surface, x, y);
    return {color.r, color.g, color.b};
}

inline Uint8 alpha(const SDL_Surface& image, int x, int y) {
    return rgba(image, x, y).a;
}

// Pixels that differ between two surfaces of the same size.
inline int differing_pixels(const SDL_Surface& a, const SDL_Surface& b) {
    int count = 0;
    for (int y = 0; y < a.h; ++y) {
        for (int x = 0; x < a.w; ++x) count += pixel(a, x, y) != pixel(b, x, y);
    }
    return count;
}

}  // namespace quorvane::test_surfaces
