// Rain: the banner washes away into the dark as a drizzle of raindrops in
// shades of blue sets in over the whole canvas, each drop fading as it falls.
// Row by row from the bottom, drops then fall from the top of the canvas
// onto the banner's cells, each landing on its own cell and turning into its
// glyph, fading from the drop's blue into the banner's gradient. The drizzle
// passes as the last drops fall.

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "effects/effects.hpp"
#include "engine/orders.hpp"
#include "engine/pace.hpp"
#include "engine/scene_cache.hpp"
#include "engine/time.hpp"

namespace textfx {

namespace {

struct RainConfig {
    std::array<char32_t, 5> drops = {U'o', U'.', U',', U'*', U'|'};
    std::array<Colour, 8> drop_colours = {"00315C"_hex, "004C8F"_hex, "0075DB"_hex, "3F91D9"_hex,
                                          "78B9F2"_hex, "9AC8F5"_hex, "B8D8F8"_hex, "E3EFFC"_hex};
    Gradient final_gradient{{"488bff"_hex, "b2e7de"_hex, "57eaf7"_hex}, 12};
    Direction final_direction = Direction::diagonal;
    // Falling speed in cells per second (on screen), drawn per drop, on a
    // canvas `reference_rows` high; the speeds grow with the canvas's
    // height, so a fall takes as long on any screen.
    double slowest = 19.8, fastest = 34.2;
    int reference_rows = 51;
    // Drops gather speed as they fall. The banner's drops set off from
    // just above the canvas, so they come into sight already falling: from
    // the top row an ease-in would park them there for a quarter second.
    Easing fall_easing = Easing::in_quad;
    // The banner's drops fall at about `drops_per_second`, spread over
    // `fewest_release_seconds` to `most_release_seconds` whatever the
    // art's size, bottom row first, in random order within a row.
    double drops_per_second = 90.0;
    double fewest_release_seconds = 2.5, most_release_seconds = 6.0;
    int landing_colours = 8;
    double landing_seconds_per_colour = 0.05;
    // The banner fades into the darkest blue before its drops fall.
    int exit_colours = 10;
    double exit_seconds_per_colour = 0.04;
    double exit_most_delay_seconds = 0.5;
    // The drizzle: drops all over the canvas, about `drizzle_per_cell` a
    // second for every cell so that any screen is as rainy. Each shows up
    // anywhere in the upper `drizzle_start_share` of the canvas, brightening
    // out of the dark, falls for `shortest_drizzle_seconds` to
    // `longest_drizzle_seconds` (or to the bottom) and fades again, behind
    // the banner: rain passing through the light. It sets in over
    // `drizzle_onset_seconds` and stops once the banner's last drop is on
    // its way, so it has passed by the time that drop lands.
    double drizzle_per_cell = 0.012;
    double drizzle_start_share = 0.6;
    double shortest_drizzle_seconds = 0.8, longest_drizzle_seconds = 2.0;
    double drizzle_onset_seconds = 0.5;
    // Synced with the fall: in, held, out.
    int drizzle_brightening = 3, drizzle_bright = 3, drizzle_dimming = 6;
    int drizzle_layer = -1;
    int falling_layer = 1;
};

class Rain final : public Effect {
public:
    explicit Rain(const EffectInput& input)
        : Effect(input),
          _drizzle(stage, drizzle_capacity()) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
        const Rect& canvas = layout.canvas();
        _scale = std::max(1.0, static_cast<double>(canvas.height()) / _config.reference_rows);
        const auto count = static_cast<double>(stage.art_count());
        const double release = std::clamp(count / _config.drops_per_second, _config.fewest_release_seconds,
                                          _config.most_release_seconds);
        _release_rate = count / release;
        _drizzle_rate = _config.drizzle_per_cell * canvas.width() * canvas.height();
    }

private:
    // Enough for the drizzle at its rate, with room to spare.
    [[nodiscard]] std::size_t drizzle_capacity() const {
        const Rect& canvas = layout.canvas();
        const double rate = _config.drizzle_per_cell * canvas.width() * canvas.height();
        return static_cast<std::size_t>(2.0 * rate * _config.longest_drizzle_seconds) + 16;
    }

    void start() override {
        const double gone = fade_out_art({.to = _config.drop_colours.front(),
                                          .colours = _config.exit_colours,
                                          .seconds_per_colour = _config.exit_seconds_per_colour,
                                          .most_delay_seconds = _config.exit_most_delay_seconds});
        _drops_from_tick = ticks(gone);
        auto all = art_characters();
        for (Group& row : group_characters(all, Grouping::rows_bottom_to_top)) {
            random.shuffle(row);
            _order.insert(_order.end(), row.begin(), row.end());
        }
    }

    void update() override {
        if (_next < _order.size()) drizzle();
        if (tick_count() < _drops_from_tick) return;
        for (int due = _releases.due(_release_rate); due > 0 && _next < _order.size(); --due) drop(*_order[_next++]);
    }

    [[nodiscard]] double speed() { return random.real(_config.slowest, _config.fastest) * _scale; }

    void drop(Character& character) {
        stage.deactivate_scene(character);  // the exit may still be running
        const auto shade = static_cast<int>(random.below(_config.drop_colours.size()));
        character.cell = {character.home.column, layout.canvas().top - 1};
        character.look = {random.pick(std::span<const char32_t>(_config.drops)),
                          _config.drop_colours[static_cast<std::size_t>(shade)]};
        character.visible = true;
        const auto& landing = _scenes.get(SceneCache::key(character.final_colour, shade), [&](Scene& scene) {
            scene.add_colours(fade(character.look.colour, character.final_colour, _config.landing_colours),
                              _config.landing_seconds_per_colour);
        });
        const auto fall = Path::to(character.home, speed(), {.easing = _config.fall_easing, .layer = _config.falling_layer});
        stage.activate_path(character, fall, {SetLayer{0}, ActivateScene{landing}});
    }

    void drizzle() {
        const double onset = std::min(1.0, seconds(tick_count()) / _config.drizzle_onset_seconds);
        const Rect& canvas = layout.canvas();
        for (int due = _drizzling.due(onset * _drizzle_rate); due > 0; --due) {
            const int column = random.integer(canvas.left, canvas.right);
            const int lowest_start = canvas.top + static_cast<int>(_config.drizzle_start_share * (canvas.height() - 1));
            const int row = random.integer(canvas.top, lowest_start);
            Character* drop = _drizzle.take_at({column, row});
            if (drop == nullptr) return;
            const auto shade = random.below(_config.drop_colours.size());
            const auto symbol = random.below(_config.drops.size());
            const auto& fading = _scenes.get(SceneCache::key(_config.drop_colours[shade], -1 - static_cast<int>(symbol)),
                                             [&](Scene& scene) {
                                                 const char32_t drop_symbol[] = {_config.drops[symbol]};
                                                 const Colour colour = _config.drop_colours[shade];
                                                 auto colours = fade(BLACK, colour, _config.drizzle_brightening);
                                                 colours.insert(colours.end(),
                                                                static_cast<std::size_t>(_config.drizzle_bright), colour);
                                                 const auto dimming = fade(colour, BLACK, _config.drizzle_dimming);
                                                 colours.insert(colours.end(), dimming.begin(), dimming.end());
                                                 scene.add_gradient(drop_symbol, colours, 0.0);
                                                 scene.sync = SceneSync::distance;
                                             });
            const double drop_speed = speed();
            const double rows = drop_speed * random.real(_config.shortest_drizzle_seconds, _config.longest_drizzle_seconds) / 2.0;
            const Cell end{column, std::min(canvas.bottom, row + static_cast<int>(rows))};
            drop->layer = _config.drizzle_layer;
            stage.activate_path(*drop, Path::to(end, drop_speed, {.easing = _config.fall_easing}),
                                {Callback{[this](Character& done) { _drizzle.give_back(done); }}});
            stage.activate_scene(*drop, fading);
        }
    }

    [[nodiscard]] bool pending() const override { return _next < _order.size(); }

    RainConfig _config;
    CharacterPool _drizzle;
    double _scale = 1.0;
    double _release_rate = 1.0;
    double _drizzle_rate = 0.0;
    int _drops_from_tick = 0;
    std::vector<Character*> _order;  // bottom row first
    std::size_t _next = 0;
    Pacer _releases;
    Pacer _drizzling;
    SceneCache _scenes;
};

}  // namespace

std::unique_ptr<FrameSource> make_rain(const EffectInput& input) { return std::make_unique<Rain>(input); }

}  // namespace textfx
