#include "screensaver/display_session.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cctype>
#include <stdexcept>
#include <string>

namespace quorvane {
namespace {

std::string lower_cased(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Without a display SDL falls back to a driver that draws nowhere; a
// screensaver there could be neither seen nor ended. Such a driver is only
// used where the user asked for it by name in SDL_VIDEODRIVER.
void refuse_invisible_driver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return;
    const std::string name = lower_cased(driver);
    if (name != "offscreen" && name != "dummy") return;
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    if (requested != nullptr && lower_cased(requested).find(name) != std::string::npos) return;
    throw std::runtime_error("No display available (only the display library's \"" + name + "\" driver started)");
}

TtfSession start_fonts() {
    try {
        return TtfSession();
    } catch (const std::runtime_error&) {
        throw std::runtime_error(std::string("Cannot start fonts: ") + TTF_GetError());
    }
}

}  // namespace

DisplaySession::Library::Library() {
    // The window surface goes to the screen through the system's own blitter.
    // SDL would otherwise copy it through an OpenGL texture, which on a
    // software OpenGL costs most of a core at 120 frames per second. An
    // SDL_FRAMEBUFFER_ACCELERATION variable in the environment still wins.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        throw std::runtime_error(std::string("Cannot start the display: ") + SDL_GetError());
    }
    try {
        refuse_invisible_driver();
    } catch (...) {
        SDL_Quit();
        throw;
    }
}

DisplaySession::Library::~Library() { SDL_Quit(); }

DisplaySession::DisplaySession() : _fonts(start_fonts()) { SDL_ShowCursor(SDL_DISABLE); }

}  // namespace quorvane
