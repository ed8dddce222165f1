// The stand-in for systems without user32: the same answers, taken from
// SDL's display API, so several monitors get one slot each here too.
#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/platform.hpp"
#include "platform/sdl_video.hpp"

namespace quorvane {
namespace {

DesktopRect display_bounds(int index) {
    SDL_Rect r{};
    if (SDL_GetDisplayBounds(index, &r) != 0) {
        throw PlatformError(std::string("cannot read display bounds: ") + SDL_GetError());
    }
    return {r.x, r.y, r.w, r.h};
}

int display_count() {
    const int count = SDL_GetNumVideoDisplays();
    if (count < 0) throw PlatformError(std::string("cannot count displays: ") + SDL_GetError());
    return count;
}

class SdlPlatform final : public Platform {
public:
    DesktopRect virtual_screen() const override {
        ScopedSdlVideo video;
        const int count = display_count();
        if (count == 0) throw PlatformError("no display reported");
        DesktopRect first = display_bounds(0);
        int left = first.x, top = first.y;
        int right = first.x + first.width, bottom = first.y + first.height;
        for (int i = 1; i < count; ++i) {
            const DesktopRect r = display_bounds(i);
            left = std::min(left, r.x);
            top = std::min(top, r.y);
            right = std::max(right, r.x + r.width);
            bottom = std::max(bottom, r.y + r.height);
        }
        return {left, top, right - left, bottom - top};
    }

    void enumerate_monitors(const std::function<void(const DesktopRect&)>& report) const override {
        ScopedSdlVideo video;
        const int count = display_count();
        for (int i = 0; i < count; ++i) report(display_bounds(i));
    }

    void make_topmost(SDL_Window* window) const override {
        if (window == nullptr) throw PlatformError("no window");
        SDL_SetWindowAlwaysOnTop(window, SDL_TRUE);
    }
};

}  // namespace

const Platform& system_platform() {
    static const SdlPlatform platform;
    return platform;
}

}  // namespace quorvane
