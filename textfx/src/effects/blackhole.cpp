// Blackhole: the banner scatters into a twinkling grey starfield. Some stars
// gather into a white ring in the middle that starts to turn, while every
// other star falls into the centre, dimming to nothing. The ring swells,
// collapses to a pulsing point, and everything explodes outward in hot
// colours, drifting back into the banner as it cools.

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "effects/effects.hpp"
#include "engine/placement.hpp"
#include "engine/time.hpp"

namespace textfx {

namespace {

struct BlackholeConfig {
    std::vector<char32_t> stars = {U'*', U'\'', U'`', U'¤', U'•', U'°', U'·'};
    char32_t ring_symbol = U'*';
    std::vector<char32_t> singularity = {U'◦', U'◎', U'◉', U'●', U'◉', U'◎', U'◦'};
    Gradient starfield{{"4a4a4d"_hex, WHITE}, 6};
    Colour blackhole = WHITE;
    std::vector<Colour> star_colours = {"ffcc0d"_hex, "ff7326"_hex, "ff194d"_hex,
                                        "bf2669"_hex, "702a8c"_hex, "049dbf"_hex};
    Gradient final_gradient{{"8A008A"_hex, "00D1FF"_hex, WHITE}, 9};
    Direction final_direction = Direction::diagonal;
    // The ring's on-screen radius: 0.3 of the columns or 0.4 of the rows (a
    // row is two columns on screen, so the ring spans 40 % of the height),
    // whichever is smaller, at least 3.
    double ring_of_columns = 0.3, ring_of_rows = 0.4;
    double smallest_ring = 3.0;
    int ring_glyphs_per_radius = 3;
    // The stars fly out from the banner rather than jump (0.6...1.2 s).
    double scatter_seconds_low = 0.6, scatter_seconds_high = 1.2;
    Easing scatter_easing = Easing::out_quart;
    double twinkle_seconds_low = 0.08, twinkle_seconds_high = 0.4;
    int twinkle_frames = 16;
    // One ring glyph after another: 1.67 s in all for small rings, one every
    // 0.1 s for large ones, but never more than 4 s in all.
    double forming_seconds = 1.67, forming_most_interval = 0.1, forming_longest_seconds = 4.0;
    double forming_speed = 42.0;
    Easing forming_easing = Easing::in_out_sine;
    double ring_speed = 27.0;
    // Stars fall in at 10.2...18 cells a second on the catalogue's small
    // canvases; here the speeds grow so that the farthest star takes at most
    // about 5 s on every canvas.
    double consume_speed_low = 10.2, consume_speed_high = 18.0;
    double consume_longest_seconds = 5.0;
    Easing consume_easing = Easing::in_expo;
    int consume_colours = 11;
    double swell = 3.0;
    double swell_speed = 12.0, collapse_speed = 18.0;
    Easing collapse_easing = Easing::in_expo;
    int singularity_repeats = 3;
    double singularity_seconds = 0.05;
    double explosion_radius = 3.0;
    double explosion_speed_low = 18.0, explosion_speed_high = 24.0;
    Easing explosion_easing = Easing::out_expo;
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
    enum class Phase { scattering, forming, consuming, collapsing, exploding };

    void start() override {
        const Rect& canvas = layout.canvas();
        _centre = to_point(canvas.centre());
        const double radius = std::max(
            std::min(std::round(_config.ring_of_columns * canvas.width()), std::round(_config.ring_of_rows * canvas.height())),
            _config.smallest_ring);
        auto glyphs = art_characters();
        random.shuffle(glyphs);
        const auto ring_count = std::min(glyphs.size(), static_cast<std::size_t>(_config.ring_glyphs_per_radius * radius));
        _ring.assign(glyphs.begin(), glyphs.begin() + static_cast<std::ptrdiff_t>(ring_count));
        _is_ring.assign(stage.art_count(), false);
        _step.assign(stage.art_count(), 0);
        for (Character* glyph : _ring) _is_ring[static_cast<std::size_t>(glyph->id)] = true;
        _stars.assign(glyphs.begin() + static_cast<std::ptrdiff_t>(ring_count), glyphs.end());
        _slots = circle_points(_centre, radius, static_cast<int>(ring_count));
        build_twinkles();

        double longest = 0.0;
        for (Character* glyph : glyphs) {
            const double seconds = random.real(_config.scatter_seconds_low, _config.scatter_seconds_high);
            longest = std::max(longest, seconds);
            const Cell target = random_cell(canvas, random);
            const double distance = std::max(1.0, screen_distance(glyph->cell, target));
            stage.activate_path(*glyph, Path::to(target, distance / seconds, {.easing = _config.scatter_easing}),
                                arrival());
            stage.activate_scene(*glyph, random.pick(_twinkles));
        }
        _forming_from = ticks(longest);
        const double interval = std::min(
            std::max(_config.forming_seconds / std::max<double>(1.0, ring_count), _config.forming_most_interval),
            _config.forming_longest_seconds / std::max<double>(1.0, ring_count));
        _forming_interval_ticks = fractional_ticks(interval);
        const double reach = screen_distance(_centre, to_point({canvas.left, canvas.top}));
        _consume_scale = std::max(1.0, reach / (_config.consume_speed_low * _config.consume_longest_seconds));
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

    void update() override {
        switch (_phase) {
        case Phase::scattering:
            if (tick_count() >= _forming_from) _phase = Phase::forming;
            break;
        case Phase::forming: {
            const int elapsed = tick_count() - _forming_from;
            while (_released < _ring.size() && _released * _forming_interval_ticks <= elapsed) {
                form(_released);
                ++_released;
            }
            if (_released == _ring.size() && _ring_arrived == _ring.size()) start_consuming();
            break;
        }
        case Phase::consuming:
            if (_consumed == _stars.size()) start_collapse();
            break;
        case Phase::collapsing:
        case Phase::exploding:
            break;
        }
    }

    void form(std::size_t index) {
        Character& glyph = *_ring[index];
        stage.deactivate_scene(glyph);
        glyph.look = {_config.ring_symbol, _config.blackhole};
        stage.activate_path(glyph, Path::to(to_cell(_slots[index]), _config.forming_speed,
                                            {.easing = _config.forming_easing, .layer = 1}), arrival());
    }

    void start_consuming() {
        _phase = Phase::consuming;
        const std::size_t count = _slots.size();
        for (std::size_t i = 0; i < count; ++i) {
            std::vector<Waypoint> around;
            around.reserve(count);
            for (std::size_t step = 1; step <= count; ++step) around.push_back({_slots[(i + step) % count]});
            stage.activate_path(*_ring[i], std::make_shared<const Path>(std::move(around), _config.ring_speed,
                                                                        PathOptions{.layer = 1, .loop = true}));
        }
        for (Character* star : _stars) {
            auto fading = std::make_shared<Scene>();
            for (Colour colour : fade(star->look.colour, BLACK, _config.consume_colours)) {
                fading->add(star->look.symbol, colour, 0.1);
            }
            fading->sync = SceneSync::distance;
            const double speed =
                random.real(_config.consume_speed_low, _config.consume_speed_high) * _consume_scale;
            stage.activate_scene(*star, std::move(fading));
            stage.activate_path(*star, Path::to(to_cell(_centre), speed, {.easing = _config.consume_easing, .layer = 2}),
                                arrival());
        }
    }

    void start_collapse() {
        _phase = Phase::collapsing;
        std::fill(_step.begin(), _step.end(), 0);
        if (_ring.empty()) {
            explode();
            return;
        }
        for (Character* glyph : _ring) {
            const Point out = extrapolate(_centre, to_point(glyph->cell), _config.swell);
            stage.activate_path(*glyph, std::make_shared<const Path>(std::vector<Waypoint>{{out}}, _config.swell_speed,
                                                                     PathOptions{.easing = _config.collapse_easing, .layer = 1}),
                                arrival());
        }
    }

    // Every path of a glyph ends in arrived() (a looping path never ends).
    Completion arrival() {
        return {Callback{[this](Character& c) { arrived(c); }}};
    }

    // Where a path ended; a glyph's step counts the paths it finished in the
    // current phase.
    void arrived(Character& glyph) {
        const auto index = static_cast<std::size_t>(glyph.id);
        const bool ring = _is_ring[index];
        switch (_phase) {
        case Phase::forming:
            if (ring) ++_ring_arrived;
            break;
        case Phase::consuming:
            if (!ring) {
                glyph.visible = false;
                ++_consumed;
            }
            break;
        case Phase::collapsing:
            if (_step[index]++ == 0) {
                stage.activate_path(glyph, Path::to(to_cell(_centre), _config.collapse_speed,
                                                    {.easing = _config.collapse_easing, .layer = 1}), arrival());
            } else if (&glyph == _ring.front()) {
                pulse(glyph);
            } else {
                glyph.visible = false;
            }
            break;
        case Phase::exploding:
            if (_step[index]++ == 0) {
                stage.activate_path(glyph, Path::to(glyph.home, random.real(_config.creep_speed_low, _config.creep_speed_high),
                                                    {.easing = _config.creep_easing}), arrival());
                auto cooling = std::make_shared<Scene>();
                cooling->add_colours(fade(glyph.look.colour, glyph.final_colour, _config.cooling_colours),
                                     _config.cooling_seconds_per_colour);
                stage.activate_scene(glyph, std::move(cooling));
            } else {
                glyph.layer = 0;
            }
            break;
        case Phase::scattering:
            break;
        }
    }

    void pulse(Character& glyph) {
        auto scene = std::make_shared<Scene>();
        for (int repeat = 0; repeat < _config.singularity_repeats; ++repeat) {
            for (char32_t symbol : _config.singularity) {
                scene->add(symbol, random.pick(_config.star_colours), _config.singularity_seconds);
            }
        }
        glyph.layer = 3;
        stage.activate_scene(glyph, std::move(scene), {Callback{[this](Character&) { explode(); }}});
    }

    void explode() {
        _phase = Phase::exploding;
        std::fill(_step.begin(), _step.end(), 0);
        for (std::size_t i = 0; i < stage.art_count(); ++i) {
            Character& glyph = stage.art(i);
            stage.deactivate_scene(glyph);
            glyph.cell = to_cell(_centre);
            glyph.visible = true;
            glyph.layer = 1;
            glyph.look = {glyph.symbol, random.pick(_config.star_colours)};
            const Point near_home = point_on_circle(to_point(glyph.home), _config.explosion_radius,
                                                    random.real(0.0, 2.0 * std::numbers::pi));
            stage.activate_path(glyph, std::make_shared<const Path>(
                                           std::vector<Waypoint>{{near_home}},
                                           random.real(_config.explosion_speed_low, _config.explosion_speed_high),
                                           PathOptions{.easing = _config.explosion_easing, .layer = 1}), arrival());
        }
        _exploded = true;
    }

    [[nodiscard]] bool pending() const override { return !_exploded; }

    void finish_now() override {
        _exploded = true;
        Effect::finish_now();
    }

    BlackholeConfig _config;
    Phase _phase = Phase::scattering;
    Point _centre;
    std::vector<Character*> _ring;
    std::vector<Character*> _stars;
    std::vector<Point> _slots;
    std::vector<std::shared_ptr<const Scene>> _twinkles;
    int _forming_from = 0;
    double _forming_interval_ticks = 1.0;
    double _consume_scale = 1.0;
    std::size_t _released = 0;
    std::size_t _ring_arrived = 0;
    std::size_t _consumed = 0;
    std::vector<bool> _is_ring;  // by art index
    std::vector<int> _step;      // by art index
    bool _exploded = false;
};

}  // namespace

std::unique_ptr<FrameSource> make_blackhole(const EffectInput& input) { return std::make_unique<Blackhole>(input); }

}  // namespace textfx
