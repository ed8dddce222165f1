// Spray: the banner is sucked into a nozzle at the middle of the right edge;
// then its glyphs spray back out of the nozzle in a continuous jet, flying
// fast and decelerating into their cells, each starting in a random colour
// of the gradient and slowly settling to its own.

#include <algorithm>
#include <memory>
#include <vector>

#include "effects/effects.hpp"
#include "engine/journey.hpp"
#include "engine/placement.hpp"
#include "engine/scene_cache.hpp"
#include "engine/time.hpp"

namespace textfx {

namespace {

enum class SprayOrigin { n, ne, e, se, s, sw, w, nw, centre };

struct SprayConfig {
    Gradient final_gradient{{"8A008A"_hex, "00D1FF"_hex, "FFFFFF"_hex}, 12};
    Direction final_direction = Direction::vertical;
    SprayOrigin origin = SprayOrigin::e;
    // 60 times a second, between one and max(1, volume x glyphs) glyphs leave.
    double volume = 0.005;
    double releases_per_second = 60.0;
    // Drawn per glyph, in cells per second on the 1080p canvas; on larger
    // canvases speeds grow with its reach. The catalogue's 36 to 84 cells a
    // second launches a glyph out of the nozzle at up to seven cells a frame,
    // seven times its mean speed under the exponential ease: at two thirds of
    // that the jet still flies and its glyphs stay readable.
    double slowest = 24.0, fastest = 56.0;
    Easing easing = Easing::out_expo;
    // The exponential ease spends the last tenth of a flight within a cell
    // of home: on a 4K canvas the slowest glyphs would sit beside their cells
    // for most of a second before stepping in. Far glyphs fly faster instead.
    double longest_flight_seconds = 2.5;
    int settle_colours = 8;
    double settle_seconds_per_colour = 1.0 / 3.0;
    // The hand-over: the glyphs set off for the nozzle in random order within
    // `draw_in_seconds`, speeding up as they go (the spray played backwards),
    // each taking on its random colour, and none takes longer than
    // `most_draw_in_flight_seconds` to get there. In the nozzle they wait
    // out of sight until they are sprayed.
    double draw_in_seconds = 0.6;
    double draw_in_slowest = 60.0, draw_in_fastest = 100.0;
    double most_draw_in_flight_seconds = 0.7;
    Easing draw_in_easing = Easing::in_quad;
    int draw_in_colours = 8;
    int moving_layer = 1;
};

class Spray final : public Effect {
public:
    explicit Spray(const EffectInput& input) : Effect(input) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
    }

private:
    [[nodiscard]] Cell nozzle() const {
        const Rect& c = layout.canvas();
        const Cell middle = c.centre();
        switch (_config.origin) {
        case SprayOrigin::n: return {middle.column, c.top};
        case SprayOrigin::ne: return {c.right, c.top};
        case SprayOrigin::e: return {c.right, middle.row};
        case SprayOrigin::se: return {c.right, c.bottom};
        case SprayOrigin::s: return {middle.column, c.bottom};
        case SprayOrigin::sw: return {c.left, c.bottom};
        case SprayOrigin::w: return {c.left, middle.row};
        case SprayOrigin::nw: return {c.left, c.top};
        case SprayOrigin::centre: return middle;
        }
        return middle;
    }

    void start() override {
        _nozzle = nozzle();
        _order = art_characters();
        random.shuffle(_order);
        _spectrum.assign(_config.final_gradient.spectrum().begin(), _config.final_gradient.spectrum().end());
        _spray_colour.resize(_order.size());
        for (int& colour : _spray_colour) colour = static_cast<int>(random.below(_spectrum.size()));
        _most_per_release = std::max(1, static_cast<int>(_config.volume * static_cast<double>(_order.size())));
        _speed_scale = reach_factor(layout.canvas());
        _acts.way_out().spread(_order, tick_count(), _config.draw_in_seconds);
    }

    void plan_spray(Timetable& timetable, int now) {
        random.shuffle(_order);
        timetable.add_batches(_order, now, ticks(1.0 / _config.releases_per_second),
                              [this] { return random.integer(1, _most_per_release); });
    }

    void update() override { _acts.update(tick_count(), stage); }

    // The looks are shared by every glyph of the same final and spray
    // colours: a screenful of art holds a few hundred scenes, not one each.
    void draw_in(Character& character) {
        const double speed = speed_within(screen_distance(character.cell, _nozzle),
                                          random.real(_config.draw_in_slowest, _config.draw_in_fastest) * _speed_scale,
                                          _config.most_draw_in_flight_seconds);
        const auto path = Path::to(_nozzle, speed, {.easing = _config.draw_in_easing, .layer = _config.moving_layer});
        const int colour = _spray_colour[static_cast<std::size_t>(character.id)];
        const auto& look = _scenes.get(SceneCache::key(character.final_colour, 2 * colour), [&](Scene& scene) {
            scene = *distance_fade(character.final_colour, _spectrum[static_cast<std::size_t>(colour)], _config.draw_in_colours);
        });
        stage.activate_path(character, path, {SetVisible{false}});
        stage.activate_scene(character, look);
    }

    void spray(Character& character) {
        const double speed = std::max(random.real(_config.slowest, _config.fastest) * _speed_scale,
                                      speed_to_cover(character.cell, character.home, _config.longest_flight_seconds));
        const auto path = Path::to(character.home, speed, {.easing = _config.easing, .layer = _config.moving_layer});
        const int colour = _spray_colour[static_cast<std::size_t>(character.id)];
        const auto& settle = _scenes.get(SceneCache::key(character.final_colour, 2 * colour + 1), [&](Scene& scene) {
            scene.add_colours(fade(_spectrum[static_cast<std::size_t>(colour)], character.final_colour, _config.settle_colours),
                              _config.settle_seconds_per_colour);
        });
        character.visible = true;
        stage.activate_path(character, path, {SetLayer{0}});
        stage.activate_scene(character, settle);
    }

    [[nodiscard]] bool pending() const override { return !_acts.done(); }

    SprayConfig _config;
    Cell _nozzle;
    std::vector<Character*> _order;
    std::vector<Colour> _spectrum;
    std::vector<int> _spray_colour;  // by character id: an index into the spectrum
    SceneCache _scenes;
    int _most_per_release = 1;
    double _speed_scale = 1.0;
    RoundTrip _acts{[this](Character& c) { draw_in(c); }, [this](Character& c) { spray(c); },
                    [this](Timetable& back, int now) { plan_spray(back, now); }};
};

}  // namespace

std::unique_ptr<FrameSource> make_spray(const EffectInput& input) { return std::make_unique<Spray>(input); }

}  // namespace textfx
