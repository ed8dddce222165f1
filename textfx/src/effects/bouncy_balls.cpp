// BouncyBalls: the banner's glyphs turn into coloured balls that hop,
// higher and higher, until they leap off the top of the canvas, top row
// first; then the balls drop back from above, bottom row first, bounce on
// landing and settle in place, turning into the banner's glyphs.

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <span>
#include <vector>

#include "effects/effects.hpp"
#include "engine/placement.hpp"
#include "engine/journey.hpp"
#include "engine/orders.hpp"
#include "engine/time.hpp"

namespace textfx {

namespace {

struct BouncyBallsConfig {
    std::array<char32_t, 5> balls = {U'*', U'o', U'O', U'0', U'.'};
    std::array<Colour, 3> ball_colours = {"d1f4a5"_hex, "96e2a4"_hex, "5acda9"_hex};
    Gradient final_gradient{{"f8ffae"_hex, "43c6ac"_hex}, 12};
    Direction final_direction = Direction::diagonal;
    // A ball waits above the canvas up to this share of its height, but no
    // more than `most_rows_above` rows: the first balls to drop back must
    // show up as soon as the last one has left, or the canvas sits empty.
    double most_height_above = 0.5;
    int most_rows_above = 2;
    // Balls drop every `ball_delay_seconds`, a row at a time, in random
    // order within the row, in batches of 2 to 6 on average; the drops are
    // spread over `fewest_drop_seconds` to `most_drop_seconds`, so a tiny
    // art does not flash by and a full screen of art does not take minutes.
    double ball_delay_seconds = 1.0 / 15.0;
    double balls_per_second = 60.0;
    double fewest_drop_seconds = 3.0, most_drop_seconds = 14.0;
    // Speeds are in cells per second on a 1080p canvas and grow with the
    // canvas's height, so the fall takes as long on any screen.
    double speed = 27.0;
    Easing easing = Easing::out_bounce;
    // Once landed.
    int landing_colours = 11;
    double landing_seconds_per_colour = 0.1;
    // The hand-over: each glyph becomes a ball and hops off the canvas (the
    // drop played backwards), top row first, three times as fast as the
    // drops come and twice as fast, and over within `most_leap_seconds`.
    double leap_factor = 3.0;
    double most_leap_seconds = 1.2;
    double leap_speed = 54.0;
    Easing leap_easing = Easing::in_bounce;
    int ball_colours_on_the_way = 6;
    int moving_layer = 1;
};

class BouncyBalls final : public Effect {
public:
    explicit BouncyBalls(const EffectInput& input) : Effect(input) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
    }

private:
    void start() override {
        auto all = art_characters();
        std::vector<Character*> leap_order;
        for (Group& row : group_characters(all, Grouping::rows_top_to_bottom)) {
            random.shuffle(row);
            leap_order.insert(leap_order.end(), row.begin(), row.end());
        }
        for (Group& row : group_characters(all, Grouping::rows_bottom_to_top)) {
            random.shuffle(row);
            _drop_order.insert(_drop_order.end(), row.begin(), row.end());
        }
        _ball.resize(all.size());
        _above.resize(all.size());
        const Rect& canvas = layout.canvas();
        for (Character* character : all) {
            const auto id = static_cast<std::size_t>(character->id);
            _ball[id] = {random.pick(std::span<const char32_t>(_config.balls)),
                         random.pick(std::span<const Colour>(_config.ball_colours))};
            const double most = std::min(_config.most_height_above * canvas.height(), 1.0 * _config.most_rows_above);
            const int height = static_cast<int>(random.real(0.0, most));
            _above[id] = {character->home.column, canvas.top - 1 - height};
        }
        const double count = static_cast<double>(all.size());
        const double natural = count / _config.balls_per_second;
        _drop_seconds = std::clamp(natural, _config.fewest_drop_seconds, _config.most_drop_seconds);
        const double leap_seconds = std::min(_drop_seconds / _config.leap_factor, _config.most_leap_seconds);
        plan_batches(_acts.way_out(), leap_order, tick_count(), leap_seconds);
        const double height = height_factor(canvas);
        _speed = _config.speed * height;
        _leap_speed = _config.leap_speed * height;
    }

    // Starts `order` in batches over `seconds`: a batch every ball delay of
    // about the same size, or single balls further apart when there are few.
    void plan_batches(Timetable& timetable, std::span<Character* const> order, int now, double seconds) {
        const double per_batch = static_cast<double>(order.size()) / std::max(1.0, seconds / _config.ball_delay_seconds);
        if (per_batch < 1.0) {
            timetable.add_batches(order, now, ticks(seconds / std::max<std::size_t>(1, order.size())), [] { return 1; });
            return;
        }
        const int fewest = std::max(1, static_cast<int>(std::lround(0.5 * per_batch)));
        const int most = std::max(fewest, static_cast<int>(std::lround(1.5 * per_batch)));
        timetable.add_batches(order, now, ticks(_config.ball_delay_seconds),
                              [this, fewest, most] { return random.integer(fewest, most); });
    }

    void plan_drops(Timetable& timetable, int now) { plan_batches(timetable, _drop_order, now, _drop_seconds); }

    void update() override { _acts.update(tick_count(), stage); }

    void leap(Character& character) {
        const auto id = static_cast<std::size_t>(character.id);
        // The glyph shows itself for the first stretch, then the ball.
        auto look = std::make_shared<Scene>();
        look->add(OWN_SYMBOL, character.final_colour, 0.0);
        const char32_t ball[] = {_ball[id].symbol};
        look->add_gradient(ball, fade(character.final_colour, _ball[id].colour, _config.ball_colours_on_the_way), 0.0);
        look->sync = SceneSync::distance;
        const auto path = Path::to(_above[id], _leap_speed, {.easing = _config.leap_easing, .layer = _config.moving_layer});
        stage.activate_path(character, path);
        stage.activate_scene(character, std::move(look));
    }

    void drop(Character& character) {
        const auto id = static_cast<std::size_t>(character.id);
        auto landing = std::make_shared<Scene>();
        landing->add_colours(fade(_ball[id].colour, character.final_colour, _config.landing_colours),
                             _config.landing_seconds_per_colour);
        const auto path = Path::to(character.home, _speed, {.easing = _config.easing, .layer = _config.moving_layer});
        stage.deactivate_scene(character);
        stage.activate_path(character, path, {SetLayer{0}, ActivateScene{std::move(landing)}});
    }

    [[nodiscard]] bool pending() const override { return !_acts.done(); }

    BouncyBallsConfig _config;
    double _drop_seconds = 1.0;
    double _speed = 1.0, _leap_speed = 1.0;
    std::vector<Character*> _drop_order;
    std::vector<Appearance> _ball;  // by character id
    std::vector<Cell> _above;       // by character id
    RoundTrip _acts{[this](Character& c) { leap(c); }, [this](Character& c) { drop(c); },
                    [this](Timetable& back, int now) { plan_drops(back, now); }};
};

}  // namespace

std::unique_ptr<FrameSource> make_bouncy_balls(const EffectInput& input) { return std::make_unique<BouncyBalls>(input); }

}  // namespace textfx
