#pragma once

#include <SDL.h>

#include <string>

#include "platform/platform.hpp"

namespace quorvane {

// Keeps SDL's video part initialised for a scope. Where the caller had it
// initialised already, nothing changes; otherwise it is started and, at the
// end of the scope, stopped again.
class ScopedSdlVideo {
public:
    ScopedSdlVideo() {
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            throw PlatformError(std::string("display unavailable: ") + SDL_GetError());
        }
        _started = true;
    }
    ~ScopedSdlVideo() {
        if (_started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    ScopedSdlVideo(const ScopedSdlVideo&) = delete;
    ScopedSdlVideo& operator=(const ScopedSdlVideo&) = delete;

private:
    bool _started = false;
};

}  // namespace quorvane
