#pragma once

#include <SDL.h>

#include <functional>
#include <optional>
#include <span>

namespace quorvane {

struct MousePosition {
    int x = 0;
    int y = 0;
    friend constexpr bool operator==(const MousePosition&, const MousePosition&) = default;
};

// Judges one batch of events in queue order: false at the first exit event (a
// quit request, any key, any mouse button or wheel turn, or the mouse more than `threshold`
// pixels from the reference on either axis); the rest of the batch is dropped
// with it. The first motion only sets the reference. Motion is judged by the
// mouse position the display library holds now, not the one the event carries.
[[nodiscard]] bool events_allow_running(std::span<const SDL_Event> batch,
                                        std::optional<MousePosition>& reference, int threshold,
                                        const std::function<MousePosition()>& current_mouse_position);

}  // namespace quorvane
