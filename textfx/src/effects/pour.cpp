// Pour: the banner's glyphs float up to the top edge, whitening; then they
// pour back down like grains, filling the bottom row first, the stream
// sweeping back and forth row by row, each grain white while it falls and
// tinting into the gradient as it lands.

#include <memory>
#include <vector>

#include "effects/effects.hpp"
#include "engine/journey.hpp"
#include "engine/orders.hpp"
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
    // `pour_speed` grains leave every `pour_interval_seconds`.
    int pour_speed = 2;
    double pour_interval_seconds = 1.0 / 30.0;
    // Drawn per grain.
    double slowest = 24.0, fastest = 36.0;
    Easing easing = Easing::in_quad;
    // The colour follows the fall, so a grain stays white until it lands.
    int colours = 13;
    // The hand-over: the banner rises to the edge the grains pour from, the
    // row nearest that edge first, four times as fast as it pours, each glyph
    // slowing as it reaches the edge (the fall played backwards).
    int rise_speed = 4;
    double rise_interval_seconds = 0.01667;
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
        const std::vector<Character*> rise_order(_pour_order.rbegin(), _pour_order.rend());
        _acts.way_out().add_batches(rise_order, tick_count(), ticks(_config.rise_interval_seconds),
                                    [this] { return _config.rise_speed; });
    }

    void update() override { _acts.update(tick_count(), stage); }

    void rise(Character& character) {
        const Cell source = source_cell(character);
        const auto path = Path::to(source, random.real(_config.slowest, _config.fastest),
                                   {.easing = _config.rise_easing, .layer = _config.moving_layer});
        stage.activate_path(character, path);
        stage.activate_scene(character, distance_fade(character.final_colour, _config.start_colour, _config.colours));
    }

    void fall(Character& character) {
        const auto path = Path::to(character.home, random.real(_config.slowest, _config.fastest),
                                   {.easing = _config.easing, .layer = _config.moving_layer});
        stage.activate_path(character, path, {SetLayer{0}});
        stage.activate_scene(character, distance_fade(_config.start_colour, character.final_colour, _config.colours));
    }

    [[nodiscard]] bool pending() const override { return !_acts.done(); }

    PourConfig _config;
    std::vector<Character*> _pour_order;
    RoundTrip _acts{[this](Character& c) { rise(c); }, [this](Character& c) { fall(c); },
                    [this](Timetable& back, int now) {
                        back.add_batches(_pour_order, now, ticks(_config.pour_interval_seconds),
                                         [this] { return _config.pour_speed; });
                    }};
};

}  // namespace

std::unique_ptr<FrameSource> make_pour(const EffectInput& input) { return std::make_unique<Pour>(input); }

}  // namespace textfx
