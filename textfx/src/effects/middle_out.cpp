// MiddleOut: the banner quickly folds into a solid white line `━` across
// the canvas's centre row, unbroken over the letter gaps, and shrinks into a
// single white block `█`; the block stretches back into the line, and the
// line slowly unfolds into the full banner, tinting from white into the
// gradient: the unfolding is the main beat. Art taller than it is wide folds
// into a line `┃` down the centre column and unfolds sideways.

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "effects/effects.hpp"
#include "engine/journey.hpp"
#include "engine/scene_cache.hpp"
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
    // Cells a second for every move. Every glyph of a move takes the same
    // time, so the line and the banner keep their shape; the time is what
    // the farthest glyph needs at this speed, within each move's bounds: the
    // default banner is only six rows tall and would unfold in a sixth of a
    // second. The take-apart is brisk; the unfolding takes its time.
    double speed = 36.0;
    double least_fold_seconds = 0.3, most_fold_seconds = 0.4;
    double least_shrink_seconds = 0.25, most_shrink_seconds = 0.3;
    double least_stretch_seconds = 0.3, most_stretch_seconds = 0.4;
    double least_unfold_seconds = 2.0, most_unfold_seconds = 3.0;
    Easing centre_easing = Easing::in_out_sine;
    // Leaves the line and arrives home gently but never stops on the way, so
    // neither end of the unfolding stands still.
    CubicBezierEasing full_easing{0.25, 0.1, 0.6, 0.9};
    // The colour follows the unfolding, so every glyph lands in its colour.
    int colours = 11;
    char32_t point_symbol = U'█';
    char32_t across_symbol = U'━';
    char32_t down_symbol = U'┃';
    // Between the point and the line.
    double beat_seconds = 0.1;
    // The hand-over: each glyph starts folding after its own short delay.
    double most_fold_delay_seconds = 0.15;
    int moving_layer = 1;
};

class MiddleOut final : public Effect {
public:
    explicit MiddleOut(const EffectInput& input) : Effect(input) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
        const Rect& text = layout.text();
        _direction = ROW_WEIGHT * text.height() > text.width() ? ExpandDirection::horizontal : ExpandDirection::vertical;
        _line_symbol = _direction == ExpandDirection::vertical ? _config.across_symbol : _config.down_symbol;
    }

private:
    [[nodiscard]] Cell on_line(const Character& character) const {
        const int at = _line_spot[static_cast<std::size_t>(character.id)];
        const Cell centre = layout.canvas().centre();
        return _direction == ExpandDirection::vertical ? Cell{at, centre.row} : Cell{centre.column, at};
    }

    // Each glyph's place along the line: its own column (or row), except
    // that gaps between letters borrow a glyph from the nearest place that
    // has more than one, so the line is unbroken.
    void place_on_line() {
        const bool across = _direction == ExpandDirection::vertical;
        const auto along = [across](const Character& c) { return across ? c.home.column : c.home.row; };
        _line_spot.assign(stage.art_count(), 0);
        const auto glyphs = art_characters();
        if (glyphs.empty()) return;
        int first = along(*glyphs.front()), last = first;
        for (const Character* c : glyphs) {
            first = std::min(first, along(*c));
            last = std::max(last, along(*c));
        }
        std::vector<std::vector<const Character*>> at(static_cast<std::size_t>(last - first + 1));
        for (const Character* c : glyphs) {
            _line_spot[static_cast<std::size_t>(c->id)] = along(*c);
            at[static_cast<std::size_t>(along(*c) - first)].push_back(c);
        }
        const int count = static_cast<int>(at.size());
        for (int gap = 0; gap < count; ++gap) {
            if (!at[static_cast<std::size_t>(gap)].empty()) continue;
            for (int step = 1; step < count; ++step) {
                const int donor = gap + step < count && at[static_cast<std::size_t>(gap + step)].size() > 1 ? gap + step
                                  : gap - step >= 0 && at[static_cast<std::size_t>(gap - step)].size() > 1 ? gap - step
                                                                                                           : -1;
                if (donor < 0) continue;
                auto& from = at[static_cast<std::size_t>(donor)];
                _line_spot[static_cast<std::size_t>(from.back()->id)] = first + gap;
                at[static_cast<std::size_t>(gap)].push_back(from.back());
                from.pop_back();
                break;
            }
        }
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

    enum class Look { fold, point, line, unfold };

    // What a glyph shows on its way to `look`'s shape, following the move.
    std::shared_ptr<const Scene> scene_for(Look look, const Character& character) {
        const char32_t own[] = {OWN_SYMBOL};
        return _scenes.get(SceneCache::key(character.final_colour, static_cast<int>(look)), [&](Scene& s) {
            switch (look) {
            case Look::fold:
                s.add_gradient(own, fade(character.final_colour, _config.start_colour, _config.colours), 0.0);
                s.add(_line_symbol, _config.start_colour, 0.0);
                break;
            case Look::point:
                s.add(_line_symbol, _config.start_colour, 0.0);
                s.add(_config.point_symbol, _config.start_colour, 0.0);
                break;
            case Look::line:
                s.add(_config.point_symbol, _config.start_colour, 0.0);
                s.add(_line_symbol, _config.start_colour, 0.0);
                break;
            case Look::unfold:
                s.add(_line_symbol, _config.start_colour, 0.0);
                s.add_gradient(own, fade(_config.start_colour, character.final_colour, _config.colours), 0.0);
                break;
            }
            s.sync = SceneSync::distance;
        });
    }

    // Moves every glyph to `target(glyph)` in one common time, within the
    // bounds given, each after a delay of up to `most_delay_seconds`.
    void move_all(const std::function<Cell(const Character&)>& target, EasingCurve easing, Look look,
                  double least_seconds, double most_seconds, double most_delay_seconds = 0.0) {
        double farthest = 0.0;
        for (Character* character : art_characters()) {
            farthest = std::max(farthest, screen_distance(character->cell, target(*character)));
        }
        const double seconds = std::clamp(farthest / _config.speed, least_seconds, most_seconds);
        const bool home = look == Look::unfold;
        for (Character* character : art_characters()) {
            const Cell to = target(*character);
            const auto path = Path::to(to, speed_to_cover(character->cell, to, seconds),
                                       {.easing = easing, .layer = _config.moving_layer});
            const Leg leg{path, scene_for(look, *character), home};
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
        place_on_line();
        move_all([this](const Character& c) { return on_line(c); }, _config.centre_easing, Look::fold,
                 _config.least_fold_seconds, _config.most_fold_seconds, _config.most_fold_delay_seconds);
    }

    void update() override {
        for (Character* character : _timetable.due(tick_count())) {
            go(*character, _delayed[static_cast<std::size_t>(character->id)]);
        }
        if (stage.has_active() || !_timetable.done()) return;
        const Cell centre = layout.canvas().centre();
        switch (_phase) {
        case Phase::folding:
            move_all([centre](const Character&) { return centre; }, _config.centre_easing, Look::point,
                     _config.least_shrink_seconds, _config.most_shrink_seconds);
            _phase = Phase::shrinking;
            break;
        case Phase::shrinking:
            _stretch_tick = tick_count() + ticks(_config.beat_seconds);
            _phase = Phase::beat;
            break;
        case Phase::beat:
            if (tick_count() < _stretch_tick) break;
            move_all([this](const Character& c) { return on_line(c); }, _config.centre_easing, Look::line,
                     _config.least_stretch_seconds, _config.most_stretch_seconds);
            _phase = Phase::stretching;
            break;
        case Phase::stretching:
            move_all([](const Character& c) { return c.home; }, _config.full_easing, Look::unfold,
                     _config.least_unfold_seconds, _config.most_unfold_seconds);
            _phase = Phase::done;
            break;
        case Phase::done:
            break;
        }
    }

    [[nodiscard]] bool pending() const override { return _phase != Phase::done; }

    enum class Phase { folding, shrinking, beat, stretching, done };

    MiddleOutConfig _config;
    ExpandDirection _direction = ExpandDirection::vertical;
    char32_t _line_symbol = U'─';
    SceneCache _scenes;
    Phase _phase = Phase::folding;
    int _stretch_tick = 0;
    Timetable _timetable;
    std::vector<Leg> _delayed;  // by character id, while waiting to fold
    std::vector<int> _line_spot;  // by character id: column (or row) on the line
};

}  // namespace

std::unique_ptr<FrameSource> make_middle_out(const EffectInput& input) { return std::make_unique<MiddleOut>(input); }

}  // namespace textfx
