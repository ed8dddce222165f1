// RandomSequence: the banner dissolves cell by cell into the background,
// then materialises again cell by cell in random order, each cell fading up
// out of the background into its gradient colour.

#include <memory>
#include <vector>

#include "effects/effects.hpp"
#include "engine/pace.hpp"
#include "engine/scene_cache.hpp"
#include "engine/time.hpp"

namespace textfx {

namespace {

struct RandomSequenceConfig {
    Gradient final_gradient{{"8A008A"_hex, "00D1FF"_hex, "FFFFFF"_hex}, 12};
    Direction final_direction = Direction::vertical;
    Colour background = BLACK;
    // The share of the glyphs that appear per second: the catalogue's 0.42
    // shows the whole banner in 2.4 s;
    // a little slower, the build-up can be followed.
    double share_per_second = 0.3;
    int fade_colours = 8;
    double seconds_per_colour = 0.1333;
    // The banner first dissolves in random order too.
    ArtFadeOut exit{.to = BLACK, .colours = 8, .seconds_per_colour = 1.0 / 30.0, .most_delay_seconds = 1.0};
};

class RandomSequence final : public Effect {
public:
    explicit RandomSequence(const EffectInput& input) : Effect(input) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
    }

private:
    void start() override {
        const double gone = fade_out_art(_config.exit);
        _reveal_from_tick = ticks(gone);
        _order = art_characters();
        random.shuffle(_order);
    }

    void update() override {
        if (tick_count() < _reveal_from_tick) return;
        const double per_second = _config.share_per_second * static_cast<double>(_order.size());
        for (int n = _pace.due(per_second); n > 0 && _next < _order.size(); --n) appear(*_order[_next++]);
    }

    void appear(Character& character) {
        const auto& scene = _scenes.get(SceneCache::key(character.final_colour), [&](Scene& s) {
            s.add_colours(fade(_config.background, character.final_colour, _config.fade_colours),
                          _config.seconds_per_colour);
        });
        character.visible = true;
        stage.activate_scene(character, scene);
    }

    [[nodiscard]] bool pending() const override { return _next < _order.size(); }

    RandomSequenceConfig _config;
    int _reveal_from_tick = 0;
    std::vector<Character*> _order;
    Pacer _pace{1.0};  // the first glyph appears at once
    std::size_t _next = 0;
    SceneCache _scenes;
};

}  // namespace

std::unique_ptr<FrameSource> make_random_sequence(const EffectInput& input) {
    return std::make_unique<RandomSequence>(input);
}

}  // namespace textfx
