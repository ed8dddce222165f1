// Pour: the banner's glyphs float up to the top edge, whitening; then they
// pour back down like grains, filling the bottom row first, the stream
// sweeping back and forth row by row, each grain white while it falls and
// tinting into the gradient as it lands.

#include <algorithm>
#include <memory>
#include <vector>

#include "effects/effects.hpp"
#include "engine/journey.hpp"
#include "engine/orders.hpp"
#include "engine/placement.hpp"
#include "engine/scene_cache.hpp"
#include "engine/time.hpp"

namespace textfx {

namespace {

// The way the grains fall.
enum class PourDirection { down, up, left, right };

struct PourConfig {
    Gradient final_gradient{{"8A008A"_hex, "00D1FF"_hex, "FFFFFF"_hex}, 12};
    Direction final_direction = Direction::vertical;
    Colour start_colour = WHITE;
    PourDirection direction = PourDirection::down;
    // Grains leave at `grains_per_second`, but the pour lasts at least
    // `fewest_pour_seconds` and at most `most_pour_seconds`: a small art does
    // not trickle out in a moment, a screenful of art does not take minutes.
    double grains_per_second = 60.0;
    double fewest_pour_seconds = 4.0, most_pour_seconds = 12.0;
    // Drawn per grain, in cells per second on the 1080p canvas; on larger
    // canvases the grains fall as much faster as the fall is longer, so a
    // fall takes as long on any screen.
    double slowest = 24.0, fastest = 36.0;
    int reference_columns = 174, reference_rows = 51;
    // A fall gathering pace like in_quad, but tipped off the edge with a
    // quarter of the mean speed (k t + (1 - k) t^2 as a Bezier), so the
    // first grains leave the edge at once rather than hanging there.
    EasingCurve easing = CubicBezierEasing(1.0 / 3.0, 0.25 / 3.0, 2.0 / 3.0, 1.25 / 3.0);
    // The colour follows the fall, so a grain stays white until it lands.
    int colours = 13;
    // The hand-over: the banner rises to the edge the grains pour from, the
    // row nearest that edge first, each glyph slowing as it reaches the edge
    // (the fall played backwards). The rows leave within `rise_seconds` (a
    // quarter of the pour, when that is shorter) and no glyph takes longer
    // than `most_rise_flight_seconds` to reach the edge.
    double rise_seconds = 0.5;
    double most_rise_flight_seconds = 0.7;
    double rise_speedup = 2.0;
    Easing rise_easing = Easing::out_quad;
    int moving_layer = 1;
};

class Pour final : public Effect {
public:
    explicit Pour(const EffectInput& input) : Effect(input) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
    }

private:
    [[nodiscard]] Cell source_cell(const Character& character) const {
        const Rect& canvas = layout.canvas();
        const Cell home = character.home;
        switch (_config.direction) {
        case PourDirection::down: return {home.column, canvas.top};
        case PourDirection::up: return {home.column, canvas.bottom};
        case PourDirection::left: return {canvas.right, home.row};
        case PourDirection::right: return {canvas.left, home.row};
        }
        return home;
    }

    // The groups in the order they fill: the one farthest from the source first.
    [[nodiscard]] Grouping filling_order() const {
        switch (_config.direction) {
        case PourDirection::down: return Grouping::rows_bottom_to_top;
        case PourDirection::up: return Grouping::rows_top_to_bottom;
        case PourDirection::left: return Grouping::columns_left_to_right;
        case PourDirection::right: return Grouping::columns_right_to_left;
        }
        return Grouping::rows_bottom_to_top;
    }

    void start() override {
        auto all = art_characters();
        for (const Group& group : group_characters(all, filling_order(), {}, true)) {
            _pour_order.insert(_pour_order.end(), group.begin(), group.end());
        }
        const double count = static_cast<double>(_pour_order.size());
        _pour_seconds = std::clamp(count / _config.grains_per_second, _config.fewest_pour_seconds, _config.most_pour_seconds);
        const bool vertical = _config.direction == PourDirection::down || _config.direction == PourDirection::up;
        const Rect& canvas = layout.canvas();
        _speed_scale = std::max(1.0, vertical ? 1.0 * canvas.height() / _config.reference_rows
                                              : 1.0 * canvas.width() / _config.reference_columns);
        // Many glyphs wait on each cell of the edge, but one shows: the last
        // to pour from it. The others wait out of sight, so that a screenful
        // of art is not drawn onto one row every frame.
        std::vector<int> last_from(static_cast<std::size_t>(vertical ? canvas.width() : canvas.height()), -1);
        for (const Character* character : _pour_order) {
            const int along = vertical ? character->home.column - canvas.left : character->home.row - canvas.top;
            last_from[static_cast<std::size_t>(along)] = character->id;
        }
        _shown_waiting.assign(stage.art_count(), false);
        for (const int id : last_from) {
            if (id >= 0) _shown_waiting[static_cast<std::size_t>(id)] = true;
        }
        const std::vector<Character*> rise_order(_pour_order.rbegin(), _pour_order.rend());
        _acts.way_out().spread(rise_order, tick_count(), std::min(_config.rise_seconds, _pour_seconds / 4.0));
    }

    void update() override { _acts.update(tick_count(), stage); }

    [[nodiscard]] double fall_speed() { return random.real(_config.slowest, _config.fastest) * _speed_scale; }

    void rise(Character& character) {
        const Cell source = source_cell(character);
        const double speed = speed_within(screen_distance(character.cell, source), _config.rise_speedup * fall_speed(),
                                          _config.most_rise_flight_seconds);
        const auto path = Path::to(source, speed, {.easing = _config.rise_easing, .layer = _config.moving_layer});
        Completion then;
        if (!_shown_waiting[static_cast<std::size_t>(character.id)]) then.push_back(SetVisible{false});
        stage.activate_path(character, path, std::move(then));
        stage.activate_scene(character, _scenes.get(SceneCache::key(character.final_colour, 0), [&](Scene& scene) {
            scene = *distance_fade(character.final_colour, _config.start_colour, _config.colours);
        }));
    }

    void fall(Character& character) {
        const auto path = Path::to(character.home, fall_speed(), {.easing = _config.easing, .layer = _config.moving_layer});
        character.visible = true;
        stage.activate_path(character, path, {SetLayer{0}});
        stage.activate_scene(character, _scenes.get(SceneCache::key(character.final_colour, 1), [&](Scene& scene) {
            scene = *distance_fade(_config.start_colour, character.final_colour, _config.colours);
        }));
    }

    [[nodiscard]] bool pending() const override { return !_acts.done(); }

    PourConfig _config;
    double _pour_seconds = 1.0;
    double _speed_scale = 1.0;
    std::vector<Character*> _pour_order;
    std::vector<bool> _shown_waiting;  // by character id
    SceneCache _scenes;  // the looks, shared by glyphs of one final colour
    RoundTrip _acts{[this](Character& c) { rise(c); }, [this](Character& c) { fall(c); },
                    [this](Timetable& back, int now) {
                        back.spread(_pour_order, now, _pour_seconds);
                    }};
};

}  // namespace

std::unique_ptr<FrameSource> make_pour(const EffectInput& input) { return std::make_unique<Pour>(input); }

}  // namespace textfx
