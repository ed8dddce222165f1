#pragma once

#include <memory>

#include <SDL.h>
#include <SDL_ttf.h>

namespace quorvane {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const noexcept { SDL_FreeSurface(surface); }
};
struct FontDeleter {
    void operator()(TTF_Font* font) const noexcept { TTF_CloseFont(font); }
};

using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
using FontPtr = std::unique_ptr<TTF_Font, FontDeleter>;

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
