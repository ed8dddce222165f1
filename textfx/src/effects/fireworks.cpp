// Fireworks: the banner fades away; shells (flickering `o`) launch one after
// another from the bottom of the canvas to a point above the text and burst
// into a flower of glyphs that droop under gravity. The glyphs then fall
// along curves into their places, fading from the shell's colour into the
// gradient.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "effects/effects.hpp"
#include "engine/placement.hpp"
#include "engine/time.hpp"

namespace textfx {

namespace {

struct FireworksConfig {
    char32_t shell_symbol = U'o';
    std::vector<Colour> firework_colours = {"88F7E2"_hex, "44D492"_hex, "F5EB67"_hex, "FFA15C"_hex, "FA233E"_hex};
    Colour white = WHITE;
    Gradient final_gradient{{"8A008A"_hex, "00D1FF"_hex, WHITE}, 12};
    Direction final_direction = Direction::horizontal;
    // 0.08 of the glyphs per shell (not 0.05), so every burst is a full flower.
    double shell_share = 0.08;
    // The burst radius is 0.2 of the width but at most 15 cells; on canvases
    // larger than 1080p it, the droop and the speeds grow with the reach.
    double burst_of_width = 0.2, largest_burst = 15.0;
    // 21 cells a second, but fast enough that every climb takes at most
    // 1.2 s: out_expo over a whole canvas's height would leave shells hanging
    // at their burst points for seconds.
    double launch_speed = 21.0;
    double longest_climb_seconds = 1.2;
    Easing launch_easing = Easing::out_expo;
    double shell_seconds = 1.0 / 30.0, white_seconds = 0.01667;
    double bloom_speed_low = 12.0, bloom_speed_high = 24.0;
    Easing bloom_easing = Easing::out_circ;
    double droop_rows = 7.0, droop_reach = 3.0;
    int bloom_colours = 11;
    double fall_speed = 36.0;
    Easing fall_easing = Easing::in_out_quart;
    int fall_colours = 16;
    double fall_seconds_per_colour = 1.0 / 6.0;
    double launch_delay_seconds = 0.75;
    double exit_most_delay_seconds = 0.4;
};

class Fireworks final : public Effect {
public:
    explicit Fireworks(const EffectInput& input) : Effect(input) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
    }

private:
    struct Shell {
        std::vector<Character*> glyphs;
        Cell launch;
        Point burst;
        Colour colour;
        std::shared_ptr<Scene> flicker;
        std::shared_ptr<Scene> bloom;
    };

    void start() override {
        const Rect& canvas = layout.canvas();
        _scale = reach_factor(canvas);
        _radius = std::min(_config.largest_burst, std::max(1.0, std::round(_config.burst_of_width * canvas.width()))) * _scale;
        const auto glyphs = art_characters();
        const auto size = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(_config.shell_share * glyphs.size())));
        for (std::size_t at = 0; at < glyphs.size(); at += size) {
            Shell& shell = _shells.emplace_back();
            shell.glyphs.assign(glyphs.begin() + static_cast<std::ptrdiff_t>(at),
                                glyphs.begin() + static_cast<std::ptrdiff_t>(std::min(glyphs.size(), at + size)));
            const int column = random.integer(canvas.left, canvas.right);
            shell.launch = {column, canvas.bottom};
            const int highest = canvas.top, lowest = std::max(canvas.top, shell.glyphs.front()->home.row);
            shell.burst = {static_cast<double>(column), static_cast<double>(random.integer(highest, lowest))};
            shell.colour = random.pick(_config.firework_colours);
            shell.flicker = std::make_shared<Scene>();
            shell.flicker->add(_config.shell_symbol, shell.colour, _config.shell_seconds);
            shell.flicker->add(_config.shell_symbol, _config.white, _config.white_seconds);
            shell.flicker->loop = true;
            shell.bloom = std::make_shared<Scene>();
            const int half = _config.bloom_colours / 2 + 1;
            auto up = fade(shell.colour, _config.white, half);
            auto down = fade(_config.white, shell.colour, _config.bloom_colours - half + 1);
            up.insert(up.end(), down.begin() + 1, down.end());
            shell.bloom->add_colours(up, 0.1);
            shell.bloom->sync = SceneSync::step;
        }
        _next_launch = ticks(fade_out_art({.to = BLACK, .most_delay_seconds = _config.exit_most_delay_seconds}));
        _shell_of.assign(stage.art_count(), 0);
        for (std::size_t s = 0; s < _shells.size(); ++s) {
            for (Character* glyph : _shells[s].glyphs) _shell_of[static_cast<std::size_t>(glyph->id)] = s;
        }
        _to_launch = _shells.size();
    }

    void update() override {
        if (_to_launch == 0 || tick_count() < _next_launch) return;
        // The last shell built (the bottom-right of the text) goes first.
        launch(_shells[--_to_launch]);
        _next_launch = tick_count() + ticks(_config.launch_delay_seconds * random.real(0.5, 1.5));
    }

    void launch(Shell& shell) {
        for (Character* glyph : shell.glyphs) {
            stage.deactivate_scene(*glyph);  // the exit may still be running
            glyph->cell = shell.launch;
            glyph->visible = true;
            stage.activate_scene(*glyph, shell.flicker);
            const double climb = screen_distance(to_point(shell.launch), shell.burst);
            stage.activate_path(*glyph, std::make_shared<const Path>(std::vector<Waypoint>{{shell.burst}},
                                                                     speed_within(climb, _config.launch_speed, _config.longest_climb_seconds),
                                                                     PathOptions{.easing = _config.launch_easing, .layer = 2}),
                                {Callback{[this](Character& c) { bloom(c); }}});
        }
    }

    const Shell& shell_of(const Character& glyph) const { return _shells[_shell_of[static_cast<std::size_t>(glyph.id)]]; }

    // Out into the flower, then drooping a little further out and down.
    void bloom(Character& glyph) {
        const Shell& shell = shell_of(glyph);
        const Point flower = random_point_in_circle(shell.burst, _radius, random);
        const Point beyond = extrapolate(shell.burst, flower, _config.droop_reach * _scale);
        const Point droop{beyond.x, beyond.y + _config.droop_rows * _scale};
        stage.activate_path(glyph, std::make_shared<const Path>(
                                       std::vector<Waypoint>{{flower}, {droop, {{beyond.x, flower.y}}}},
                                       random.real(_config.bloom_speed_low, _config.bloom_speed_high) * _scale,
                                       PathOptions{.easing = _config.bloom_easing, .layer = 2}),
                            {Callback{[this](Character& c) { fall(c); }}});
        stage.activate_scene(glyph, shell.bloom);
    }

    // Falls toward the bottom of the canvas and swings up into place.
    void fall(Character& glyph) {
        const Shell& shell = shell_of(glyph);
        const Point below{to_point(glyph.cell).x, static_cast<double>(layout.canvas().bottom)};
        stage.activate_path(glyph, std::make_shared<const Path>(std::vector<Waypoint>{{to_point(glyph.home), {below}}},
                                                                _config.fall_speed * _scale,
                                                                PathOptions{.easing = _config.fall_easing, .layer = 2}),
                            {SetLayer{0}});
        auto cooling = std::make_shared<Scene>();
        cooling->add_colours(fade(shell.colour, glyph.final_colour, _config.fall_colours), _config.fall_seconds_per_colour);
        stage.activate_scene(glyph, std::move(cooling));
    }

    [[nodiscard]] bool pending() const override { return _to_launch > 0; }

    void finish_now() override {
        _to_launch = 0;
        Effect::finish_now();
    }

    FireworksConfig _config;
    double _scale = 1.0;
    double _radius = 1.0;
    std::vector<Shell> _shells;
    std::size_t _to_launch = 0;
    int _next_launch = 0;
    std::vector<std::size_t> _shell_of;   // by art index
};

}  // namespace

std::unique_ptr<FrameSource> make_fireworks(const EffectInput& input) { return std::make_unique<Fireworks>(input); }

}  // namespace textfx
