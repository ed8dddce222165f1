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
    double speed = 30.0;
    Easing easing = Easing::in_out_back;
    int colours = 11;
    double pause_seconds = 0.4167;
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
        for (Character* character : art_characters()) _acts.way_out().add(tick_count(), *character);
    }

    void scatter(Character& character) {
        const Cell spot = random_cell(layout.canvas(), random);
        const auto path = Path::to(spot, speed_to_cover(character.cell, spot, _config.scatter_seconds),
                                   {.easing = _config.scatter_easing, .layer = _config.moving_layer});
        stage.activate_path(character, path);
        stage.activate_scene(character, distance_fade(character.final_colour, _config.final_gradient.first(), _config.colours));
    }

    void gather(Character& character) {
        const auto path =
            Path::to(character.home, _config.speed, {.easing = _config.easing, .layer = _config.moving_layer});
        stage.activate_path(character, path, {SetLayer{0}});
        stage.activate_scene(character, distance_fade(_config.final_gradient.first(), character.final_colour, _config.colours));
    }

    void update() override { _acts.update(tick_count(), stage); }

    [[nodiscard]] bool pending() const override { return !_acts.done(); }

    ScatteredConfig _config;
    // All swoop home together after the pause.
    RoundTrip _acts{[this](Character& c) { scatter(c); }, [this](Character& c) { gather(c); },
                    [this](Timetable& back, int now) {
                        for (Character* c : art_characters()) back.add(now + ticks(_config.pause_seconds), *c);
                    }};
};

}  // namespace

std::unique_ptr<FrameSource> make_scattered(const EffectInput& input) { return std::make_unique<Scattered>(input); }

}  // namespace textfx
