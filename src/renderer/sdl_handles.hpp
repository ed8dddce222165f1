#pragma once

#include <memory>

#include <SDL.h>
#include <SDL_ttf.h>

#include "common/rgb.hpp"

namespace quorvane {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const noexcept { SDL_FreeSurface(surface); }
};
struct FontDeleter {
    void operator()(TTF_Font* font) const noexcept { TTF_CloseFont(font); }
};

using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
using FontPtr = std::unique_ptr<TTF_Font, FontDeleter>;

// `colour`, clamped to 0-255, as a pixel value of `format`.
[[nodiscard]] inline Uint32 map_colour(const SDL_PixelFormat* format, RGB colour) {
    const RGB c = colour.clamped();
    return SDL_MapRGB(format, static_cast<Uint8>(c.r), static_cast<Uint8>(c.g), static_cast<Uint8>(c.b));
}

// Keeps SDL_ttf initialised while it lives. TTF_Init counts its callers, so
// several sessions (and the display start-up's own call) nest safely.
class TtfSession {
public:
    TtfSession();
    ~TtfSession();
    TtfSession(TtfSession&& other) noexcept;
    TtfSession& operator=(TtfSession&&) = delete;
    TtfSession(const TtfSession&) = delete;
    TtfSession& operator=(const TtfSession&) = delete;

private:
    bool _active = false;
};

}  // namespace quorvane
