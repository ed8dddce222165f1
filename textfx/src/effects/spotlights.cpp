// Spotlights: the banner sits almost in darkness while three soft-edged
// spotlights, sized from the banner, roam over it in curving sweeps,
// lighting whatever they pass. Then the lights converge on the banner's
// centre within a second, merge into one, and the pool of light grows until
// the whole banner is lit, and no further.

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "effects/effects.hpp"
#include "engine/time.hpp"

namespace textfx {

namespace {

struct SpotlightsConfig {
    int lights = 3;
    int targets_per_light = 11;
    // The lights aim at cells of the art (its bounds on the canvas), each
    // target at least this share of the art's on-screen extent from the last,
    // and bend their way there through a cell of the art's bounds grown by a
    // beam's radius: the banner is the subject, whatever the canvas.
    double least_step_share = 0.25;
    // Search speeds, cells a second.
    double slowest = 21.0, fastest = 45.0;
    Easing search_easing = Easing::in_out_quad;
    // The beam's radius is this share of the art's longer side on screen,
    // within the bounds below (a quarter of the default banner's width).
    double beam_share = 0.25;
    double least_radius = 4.0, most_radius = 40.0;
    // Full light inside the inner 70 % of the radius, fading across the rest.
    double falloff = 0.3;
    // Dark glyphs keep this share of each of their colour's channels, a
    // neutral dimming that keeps their hue.
    double darkness = 0.2;
    // Brightness steps between darkness and full light, so that the lit
    // colours form a small fixed set.
    int light_levels = 12;
    double search_seconds = 9.1667;
    // Every light reaches the banner's centre in this time.
    double converge_seconds = 1.0;
    Easing converge_easing = Easing::in_out_sine;
    // The merged light grows until its full light covers the last glyph, in
    // about this time, then the banner is lit and the light is gone.
    double growth_seconds = 1.0;
    Gradient final_gradient{{"ab48ff"_hex, "e7b2b2"_hex, "fffebd"_hex}, 12};
    Direction final_direction = Direction::vertical;
};

struct Light {
    Motion motion;
    std::vector<std::shared_ptr<const Path>> legs;
    std::size_t leg = 0;
};

class Spotlights final : public Effect {
public:
    explicit Spotlights(const EffectInput& input) : Effect(input) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
        std::map<std::uint32_t, std::size_t> table_of;
        for (Character* glyph : art_characters()) {
            auto [at, added] = table_of.try_emplace(glyph->final_colour.packed(), _levels.size());
            if (added) {
                _levels.push_back(fade(lerp(BLACK, glyph->final_colour, _config.darkness), glyph->final_colour,
                                       _config.light_levels));
            }
            _table.push_back(at->second);
            glyph->look.colour = _levels[at->second].front();
        }
    }

private:
    enum class Phase { searching, converging, growing, done };

    void start() override {
        const Rect canvas = layout.canvas();
        const Rect art = on_canvas(layout.text());
        if (art.empty() || stage.art_count() == 0) {
            _phase = Phase::done;
            return;
        }
        _search_until = ticks(_config.search_seconds);
        const double extent = std::max<double>(art.width(), ROW_WEIGHT * art.height());
        _radius = std::clamp(_config.beam_share * extent, _config.least_radius, _config.most_radius);
        const auto reach_columns = static_cast<int>(std::ceil(_radius));
        const auto reach_rows = static_cast<int>(std::ceil(_radius / ROW_WEIGHT));
        const Rect bends{art.left - reach_columns, art.top - reach_rows, art.right + reach_columns, art.bottom + reach_rows};
        const double least_step = _config.least_step_share * extent;
        for (int i = 0; i < _config.lights; ++i) {
            Light& light = _lights.emplace_back();
            const double speed = random.real(_config.slowest, _config.fastest);
            Cell at = random_cell(art, random);
            const Cell first = at;
            for (int t = 0; t < _config.targets_per_light; ++t) {
                Cell next = random_cell(art, random);
                // A few tries for a target far enough away; a small art may have none.
                for (int tries = 0; tries < 20 && screen_distance(at, next) < least_step; ++tries) {
                    next = random_cell(art, random);
                }
                const Point control = to_point(random_cell(bends, random));
                light.legs.push_back(std::make_shared<const Path>(std::vector<Waypoint>{{to_point(next), {control}}},
                                                                  speed, PathOptions{.easing = _config.search_easing}));
                at = next;
            }
            light.motion.start(light.legs.front(), to_point(first));
        }
    }

    void update() override {
        switch (_phase) {
        case Phase::searching:
            for (Light& light : _lights) {
                if (light.motion.tick().completed) {
                    light.leg = (light.leg + 1) % light.legs.size();
                    light.motion.start(light.legs[light.leg], light.motion.position());
                }
            }
            if (tick_count() >= _search_until) converge();
            break;
        case Phase::converging: {
            bool arrived = true;
            for (Light& light : _lights) {
                if (light.motion.active() && light.motion.tick().completed) light.motion.stop();
                arrived = arrived && !light.motion.active();
            }
            if (arrived) {
                _lights.resize(1);
                _phase = Phase::growing;
            }
            break;
        }
        case Phase::growing:
            _radius += _growth_per_tick;
            if (_radius * (1.0 - _config.falloff) >= _lit_radius) {
                for (Character* glyph : art_characters()) glyph->look.colour = glyph->final_colour;
                _phase = Phase::done;
                return;
            }
            break;
        case Phase::done: return;
        }
        light_up();
    }

    void converge() {
        _phase = Phase::converging;
        const Point centre = on_canvas(layout.text()).centre_point();
        for (Light& light : _lights) {
            const Point from = light.motion.position();
            const double speed = std::max(1e-3, screen_distance(from, centre) / _config.converge_seconds);
            light.motion.start(std::make_shared<const Path>(std::vector<Waypoint>{{centre}}, speed,
                                                            PathOptions{.easing = _config.converge_easing}),
                               from);
        }
        // The merged light is done when its full light reaches the farthest glyph.
        _lit_radius = 0.0;
        for (Character* glyph : art_characters()) {
            _lit_radius = std::max(_lit_radius, screen_distance(to_point(glyph->home), centre));
        }
        const double full = _lit_radius / (1.0 - _config.falloff);
        _growth_per_tick = std::max(per_tick(1.0), (full - _radius) / (_config.growth_seconds * TICK_RATE));
    }

    [[nodiscard]] Rect on_canvas(const Rect& rect) const {
        const Rect& canvas = layout.canvas();
        return {std::max(rect.left, canvas.left), std::max(rect.top, canvas.top), std::min(rect.right, canvas.right),
                std::min(rect.bottom, canvas.bottom)};
    }

    // Every glyph takes the brightest light that reaches it.
    void light_up() {
        const double inner = _radius * (1.0 - _config.falloff);
        const double fade_width = _radius - inner;
        const int top = _config.light_levels - 1;
        for (std::size_t i = 0; i < stage.art_count(); ++i) {
            Character& glyph = stage.art(i);
            double light = 0.0;
            for (const Light& spot : _lights) {
                const double distance = screen_distance(to_point(glyph.home), spot.motion.position());
                if (distance <= inner) {
                    light = 1.0;
                    break;
                }
                if (distance < _radius && fade_width > 0.0) light = std::max(light, 1.0 - (distance - inner) / fade_width);
            }
            const auto level = static_cast<std::size_t>(std::lround(light * top));
            glyph.look.colour = _levels[_table[i]][level];
        }
    }

    void finish_now() override {
        _phase = Phase::done;
        Effect::finish_now();
    }

    [[nodiscard]] bool pending() const override { return _phase != Phase::done; }

    SpotlightsConfig _config;
    std::vector<std::vector<Colour>> _levels;  // per distinct final colour, darkness to full light
    std::vector<std::size_t> _table;           // per art character, its row of _levels
    std::vector<Light> _lights;
    double _radius = 1.0;
    double _lit_radius = 0.0;
    double _growth_per_tick = 0.0;
    int _search_until = 0;
    Phase _phase = Phase::searching;
};

}  // namespace

std::unique_ptr<FrameSource> make_spotlights(const EffectInput& input) {
    return std::make_unique<Spotlights>(input);
}

}  // namespace textfx
