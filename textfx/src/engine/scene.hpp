#pragma once

// Scenes: a character's changing look as a list of frames (symbol, colour,
// duration). Activating a scene shows its first frame at once; when the last
// frame has run out the scene completes and the character keeps that look.
// A scene may loop, spread its frames over its duration by an easing, or
// follow the progress of the character's active path instead of the clock.

#include <memory>
#include <span>
#include <vector>

#include "engine/colour.hpp"
#include "engine/easing.hpp"

namespace textfx {

class Random;

// Frame symbols with a meaning of their own.
inline constexpr char32_t OWN_SYMBOL = 0;     // the character's own symbol
inline constexpr char32_t RANDOM_SYMBOL = 1;  // drawn from the scene's pool whenever the frame starts

struct SceneFrame {
    char32_t symbol = OWN_SYMBOL;
    Colour colour;
    int ticks = 1;
};

enum class SceneSync {
    none,      // frames run on their own durations
    distance,  // the frame follows the fraction of the path's length covered
    step,      // the frame follows the fraction of the path's ticks elapsed
};

class Scene {
public:
    Scene& add(char32_t symbol, Colour colour, double seconds);
    // One frame per colour with the symbols spread evenly over them (or, with
    // more symbols than colours, one frame per symbol and the colours spread).
    Scene& add_gradient(std::span<const char32_t> symbols, std::span<const Colour> colours, double seconds_per_frame);
    // The character's own symbol through `colours`.
    Scene& add_colours(std::span<const Colour> colours, double seconds_per_frame);

    [[nodiscard]] const std::vector<SceneFrame>& frames() const { return _frames; }
    [[nodiscard]] bool empty() const { return _frames.empty(); }
    [[nodiscard]] int total_ticks() const { return _total_ticks; }
    // The frame showing at `tick` ticks into the scene.
    [[nodiscard]] std::size_t frame_at_tick(int tick) const;

    bool loop = false;
    // Redistributes which frame shows when, over the same total duration.
    EasingCurve easing = Easing::linear;
    SceneSync sync = SceneSync::none;
    // What RANDOM_SYMBOL frames draw from.
    std::vector<char32_t> pool;

private:
    std::vector<SceneFrame> _frames;
    std::vector<int> _frame_end;  // cumulative ticks at the end of each frame
    int _total_ticks = 0;
};

// The symbol frame `index` of `scene` shows on something whose own symbol is
// `own` (random symbols are drawn anew each time).
[[nodiscard]] char32_t frame_symbol(const Scene& scene, std::size_t index, char32_t own, Random& random);

// What happened during one tick of an animation.
struct AnimationStep {
    bool frame_changed = false;
    bool completed = false;
    // The scene that completed, handed over so that it outlives the tick.
    std::shared_ptr<const Scene> finished = nullptr;
};

// A character's progress through its active scene.
class Animation {
public:
    // Returns the index of the frame to show now.
    std::size_t start(std::shared_ptr<const Scene> scene);
    void stop() { _scene.reset(); }
    // `path_fraction` is the active path's progress in the scene's sync mode
    // (1 when no path is active).
    AnimationStep tick(double path_fraction, bool path_active);

    [[nodiscard]] bool active() const { return _scene != nullptr; }
    [[nodiscard]] const std::shared_ptr<const Scene>& scene() const { return _scene; }
    [[nodiscard]] std::size_t frame() const { return _frame; }

private:
    std::shared_ptr<const Scene> _scene;
    std::size_t _frame = 0;
    int _ticks_left = 0;
    int _elapsed = 0;
};

}  // namespace textfx
