/*
 * Builds scenes as frame lists and steps an Animation through one of them. Each added frame also
 * records its cumulative end tick, which lets eased playback look up a frame by time. A tick
 * advances by path progress, by eased time or by a per-frame countdown, in that order of
 * preference. Completion releases the scene from the animation and hands it to the caller in the
 * step.
 */
#include "engine/scene.hpp"

#include <algorithm>
#include <cmath>

#include "engine/random.hpp"
#include "engine/time.hpp"

namespace textfx {

Scene& Scene::add(char32_t symbol, Colour colour, double seconds) {
    const int duration = ticks(seconds);
    _total_ticks += duration;
    _frames.push_back({symbol, colour, duration});
    _frame_end.push_back(_total_ticks);
    return *this;
}

Scene& Scene::add_gradient(std::span<const char32_t> symbols, std::span<const Colour> colours, double seconds_per_frame) {
    if (symbols.empty() || colours.empty()) return *this;
    const std::size_t frames = std::max(symbols.size(), colours.size());
    for (std::size_t i = 0; i < frames; ++i) {
        // Integer scaling spreads the shorter list: 2 symbols over 5 colours use symbol indices 0,
        // 0, 0, 1, 1.
        add(symbols[i * symbols.size() / frames], colours[i * colours.size() / frames], seconds_per_frame);
    }
    return *this;
}

Scene& Scene::add_colours(std::span<const Colour> colours, double seconds_per_frame) {
    const char32_t own[] = {OWN_SYMBOL};
    return add_gradient(own, colours, seconds_per_frame);
}

std::size_t Scene::frame_at_tick(int tick) const {
    // Finds the first end beyond the tick, so a tick equal to an end belongs to the next frame.
    // With durations 3 and 2 the ends are 3 and 5: tick 2 shows frame 0, tick 3 frame 1, and tick
    // 5 is held at frame 1.
    const auto end = std::upper_bound(_frame_end.begin(), _frame_end.end(), tick);
    return std::min(static_cast<std::size_t>(end - _frame_end.begin()), _frames.size() - 1);
}

char32_t frame_symbol(const Scene& scene, std::size_t index, char32_t own, Random& random) {
    const char32_t symbol = scene.frames()[index].symbol;
    if (symbol == OWN_SYMBOL) return own;
    if (symbol == RANDOM_SYMBOL) return scene.pool.empty() ? own : random.pick(scene.pool);
    return symbol;
}

std::size_t Animation::start(std::shared_ptr<const Scene> scene) {
    _scene = std::move(scene);
    _frame = 0;
    _elapsed = 0;
    // An empty scene is dropped at once, leaving the animation inactive; tick() relies on there
    // being at least one frame.
    if (_scene->empty()) {
        _scene.reset();
        return 0;
    }
    _ticks_left = _scene->frames().front().ticks;
    return 0;
}

AnimationStep Animation::tick(double path_fraction, bool path_active) {
    AnimationStep step;
    if (!_scene) return step;
    const auto& frames = _scene->frames();
    const std::size_t last = frames.size() - 1;
    std::size_t next = _frame;

    if (_scene->sync != SceneSync::none) {
        // With 4 frames, a fraction of 0.5 picks frame 2, and 1.0 would pick 4 but for the cap.
        // Without an active path the scene jumps to its last frame and completes, whatever its
        // loop flag says.
        next = path_active ? std::min(last, static_cast<std::size_t>(path_fraction * static_cast<double>(frames.size())))
                           : last;
        step.completed = !path_active;
    } else if (!_scene->easing.is_linear()) {
        ++_elapsed;
        const int total = _scene->total_ticks();
        if (_elapsed >= total) {
            if (_scene->loop) {
                _elapsed = 0;
                next = 0;
                step.frame_changed = true;
            } else {
                next = last;
                step.completed = true;
            }
        } else {
            const double eased = _scene->easing(static_cast<double>(_elapsed) / total);
            // Easings may overshoot, so the value is clamped before it becomes a tick. At 5 of 10
            // ticks, an eased 0.8 shows the frame at tick 8.
            next = _scene->frame_at_tick(static_cast<int>(std::clamp(eased, 0.0, 1.0) * total));
        }
    } else if (--_ticks_left <= 0) {
        if (_frame < last) {
            next = _frame + 1;
        } else if (_scene->loop) {
            next = 0;
            step.frame_changed = true;
        } else {
            step.completed = true;
        }
        _ticks_left = frames[next].ticks;
    }

    // A loop that wraps enters its first frame again, even a one-frame loop,
    // so that random symbols are drawn anew.
    step.frame_changed = step.frame_changed || next != _frame;
    _frame = next;
    // Moving the pointer makes the animation inactive, while the step keeps the scene, and the
    // frames referenced above, alive.
    if (step.completed) step.finished = std::move(_scene);
    return step;
}

}  // namespace textfx
