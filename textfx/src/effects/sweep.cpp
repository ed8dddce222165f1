// Sweep: a shimmering band of shaded blocks sweeps right to left across the
// whole canvas, leaving the banner behind in flat grey; then a second band,
// in gradient colours, sweeps back left to right and leaves it in full colour.

#include <array>
#include <memory>
#include <vector>

#include "effects/effects.hpp"
#include "engine/canvas_effect.hpp"
#include "engine/eased_groups.hpp"
#include "engine/scene_cache.hpp"
#include "engine/time.hpp"

namespace textfx {

namespace {

struct SweepConfig {
    std::array<char32_t, 4> shimmer = {U'█', U'▓', U'▒', U'░'};
    double shimmer_seconds = 1.0 / 12.0;
    std::array<Colour, 5> greys = {"A0A0A0"_hex, "808080"_hex, "404040"_hex, "202020"_hex, "101010"_hex};
    Colour revealed_grey = "808080"_hex;
    Gradient final_gradient{{"8A008A"_hex, "00D1FF"_hex, "ffffff"_hex}, 8};
    Direction final_direction = Direction::vertical;
    // Any group order works for either sweep.
    Grouping first_direction = Grouping::columns_right_to_left;
    Grouping second_direction = Grouping::columns_left_to_right;
    EasingCurve easing = Easing::in_out_circ;
    // Each sweep's catalogue 1.7 s are stretched a
    // little, so that the whole effect does not end in under four seconds.
    double sweep_seconds = 2.2;
    double pause_seconds = 0.3;
    // The shimmer's random colours come from this many shared scenes.
    int shimmer_variants = 16;
};

class Sweep final : public CanvasEffect {
public:
    explicit Sweep(const EffectInput& input)
        : CanvasEffect(input),
          _sweep(groups(_config.first_direction), _config.easing, _config.sweep_seconds) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
    }

private:
    std::vector<std::vector<Cell>> groups(Grouping grouping) const {
        const auto all = rect_cells(layout.canvas());
        return group_cells(all, grouping, layout.canvas().centre());
    }

    void update() override {
        cells.tick();
        switch (_phase) {
        case Phase::grey:
            _sweep.step([this](Cell cell) { cells.play(cell, grey_scene()); });
            if (_sweep.done() && !busy()) {
                _phase = Phase::pause;
                _resume_tick = tick_count() + ticks(_config.pause_seconds);
            }
            break;
        case Phase::pause:
            if (tick_count() >= _resume_tick) {
                _sweep = EasedGroups<Cell>(groups(_config.second_direction), _config.easing, _config.sweep_seconds);
                _phase = Phase::colour;
            }
            break;
        case Phase::colour:
            _sweep.step([this](Cell cell) { cells.play(cell, colour_scene(cell)); });
            if (_sweep.done()) _phase = Phase::done;
            break;
        case Phase::done: break;
        }
    }

    [[nodiscard]] bool busy() const { return stage.has_active() || cells.active(); }

    const std::shared_ptr<const Scene>& grey_scene() {
        const int variant = static_cast<int>(random.below(static_cast<std::uint64_t>(_config.shimmer_variants)));
        return _scenes.get(SceneCache::key(_config.revealed_grey, variant), [&](Scene& scene) {
            for (char32_t symbol : _config.shimmer) {
                scene.add(symbol, random.pick(std::span<const Colour>(_config.greys)), _config.shimmer_seconds);
            }
            scene.add(OWN_SYMBOL, _config.revealed_grey, 0.0);
        });
    }

    const std::shared_ptr<const Scene>& colour_scene(Cell cell) {
        const Colour final_colour = cells.final_colour(cell);
        const int variant = static_cast<int>(random.below(static_cast<std::uint64_t>(_config.shimmer_variants)));
        return _scenes.get(SceneCache::key(final_colour, variant + _config.shimmer_variants), [&](Scene& scene) {
            for (char32_t symbol : _config.shimmer) {
                scene.add(symbol, random.pick(_config.final_gradient.spectrum()), _config.shimmer_seconds);
            }
            scene.add(OWN_SYMBOL, final_colour, 0.0);
        });
    }

    [[nodiscard]] bool pending() const override { return _phase != Phase::done || cells.active(); }

    enum class Phase { grey, pause, colour, done };

    SweepConfig _config;
    EasedGroups<Cell> _sweep;
    SceneCache _scenes;
    Phase _phase = Phase::grey;
    int _resume_tick = 0;
};

}  // namespace

std::unique_ptr<FrameSource> make_sweep(const EffectInput& input) { return std::make_unique<Sweep>(input); }

}  // namespace textfx
