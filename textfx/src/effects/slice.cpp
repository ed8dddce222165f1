// Slice: the banner is cut in two and the halves shoot apart off the canvas
// (by default the left half up, the right half down); then the left half
// slides down from above while the right half slides up from below, both
// meeting in place with a snappy exponential ease. Colours stay final.

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "effects/effects.hpp"
#include "engine/journey.hpp"
#include "engine/time.hpp"

namespace textfx {

namespace {

// Where the cut runs; the halves slide along it.
enum class SliceDirection { vertical, horizontal, diagonal };

struct SliceConfig {
    Gradient final_gradient{{"8A008A"_hex, "00D1FF"_hex, "FFFFFF"_hex}, 12};
    Direction final_direction = Direction::diagonal;
    SliceDirection direction = SliceDirection::vertical;
    // Doubled for horizontal cuts, whose way is longer.
    double speed = 15.0;
    // Each half moves as one rigid block, every glyph the same way at the
    // same time, so the cut stays straight. On tall canvases the catalogue's
    // speed would keep a half on its way for seven seconds, most of it
    // crawling at the ends of the exponential ease: no trip takes longer
    // than this.
    double most_seconds = 2.5;
    Easing easing = Easing::in_out_expo;
    // The hand-over: the halves start apart slowly and shoot off the canvas.
    Easing leave_easing = Easing::in_cubic;
    // One half, either, sets off up to this long after the other.
    double most_lag_seconds = 0.3;
    int moving_layer = 1;
};

struct Step {
    int columns = 0;
    int rows = 0;
};

class Slice final : public Effect {
public:
    explicit Slice(const EffectInput& input) : Effect(input) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
    }

private:
    void start() override {
        // Each half: its glyphs and the step that takes them off the canvas.
        std::array<std::vector<Character*>, 2> halves;
        std::array<Step, 2> steps{};
        const Cell centre = layout.text().centre();
        double speed = _config.speed;
        switch (_config.direction) {
        case SliceDirection::vertical:
            for (Character* c : art_characters()) halves[c->home.column <= centre.column ? 0 : 1].push_back(c);
            steps = {Step{0, -1}, Step{0, 1}};
            break;
        case SliceDirection::horizontal:
            for (Character* c : art_characters()) halves[c->home.row >= centre.row ? 0 : 1].push_back(c);
            steps = {Step{-1, 0}, Step{1, 0}};
            speed *= 2.0;
            break;
        case SliceDirection::diagonal:
            for (Character* c : art_characters()) {
                halves[c->home.column + c->home.row <= centre.column + centre.row ? 0 : 1].push_back(c);
            }
            steps = {Step{1, -1}, Step{-1, 1}};
            break;
        }
        const auto lagging = static_cast<std::size_t>(random.integer(0, 1));
        const int lag = ticks_or_none(random.real(0.0, _config.most_lag_seconds));
        for (std::size_t h = 0; h < halves.size(); ++h) {
            const int count = steps_off_canvas(halves[h], steps[h]);
            const Cell shift{steps[h].columns * count, steps[h].rows * count};
            const double length = screen_distance(Cell{0, 0}, shift);
            const double seconds = std::min(length / speed, _config.most_seconds);
            for (Character* c : halves[h]) {
                const Cell away{c->home.column + shift.column, c->home.row + shift.row};
                const double trip_speed = speed_to_cover(c->home, away, seconds);
                _away.resize(stage.art_count());
                _away[static_cast<std::size_t>(c->id)] = {
                    Path::to(away, trip_speed, {.easing = _config.leave_easing, .layer = _config.moving_layer}),
                    trip_speed};
                _acts.way_out().add(tick_count() + (h == lagging ? lag : 0), *c);
            }
        }
    }

    // How many steps put every glyph of the half off the canvas.
    [[nodiscard]] int steps_off_canvas(const std::vector<Character*>& half, Step step) const {
        const Rect& canvas = layout.canvas();
        int most = 0;
        for (const Character* c : half) {
            int least = 0;
            auto consider = [&](int steps) { least = least == 0 ? steps : std::min(least, steps); };
            if (step.columns < 0) consider(c->home.column - canvas.left + 1);
            if (step.columns > 0) consider(canvas.right - c->home.column + 1);
            if (step.rows < 0) consider(c->home.row - canvas.top + 1);
            if (step.rows > 0) consider(canvas.bottom - c->home.row + 1);
            most = std::max(most, least);
        }
        return most;
    }

    void leave(Character& c) {
        stage.activate_path(c, _away[static_cast<std::size_t>(c.id)].path);
    }

    void come_back(Character& c) {
        const auto path = Path::to(c.home, _away[static_cast<std::size_t>(c.id)].speed,
                                   {.easing = _config.easing, .layer = _config.moving_layer});
        stage.activate_path(c, path, {SetLayer{0}});
    }

    void update() override { _acts.update(tick_count(), stage); }

    [[nodiscard]] bool pending() const override { return !_acts.done(); }

    struct Away {
        std::shared_ptr<const Path> path;
        double speed = 1.0;
    };

    SliceConfig _config;
    std::vector<Away> _away;  // by character id
    // Both halves come back together.
    RoundTrip _acts{[this](Character& c) { leave(c); }, [this](Character& c) { come_back(c); },
                    [this](Timetable& back, int now) {
                        for (Character* c : art_characters()) back.add(now, *c);
                    }};
};

}  // namespace

std::unique_ptr<FrameSource> make_slice(const EffectInput& input) { return std::make_unique<Slice>(input); }

}  // namespace textfx
