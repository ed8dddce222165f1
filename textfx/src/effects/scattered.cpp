// Scattered: the banner bursts apart, its glyphs strewn over the canvas and
// gliding to rest as they cool to orange; then all of them swoop home in one
// flight, pulling back, rushing in, overshooting together and springing into
// place, warming from orange into the gradient. (Of an art that would crowd
// the canvas, part stays home, fading out and back in with the landing.)

#include <algorithm>
#include <memory>
#include <vector>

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
    // At most 20 % of the canvas's cells' worth of glyphs are strewn: of an
    // art that would crowd the canvas (strewn, a screenful of glyphs would
    // mostly hide one another), the others fade out where they stand within
    // 0.8 s and fade back in at home over the swoop's last 45 %.
    double most_strewn_share = 0.2;
    int stay_colours = 8;
    int stay_delays = 8;
    double stay_fade_seconds = 0.4, stay_most_delay_seconds = 0.4;
    double return_from = 0.55;
};

class Scattered final : public Effect {
public:
    explicit Scattered(const EffectInput& input) : Effect(input) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
    }

private:
    void start() override {
        auto glyphs = art_characters();
        const Rect& canvas = layout.canvas();
        const auto most = static_cast<std::size_t>(_config.most_strewn_share * canvas.width() * canvas.height());
        _stays.assign(glyphs.size(), false);
        if (glyphs.size() > most) {
            auto staying = glyphs;
            random.shuffle(staying);
            staying.resize(glyphs.size() - most);
            for (Character* character : staying) _stays[static_cast<std::size_t>(character->id)] = true;
        }
        for (Character* character : glyphs) {
            if (stays(*character)) {
                fade_out(*character);
            } else {
                _acts.way_out().add(tick_count(), *character);
            }
        }
    }

    [[nodiscard]] bool stays(const Character& character) const { return _stays[static_cast<std::size_t>(character.id)]; }

    void fade_out(Character& character) {
        const int delay = random.integer(0, _config.stay_delays - 1);
        stage.activate_scene(character, _staying.get(SceneCache::key(character.final_colour, delay), [&](Scene& s) {
            const double seconds = _config.stay_most_delay_seconds * delay / std::max(1, _config.stay_delays - 1);
            if (seconds > 0.0) s.add(OWN_SYMBOL, character.final_colour, seconds);
            s.add_colours(fade(character.final_colour, BLACK, _config.stay_colours),
                          _config.stay_fade_seconds / _config.stay_colours);
        }), {SetVisible{false}});
    }

    // Dark while the strewn glyphs swoop in, then lit with their landing.
    void fade_in(Character& character) {
        character.visible = true;
        const auto key = SceneCache::key(character.final_colour, _config.stay_delays);
        stage.activate_scene(character, _staying.get(key, [&](Scene& s) {
            s.add(U' ', BLACK, _config.return_from * _config.swoop_seconds);
            s.add_colours(fade(BLACK, character.final_colour, _config.stay_colours),
                          (1.0 - _config.return_from) * _config.swoop_seconds / _config.stay_colours);
        }));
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
        if (stays(character)) {
            fade_in(character);
            return;
        }
        const auto path = Path::to(character.home, speed_to_cover(character.cell, character.home, _config.swoop_seconds),
                                   {.easing = _config.swoop_easing, .layer = _config.moving_layer});
        stage.activate_path(character, path, {SetLayer{0}});
        stage.activate_scene(character, fade_for(character, true));
    }

    void update() override { _acts.update(tick_count(), stage); }

    [[nodiscard]] bool pending() const override { return !_acts.done(); }

    ScatteredConfig _config;
    SceneCache _scenes, _staying;
    std::vector<bool> _stays;  // by art index: fades out and in at home
    // All swoop home together after the pause.
    RoundTrip _acts{[this](Character& c) { scatter(c); }, [this](Character& c) { gather(c); },
                    [this](Timetable& back, int now) {
                        for (Character* c : art_characters()) back.add(now + ticks_or_none(_config.pause_seconds), *c);
                    }};
};

}  // namespace

std::unique_ptr<FrameSource> make_scattered(const EffectInput& input) { return std::make_unique<Scattered>(input); }

}  // namespace textfx
