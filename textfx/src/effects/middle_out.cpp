// MiddleOut: the banner folds onto the canvas's centre row and shrinks into
// a single white point; the point stretches into a line of glyphs across the
// centre row, then the line unfolds vertically into the full banner, tinting
// from white into the gradient.

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "effects/effects.hpp"
#include "engine/journey.hpp"
#include "engine/time.hpp"

namespace textfx {

namespace {

// Which way the line opens into the banner: vertically from a line along the
// centre row, or horizontally from a line down the centre column.
enum class ExpandDirection { vertical, horizontal };

struct MiddleOutConfig {
    Gradient final_gradient{{"8A008A"_hex, "00D1FF"_hex, "FFFFFF"_hex}, 12};
    Direction final_direction = Direction::vertical;
    Colour start_colour = WHITE;
    ExpandDirection direction = ExpandDirection::vertical;
    // Cells a second for both moves. Every glyph of a move takes the same
    // time, so the line and the banner keep their shape; the time is what
    // the farthest glyph needs at this speed, within the bounds below: the
    // default banner is only six rows tall and would unfold in a sixth of a
    // second.
    double speed = 36.0;
    double least_seconds = 1.0;
    double most_seconds = 4.0;
    Easing centre_easing = Easing::in_out_sine;
    Easing full_easing = Easing::in_out_sine;
    // The colour follows the unfolding, so every glyph lands in its colour.
    int colours = 11;
    // Between the point and the line.
    double beat_seconds = 0.3;
    // The hand-over: each glyph starts folding after its own short delay.
    double most_fold_delay_seconds = 0.2;
    int moving_layer = 1;
};

class MiddleOut final : public Effect {
public:
    explicit MiddleOut(const EffectInput& input) : Effect(input) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
    }

private:
    [[nodiscard]] Cell on_line(const Character& character) const {
        const Cell centre = layout.canvas().centre();
        return _config.direction == ExpandDirection::vertical ? Cell{character.home.column, centre.row}
                                                              : Cell{centre.column, character.home.row};
    }

    // One glyph's move: its path, the look that follows it (or none), and
    // whether it ends at home, back on the art's layer.
    struct Leg {
        std::shared_ptr<const Path> path;
        std::shared_ptr<const Scene> scene;
        bool home = false;
    };

    void go(Character& character, const Leg& leg) {
        stage.activate_path(character, leg.path, leg.home ? Completion{SetLayer{0}} : Completion{});
        if (leg.scene) {
            stage.activate_scene(character, leg.scene);
        } else {
            stage.deactivate_scene(character);
        }
    }

    // Moves every glyph to `target(glyph)` in one common time, each after a
    // delay of up to `most_delay_seconds`.
    void move_all(const std::function<Cell(const Character&)>& target, Easing easing, bool to_white, bool to_final,
                  double most_delay_seconds = 0.0) {
        double farthest = 0.0;
        for (Character* character : art_characters()) {
            farthest = std::max(farthest, screen_distance(character->cell, target(*character)));
        }
        const double seconds = std::clamp(farthest / _config.speed, _config.least_seconds, _config.most_seconds);
        for (Character* character : art_characters()) {
            const Cell to = target(*character);
            const auto path = Path::to(to, speed_to_cover(character->cell, to, seconds),
                                       {.easing = easing, .layer = _config.moving_layer});
            std::shared_ptr<const Scene> scene;
            if (to_white) scene = distance_fade(character->final_colour, _config.start_colour, _config.colours);
            if (to_final) scene = distance_fade(_config.start_colour, character->final_colour, _config.colours);
            const Leg leg{path, scene, to_final};
            const int delay = ticks_or_none(random.real(0.0, most_delay_seconds));
            if (delay == 0) {
                go(*character, leg);
            } else {
                _delayed.resize(stage.art_count());
                _delayed[static_cast<std::size_t>(character->id)] = leg;
                _timetable.add(tick_count() + delay, *character);
            }
        }
    }

    void start() override {
        move_all([this](const Character& c) { return on_line(c); }, _config.full_easing, true, false,
                 _config.most_fold_delay_seconds);
    }

    void update() override {
        for (Character* character : _timetable.due(tick_count())) {
            go(*character, _delayed[static_cast<std::size_t>(character->id)]);
        }
        if (stage.has_active() || !_timetable.done()) return;
        const Cell centre = layout.canvas().centre();
        switch (_phase) {
        case Phase::folding:
            move_all([centre](const Character&) { return centre; }, _config.centre_easing, false, false);
            _phase = Phase::shrinking;
            break;
        case Phase::shrinking:
            _stretch_tick = tick_count() + ticks(_config.beat_seconds);
            _phase = Phase::beat;
            break;
        case Phase::beat:
            if (tick_count() < _stretch_tick) break;
            move_all([this](const Character& c) { return on_line(c); }, _config.centre_easing, false, false);
            _phase = Phase::stretching;
            break;
        case Phase::stretching:
            move_all([](const Character& c) { return c.home; }, _config.full_easing, false, true);
            _phase = Phase::done;
            break;
        case Phase::done:
            break;
        }
    }

    [[nodiscard]] bool pending() const override { return _phase != Phase::done; }

    enum class Phase { folding, shrinking, beat, stretching, done };

    MiddleOutConfig _config;
    Phase _phase = Phase::folding;
    int _stretch_tick = 0;
    Timetable _timetable;
    std::vector<Leg> _delayed;  // by character id, while waiting to fold
};

}  // namespace

std::unique_ptr<FrameSource> make_middle_out(const EffectInput& input) { return std::make_unique<MiddleOut>(input); }

}  // namespace textfx
