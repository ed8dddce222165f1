// Scattered: the banner bursts apart, its glyphs strewn over the canvas and
// cooling to orange; after a brief pause they all swoop back into place with
// a springy overshoot, warming from orange into the gradient.

#include <memory>

#include "effects/effects.hpp"
#include "engine/journey.hpp"
#include "engine/time.hpp"

namespace textfx {

namespace {

struct ScatteredConfig {
    Gradient final_gradient{{"ff9048"_hex, "ab9dff"_hex, "bdffea"_hex}, 12};
    Direction final_direction = Direction::vertical;
    // 0.5 a tick at 60.
    double speed = 30.0;
    Easing easing = Easing::in_out_back;
    int colours = 11;
    // 25 ticks at 60.
    double pause_seconds = 25.0 / 60.0;
    // The hand-over: every glyph flies out to its random cell in the same
    // time, fast at first and slowing down as it lands.
    double scatter_seconds = 1.5;
    Easing scatter_easing = Easing::out_quad;
    int moving_layer = 1;
};

class Scattered final : public Effect {
public:
    explicit Scattered(const EffectInput& input) : Effect(input) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
    }

private:
    void start() override {
        for (Character* character : art_characters()) {
            const Cell spot = random_cell(layout.canvas(), random);
            const auto path = Path::to(spot, speed_to_cover(character->cell, spot, _config.scatter_seconds),
                                       {.easing = _config.scatter_easing, .layer = _config.moving_layer});
            travel(stage, *character,
                   {path, distance_fade(character->final_colour, _config.final_gradient.first(), _config.colours),
                    _config.moving_layer});
        }
    }

    void update() override {
        if (_phase == Phase::scattering && !stage.has_active()) {
            _return_tick = tick_count() + ticks(_config.pause_seconds);
            _phase = Phase::pause;
        }
        if (_phase == Phase::pause && tick_count() >= _return_tick) {
            for (Character* character : art_characters()) {
                const auto path = Path::to(character->home, _config.speed,
                                           {.easing = _config.easing, .layer = _config.moving_layer});
                travel(stage, *character,
                       {path, distance_fade(_config.final_gradient.first(), character->final_colour, _config.colours)});
            }
            _phase = Phase::done;
        }
    }

    [[nodiscard]] bool pending() const override { return _phase != Phase::done; }

    enum class Phase { scattering, pause, done };

    ScatteredConfig _config;
    Phase _phase = Phase::scattering;
    int _return_tick = 0;
};

}  // namespace

std::unique_ptr<FrameSource> make_scattered(const EffectInput& input) { return std::make_unique<Scattered>(input); }

}  // namespace textfx
