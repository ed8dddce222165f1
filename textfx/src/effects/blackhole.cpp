// Blackhole: the banner scatters into a twinkling grey starfield, as dense on
// every screen. Some stars gather into a white ring around the middle, sized
// from the banner, and as it forms and turns every other star falls into the
// centre, dimming to nothing. The ring swells, collapses into a pulsing
// point, and the banner explodes out of it in hot colours, drifting back into
// place as it cools.

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "effects/effects.hpp"
#include "engine/journey.hpp"
#include "engine/placement.hpp"
#include "engine/scene_cache.hpp"
#include "engine/time.hpp"

namespace textfx {

namespace {

struct BlackholeConfig {
    std::vector<char32_t> stars = {U'*', U'\'', U'`', U'¤', U'•', U'°', U'·'};
    char32_t ring_symbol = U'*';
    std::vector<char32_t> singularity = {U'◦', U'◎', U'◉', U'●', U'◉', U'◎', U'◦'};
    Gradient starfield{{"4a4a4d"_hex, WHITE}, 6};
    // The ring is white, dimming to grey on one side, so that its turn shows.
    Gradient ring_shades{{WHITE, "6a6a70"_hex, WHITE}, 12};
    std::vector<Colour> star_colours = {"ffcc0d"_hex, "ff7326"_hex, "ff194d"_hex,
                                        "bf2669"_hex, "702a8c"_hex, "049dbf"_hex};
    Gradient final_gradient{{"8A008A"_hex, "00D1FF"_hex, WHITE}, 9};
    Direction final_direction = Direction::diagonal;
    // The ring belongs to the art: its on-screen radius is 0.3 of the art's
    // larger on-screen side (a row is two columns), at least 3, and at most
    // what the canvas holds, 0.3 of its columns or 0.4 of its rows.
    double ring_of_art = 0.3;
    double ring_of_columns = 0.3, ring_of_rows = 0.4;
    double smallest_ring = 3.0;
    // The ring's glyphs sit on its outline this far apart on screen: every
    // other column across its top and bottom, every row down its sides.
    // It turns by jumping all its glyphs on to the next cells of the outline
    // together, `ring_speed` cells a second along it, so its gaps stay even.
    double ring_spacing = 2.0;
    // The starfield covers 3...6 % of the canvas's cells on every screen: a
    // small art is joined by stars of the field's own, which light up while
    // the art scatters, and of an art that would crowd the field only that
    // share flies out as stars, the rest fading where it stands.
    double least_star_share = 0.03, most_star_share = 0.06;
    double appear_most_delay_seconds = 1.0;
    int vanish_colours = 8;
    double vanish_seconds_per_colour = 1.0 / 30.0;
    double vanish_most_delay_seconds = 0.6;
    int vanish_delays = 8;
    // The stars fly out from the banner rather than jump (0.6...1.2 s).
    double scatter_seconds_low = 0.6, scatter_seconds_high = 1.2;
    Easing scatter_easing = Easing::out_quart;
    double twinkle_seconds_low = 0.08, twinkle_seconds_high = 0.4;
    int twinkle_frames = 16;
    // The ring's glyphs set off one after another over a second and all
    // reach the ring together, 1.8 s after the first left, so it turns at
    // once; the other stars start falling 0.8 s into its forming.
    double forming_spread_seconds = 1.0, forming_seconds = 1.8;
    Easing forming_easing = Easing::in_out_sine;
    double consume_after_seconds = 0.8;
    // The ring swells while this share of the stars is still falling, so
    // it never turns alone for long.
    double collapse_while_falling = 0.15;
    double ring_speed = 27.0;
    // Stars fall in at 10.2...18 cells a second on the catalogue's small
    // canvases; here the speeds grow so that the farthest star takes at most
    // 3 s on every canvas. They gather speed as they fall, and keep their
    // light for most of the way, so they are seen to reach the centre.
    double consume_speed_low = 10.2, consume_speed_high = 18.0;
    double consume_longest_seconds = 3.0;
    Easing consume_easing = Easing::in_quad;
    int consume_colours = 11;
    int consume_frames = 24;
    // The ring swells by 3 cells and collapses into the centre, both eased
    // in and out so it never seems to stop.
    double swell = 3.0;
    double swell_seconds = 0.35, collapse_seconds = 0.6;
    Easing swell_easing = Easing::in_out_sine, collapse_easing = Easing::in_out_cubic;
    // The singularity: a round blot of cells around the centre, 0.35 of the
    // ring's radius (at least 2.3), plays the symbols once, the rim 0.25 s
    // after the centre, so the pulse ripples outward; about 0.6 s in all.
    double pulse_of_ring = 0.35;
    double smallest_pulse = 2.3;
    double pulse_seconds_per_symbol = 0.055;
    double pulse_ripple_seconds = 0.25;
    int pulse_layer = 3;
    // The banner bursts out of the point to near its home within 0.8 s,
    // then creeps in while it cools.
    double explosion_radius = 3.0;
    double explosion_speed_low = 18.0, explosion_speed_high = 24.0;
    double explosion_longest_seconds = 0.8;
    Easing explosion_easing = Easing::out_quart;
    double creep_speed_low = 2.4, creep_speed_high = 3.6;
    Easing creep_easing = Easing::in_cubic;
    int cooling_colours = 11;
    double cooling_seconds_per_colour = 0.2;
};

class Blackhole final : public Effect {
public:
    explicit Blackhole(const EffectInput& input) : Effect(input) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
    }

private:
    void start() override {
        const Rect& canvas = layout.canvas();
        const Rect& text = layout.text();
        _centre = to_point(canvas.centre());
        const double art_side = std::max<double>(text.width(), ROW_WEIGHT * text.height());
        const double fits = std::min(std::round(_config.ring_of_columns * canvas.width()),
                                     std::round(_config.ring_of_rows * canvas.height()));
        const double radius =
            std::max(std::min(std::round(_config.ring_of_art * art_side), fits), _config.smallest_ring);
        _pulse_radius = std::max(_config.smallest_pulse, _config.pulse_of_ring * radius);
        build_twinkles();

        // The art glyphs that become stars, and the field's own stars.
        auto glyphs = art_characters();
        random.shuffle(glyphs);
        const double cells = static_cast<double>(canvas.width()) * canvas.height();
        const auto most = static_cast<std::size_t>(_config.most_star_share * cells);
        const auto least = static_cast<std::size_t>(_config.least_star_share * cells);
        const std::size_t from_art = std::min(glyphs.size(), std::max<std::size_t>(most, 1));
        std::vector<Character*> stars(glyphs.begin(), glyphs.begin() + static_cast<std::ptrdiff_t>(from_art));
        double longest = 0.0;
        for (Character* glyph : stars) {
            const double seconds = random.real(_config.scatter_seconds_low, _config.scatter_seconds_high);
            longest = std::max(longest, seconds);
            const Cell target = random_cell(canvas, random);
            const double distance = std::max(1.0, screen_distance(glyph->cell, target));
            stage.activate_path(*glyph, Path::to(target, distance / seconds, {.easing = _config.scatter_easing}));
            stage.activate_scene(*glyph, random.pick(_twinkles));
        }
        for (std::size_t i = from_art; i < glyphs.size(); ++i) vanish(*glyphs[i]);
        for (std::size_t i = stars.size(); i < least; ++i) {
            Character& star = stage.add(random.pick(_config.stars), random_cell(canvas, random));
            _appearing.add(ticks_or_none(random.real(0.0, _config.appear_most_delay_seconds)), star);
            stars.push_back(&star);
        }
        random.shuffle(stars);

        const auto slots = ring_slots(canvas.centre(), radius, _config.ring_spacing);
        const auto ring_count = std::min(stars.size(), slots.size());
        _ring.assign(stars.begin(), stars.begin() + static_cast<std::ptrdiff_t>(ring_count));
        _falling.assign(stars.begin() + static_cast<std::ptrdiff_t>(ring_count), stars.end());
        for (std::size_t i = 0; i < ring_count; ++i) _slots.push_back(to_point(slots[i * slots.size() / ring_count]));
        _forming_from = ticks(longest);
        _consume_from = _forming_from + ticks(_config.consume_after_seconds);
        const double reach = screen_distance(_centre, to_point({canvas.left, canvas.top}));
        _consume_scale = std::max(1.0, reach / (_config.consume_speed_low * _config.consume_longest_seconds));
    }

    // Cells of the ring's outline, each the first at least `spacing` on from
    // the one before, so the gaps are even wherever the outline runs.
    static std::vector<Cell> ring_slots(Cell centre, double radius, double spacing) {
        const auto outline = circle_outline(centre, radius);
        std::vector<Cell> slots;
        for (const Cell cell : outline) {
            if (slots.empty() || screen_distance(slots.back(), cell) >= spacing) slots.push_back(cell);
        }
        while (slots.size() > 3 && screen_distance(slots.back(), slots.front()) < spacing) slots.pop_back();
        return slots;
    }

    void build_twinkles() {
        const auto greys = _config.starfield.spectrum();
        const int last = static_cast<int>(greys.size()) - 1;
        for (char32_t symbol : _config.stars) {
            for (int variant = 0; variant < 3; ++variant) {
                auto scene = std::make_shared<Scene>();
                int grey = random.integer(0, last);
                for (int f = 0; f < _config.twinkle_frames; ++f) {
                    scene->add(symbol, greys[static_cast<std::size_t>(grey)],
                               random.real(_config.twinkle_seconds_low, _config.twinkle_seconds_high));
                    grey = std::clamp(grey + random.integer(-1, 1), 0, last);
                }
                scene->loop = true;
                _twinkles.push_back(std::move(scene));
            }
        }
    }

    // An art glyph that is no star fades out where it stands.
    void vanish(Character& glyph) {
        const int delay = random.integer(0, _config.vanish_delays - 1);
        const auto& scene = _vanishing.get(SceneCache::key(glyph.final_colour, delay), [&](Scene& s) {
            const double seconds = _config.vanish_most_delay_seconds * delay / std::max(1, _config.vanish_delays - 1);
            if (seconds > 0.0) s.add(OWN_SYMBOL, glyph.final_colour, seconds);
            s.add_colours(fade(glyph.final_colour, BLACK, _config.vanish_colours), _config.vanish_seconds_per_colour);
        });
        stage.activate_scene(glyph, scene, {SetVisible{false}});
    }

    void update() override {
        const int now = tick_count();
        for (Character* star : _appearing.due(now)) {
            if (star->visible) continue;  // already called into the ring
            star->visible = true;
            stage.activate_scene(*star, random.pick(_twinkles));
        }
        const double spread = fractional_ticks(_config.forming_spread_seconds) / std::max<double>(1.0, _ring.size());
        while (_released < _ring.size() && _forming_from + static_cast<int>(_released * spread) <= now) {
            form(_released++);
        }
        if (_turning == _ring.size() && !_collapsing && !_ring.empty()) {
            const int step = std::max(1, ticks(_config.ring_spacing / _config.ring_speed));
            const auto shift = static_cast<std::size_t>((now - _turning_from) / step);
            for (std::size_t i = 0; i < _ring.size(); ++i) _ring[i]->cell = to_cell(_slots[(i + shift) % _slots.size()]);
        }
        if (!_consuming && now >= _consume_from) start_consuming();
        const auto still_falling = static_cast<std::size_t>(_config.collapse_while_falling * _falling.size());
        if (_consuming && !_collapsing && _consumed + still_falling >= _falling.size() && _turning == _ring.size()) {
            start_collapse();
        }
    }

    // Flies to its slot, arriving with the whole ring, and turns with it.
    void form(std::size_t index) {
        Character& glyph = *_ring[index];
        stage.deactivate_scene(glyph);
        glyph.visible = true;
        glyph.look = {_config.ring_symbol,
                      _config.ring_shades.at(static_cast<double>(index) / static_cast<double>(_ring.size()))};
        const int arrival = _forming_from + ticks(_config.forming_seconds);
        const Cell slot = to_cell(_slots[index]);
        const double seconds = std::max(1.0 / TICK_RATE, (arrival - tick_count()) / TICK_RATE);
        stage.activate_path(glyph, Path::to(slot, speed_to_cover(glyph.cell, slot, seconds),
                                            {.easing = _config.forming_easing, .layer = 1}),
                            {Callback{[this](Character& c) { turn(c); }}});
    }

    void turn(Character& glyph) {
        glyph.layer = 1;
        if (++_turning == _ring.size()) _turning_from = tick_count();
    }

    void start_consuming() {
        _consuming = true;
        for (Character* star : _falling) {
            const Appearance look = star->look;
            const auto& fading = _fading.get(SceneCache::key(look.colour, static_cast<int>(look.symbol)), [&](Scene& s) {
                const auto colours = fade(look.colour, BLACK, _config.consume_colours);
                const double last = static_cast<double>(colours.size() - 1);
                for (int f = 0; f < _config.consume_frames; ++f) {
                    const double along = static_cast<double>(f) / (_config.consume_frames - 1);
                    s.add(look.symbol, colours[static_cast<std::size_t>(std::lround(last * along * along))], 0.0);
                }
                s.sync = SceneSync::distance;
            });
            const double speed = random.real(_config.consume_speed_low, _config.consume_speed_high) * _consume_scale;
            stage.activate_scene(*star, fading);
            stage.activate_path(*star, Path::to(to_cell(_centre), speed, {.easing = _config.consume_easing, .layer = 2}),
                                {SetVisible{false}, Callback{[this](Character&) { ++_consumed; }}});
        }
    }

    void start_collapse() {
        _collapsing = true;
        if (_ring.empty()) {
            explode();
            return;
        }
        const Cell centre = to_cell(_centre);
        for (Character* glyph : _ring) {
            const Point out = extrapolate(_centre, to_point(glyph->cell), _config.swell);
            const auto swell = std::make_shared<const Path>(
                std::vector<Waypoint>{{out}}, std::max(1e-3, _config.swell / _config.swell_seconds),
                PathOptions{.easing = _config.swell_easing, .layer = 1});
            const double reach = screen_distance(out, _centre);
            const auto collapse = Path::to(centre, std::max(1e-3, reach / _config.collapse_seconds),
                                           {.easing = _config.collapse_easing, .layer = 1});
            stage.activate_path(*glyph, swell,
                                {ActivatePath{collapse, {SetVisible{false}, Callback{[this](Character&) { collapsed(); }}}}});
        }
    }

    void collapsed() {
        if (++_collapsed == _ring.size()) pulse();
    }

    // The singularity ripples out from the centre; the banner bursts out of
    // it as the centre's pulse ends.
    void pulse() {
        const Cell centre = to_cell(_centre);
        for (const Cell cell : cells_in_circle(centre, _pulse_radius)) {
            Character& blot = stage.add(U' ', cell);
            auto scene = std::make_shared<Scene>();
            const double delay = _config.pulse_ripple_seconds * screen_distance(centre, cell) / _pulse_radius;
            if (delay > 0.0) scene->add(U' ', BLACK, delay);
            for (char32_t symbol : _config.singularity) {
                scene->add(symbol, random.pick(_config.star_colours), _config.pulse_seconds_per_symbol);
            }
            blot.visible = true;
            blot.layer = _config.pulse_layer;
            Completion then{SetVisible{false}};
            if (cell == centre) then.push_back(Callback{[this](Character&) { explode(); }});
            stage.activate_scene(blot, std::move(scene), std::move(then));
        }
    }

    void explode() {
        _exploded = true;
        const int colours = static_cast<int>(_config.star_colours.size());
        for (std::size_t i = 0; i < stage.art_count(); ++i) {
            Character& glyph = stage.art(i);
            stage.deactivate_scene(glyph);
            stage.deactivate_path(glyph);
            glyph.cell = to_cell(_centre);
            glyph.visible = true;
            const int heat = random.integer(0, colours - 1);
            glyph.look = {glyph.symbol, _config.star_colours[static_cast<std::size_t>(heat)]};
            const Point near_home = point_on_circle(to_point(glyph.home), _config.explosion_radius,
                                                    random.real(0.0, 2.0 * std::numbers::pi));
            const double speed = speed_within(screen_distance(_centre, near_home),
                                              random.real(_config.explosion_speed_low, _config.explosion_speed_high),
                                              _config.explosion_longest_seconds);
            stage.activate_path(glyph, std::make_shared<const Path>(
                                           std::vector<Waypoint>{{near_home}}, speed,
                                           PathOptions{.easing = _config.explosion_easing, .layer = 1}),
                                {Callback{[this, heat](Character& c) { creep(c, heat); }}});
        }
    }

    void creep(Character& glyph, int heat) {
        stage.activate_path(glyph, Path::to(glyph.home, random.real(_config.creep_speed_low, _config.creep_speed_high),
                                            {.easing = _config.creep_easing}),
                            {SetLayer{0}});
        const auto& cooling = _cooling.get(SceneCache::key(glyph.final_colour, heat), [&](Scene& s) {
            s.add_colours(fade(_config.star_colours[static_cast<std::size_t>(heat)], glyph.final_colour,
                               _config.cooling_colours),
                          _config.cooling_seconds_per_colour);
        });
        stage.activate_scene(glyph, cooling);
    }

    [[nodiscard]] bool pending() const override { return !_exploded; }

    void finish_now() override {
        _exploded = true;
        Effect::finish_now();
    }

    BlackholeConfig _config;
    Point _centre;
    std::vector<Character*> _ring;
    std::vector<Character*> _falling;
    std::vector<Point> _slots;
    std::vector<std::shared_ptr<const Scene>> _twinkles;
    // Shared by the glyphs of one colour (and delay, symbol or heat).
    SceneCache _vanishing, _fading, _cooling;
    Timetable _appearing;
    int _forming_from = 0;
    int _consume_from = 0;
    double _consume_scale = 1.0;
    double _pulse_radius = 0.0;
    std::size_t _released = 0;
    std::size_t _turning = 0;
    int _turning_from = 0;
    std::size_t _consumed = 0;
    std::size_t _collapsed = 0;
    bool _consuming = false;
    bool _collapsing = false;
    bool _exploded = false;
};

}  // namespace

std::unique_ptr<FrameSource> make_blackhole(const EffectInput& input) { return std::make_unique<Blackhole>(input); }

}  // namespace textfx
