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
    double speed = 48.0;
    Easing easing = Easing::in_out_quad;
    // A new group starts every `group_interval_seconds`; a started group
    // sends one glyph every `glyph_interval_seconds`.
    double group_interval_seconds = 0.05;
    double glyph_interval_seconds = 0.01667;
    // The colour follows the distance covered, so each glyph reaches its
    // final colour as it lands rather than a fixed time after it left.
    int colours = 11;
    // The hand-over: the lines reel out in the same cascade, nearest glyph
    // first, each glyph gathering pace until it is off the canvas, some
    // faster than others so that the lines fray as they go.
    double leave_slowest = 60.0, leave_fastest = 84.0;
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
        for (std::size_t g = 0; g < _groups.size(); ++g) {
            const bool far_side = _config.reverse != (_config.merge && g % 2 == 1);
            Group& group = _groups[g];
            // Nearest the entry side first: the order in which a line reels out.
            std::ranges::sort(group, [&](const Character* a, const Character* b) {
                const int ka = rows ? a->home.column : a->home.row, kb = rows ? b->home.column : b->home.row;
                return far_side ? ka > kb : ka < kb;
            });
            for (Character* character : group) _entry[static_cast<std::size_t>(character->id)] = entry_cell(*character, far_side);
        }
        plan(_acts.way_out(), tick_count());
    }

    [[nodiscard]] Cell entry_cell(const Character& character, bool far_side) const {
        const Rect& canvas = layout.canvas();
        if (_config.grouping == SlideGrouping::row) {
            return {far_side ? canvas.right + 1 : canvas.left - 1, character.home.row};
        }
        return {character.home.column, far_side ? canvas.bottom + 1 : canvas.top - 1};
    }

    // Group g starts after g group intervals; its glyphs follow one by one.
    void plan(Timetable& timetable, int now) const {
        for (std::size_t g = 0; g < _groups.size(); ++g) {
            for (std::size_t i = 0; i < _groups[g].size(); ++i) {
                const double at = static_cast<double>(g) * _config.group_interval_seconds +
                                  static_cast<double>(i) * _config.glyph_interval_seconds;
                timetable.add(now + ticks_or_none(at), *_groups[g][i]);
            }
        }
    }

    void plan_arrivals(Timetable& timetable, int now) {
        // Farthest from the entry side first: the line unreels.
        for (Group& group : _groups) std::ranges::reverse(group);
        plan(timetable, now);
    }

    void update() override { _acts.update(tick_count(), stage); }

    void leave(Character& character) {
        const Cell entry = _entry[static_cast<std::size_t>(character.id)];
        const auto path =
            Path::to(entry, random.real(_config.leave_slowest, _config.leave_fastest),
                     {.easing = _config.leave_easing, .layer = _config.moving_layer});
        stage.activate_path(character, path);
        stage.activate_scene(character, distance_fade(character.final_colour, _config.final_gradient.first(), _config.colours));
    }

    void arrive(Character& character) {
        const auto path = Path::to(character.home, _config.speed, {.easing = _config.easing, .layer = _config.moving_layer});
        stage.activate_path(character, path, {SetLayer{0}});
        stage.activate_scene(character, distance_fade(_config.final_gradient.first(), character.final_colour, _config.colours));
    }

    [[nodiscard]] bool pending() const override { return !_acts.done(); }

    SlideConfig _config;
    std::vector<Group> _groups;
    std::vector<Cell> _entry;  // by character id
    RoundTrip _acts{[this](Character& c) { leave(c); }, [this](Character& c) { arrive(c); },
                    [this](Timetable& back, int now) { plan_arrivals(back, now); }};
};

}  // namespace

std::unique_ptr<FrameSource> make_slide(const EffectInput& input) { return std::make_unique<Slide>(input); }

}  // namespace textfx
