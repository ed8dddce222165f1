// Slide: the banner's lines reel out to the left, one after another from
// the top; then each line slides back in from off the left edge, unreeling
// glyph by glyph in a staggered cascade from top to bottom, the colours
// shifting from purple through red to orange-yellow.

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

enum class SlideGrouping { row, column };

struct SlideConfig {
    Gradient final_gradient{{"833ab4"_hex, "fd1d1d"_hex, "fcb045"_hex}, 12};
    Direction final_direction = Direction::vertical;
    // Rows enter from the left (the right when reversed), columns from the
    // top (the bottom); merged, every other group enters from the other side.
    SlideGrouping grouping = SlideGrouping::row;
    bool reverse = false;
    bool merge = false;
    // Speeds are in cells per second on the 1080p canvas and grow with the
    // canvas along the slide, so a glyph takes as long on any screen.
    double speed = 48.0;
    int reference_columns = 174, reference_rows = 51;
    Easing easing = Easing::in_out_quad;
    // A new group starts every `group_interval_seconds`; a started group
    // sends one glyph every `glyph_interval_seconds`. On a large art the
    // intervals shrink so that a line unreels within `most_line_seconds` and
    // the last line starts within `most_cascade_seconds`.
    double group_interval_seconds = 0.15;
    double glyph_interval_seconds = 0.01667;
    double most_line_seconds = 1.5, most_cascade_seconds = 3.0;
    // The colour follows the distance covered, so each glyph reaches its
    // final colour as it lands rather than a fixed time after it left.
    int colours = 11;
    // The hand-over: the lines reel out in the same cascade, nearest glyph
    // first, twice as brisk, each glyph gathering pace until it is off the
    // canvas, some faster than others so that the lines fray as they go. A
    // line reels out within `most_leave_line_seconds`, the last line starts
    // within `most_leave_cascade_seconds` and no glyph takes longer than
    // `most_leave_flight_seconds` to leave.
    double leave_interval_factor = 0.5;
    double most_leave_line_seconds = 0.5, most_leave_cascade_seconds = 0.2;
    double leave_slowest = 60.0, leave_fastest = 84.0;
    double most_leave_flight_seconds = 0.7;
    Easing leave_easing = Easing::in_quad;
    int moving_layer = 1;
};

class Slide final : public Effect {
public:
    explicit Slide(const EffectInput& input) : Effect(input) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
    }

private:
    void start() override {
        auto all = art_characters();
        const bool rows = _config.grouping == SlideGrouping::row;
        _groups = group_characters(all, rows ? Grouping::rows_top_to_bottom : Grouping::columns_left_to_right);
        _entry.assign(stage.art_count(), Cell{});
        std::size_t longest = 1;
        for (std::size_t g = 0; g < _groups.size(); ++g) {
            const bool far_side = _config.reverse != (_config.merge && g % 2 == 1);
            Group& group = _groups[g];
            // Nearest the entry side first: the order in which a line reels out.
            std::ranges::sort(group, [&](const Character* a, const Character* b) {
                const int ka = rows ? a->home.column : a->home.row, kb = rows ? b->home.column : b->home.row;
                return far_side ? ka > kb : ka < kb;
            });
            for (Character* character : group) _entry[static_cast<std::size_t>(character->id)] = entry_cell(*character, far_side);
            longest = std::max(longest, group.size());
        }
        const Rect& canvas = layout.canvas();
        _speed_scale = std::max(1.0, rows ? 1.0 * canvas.width() / _config.reference_columns
                                          : 1.0 * canvas.height() / _config.reference_rows);
        const double groups = static_cast<double>(std::max<std::size_t>(1, _groups.size()));
        const double glyphs = static_cast<double>(longest);
        _arrival = {std::min(_config.group_interval_seconds, _config.most_cascade_seconds / groups),
                    std::min(_config.glyph_interval_seconds, _config.most_line_seconds / glyphs)};
        const Cascade leaving{std::min(_config.leave_interval_factor * _arrival.group_seconds,
                                       _config.most_leave_cascade_seconds / groups),
                              std::min(_config.leave_interval_factor * _arrival.glyph_seconds,
                                       _config.most_leave_line_seconds / glyphs)};
        plan(_acts.way_out(), tick_count(), leaving);
    }

    [[nodiscard]] Cell entry_cell(const Character& character, bool far_side) const {
        const Rect& canvas = layout.canvas();
        if (_config.grouping == SlideGrouping::row) {
            return {far_side ? canvas.right + 1 : canvas.left - 1, character.home.row};
        }
        return {character.home.column, far_side ? canvas.bottom + 1 : canvas.top - 1};
    }

    // When groups and their glyphs set off, one after another.
    struct Cascade {
        double group_seconds = 0.0;
        double glyph_seconds = 0.0;
    };

    // Group g starts after g group intervals; its glyphs follow one by one.
    void plan(Timetable& timetable, int now, const Cascade& cascade) const {
        for (std::size_t g = 0; g < _groups.size(); ++g) {
            for (std::size_t i = 0; i < _groups[g].size(); ++i) {
                const double at = static_cast<double>(g) * cascade.group_seconds +
                                  static_cast<double>(i) * cascade.glyph_seconds;
                timetable.add(now + static_cast<int>(fractional_ticks(at)), *_groups[g][i]);
            }
        }
    }

    void plan_arrivals(Timetable& timetable, int now) {
        // Farthest from the entry side first: the line unreels.
        for (Group& group : _groups) std::ranges::reverse(group);
        plan(timetable, now, _arrival);
    }

    void update() override { _acts.update(tick_count(), stage); }

    void leave(Character& character) {
        const Cell entry = _entry[static_cast<std::size_t>(character.id)];
        const double speed = speed_within(screen_distance(character.cell, entry),
                                          random.real(_config.leave_slowest, _config.leave_fastest) * _speed_scale,
                                          _config.most_leave_flight_seconds);
        const auto path = Path::to(entry, speed, {.easing = _config.leave_easing, .layer = _config.moving_layer});
        stage.activate_path(character, path);
        stage.activate_scene(character, _scenes.get(SceneCache::key(character.final_colour, 0), [&](Scene& scene) {
            scene = *distance_fade(character.final_colour, _config.final_gradient.first(), _config.colours);
        }));
    }

    void arrive(Character& character) {
        const auto path = Path::to(character.home, _config.speed * _speed_scale,
                                   {.easing = _config.easing, .layer = _config.moving_layer});
        stage.activate_path(character, path, {SetLayer{0}});
        stage.activate_scene(character, _scenes.get(SceneCache::key(character.final_colour, 1), [&](Scene& scene) {
            scene = *distance_fade(_config.final_gradient.first(), character.final_colour, _config.colours);
        }));
    }

    [[nodiscard]] bool pending() const override { return !_acts.done(); }

    SlideConfig _config;
    double _speed_scale = 1.0;
    Cascade _arrival;
    std::vector<Group> _groups;
    std::vector<Cell> _entry;  // by character id
    SceneCache _scenes;        // the looks, shared by glyphs of one final colour
    RoundTrip _acts{[this](Character& c) { leave(c); }, [this](Character& c) { arrive(c); },
                    [this](Timetable& back, int now) { plan_arrivals(back, now); }};
};

}  // namespace

std::unique_ptr<FrameSource> make_slide(const EffectInput& input) { return std::make_unique<Slide>(input); }

}  // namespace textfx
