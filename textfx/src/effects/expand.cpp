// Expand: the banner is drawn into the middle of the canvas, every glyph
// dimming to purple as it goes, until it is one bright white block on the
// centre cell; then the whole banner bursts out of that block at once,
// fast at first and settling into its shape, colours blooming from purple
// into the gradient as the glyphs arrive.

#include <algorithm>
#include <memory>

#include "effects/effects.hpp"
#include "engine/journey.hpp"
#include "engine/scene_cache.hpp"
#include "engine/time.hpp"

namespace textfx {

namespace {

struct ExpandConfig {
    Gradient final_gradient{{"8A008A"_hex, "00D1FF"_hex, "FFFFFF"_hex}, 12};
    Direction final_direction = Direction::vertical;
    // Every glyph takes the same time, so the banner grows as one shape
    // instead of its near glyphs arriving long before its far ones. The time
    // follows the catalogue's speed (21 cells a second)
    // for the farthest glyph, but never less than `least_burst_seconds`: at
    // that speed the default banner would be out in 1.6 seconds.
    double burst_speed = 21.0;
    double least_burst_seconds = 2.5;
    double most_burst_seconds = 6.0;
    // The burst leaves the point at full speed and slows as the banner takes
    // shape, but not to a crawl: an ease-out that ends at rest would leave
    // the far glyphs creeping over their last cell for most of a second.
    CubicBezierEasing easing{0.1, 0.6, 0.6, 0.92};
    int burst_colours = 11;
    // The gathered point: every glyph shows this block in this colour as it
    // reaches the centre, and the burst starts from it.
    char32_t point_symbol = U'█';
    Colour point_colour = WHITE;
    // The hand-over: the banner shrinks into the centre, gathering pace
    // until it is a single point, then a short beat. Each glyph sets off
    // after its own short delay, so the banner crumples a little as it goes.
    double gather_seconds = 1.0;
    double most_gather_delay_seconds = 0.25;
    Easing gather_easing = Easing::in_cubic;
    double beat_seconds = 0.15;
    int moving_layer = 1;
};

class Expand final : public Effect {
public:
    explicit Expand(const EffectInput& input) : Effect(input) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
    }

private:
    void start() override {
        _centre = layout.canvas().centre();
        double farthest = 0.0;
        for (Character* character : art_characters()) {
            farthest = std::max(farthest, screen_distance(character->home, _centre));
            _acts.way_out().add(tick_count() + ticks_or_none(random.real(0.0, _config.most_gather_delay_seconds)),
                                *character);
        }
        _burst_seconds = std::clamp(farthest / _config.burst_speed, _config.least_burst_seconds,
                                    _config.most_burst_seconds);
    }

    void gather(Character& character) {
        const auto path = Path::to(_centre, speed_to_cover(character.cell, _centre, _config.gather_seconds),
                                   {.easing = _config.gather_easing, .layer = _config.moving_layer});
        stage.activate_path(character, path);
        const auto& scene = _scenes.get(SceneCache::key(character.final_colour), [&](Scene& s) {
            const char32_t own[] = {OWN_SYMBOL};
            s.add_gradient(own, fade(character.final_colour, _config.final_gradient.first(), _config.burst_colours), 0.0);
            s.add(_config.point_symbol, _config.point_colour, 0.0);
            s.sync = SceneSync::distance;
        });
        stage.activate_scene(character, scene);
    }

    void update() override { _acts.update(tick_count(), stage); }

    void burst(Character& character) {
        const auto path = Path::to(character.home, speed_to_cover(character.cell, character.home, _burst_seconds),
                                   {.easing = _config.easing, .layer = _config.moving_layer});
        stage.activate_path(character, path, {SetLayer{0}});
        const auto& scene = _scenes.get(SceneCache::key(character.final_colour, 1), [&](Scene& s) {
            const char32_t own[] = {OWN_SYMBOL};
            s.add(_config.point_symbol, _config.point_colour, 0.0);
            s.add_gradient(own, fade(_config.final_gradient.first(), character.final_colour, _config.burst_colours), 0.0);
            s.sync = SceneSync::distance;
        });
        stage.activate_scene(character, scene);
    }

    [[nodiscard]] bool pending() const override { return !_acts.done(); }

    ExpandConfig _config;
    Cell _centre;
    double _burst_seconds = 0.0;
    SceneCache _scenes;
    // Everything bursts out together after the beat.
    RoundTrip _acts{[this](Character& c) { gather(c); }, [this](Character& c) { burst(c); },
                    [this](Timetable& back, int now) {
                        for (Character* c : art_characters()) back.add(now + ticks(_config.beat_seconds), *c);
                    }};
};

}  // namespace

std::unique_ptr<FrameSource> make_expand(const EffectInput& input) { return std::make_unique<Expand>(input); }

}  // namespace textfx
