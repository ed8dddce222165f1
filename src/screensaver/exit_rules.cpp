/*
 * Scans events for a reason to end the run, comparing mouse motion with a reference position that
 * the caller owns.
 */
#include "screensaver/exit_rules.hpp"

#include <cstdlib>

namespace quorvane {

bool events_allow_running(std::span<const SDL_Event> batch, std::optional<MousePosition>& reference,
                          int threshold, const std::function<MousePosition()>& current_mouse_position) {
    for (const SDL_Event& event : batch) {
        switch (event.type) {
            case SDL_QUIT:
            case SDL_KEYDOWN:
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEWHEEL:  // a wheel turn is the user's hand on the mouse too
                return false;
            case SDL_MOUSEMOTION: {
                const MousePosition now = current_mouse_position();
                if (!reference) {
                    reference = now;
                    break;
                }
                // Widened before subtracting, so two far-apart int coordinates cannot overflow.
                const long long dx = std::llabs(static_cast<long long>(now.x) - reference->x);
                const long long dy = std::llabs(static_cast<long long>(now.y) - reference->y);
                // With a threshold of 10, a distance of 10 goes on and 11 ends the run. The
                // reference stays put, so slow drift adds up.
                if (dx > threshold || dy > threshold) return false;
                break;
            }
            default:
                break;
        }
    }
    return true;
}

}  // namespace quorvane
