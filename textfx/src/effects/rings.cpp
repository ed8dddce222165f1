// Rings: the banner breaks up into small jittering clouds, which snap into
// concentric rings around the canvas centre, tinted per ring and spinning at
// different speeds in alternating directions. Clouds and rings alternate a
// few times before everything flies back into the banner.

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

struct RingsConfig {
    std::vector<Colour> ring_colours = {"ab48ff"_hex, "e7b2b2"_hex, "fffebd"_hex};
    Gradient final_gradient{{"ab48ff"_hex, "e7b2b2"_hex, "fffebd"_hex}, 12};
    Direction final_direction = Direction::vertical;
    // A short look at the banner before it breaks up: the previous effect has
    // just held it still for two seconds.
    double banner_seconds = 0.25;
    // The gap between rings is 0.1 of the canvas's smaller side measured on
    // screen (rows count twice), so rings are as far apart on 1080p and 4K.
    double ring_gap = 0.1;
    // A ring of radius r has room for 7 r glyphs, but only this share of it is
    // filled (divided by the canvas's reach, so the dots are as far apart on
    // screen at 4K): a banner then reaches out over much of the canvas in
    // dotted rings instead of packing a few solid ones around the centre.
    int points_per_radius = 7;
    double ring_fill = 0.35;
    double least_inside = 0.25;
    double spin_speed_low = 15.0, spin_speed_high = 60.0;
    double spin_seconds = 3.33, disperse_seconds = 3.33;
    int cycles = 3;
    // Clouds wander in a box of 0.3 gap each way (0.15 gap in rows), not a
    // whole gap, so neighbouring rings' clouds stay apart on large canvases.
    double cloud_of_gap = 0.3;
    double disperse_speed = 18.0;
    Easing disperse_easing = Easing::out_cubic;
    int cloud_points = 5;
    double cloud_speed = 8.4;
    // Back to the ring at 18 cells a second (not 6), so the clouds snap into
    // rings well within the spin.
    double regroup_speed = 18.0;
    int disperse_colours = 9;
    double disperse_seconds_per_colour = 1.0 / 6.0;
    int spin_colours = 9;
    double spin_seconds_per_colour = 0.05;
    double extras_speed = 48.0;
    Easing extras_easing = Easing::out_sine;
    double home_speed = 48.0;
    Easing home_easing = Easing::out_quad;
    int home_colours = 9;
};

struct Ring {
    double radius = 0.0;
    std::vector<Point> points;
    Colour colour;
    int direction = 1;
    double speed = 1.0;
    // The looping way round the ring from each point, made when first needed.
    std::vector<std::shared_ptr<const Path>> from_point;
};

class Rings final : public Effect {
public:
    explicit Rings(const EffectInput& input) : Effect(input) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
    }

private:
    enum class Phase { banner, dispersing, spinning, done };

    struct Seat {
        int ring = -1;  // -1: no room, the glyph waits off the canvas
        std::size_t point = 0;
    };

    void start() override {
        const Rect& canvas = layout.canvas();
        _centre = to_point(canvas.centre());
        _gap = std::max(1.0, std::round(_config.ring_gap * std::min<double>(canvas.width(), ROW_WEIGHT * canvas.height())));
        auto glyphs = art_characters();
        random.shuffle(glyphs);
        _seats.assign(stage.art_count(), {});
        const double fill = _config.ring_fill / reach_factor(canvas);
        std::size_t next = 0;
        for (double radius = 1.0; next < glyphs.size() && radius < 4.0 * (canvas.width() + canvas.height()); radius += _gap) {
            const int capacity = std::max(1, static_cast<int>(std::lround(fill * _config.points_per_radius * radius)));
            auto points = circle_points(_centre, radius, capacity);
            const auto inside = std::count_if(points.begin(), points.end(),
                                              [&](Point p) { return canvas.contains(to_cell(p)); });
            if (static_cast<double>(inside) < _config.least_inside * capacity) break;
            const auto seated = std::min<std::size_t>(points.size(), glyphs.size() - next);
            const int index = static_cast<int>(_rings.size());
            Ring& ring = _rings.emplace_back();
            ring.radius = radius;
            ring.points = std::move(points);
            ring.colour = _config.ring_colours[static_cast<std::size_t>(index) % _config.ring_colours.size()];
            ring.direction = index % 2 == 0 ? 1 : -1;
            ring.speed = random.real(_config.spin_speed_low, _config.spin_speed_high);
            ring.from_point.resize(ring.points.size());
            // A ring that is only partly filled spreads its glyphs evenly round it.
            for (std::size_t i = 0; i < seated; ++i) {
                _seats[static_cast<std::size_t>(glyphs[next + i]->id)] = {index, i * ring.points.size() / seated};
            }
            next += seated;
        }
        for (; next < glyphs.size(); ++next) _extras.push_back(glyphs[next]);
        _phase_end = ticks(_config.banner_seconds);
    }

    void update() override {
        if (_phase == Phase::done || tick_count() < _phase_end) return;
        if (_phase == Phase::banner) {
            send_extras_away();
            disperse(false);
        } else if (_phase == Phase::dispersing) {
            spin();
        } else if (++_cycle < _config.cycles) {
            reseat();
            disperse(true);
        } else {
            go_home();
        }
    }

    void send_extras_away() {
        for (Character* glyph : _extras) {
            const auto away = Path::to(random_cell_outside(layout.canvas(), random), _config.extras_speed,
                                       {.easing = _config.extras_easing, .layer = 1});
            stage.activate_path(*glyph, away, {SetVisible{false}});
        }
    }

    void disperse(bool from_rings) {
        _phase = Phase::dispersing;
        _phase_end = tick_count() + ticks(_config.disperse_seconds);
        const double half_width = std::max(1.0, _config.cloud_of_gap * _gap);
        const double half_height = std::max(1.0, half_width / ROW_WEIGHT);
        for (std::size_t i = 0; i < stage.art_count(); ++i) {
            const Seat& seat = _seats[i];
            if (seat.ring < 0) continue;
            Character& glyph = stage.art(i);
            const Ring& ring = _rings[static_cast<std::size_t>(seat.ring)];
            const Point at = ring.points[seat.point];
            auto somewhere = [&] {
                return Waypoint{{at.x + random.real(-half_width, half_width), at.y + random.real(-half_height, half_height)}};
            };
            std::vector<Waypoint> cloud;
            for (int p = 0; p < _config.cloud_points; ++p) cloud.push_back(somewhere());
            auto wander = std::make_shared<const Path>(std::move(cloud), _config.cloud_speed, PathOptions{.layer = 1, .loop = true});
            auto out = std::make_shared<const Path>(std::vector<Waypoint>{somewhere()}, _config.disperse_speed,
                                                    PathOptions{.easing = _config.disperse_easing, .layer = 1});
            stage.activate_path(glyph, std::move(out), {ActivatePath{std::move(wander)}});
            if (from_rings) {
                auto colour = std::make_shared<Scene>();
                colour->add_colours(fade(ring.colour, glyph.final_colour, _config.disperse_colours),
                                    _config.disperse_seconds_per_colour);
                stage.activate_scene(glyph, std::move(colour));
            }
        }
    }

    void spin() {
        _phase = Phase::spinning;
        _phase_end = tick_count() + ticks(_config.spin_seconds);
        for (std::size_t i = 0; i < stage.art_count(); ++i) {
            const Seat& seat = _seats[i];
            if (seat.ring < 0) continue;
            Character& glyph = stage.art(i);
            Ring& ring = _rings[static_cast<std::size_t>(seat.ring)];
            auto regroup = std::make_shared<const Path>(std::vector<Waypoint>{{ring.points[seat.point]}},
                                                        _config.regroup_speed, PathOptions{.layer = 1});
            stage.activate_path(glyph, std::move(regroup), {ActivatePath{round_from(ring, seat.point)}});
            auto colour = std::make_shared<Scene>();
            colour->add_colours(fade(glyph.look.colour, ring.colour, _config.spin_colours), _config.spin_seconds_per_colour);
            stage.activate_scene(glyph, std::move(colour));
        }
    }

    std::shared_ptr<const Path> round_from(Ring& ring, std::size_t point) {
        auto& path = ring.from_point[point];
        if (!path) {
            const std::size_t count = ring.points.size();
            std::vector<Waypoint> round;
            round.reserve(count);
            for (std::size_t step = 1; step <= count; ++step) {
                const std::size_t at = ring.direction > 0 ? (point + step) % count : (point + count * step - step) % count;
                round.push_back({ring.points[at]});
            }
            path = std::make_shared<const Path>(std::move(round), ring.speed, PathOptions{.layer = 1, .loop = true});
        }
        return path;
    }

    // The ring point nearest to where each spinning glyph is now. Glyphs of a
    // ring travel alike, so they keep their spacing.
    void reseat() {
        for (std::size_t i = 0; i < stage.art_count(); ++i) {
            Seat& seat = _seats[i];
            if (seat.ring < 0) continue;
            const Ring& ring = _rings[static_cast<std::size_t>(seat.ring)];
            const double step = 2.0 * std::numbers::pi / static_cast<double>(ring.points.size());
            const double angle = screen_angle(_centre, stage.art(i).motion.active() ? stage.art(i).motion.position()
                                                                                    : to_point(stage.art(i).cell));
            const auto count = static_cast<long>(ring.points.size());
            seat.point = static_cast<std::size_t>(((std::lround(angle / step) % count) + count) % count);
        }
    }

    void go_home() {
        _phase = Phase::done;
        for (std::size_t i = 0; i < stage.art_count(); ++i) {
            Character& glyph = stage.art(i);
            glyph.visible = true;
            stage.activate_path(glyph, Path::to(glyph.home, _config.home_speed, {.easing = _config.home_easing, .layer = 1}),
                                {SetLayer{0}});
            auto colour = std::make_shared<Scene>();
            colour->add_colours(fade(glyph.look.colour, glyph.final_colour, _config.home_colours), 0.1);
            colour->sync = SceneSync::distance;
            stage.activate_scene(glyph, std::move(colour));
        }
    }

    [[nodiscard]] bool pending() const override { return _phase != Phase::done; }

    void finish_now() override {
        _phase = Phase::done;
        Effect::finish_now();
    }

    RingsConfig _config;
    Phase _phase = Phase::banner;
    int _phase_end = 0;
    int _cycle = 0;
    Point _centre;
    double _gap = 1.0;
    std::vector<Ring> _rings;
    std::vector<Seat> _seats;  // by art index
    std::vector<Character*> _extras;
};

}  // namespace

std::unique_ptr<FrameSource> make_rings(const EffectInput& input) { return std::make_unique<Rings>(input); }

}  // namespace textfx
