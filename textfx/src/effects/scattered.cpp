// Scattered: the banner bursts apart, its glyphs strewn over the canvas and
// gliding to rest as they cool to orange; then all of them swoop home in one
// flight, pulling back, rushing in, overshooting together and springing into
// place, warming from orange into the gradient.

#include <memory>

#include "effects/effects.hpp"
#include "engine/journey.hpp"
#include "engine/scene_cache.hpp"
#include "engine/time.hpp"

namespace textfx {

namespace {

struct ScatteredConfig {
    Gradient final_gradient{{"ff9048"_hex, "ab9dff"_hex, "bdffea"_hex}, 12};
    Direction final_direction = Direction::vertical;
    int colours = 11;
    // Every glyph flies out to its random cell in the same time: the banner
    // is gone within half a second, and the glyphs glide to rest until the
    // swoop begins, so the pause is their slowing down rather than a freeze.
    double scatter_seconds = 2.8;
    Easing scatter_easing = Easing::out_quad;
    double pause_seconds = 0.0;
    // Every glyph flies home in the same time, whatever its distance, so all
    // pull back, rush in and overshoot at once: one swoop on any canvas.
    double swoop_seconds = 3.6;
    Easing swoop_easing = Easing::in_out_back;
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

    // The colour that follows a glyph's flight out (variant 0) or home
    // (variant 1); glyphs of one final colour share it.
    const std::shared_ptr<const Scene>& fade_for(const Character& character, bool home) {
        const Colour orange = _config.final_gradient.first();
        return _scenes.get(SceneCache::key(character.final_colour, home ? 1 : 0), [&](Scene& scene) {
            const char32_t own[] = {OWN_SYMBOL};
            scene.add_gradient(own, home ? fade(orange, character.final_colour, _config.colours)
                                         : fade(character.final_colour, orange, _config.colours),
                               0.0);
            scene.sync = SceneSync::distance;
        });
    }

    void scatter(Character& character) {
        const Cell spot = random_cell(layout.canvas(), random);
        const auto path = Path::to(spot, speed_to_cover(character.cell, spot, _config.scatter_seconds),
                                   {.easing = _config.scatter_easing, .layer = _config.moving_layer});
        stage.activate_path(character, path);
        stage.activate_scene(character, fade_for(character, false));
    }

    void gather(Character& character) {
        const auto path = Path::to(character.home, speed_to_cover(character.cell, character.home, _config.swoop_seconds),
                                   {.easing = _config.swoop_easing, .layer = _config.moving_layer});
        stage.activate_path(character, path, {SetLayer{0}});
        stage.activate_scene(character, fade_for(character, true));
    }

    void update() override { _acts.update(tick_count(), stage); }

    [[nodiscard]] bool pending() const override { return !_acts.done(); }

    ScatteredConfig _config;
    SceneCache _scenes;
    // All swoop home together after the pause.
    RoundTrip _acts{[this](Character& c) { scatter(c); }, [this](Character& c) { gather(c); },
                    [this](Timetable& back, int now) {
                        for (Character* c : art_characters()) back.add(now + ticks_or_none(_config.pause_seconds), *c);
                    }};
};

}  // namespace

std::unique_ptr<FrameSource> make_scattered(const EffectInput& input) { return std::make_unique<Scattered>(input); }

}  // namespace textfx
