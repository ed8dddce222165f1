// Highlight: the finished banner in its gradient, with a bright specular
// glint sweeping across it from the bottom-left corner to the top-right,
// like light catching polished metal.

#include <algorithm>
#include <memory>
#include <vector>

#include "effects/effects.hpp"
#include "engine/eased_groups.hpp"
#include "engine/scene_cache.hpp"

namespace textfx {

namespace {

struct HighlightConfig {
    Gradient final_gradient{{"8A008A"_hex, "00D1FF"_hex, "FFFFFF"_hex}, 12};
    Direction final_direction = Direction::vertical;
    // Any row, column, diagonal or centre order works.
    Grouping direction = Grouping::diagonals_bottom_left_to_top_right;
    EasingCurve easing = Easing::in_out_circ;
    double brightness = 1.75;
    // Colours the glint holds at full brightness; each glyph holds it up to
    // `width_jitter` colours longer or shorter, so the glint's edges shimmer
    // a little, as light on real metal does.
    int width = 8;
    int width_jitter = 1;
    int ramp_colours = 3;
    // The catalogue's 1.7 s sweep and 1/30 s colours end the effect in
    // barely two seconds: the glint travels slower and lingers a little
    // longer on each cell.
    double sweep_seconds = 4.0;
    double seconds_per_colour = 1.0 / 20.0;
};

class Highlight final : public Effect {
public:
    explicit Highlight(const EffectInput& input) : Effect(input), _glint(groups(), _config.easing, _config.sweep_seconds) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
    }

private:
    std::vector<Group> groups() {
        const auto all = art_characters();
        return group_characters(all, _config.direction, layout.text().centre());
    }

    void update() override {
        _glint.step([this](Character* character) {
            const int width = _config.width + random.integer(-_config.width_jitter, _config.width_jitter);
            stage.activate_scene(*character, glint(character->final_colour, std::max(1, width)));
        });
    }

    const std::shared_ptr<const Scene>& glint(Colour base, int width) {
        return _scenes.get(SceneCache::key(base, width), [&](Scene& scene) {
            const Colour bright = scale_lightness(base, _config.brightness);
            std::vector<Colour> colours = fade(base, bright, _config.ramp_colours + 1);
            colours.insert(colours.end(), static_cast<std::size_t>(width), bright);
            const auto down = fade(bright, base, _config.ramp_colours + 1);
            colours.insert(colours.end(), down.begin() + 1, down.end());
            scene.add_colours(colours, _config.seconds_per_colour);
        });
    }

    [[nodiscard]] bool pending() const override { return !_glint.done(); }

    HighlightConfig _config;
    EasedGroups<Character*> _glint;
    SceneCache _scenes;
};

}  // namespace

std::unique_ptr<FrameSource> make_highlight(const EffectInput& input) { return std::make_unique<Highlight>(input); }

}  // namespace textfx
