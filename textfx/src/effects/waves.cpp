// Waves: a wave of rising and falling block bars washes across the banner
// column by column, several crests passing over each cell in yellow, orange
// and blue, after which the glyphs appear and fade into their gradient.

#include <array>
#include <memory>
#include <vector>

#include "effects/effects.hpp"
#include "engine/orders.hpp"
#include "engine/scene_cache.hpp"
#include "engine/time.hpp"

namespace textfx {

namespace {

struct WavesConfig {
    std::array<char32_t, 15> wave_symbols = {U'▁', U'▂', U'▃', U'▄', U'▅', U'▆', U'▇', U'█',
                                             U'▇', U'▆', U'▅', U'▄', U'▃', U'▂', U'▁'};
    Gradient wave_gradient{{"f0ff65"_hex, "ffb102"_hex, "31a0d4"_hex, "ffb102"_hex, "f0ff65"_hex}, 6};
    Gradient final_gradient{{"ffb102"_hex, "31a0d4"_hex, "f0ff65"_hex}, 12};
    Direction final_direction = Direction::diagonal;
    // Each run washes in one of these directions, picked at random.
    std::vector<Grouping> directions = {Grouping::columns_left_to_right, Grouping::columns_right_to_left,
                                        Grouping::centre_to_outside, Grouping::outside_to_centre};
    int wave_count = 7;
    double wave_seconds_per_colour = 1.0 / 30.0;
    EasingCurve wave_easing = Easing::in_out_sine;
    // A new group joins the wave this often.
    double group_every_seconds = 0.01667;
    int final_colours = 13;
    double final_seconds_per_colour = 1.0 / 6.0;
};

class Waves final : public Effect {
public:
    explicit Waves(const EffectInput& input) : Effect(input) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
        const auto all = art_characters();
        _groups = group_characters(all, random.pick(_config.directions), layout.text().centre());
        auto wave = std::make_shared<Scene>();
        for (int i = 0; i < _config.wave_count; ++i) {
            wave->add_gradient(_config.wave_symbols, _config.wave_gradient.spectrum(), _config.wave_seconds_per_colour);
        }
        wave->easing = _config.wave_easing;
        _wave = std::move(wave);
    }

private:
    void update() override {
        if (_next == _groups.size() || tick_count() < _next_group_tick) return;
        _next_group_tick = tick_count() + ticks(_config.group_every_seconds);
        for (Character* character : _groups[_next++]) wash(*character);
    }

    void wash(Character& character) {
        const auto& settle = _scenes.get(SceneCache::key(character.final_colour), [&](Scene& scene) {
            scene.add_colours(fade(_config.wave_gradient.last(), character.final_colour, _config.final_colours),
                              _config.final_seconds_per_colour);
        });
        stage.activate_scene(character, _wave, {ActivateScene{settle}});
    }

    [[nodiscard]] bool pending() const override { return _next < _groups.size(); }

    WavesConfig _config;
    std::vector<Group> _groups;
    std::size_t _next = 0;
    int _next_group_tick = 0;
    std::shared_ptr<const Scene> _wave;
    SceneCache _scenes;
};

}  // namespace

std::unique_ptr<FrameSource> make_waves(const EffectInput& input) { return std::make_unique<Waves>(input); }

}  // namespace textfx
