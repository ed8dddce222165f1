// BouncyBalls: the banner's glyphs turn into coloured balls that hop,
// higher and higher, until they leap off the top of the canvas, top row
// first; then the balls drop back from above, bottom row first, bounce on
// landing and settle in place, turning into the banner's glyphs.

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "effects/effects.hpp"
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
    // more than `most_rows_above` rows: on a 4K canvas half the height is 51
    // rows, and the balls would spend seconds on their way out of sight.
    double most_height_above = 0.5;
    int most_rows_above = 10;
    // 2 to 6 balls drop every `ball_delay_seconds`, a row at a time,
    // in random order within the row.
    int fewest_per_drop = 2, most_per_drop = 6;
    double ball_delay_seconds = 1.0 / 15.0;
    double speed = 27.0;
    Easing easing = Easing::out_bounce;
    // Once landed.
    int landing_colours = 11;
    double landing_seconds_per_colour = 0.1;
    // The hand-over: each glyph becomes a ball and hops off the canvas (the
    // drop played backwards), top row first, three times as many at a time
    // and twice as fast.
    int leap_factor = 3;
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
        _acts.way_out().add_batches(leap_order, tick_count(), ticks(_config.ball_delay_seconds), [this] {
            return _config.leap_factor * random.integer(_config.fewest_per_drop, _config.most_per_drop);
        });
    }

    void plan_drops(Timetable& timetable, int now) {
        timetable.add_batches(_drop_order, now, ticks(_config.ball_delay_seconds),
                              [this] { return random.integer(_config.fewest_per_drop, _config.most_per_drop); });
    }

    void update() override { _acts.update(tick_count(), stage); }

    void leap(Character& character) {
        const auto id = static_cast<std::size_t>(character.id);
        // The glyph shows itself for the first stretch, then the ball.
        auto look = std::make_shared<Scene>();
        look->add(OWN_SYMBOL, character.final_colour, 0.0);
        const char32_t ball[] = {_ball[id].symbol};
        look->add_gradient(ball, fade(character.final_colour, _ball[id].colour, _config.ball_colours_on_the_way), 0.0);
        look->sync = SceneSync::distance;
        const auto path = Path::to(_above[id], _config.leap_speed, {.easing = _config.leap_easing, .layer = _config.moving_layer});
        stage.activate_path(character, path);
        stage.activate_scene(character, std::move(look));
    }

    void drop(Character& character) {
        const auto id = static_cast<std::size_t>(character.id);
        auto landing = std::make_shared<Scene>();
        landing->add_colours(fade(_ball[id].colour, character.final_colour, _config.landing_colours),
                             _config.landing_seconds_per_colour);
        const auto path = Path::to(character.home, _config.speed, {.easing = _config.easing, .layer = _config.moving_layer});
        stage.deactivate_scene(character);
        stage.activate_path(character, path, {SetLayer{0}, ActivateScene{std::move(landing)}});
    }

    [[nodiscard]] bool pending() const override { return !_acts.done(); }

    BouncyBallsConfig _config;
    std::vector<Character*> _drop_order;
    std::vector<Appearance> _ball;  // by character id
    std::vector<Cell> _above;       // by character id
    RoundTrip _acts{[this](Character& c) { leap(c); }, [this](Character& c) { drop(c); },
                    [this](Timetable& back, int now) { plan_drops(back, now); }};
};

}  // namespace

std::unique_ptr<FrameSource> make_bouncy_balls(const EffectInput& input) { return std::make_unique<BouncyBalls>(input); }

}  // namespace textfx
