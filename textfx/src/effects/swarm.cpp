// Swarm: the banner fades away, and its glyphs come back as swarms of
// insects from off-screen, one swarm after another. A swarm buzzes in blue
// from area to area around the canvas, flashing yellow as it darts and
// milling about in each spot, then dives into its cells and settles into a
// green-yellow gradient.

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

struct SwarmConfig {
    Colour base = "31a0d4"_hex;
    Colour flash = "f2ea79"_hex;
    Gradient final_gradient{{"31b900"_hex, "f0ff65"_hex}, 12};
    Direction final_direction = Direction::horizontal;
    // A tenth of the glyphs per swarm: ten swarms, several in the air at once.
    double swarm_size = 0.1;
    double coordination = 0.8;
    // Each swarm visits 1 to 3 areas before diving home; the first visits
    // one, so glyphs land within the first seconds, and the later a swarm
    // sets out the fewer it visits, so the last swarms come home together.
    int areas_low = 1, areas_high = 3;
    // Areas follow each other at half the canvas's smaller side measured on
    // screen (rows count twice), so swarms roam the whole canvas; each is a
    // disc of a sixth of the 1080p canvas's, so a swarm is as dense on a
    // larger screen.
    double area_step_of_side = 0.5;
    double area_radius_of_side = 1.0 / 6.0;
    // Speeds are in cells per second on the 1080p canvas and grow with the
    // canvas's reach.
    double fly_speed = 48.0;
    Easing fly_easing = Easing::out_sine;
    int wander_points = 1;
    // Milling about within the disc, whose size does not grow with the
    // canvas, at 22 cells a second keeps each stop under a second.
    double wander_speed = 22.0;
    Easing wander_easing = Easing::in_out_sine;
    double land_speed = 52.0;
    Easing land_easing = Easing::in_out_quad;
    int flash_colours = 8, flash_frames = 10;
    int settle_colours = 11;
    double settle_seconds_per_colour = 0.05;
    // The first swarm sets out as the banner starts to fade and the rest
    // follow over this time, overlapping, so several are in the air at once.
    // The set-out times bunch up at the start (swarm n of 0..N sets out at
    // (n / N) ^ power of the time), so several fly in the first second.
    double swarms_set_out_seconds = 4.0;
    double set_out_power = 1.5;
    double exit_most_delay_seconds = 0.4;
};

class Swarm final : public Effect {
public:
    explicit Swarm(const EffectInput& input) : Effect(input) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
    }

private:
    struct Flock {
        std::vector<Character*> members;
        std::vector<Point> areas;  // centres
        int leading = -1;          // the furthest area any member went to
    };

    struct Bug {
        std::size_t flock = 0;
        int area = -1;  // areas.size(): diving home
        bool wandering = false;
    };

    void start() override {
        const Rect& canvas = layout.canvas();
        const double reach = reach_factor(canvas);
        _fly_speed = _config.fly_speed * reach;
        _wander_speed = _config.wander_speed;
        _land_speed = _config.land_speed * reach;
        const double side = std::min<double>(canvas.width(), ROW_WEIGHT * canvas.height());
        _area_radius = std::max(1.0, _config.area_radius_of_side * side / reach);
        const double step = std::max(1.0, _config.area_step_of_side * side);

        // Bottom-right of the text first.
        auto glyphs = art_characters();
        std::reverse(glyphs.begin(), glyphs.end());
        const auto size = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(_config.swarm_size * glyphs.size())));
        _bugs.assign(stage.art_count(), {});
        for (std::size_t at = 0; at < glyphs.size(); at += size) {
            // A small last swarm joins the one before.
            if (!_flocks.empty() && glyphs.size() - at < size / 2) {
                for (std::size_t i = at; i < glyphs.size(); ++i) add_member(_flocks.back(), *glyphs[i]);
                break;
            }
            Flock& flock = _flocks.emplace_back();
            for (std::size_t i = at; i < std::min(glyphs.size(), at + size); ++i) add_member(flock, *glyphs[i]);
            Point previous = to_point(random_cell_outside(canvas, random));
            flock.areas.push_back(previous);  // the spawn point, dropped below
            const auto later = static_cast<int>((glyphs.size() - std::min(glyphs.size(), at + size)) / size);
            const int most = std::clamp(_config.areas_low + later / 3, _config.areas_low, _config.areas_high);
            const int areas = _flocks.size() == 1 ? _config.areas_low : random.integer(_config.areas_low, most);
            for (int a = 0; a < areas; ++a) {
                previous = next_area(previous, step);
                flock.areas.push_back(previous);
            }
        }
        fade_out_art({.to = BLACK, .most_delay_seconds = _config.exit_most_delay_seconds});
        build_scenes();
    }

    void add_member(Flock& flock, Character& glyph) {
        _bugs[static_cast<std::size_t>(glyph.id)].flock = _flocks.size() - 1;
        flock.members.push_back(&glyph);
    }

    // A point `step` away on screen in a random direction that stays on the
    // canvas (or the nearest canvas point after a few tries).
    Point next_area(Point from, double step) {
        const Rect& canvas = layout.canvas();
        Point candidate = from;
        for (int attempt = 0; attempt < 8; ++attempt) {
            candidate = point_on_circle(from, step, random.real(0.0, 2.0 * std::numbers::pi));
            if (canvas.contains(to_cell(candidate))) return candidate;
        }
        return clamp_into(canvas, candidate);
    }

    void build_scenes() {
        const auto to_flash = fade(_config.base, _config.flash, _config.flash_colours);
        const auto to_base = fade(_config.flash, _config.base, _config.flash_colours);
        _darting = std::make_shared<Scene>();
        _darting->add_colours(to_flash, 0.1);
        for (int i = 0; i < _config.flash_frames; ++i) _darting->add(OWN_SYMBOL, _config.flash, 0.1);
        _darting->add_colours(to_base, 0.1);
        _darting->sync = SceneSync::distance;
        _diving = std::make_shared<Scene>();
        _diving->add_colours(to_flash, 0.1);
        for (int i = 0; i < _config.flash_frames; ++i) _diving->add(OWN_SYMBOL, _config.flash, 0.1);
        _diving->sync = SceneSync::distance;
    }

    void update() override {
        while (_next_flock < _flocks.size() && tick_count() >= set_out_tick(_next_flock)) launch(_flocks[_next_flock++]);
    }

    [[nodiscard]] int set_out_tick(std::size_t flock) const {
        const double share = static_cast<double>(flock) / static_cast<double>(std::max<std::size_t>(1, _flocks.size() - 1));
        return ticks(_config.swarms_set_out_seconds * std::pow(share, _config.set_out_power));
    }

    void launch(Flock& flock) {
        const Cell spawn = to_cell(flock.areas.front());
        for (Character* glyph : flock.members) {
            stage.deactivate_scene(*glyph);  // the exit may still be running
            glyph->cell = spawn;
            glyph->visible = true;
            glyph->look = {glyph->symbol, _config.base};
            go_to_area(*glyph, 1);
        }
        flock.leading = 1;
    }

    Cell spot_in(Point area) {
        return to_cell(clamp_into(layout.canvas(), random_point_in_circle(area, _area_radius, random)));
    }

    void go_to_area(Character& glyph, int area) {
        Bug& bug = _bugs[static_cast<std::size_t>(glyph.id)];
        Flock& flock = _flocks[bug.flock];
        bug.area = area;
        bug.wandering = false;
        if (area >= static_cast<int>(flock.areas.size())) {
            stage.activate_path(glyph, Path::to(glyph.home, _land_speed, {.easing = _config.land_easing, .layer = 1}),
                                arrival());
            stage.activate_scene(glyph, _diving);
            return;
        }
        stage.activate_path(glyph, Path::to(spot_in(flock.areas[static_cast<std::size_t>(area)]), _fly_speed,
                                            {.easing = _config.fly_easing, .layer = 1}),
                            arrival());
        stage.activate_scene(glyph, _darting);
    }

    // Every flight of a bug ends in arrived().
    Completion arrival() {
        return {Callback{[this](Character& c) { arrived(c); }}};
    }

    void arrived(Character& glyph) {
        Bug& bug = _bugs[static_cast<std::size_t>(glyph.id)];
        Flock& flock = _flocks[bug.flock];
        if (bug.area >= static_cast<int>(flock.areas.size())) {
            glyph.layer = 0;
            auto settle = std::make_shared<Scene>();
            settle->add_colours(fade(_config.flash, glyph.final_colour, _config.settle_colours),
                                _config.settle_seconds_per_colour);
            stage.activate_scene(glyph, std::move(settle));
            return;
        }
        if (!bug.wandering) {
            bug.wandering = true;
            std::vector<Waypoint> wander;
            const Point area = flock.areas[static_cast<std::size_t>(bug.area)];
            for (int i = 0; i < _config.wander_points; ++i) wander.push_back({to_point(spot_in(area))});
            stage.activate_path(glyph,
                                std::make_shared<const Path>(std::move(wander), _wander_speed,
                                                             PathOptions{.easing = _config.wander_easing, .layer = 1}),
                                arrival());
            return;
        }
        // A straggler catches up with the swarm's furthest area.
        const int next = std::max(bug.area + 1, flock.leading);
        if (next > flock.leading) {
            // The first to move on: most of the swarm follows at once, and
            // all of it dives home together.
            flock.leading = next;
            const bool diving = next >= static_cast<int>(flock.areas.size());
            for (Character* other : flock.members) {
                if (other != &glyph && _bugs[static_cast<std::size_t>(other->id)].area < next &&
                    (diving || random.chance(_config.coordination))) {
                    go_to_area(*other, next);
                }
            }
        }
        go_to_area(glyph, next);
    }

    [[nodiscard]] bool pending() const override { return _next_flock < _flocks.size(); }

    void finish_now() override {
        _next_flock = _flocks.size();
        Effect::finish_now();
    }

    SwarmConfig _config;
    double _fly_speed = 1.0, _wander_speed = 1.0, _land_speed = 1.0;
    double _area_radius = 1.0;
    std::vector<Flock> _flocks;
    std::size_t _next_flock = 0;
    std::vector<Bug> _bugs;         // by art index
    std::shared_ptr<Scene> _darting;
    std::shared_ptr<Scene> _diving;
};

}  // namespace

std::unique_ptr<FrameSource> make_swarm(const EffectInput& input) { return std::make_unique<Swarm>(input); }

}  // namespace textfx
