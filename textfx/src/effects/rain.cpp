// Rain: the banner washes away into the dark, and raindrops in shades of
// blue line up along the top of the canvas. Row by row from the bottom, the
// drops fall, each landing on its own cell and turning into its glyph,
// fading from the drop's blue into the banner's gradient.

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "effects/effects.hpp"
#include "engine/orders.hpp"
#include "engine/time.hpp"

namespace textfx {

namespace {

struct RainConfig {
    std::array<char32_t, 5> drops = {U'o', U'.', U',', U'*', U'|'};
    std::array<Colour, 8> drop_colours = {"00315C"_hex, "004C8F"_hex, "0075DB"_hex, "3F91D9"_hex,
                                          "78B9F2"_hex, "9AC8F5"_hex, "B8D8F8"_hex, "E3EFFC"_hex};
    Gradient final_gradient{{"488bff"_hex, "b2e7de"_hex, "57eaf7"_hex}, 12};
    Direction final_direction = Direction::diagonal;
    // Falling speed in cells per second (on screen), drawn per drop.
    double slowest = 19.8, fastest = 34.2;
    Easing fall_easing = Easing::in_quart;
    // Releases of one or two drops each (about 90 drops a second).
    int most_per_release = 2;
    double releases_per_second = 60.0;
    // Large arts rain harder so that releasing never takes longer than this.
    double longest_release_seconds = 6.0;
    int landing_colours = 8;
    double landing_seconds_per_colour = 0.05;
    // The banner fades into the darkest blue before the drops appear.
    int exit_colours = 10;
    double exit_seconds_per_colour = 0.04;
    double exit_most_delay_seconds = 0.5;
};

class Rain final : public Effect {
public:
    explicit Rain(const EffectInput& input) : Effect(input) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
        const auto count = static_cast<double>(stage.art_count());
        const double drops_per_second = _config.releases_per_second * (1 + _config.most_per_release) / 2.0;
        _release_scale = std::max(1.0, count / (_config.longest_release_seconds * drops_per_second));
    }

private:
    void start() override {
        const double gone = fade_out_art({.to = _config.drop_colours.front(),
                                          .colours = _config.exit_colours,
                                          .seconds_per_colour = _config.exit_seconds_per_colour,
                                          .most_delay_seconds = _config.exit_most_delay_seconds});
        _drops_from_tick = ticks(gone);
        auto all = art_characters();
        _rows = group_characters(all, Grouping::rows_bottom_to_top);
        for (Group& row : _rows) random.shuffle(row);
    }

    void update() override {
        if (_phase == Phase::leaving && tick_count() >= _drops_from_tick) {
            line_up_drops();
            _phase = Phase::raining;
        }
        if (_phase == Phase::raining) release();
    }

    void line_up_drops() {
        for (std::size_t i = 0; i < stage.art_count(); ++i) {
            Character& character = stage.art(i);
            stage.deactivate_scene(character);  // the exit may still be running
            character.cell = {character.home.column, layout.canvas().top};
            character.look = {random.pick(std::span<const char32_t>(_config.drops)),
                              random.pick(std::span<const Colour>(_config.drop_colours))};
            character.visible = true;
        }
    }

    void release() {
        if (_row == _rows.size()) _phase = Phase::done;
        if (_phase == Phase::done || !random.chance_per_second(_config.releases_per_second)) return;
        int count = static_cast<int>(std::lround(random.integer(1, _config.most_per_release) * _release_scale));
        while (count > 0 && _row < _rows.size()) {
            Group& row = _rows[_row];
            if (_in_row == row.size()) {
                ++_row;
                _in_row = 0;
                break;  // the next row starts on a later tick
            }
            drop(*row[_in_row++]);
            --count;
        }
        if (_row < _rows.size() && _in_row == _rows[_row].size()) {
            ++_row;
            _in_row = 0;
        }
        if (_row == _rows.size()) _phase = Phase::done;
    }

    void drop(Character& character) {
        auto landing = std::make_shared<Scene>();
        landing->add_colours(fade(character.look.colour, character.final_colour, _config.landing_colours),
                             _config.landing_seconds_per_colour);
        const auto fall = Path::to(character.home, random.real(_config.slowest, _config.fastest),
                                   {.easing = _config.fall_easing, .layer = 1});
        stage.activate_path(character, fall, {SetLayer{0}, ActivateScene{std::move(landing)}});
    }

    [[nodiscard]] bool pending() const override { return _phase != Phase::done; }

    enum class Phase { leaving, raining, done };

    RainConfig _config;
    Phase _phase = Phase::leaving;
    int _drops_from_tick = 0;
    double _release_scale = 1.0;
    std::vector<Group> _rows;
    std::size_t _row = 0;
    std::size_t _in_row = 0;
};

}  // namespace

std::unique_ptr<FrameSource> make_rain(const EffectInput& input) { return std::make_unique<Rain>(input); }

}  // namespace textfx
