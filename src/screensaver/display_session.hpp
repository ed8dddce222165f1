#pragma once

#include "renderer/sdl_handles.hpp"

namespace quorvane {

// The display library and its fonts for one screensaver run: SDL (video,
// events, timer) is started, a driver that shows nothing is refused, SDL_ttf
// is started and the mouse cursor hidden; all of it is shut down again when
// the session goes, so runs can follow one another in one process.
// Everything that holds a window, a surface or a font must go first: the
// Screensaver declares its session before all of those.
class DisplaySession {
public:
    // Throws std::runtime_error when the display or the fonts cannot start,
    // and then leaves nothing started.
    DisplaySession();
    DisplaySession(const DisplaySession&) = delete;
    DisplaySession& operator=(const DisplaySession&) = delete;

private:
    // SDL itself, started first and shut down last.
    class Library {
    public:
        Library();
        ~Library();
        Library(const Library&) = delete;
        Library& operator=(const Library&) = delete;
    };

    Library _library;
    TtfSession _fonts;
};

}  // namespace quorvane
