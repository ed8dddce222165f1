// Bubbles: the banner fades away and its glyphs come back gathered into
// small rings, bubbles that drift down from above the canvas one after
// another. When a bubble reaches the lowest row of its glyphs it pops in a
// white sparkle; its glyphs fly out, then glide to their places.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "effects/effects.hpp"
#include "engine/orders.hpp"
#include "engine/pace.hpp"
#include "engine/placement.hpp"
#include "engine/scene_cache.hpp"
#include "engine/time.hpp"

namespace textfx {

namespace {

struct BubblesConfig {
    std::vector<Colour> bubble_colours = {"d33aff"_hex, "7395c4"_hex, "43c2a7"_hex, "02ff7f"_hex};
    Colour pop_colour = WHITE;
    char32_t spark = U'*', fading_spark = U'\'';
    Gradient final_gradient{{"d33aff"_hex, "02ff7f"_hex}, 12};
    Direction final_direction = Direction::diagonal;
    int smallest_bubble = 5, largest_bubble = 20;
    // A bubble's radius is 0.4 cells per glyph (not 0.2), at least 1: rings
    // of 2.5 cells' spacing read as bubbles.
    double radius_per_glyph = 0.4;
    // Speeds in cells per second. The bubbles come from above the canvas, so
    // they float as much faster as the canvas reaches further than the
    // 1080p one; their size, the burst and the glide home belong to the art
    // and are the same on any canvas.
    double bubble_speed = 30.0;
    // A bubble every `bubble_delay_seconds`, or several at a time when that
    // would take longer than `most_release_seconds`: a screenful of art rises
    // as a froth, not one bubble at a time for minutes.
    double bubble_delay_seconds = 1.0 / 3.0;
    double most_release_seconds = 10.0;
    // Bubbles set out above the art and pop beside it, within this share of
    // the art's width on either side (at least `fewest_drift_columns`, so
    // that a narrow art's bubbles do not pile up in one column): on a large
    // canvas the banner's bubbles stay around the banner and its glyphs do
    // not glide home from afar.
    double drift_margin = 0.5;
    int fewest_drift_columns = 16;
    double spark_seconds = 0.15;
    double burst = 3.0;
    double burst_speed = 18.0;
    Easing burst_easing = Easing::out_expo;
    double home_speed = 18.0;
    double most_home_seconds = 1.2;
    Easing home_easing = Easing::in_out_expo;
    int pop_colours = 9;
    double pop_seconds_per_colour = 0.1;
    double exit_most_delay_seconds = 0.4;
};

class Bubbles final : public Effect {
public:
    explicit Bubbles(const EffectInput& input) : Effect(input) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
    }

private:
    struct Bubble {
        std::vector<Character*> glyphs;
        double radius = 1.0;
        // Where each glyph sits on the ring, from its centre.
        std::vector<Point> ring;
        int pop_row = 0;
        Colour colour;
        Motion centre;
        bool floating = false;
        bool popped = false;
    };

    void start() override {
        const Rect& canvas = layout.canvas();
        _scale = reach_factor(canvas);
        auto glyphs = art_characters();
        std::vector<Character*> ordered;
        for (const Group& row : group_characters(glyphs, Grouping::rows_bottom_to_top)) {
            ordered.insert(ordered.end(), row.begin(), row.end());
        }
        for (std::size_t at = 0; at < ordered.size();) {
            auto count = static_cast<std::size_t>(random.integer(_config.smallest_bubble, _config.largest_bubble));
            // What would be left too small for a bubble of its own joins this one.
            if (ordered.size() - at - std::min(count, ordered.size() - at) < static_cast<std::size_t>(_config.smallest_bubble)) {
                count = ordered.size() - at;
            }
            Bubble& bubble = _bubbles.emplace_back();
            bubble.glyphs.assign(ordered.begin() + static_cast<std::ptrdiff_t>(at),
                                 ordered.begin() + static_cast<std::ptrdiff_t>(at + count));
            at += count;
            bubble.radius = std::max(1.0, std::floor(_config.radius_per_glyph * static_cast<double>(count)));
            bubble.pop_row = canvas.top;
            for (Character* glyph : bubble.glyphs) bubble.pop_row = std::max(bubble.pop_row, glyph->home.row);
            bubble.colour = random.pick(_config.bubble_colours);
        }
        const Rect& text = layout.text();
        const int margin = std::max(_config.fewest_drift_columns, static_cast<int>(_config.drift_margin * text.width()));
        _drift = {std::max(canvas.left, text.left - margin), canvas.top, std::min(canvas.right, text.right + margin), canvas.bottom};
        if (_drift.empty()) _drift = canvas;
        _bubbles_from = ticks(fade_out_art({.to = BLACK, .most_delay_seconds = _config.exit_most_delay_seconds}));
        const double count = static_cast<double>(_bubbles.size());
        _per_second = std::max(1.0 / _config.bubble_delay_seconds, count / _config.most_release_seconds);
        _sparks = std::make_shared<Scene>();
        _sparks->add(_config.spark, _config.pop_colour, _config.spark_seconds);
        _sparks->add(_config.fading_spark, _config.pop_colour, _config.spark_seconds);
    }

    void update() override {
        if (tick_count() < _bubbles_from) return;
        for (int due = _release_pace.due(_per_second); due > 0 && _released < _bubbles.size(); --due) {
            release(_bubbles[_released++]);
        }
        for (Bubble& bubble : _bubbles) {
            if (bubble.floating) float_on(bubble);
        }
    }

    void release(Bubble& bubble) {
        const Rect& canvas = layout.canvas();
        // Each bubble starts just out of sight above the canvas, whatever its
        // size, so the first comes into view as soon as the art is gone.
        const double out_of_sight = bubble.radius / ROW_WEIGHT + 1.0;
        const Point from{static_cast<double>(random.integer(_drift.left, _drift.right)), canvas.top - out_of_sight};
        const Point to{static_cast<double>(random.integer(_drift.left, _drift.right)), static_cast<double>(bubble.pop_row)};
        bubble.ring = circle_points({}, bubble.radius, static_cast<int>(bubble.glyphs.size()));
        bubble.centre.start(std::make_shared<const Path>(std::vector<Waypoint>{{to}}, _config.bubble_speed * _scale), from);
        bubble.floating = true;
        for (Character* glyph : bubble.glyphs) {
            stage.deactivate_scene(*glyph);  // the exit may still be running
            glyph->visible = true;
            glyph->layer = 1;
            glyph->look = {glyph->symbol, bubble.colour};
        }
        place(bubble);
    }

    void place(Bubble& bubble) {
        const Point centre = bubble.centre.position();
        for (std::size_t i = 0; i < bubble.ring.size(); ++i) {
            bubble.glyphs[i]->cell = to_cell({centre.x + bubble.ring[i].x, centre.y + bubble.ring[i].y});
        }
    }

    void float_on(Bubble& bubble) {
        const MotionStep step = bubble.centre.tick();
        place(bubble);
        const bool touches = std::any_of(bubble.glyphs.begin(), bubble.glyphs.end(),
                                         [&](const Character* glyph) { return glyph->cell.row >= bubble.pop_row; });
        if (touches || step.completed || !bubble.centre.active()) pop(bubble);
    }

    void pop(Bubble& bubble) {
        bubble.floating = false;
        bubble.popped = true;
        bubble.ring = {};
        ++_popped;
        const Point centre = bubble.centre.position();
        bubble.centre.stop();
        for (Character* glyph : bubble.glyphs) {
            const Point out = extrapolate(centre, to_point(glyph->cell), _config.burst);
            auto burst = std::make_shared<const Path>(std::vector<Waypoint>{{out}}, _config.burst_speed,
                                                      PathOptions{.easing = _config.burst_easing, .layer = 1});
            const double speed = speed_within(screen_distance(out, to_point(glyph->home)), _config.home_speed,
                                              _config.most_home_seconds);
            auto home = Path::to(glyph->home, speed, {.easing = _config.home_easing, .layer = 1});
            const auto& glow = _glows.get(SceneCache::key(glyph->final_colour), [&](Scene& scene) {
                scene.add_colours(fade(_config.pop_colour, glyph->final_colour, _config.pop_colours), _config.pop_seconds_per_colour);
            });
            stage.activate_path(*glyph, std::move(burst), {ActivatePath{std::move(home), {SetLayer{0}}}});
            stage.activate_scene(*glyph, _sparks, {ActivateScene{glow}});
        }
    }

    [[nodiscard]] bool pending() const override { return _popped < _bubbles.size(); }

    void finish_now() override {
        _popped = _bubbles.size();
        for (Bubble& bubble : _bubbles) bubble.floating = false;
        Effect::finish_now();
    }

    BubblesConfig _config;
    double _scale = 1.0;
    int _bubbles_from = 0;
    Rect _drift;  // the columns where bubbles set out and pop
    double _per_second = 1.0;
    Pacer _release_pace{1.0};  // the first bubble sets out at once
    std::vector<Bubble> _bubbles;
    std::size_t _released = 0;
    std::size_t _popped = 0;
    std::shared_ptr<Scene> _sparks;
    SceneCache _glows;  // by final colour
};

}  // namespace

std::unique_ptr<FrameSource> make_bubbles(const EffectInput& input) { return std::make_unique<Bubbles>(input); }

}  // namespace textfx
