// Crumble: the banner dulls; its glyphs weaken one by one and crumble into
// dust that drops and bounces on the floor of the canvas, faster and faster
// until all have fallen. A vacuum sweeps the dust up to the top in a curving
// arc, then every glyph drops back into place, flashes white and regains
// its colour.

#include <algorithm>
#include <memory>
#include <vector>

#include "effects/effects.hpp"
#include "engine/placement.hpp"
#include "engine/time.hpp"

namespace textfx {

namespace {

struct CrumbleConfig {
    std::vector<char32_t> dust = {U'*', U'.', U','};
    Gradient final_gradient{{"5CE1FF"_hex, "FF8C00"_hex}, 12};
    Direction final_direction = Direction::diagonal;
    double weak_lightness = 0.65, dust_lightness = 0.55;
    Colour flash = WHITE;
    // The banner dulls over 0.3 s before the first glyph goes.
    int dulling_colours = 6;
    double dulling_seconds_per_colour = 0.05;
    int weakening_colours = 10;
    double weakening_seconds_per_colour = 1.0 / 15.0;
    // Groups start every 0.15...0.2 s, the wait drawn in steps of
    // `delay_step_seconds`; each time the largest group grows the wait
    // shrinks by a step. Growth at 35 % (not 60 %) down to waits of
    // 0.05...0.083 s (not 0.017...0.033 s) spreads the crumbling over about
    // 5 s instead of a 2 s collapse.
    double delay_seconds_low = 0.15, delay_seconds_high = 0.2;
    double shortest_delay_seconds_low = 0.05, shortest_delay_seconds_high = 0.0833;
    double delay_step_seconds = 0.01667;
    double growth_chance = 0.35;
    // Falling and resetting speeds (cells a second) are for the 1080p canvas
    // and grow with the canvas's reach.
    double fall_speed = 39.0;
    Easing fall_easing = Easing::out_bounce;
    int dust_frames = 8;
    // Every `vacuum_every_seconds`, 3...10 glyphs are swept up.
    int vacuum_low = 3, vacuum_high = 10;
    double vacuum_every_seconds = 0.01667;
    // 60 cells a second, faster where needed to reach the top within 1 s.
    double vacuum_speed = 60.0;
    double longest_vacuum_seconds = 1.0;
    Easing vacuum_easing = Easing::out_quint;
    double reset_speed = 60.0;
    int flash_up_colours = 7, flash_down_colours = 10;
    double flash_seconds_per_colour = 1.0 / 15.0;
};

class Crumble final : public Effect {
public:
    explicit Crumble(const EffectInput& input) : Effect(input) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
    }

private:
    enum class Phase { falling, vacuuming, resetting, done };

    Colour weak(const Character& glyph) const { return scale_lightness(glyph.final_colour, _config.weak_lightness); }
    Colour dust(const Character& glyph) const { return scale_lightness(glyph.final_colour, _config.dust_lightness); }

    void start() override {
        _reach = reach_factor(layout.canvas());
        _order = art_characters();
        random.shuffle(_order);
        for (Character* glyph : _order) {
            auto dulling = std::make_shared<Scene>();
            dulling->add_colours(fade(glyph->final_colour, weak(*glyph), _config.dulling_colours),
                                 _config.dulling_seconds_per_colour);
            stage.activate_scene(*glyph, std::move(dulling));
        }
        _next_group = ticks(_config.dulling_colours * _config.dulling_seconds_per_colour);
    }

    void update() override {
        switch (_phase) {
        case Phase::falling:
            if (_next < _order.size() && tick_count() >= _next_group) release_group();
            if (_fallen == _order.size()) _phase = Phase::vacuuming;
            break;
        case Phase::vacuuming:
            if (_vacuumed < _order.size() && tick_count() % ticks(_config.vacuum_every_seconds) == 0) vacuum();
            if (_sucked_up == _order.size()) reset();
            break;
        case Phase::resetting:
        case Phase::done:
            break;
        }
    }

    void release_group() {
        const int count = random.integer(1, _largest_group);
        for (int i = 0; i < count && _next < _order.size(); ++i) weaken(*_order[_next++]);
        if (random.chance(_config.growth_chance)) {
            ++_largest_group;
            _delay_low = std::max(ticks(_config.shortest_delay_seconds_low), _delay_low - _delay_step);
            _delay_high = std::max(ticks(_config.shortest_delay_seconds_high), _delay_high - _delay_step);
        }
        const int steps = random.integer(0, (_delay_high - _delay_low) / _delay_step);
        _next_group = tick_count() + _delay_low + steps * _delay_step;
    }

    void weaken(Character& glyph) {
        auto weakening = std::make_shared<Scene>();
        weakening->add_colours(fade(weak(glyph), dust(glyph), _config.weakening_colours),
                               _config.weakening_seconds_per_colour);
        auto crumbling = std::make_shared<Scene>();
        for (int f = 0; f < _config.dust_frames; ++f) crumbling->add(RANDOM_SYMBOL, dust(glyph), 0.1);
        crumbling->pool = _config.dust;
        crumbling->sync = SceneSync::distance;
        const auto fall = Path::to({glyph.home.column, layout.canvas().bottom}, _config.fall_speed * _reach,
                                   {.easing = _config.fall_easing, .layer = 1});
        stage.activate_scene(glyph, std::move(weakening),
                             {ActivatePath{fall, {Callback{[this](Character&) { ++_fallen; }}}},
                              ActivateScene{std::move(crumbling)}});
    }

    void vacuum() {
        const Rect& canvas = layout.canvas();
        const Point middle = canvas.centre_point();
        const int count = random.integer(_config.vacuum_low, _config.vacuum_high);
        for (int i = 0; i < count && _vacuumed < _order.size(); ++i) {
            Character& glyph = *_order[_vacuumed++];
            const Point top{static_cast<double>(glyph.cell.column), static_cast<double>(canvas.top)};
            const Waypoint arc{top, {middle}};
            const double speed = speed_within(segment_length(to_point(glyph.cell), arc), _config.vacuum_speed,
                                              _config.longest_vacuum_seconds);
            stage.activate_path(glyph,
                                std::make_shared<const Path>(std::vector<Waypoint>{arc}, speed,
                                                             PathOptions{.easing = _config.vacuum_easing, .layer = 1}),
                                {Callback{[this](Character&) { ++_sucked_up; }}});
        }
    }

    void reset() {
        _phase = Phase::resetting;
        for (Character* glyph : _order) {
            glyph->look = {glyph->symbol, weak(*glyph)};
            stage.activate_path(*glyph, Path::to(glyph->home, _config.reset_speed * _reach, {.layer = 1}),
                                {Callback{[this](Character& c) { landed(c); }}});
        }
        _phase = Phase::done;
    }

    // Home again: a white flash that fades into the final colour.
    void landed(Character& glyph) {
        glyph.layer = 0;
        auto flash = std::make_shared<Scene>();
        flash->add_colours(fade(weak(glyph), _config.flash, _config.flash_up_colours), _config.flash_seconds_per_colour);
        flash->add_colours(fade(_config.flash, glyph.final_colour, _config.flash_down_colours),
                           _config.flash_seconds_per_colour);
        stage.activate_scene(glyph, std::move(flash));
    }

    [[nodiscard]] bool pending() const override { return _phase != Phase::done; }

    void finish_now() override {
        _phase = Phase::done;
        Effect::finish_now();
    }

    CrumbleConfig _config;
    Phase _phase = Phase::falling;
    double _reach = 1.0;
    std::vector<Character*> _order;
    std::size_t _next = 0, _fallen = 0, _vacuumed = 0, _sucked_up = 0;
    int _largest_group = 1;
    // The wait between groups, in ticks.
    int _delay_step = ticks(_config.delay_step_seconds);
    int _delay_low = ticks(_config.delay_seconds_low), _delay_high = ticks(_config.delay_seconds_high);
    int _next_group = 0;
};

}  // namespace

std::unique_ptr<FrameSource> make_crumble(const EffectInput& input) { return std::make_unique<Crumble>(input); }

}  // namespace textfx
