// OrbittingVolley: the banner fades away, and four launchers, bright bars
// with a fading trail, travel round the four edges of the canvas in step,
// each taking its colour from where it is. Every quarter second they fire a
// volley of glyphs inward, which fly to their cells, so the banner builds
// from its centre outward in about seven seconds.

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "effects/effects.hpp"
#include "engine/orders.hpp"
#include "engine/placement.hpp"
#include "engine/time.hpp"

namespace textfx {

namespace {

struct OrbittingVolleyConfig {
    // A launcher's head is a solid block; its trail thins out behind it.
    std::array<char32_t, 4> trail_symbols = {U'█', U'▓', U'▒', U'░'};
    Gradient final_gradient{{"FFA15C"_hex, "44D492"_hex}, 12};
    Direction final_direction = Direction::radial;
    // How far the head is lightened towards white.
    double head_glow = 0.55;
    // The trail runs this share of the canvas's width behind the head (rows
    // count twice on the side edges), and the bar is a row thick on the
    // 1080p canvas: both grow with the canvas, so the launchers look the same
    // on every screen.
    double trail_of_width = 0.05;
    // The top launcher laps the top edge in this time; the others keep pace
    // along their edges.
    double lap_seconds = 3.6;
    // Speeds are in cells per second on the 1080p canvas and grow with the
    // canvas's reach.
    double glyph_speed = 90.0;
    Easing glyph_easing = Easing::out_sine;
    // Volleys every `launch_delay_seconds`, sized so the magazines are empty
    // after `build_seconds`, whatever the size of the art.
    double launch_delay_seconds = 0.25;
    double build_seconds = 6.5;
    double exit_most_delay_seconds = 0.4;
};

class OrbittingVolley final : public Effect {
public:
    explicit OrbittingVolley(const EffectInput& input)
        : Effect(input), _shape(launcher_shape(layout.canvas(), _config)), _pool(stage, 4 * _shape.cells_per_launcher()) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
    }

private:
    // Cells of a launcher, measured along its edge and across it, for the
    // top and bottom launchers; the side ones are as long and as thick on
    // screen.
    struct Shape {
        int trail = 1;      // columns behind the top launcher's head, the head included
        int thickness = 1;  // rows of the top launcher
        [[nodiscard]] int side_trail() const { return std::max(1, static_cast<int>(std::lround(trail / ROW_WEIGHT))); }
        [[nodiscard]] int side_thickness() const { return static_cast<int>(thickness * ROW_WEIGHT); }
        [[nodiscard]] std::size_t cells_per_launcher() const {
            return static_cast<std::size_t>(std::max(trail * thickness, side_trail() * side_thickness()));
        }
    };

    static Shape launcher_shape(const Rect& canvas, const OrbittingVolleyConfig& config) {
        return {.trail = std::max(3, static_cast<int>(std::lround(config.trail_of_width * canvas.width()))),
                .thickness = static_cast<int>(std::lround(height_factor(canvas)))};
    }

    void start() override {
        for (auto& launcher : _launchers) {
            for (std::size_t n = 0; n < _shape.cells_per_launcher(); ++n) {
                Character* cell = _pool.take();
                cell->layer = 2;
                launcher.push_back(cell);
            }
        }
        auto glyphs = art_characters();
        const auto& text = layout.text();
        std::size_t dealt = 0;
        for (const Group& band : group_characters(glyphs, Grouping::centre_to_outside, text.centre())) {
            for (Character* glyph : band) _magazines[dealt++ % _magazines.size()].push_back(glyph);
        }
        for (auto& magazine : _magazines) std::reverse(magazine.begin(), magazine.end());  // fired from the back
        const double volleys = std::max(1.0, _config.build_seconds / _config.launch_delay_seconds);
        _per_volley = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(glyphs.size() / 4.0 / volleys)));
        _volleys_from = ticks(fade_out_art({.to = BLACK, .most_delay_seconds = _config.exit_most_delay_seconds}));
        _delay = ticks(_config.launch_delay_seconds);
        _lap_ticks = std::max(1, ticks(_config.lap_seconds));
        _glyph_speed = _config.glyph_speed * reach_factor(layout.canvas());
    }

    void update() override {
        if (_finished || tick_count() < _volleys_from) return;
        const bool empty = std::all_of(_magazines.begin(), _magazines.end(), [](const auto& m) { return m.empty(); });
        if (empty && !stage.has_active()) {
            for (auto& launcher : _launchers) {
                for (Character* cell : launcher) _pool.give_back(*cell);
            }
            _finished = true;
            return;
        }
        move_launchers(tick_count() - _volleys_from);
        if ((tick_count() - _volleys_from) % _delay == 0) fire();
    }

    // The top launcher runs left to right, the right one down, the bottom one
    // right to left and the left one up, all the same share of their edge.
    // Each trail stops at the corner its launcher set out from.
    void move_launchers(int elapsed) {
        const Rect& canvas = layout.canvas();
        const double share = std::fmod(static_cast<double>(elapsed) / _lap_ticks, 1.0);
        const int across = static_cast<int>(share * (canvas.width() - 1) + 0.5);
        const int down = static_cast<int>(share * (canvas.height() - 1) + 0.5);
        for (std::size_t i = 0; i < _launchers.size(); ++i) {
            const bool side = i % 2 == 1;
            const int trail = side ? _shape.side_trail() : _shape.trail;
            const int thickness = side ? _shape.side_thickness() : _shape.thickness;
            const int along = side ? down : across;
            std::size_t used = 0;
            for (int back = 0; back < trail; ++back) {
                const int position = along - back;
                for (int inward = 0; inward < thickness; ++inward) {
                    if (position < 0) continue;
                    Character& cell = *_launchers[i][used++];
                    cell.cell = launcher_cell(i, position, inward);
                    cell.visible = canvas.contains(cell.cell);
                    cell.look = launcher_look(cell.cell, back, trail);
                }
            }
            for (; used < _launchers[i].size(); ++used) _launchers[i][used]->visible = false;
        }
    }

    [[nodiscard]] Cell launcher_cell(std::size_t launcher, int position, int inward) const {
        const Rect& canvas = layout.canvas();
        switch (launcher) {
        case 0: return {canvas.left + position, canvas.top + inward};
        case 1: return {canvas.right - inward, canvas.top + position};
        case 2: return {canvas.right - position, canvas.bottom - inward};
        default: return {canvas.left + inward, canvas.bottom - position};
        }
    }

    [[nodiscard]] Appearance launcher_look(Cell cell, int back, int trail) const {
        const Colour colour = _config.final_gradient.at(layout.canvas(), cell, _config.final_direction);
        if (back == 0) return {_config.trail_symbols.front(), lerp(colour, WHITE, _config.head_glow)};
        const double behind = static_cast<double>(back) / trail;
        const auto symbol = static_cast<std::size_t>(behind * _config.trail_symbols.size());
        return {_config.trail_symbols[std::min(symbol, _config.trail_symbols.size() - 1)],
                scale_lightness(colour, 1.0 - 0.6 * behind)};
    }

    void fire() {
        for (std::size_t i = 0; i < _magazines.size(); ++i) {
            auto& magazine = _magazines[i];
            for (std::size_t n = 0; n < _per_volley && !magazine.empty(); ++n) {
                Character& glyph = *magazine.back();
                magazine.pop_back();
                stage.deactivate_scene(glyph);  // the exit may still be running
                glyph.cell = _launchers[i].front()->cell;
                glyph.visible = true;
                glyph.look = {glyph.symbol, glyph.final_colour};
                auto flight = Path::to(glyph.home, _glyph_speed, {.easing = _config.glyph_easing, .layer = 1});
                stage.activate_path(glyph, std::move(flight), {SetLayer{0}});
            }
        }
    }

    [[nodiscard]] bool pending() const override { return !_finished; }

    void finish_now() override {
        _finished = true;
        Effect::finish_now();
    }

    OrbittingVolleyConfig _config;
    Shape _shape;
    CharacterPool _pool;
    std::array<std::vector<Character*>, 4> _launchers;
    std::array<std::vector<Character*>, 4> _magazines;
    std::size_t _per_volley = 1;
    int _volleys_from = 0;
    int _delay = 1;
    int _lap_ticks = 1;
    double _glyph_speed = 1.0;
    bool _finished = false;
};

}  // namespace

std::unique_ptr<FrameSource> make_orbitting_volley(const EffectInput& input) {
    return std::make_unique<OrbittingVolley>(input);
}

}  // namespace textfx
