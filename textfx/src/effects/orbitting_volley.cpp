// OrbittingVolley: the banner fades away, and four solid-block launchers
// travel round the four edges of the canvas in step, each taking its colour
// from where it is. At regular intervals they fire volleys of glyphs inward,
// which fly to their cells, so the banner builds from its centre outward.

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "effects/effects.hpp"
#include "engine/orders.hpp"
#include "engine/time.hpp"

namespace textfx {

namespace {

struct OrbittingVolleyConfig {
    char32_t launcher = U'█';
    Gradient final_gradient{{"FFA15C"_hex, "44D492"_hex}, 12};
    Direction final_direction = Direction::radial;
    // The top launcher runs along the top edge at this many cells a second;
    // the others keep pace along their edges.
    double launcher_speed = 48.0;
    double glyph_speed = 90.0;
    Easing glyph_easing = Easing::out_sine;
    double volley_size = 0.03;
    double launch_delay_seconds = 0.5;
    double exit_most_delay_seconds = 0.4;
};

class OrbittingVolley final : public Effect {
public:
    explicit OrbittingVolley(const EffectInput& input) : Effect(input), _pool(stage, 4, _config.launcher) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
    }

private:
    void start() override {
        for (Character*& launcher : _launchers) {
            launcher = _pool.take();
            launcher->layer = 2;
        }
        auto glyphs = art_characters();
        const auto& text = layout.text();
        std::size_t dealt = 0;
        for (const Group& band : group_characters(glyphs, Grouping::centre_to_outside, text.centre())) {
            for (Character* glyph : band) _magazines[dealt++ % _magazines.size()].push_back(glyph);
        }
        for (auto& magazine : _magazines) std::reverse(magazine.begin(), magazine.end());  // fired from the back
        _per_volley = std::max<std::size_t>(1, static_cast<std::size_t>(_config.volley_size * glyphs.size() / 4.0));
        _volleys_from = ticks(fade_out_art({.to = BLACK, .most_delay_seconds = _config.exit_most_delay_seconds}));
        _delay = ticks(_config.launch_delay_seconds);
        _lap_ticks = std::max(1.0, layout.canvas().width() / per_tick(_config.launcher_speed));
    }

    void update() override {
        if (_finished || tick_count() < _volleys_from) return;
        const bool empty = std::all_of(_magazines.begin(), _magazines.end(), [](const auto& m) { return m.empty(); });
        if (empty && !stage.has_active()) {
            for (Character* launcher : _launchers) _pool.give_back(*launcher);
            _finished = true;
            return;
        }
        move_launchers(tick_count() - _volleys_from);
        if ((tick_count() - _volleys_from) % _delay == 0) fire();
    }

    // The top launcher runs left to right, the right one down, the bottom one
    // right to left and the left one up, all the same share of their edge.
    void move_launchers(int elapsed) {
        const Rect& canvas = layout.canvas();
        const double share = std::fmod(elapsed / _lap_ticks, 1.0);
        const int across = static_cast<int>(share * (canvas.width() - 1) + 0.5);
        const int down = static_cast<int>(share * (canvas.height() - 1) + 0.5);
        const std::array<Cell, 4> cells = {Cell{canvas.left + across, canvas.top}, Cell{canvas.right, canvas.top + down},
                                           Cell{canvas.right - across, canvas.bottom}, Cell{canvas.left, canvas.bottom - down}};
        for (std::size_t i = 0; i < _launchers.size(); ++i) {
            Character& launcher = *_launchers[i];
            launcher.cell = cells[i];
            launcher.visible = true;
            launcher.look = {_config.launcher, _config.final_gradient.at(canvas, cells[i], _config.final_direction)};
        }
    }

    void fire() {
        for (std::size_t i = 0; i < _magazines.size(); ++i) {
            auto& magazine = _magazines[i];
            for (std::size_t n = 0; n < _per_volley && !magazine.empty(); ++n) {
                Character& glyph = *magazine.back();
                magazine.pop_back();
                stage.deactivate_scene(glyph);  // the exit may still be running
                glyph.cell = _launchers[i]->cell;
                glyph.visible = true;
                glyph.look = {glyph.symbol, glyph.final_colour};
                auto flight = Path::to(glyph.home, _config.glyph_speed, {.easing = _config.glyph_easing, .layer = 1});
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
    CharacterPool _pool;
    std::array<Character*, 4> _launchers{};
    std::array<std::vector<Character*>, 4> _magazines;
    std::size_t _per_volley = 1;
    int _volleys_from = 0;
    int _delay = 1;
    double _lap_ticks = 1.0;
    bool _finished = false;
};

}  // namespace

std::unique_ptr<FrameSource> make_orbitting_volley(const EffectInput& input) {
    return std::make_unique<OrbittingVolley>(input);
}

}  // namespace textfx
