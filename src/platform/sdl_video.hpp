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

// The display library's own wait for events, for `Platform::wait_for_events`
// where nothing cheaper watches the system's queue. Its wait and its poll
// stop at the marker an earlier wait left in the queue, so events pushed
// behind that marker are looked for first.
inline bool wait_for_sdl_events(int timeout_ms) {
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
    if (timeout_ms > 0) return SDL_WaitEventTimeout(nullptr, timeout_ms) != 0;
    SDL_PumpEvents();
    return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

}  // namespace quorvane
