// Slice: a white-hot blade runs down the middle of the banner, cutting it in
// two, and the halves shoot apart off the canvas (by default the left half
// up, the right half down); then the left half rushes down from above while
// the right half rushes up from below, both braking hard as they meet in
// place, and the seam flashes as it welds. Colours stay final.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "effects/effects.hpp"
#include "engine/journey.hpp"
#include "engine/scene_cache.hpp"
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
    // same time, so the cut stays straight. At the catalogue's speed a half
    // would be on its way for several seconds on any screen: the way back
    // takes at most `most_seconds`, the way out `most_leave_seconds`.
    double most_seconds = 1.6;
    // The halves rush back in at once from just beyond the edges and brake
    // hard into place: an exponential ease would snap like that, but its
    // slow start would keep the canvas empty and its crawl over the last
    // cell would look frozen for half a second. A circular ease-out enters
    // at full tilt and settles within a few tenths of a second.
    Easing easing = Easing::out_circ;
    // The hand-over: the halves start apart and shoot off the canvas.
    double most_leave_seconds = 0.75;
    Easing leave_easing = Easing::in_quad;
    // One half, either, sets off up to this long after the other.
    double most_lag_seconds = 0.15;
    // The cut: a blade runs along it from one side of the banner to the
    // other in `blade_seconds`, a white streak fading behind it, and the
    // glyph of each half nearest to the cut (no more than `seam_depth`
    // cells away) flashes white as it passes; the halves part when it is
    // through. The same glyphs flash again as they land.
    double blade_seconds = 0.3;
    std::array<char32_t, 3> blades = {U'┃', U'━', U'╱'};  // vertical, horizontal, diagonal cut
    Colour blade = WHITE;
    Colour blade_fade = "00D1FF"_hex;
    int blade_colours = 5;
    double blade_seconds_per_colour = 0.06;
    int blade_layer = 2;
    int seam_depth = 2;
    Colour flash = WHITE;
    int flash_colours = 10;
    double flash_seconds_per_colour = 0.05;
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
        // Which side of the cut a cell lies on (up to 0: the first half) and
        // where along the cut it lies.
        auto across = [&](Cell cell) {
            switch (_config.direction) {
            case SliceDirection::horizontal: return centre.row - cell.row;
            case SliceDirection::diagonal: return cell.column + cell.row - centre.column - centre.row;
            case SliceDirection::vertical: break;
            }
            return cell.column - centre.column;
        };
        auto along = [&](Cell cell) {
            switch (_config.direction) {
            case SliceDirection::horizontal: return cell.column;
            case SliceDirection::diagonal: return cell.column - cell.row;
            case SliceDirection::vertical: break;
            }
            return cell.row;
        };
        switch (_config.direction) {
        case SliceDirection::vertical: steps = {Step{0, -1}, Step{0, 1}}; break;
        case SliceDirection::horizontal:
            steps = {Step{-1, 0}, Step{1, 0}};
            speed *= 2.0;
            break;
        case SliceDirection::diagonal: steps = {Step{1, -1}, Step{-1, 1}}; break;
        }
        // The seam: per half and place along the cut, the glyph nearest to it.
        std::array<std::map<int, Character*>, 2> seam;
        auto depth = [&](const Character* c) { return std::abs(across(c->home) - (across(c->home) > 0 ? 1 : 0)); };
        for (Character* c : art_characters()) {
            const std::size_t h = across(c->home) <= 0 ? 0 : 1;
            halves[h].push_back(c);
            if (depth(c) > _config.seam_depth) continue;
            auto [at, added] = seam[h].try_emplace(along(c->home), c);
            if (!added && depth(c) < depth(at->second)) at->second = c;
        }
        // The blade's way: the cells on the cut from just before the art to
        // just past it, on the first half's side.
        const Rect& text = layout.text();
        std::vector<Cell> way;
        switch (_config.direction) {
        case SliceDirection::vertical:
            for (int row = text.top - 1; row <= text.bottom + 1; ++row) way.push_back({centre.column, row});
            break;
        case SliceDirection::horizontal:
            for (int column = text.left - 1; column <= text.right + 1; ++column) way.push_back({column, centre.row});
            break;
        case SliceDirection::diagonal: {
            const int sum = centre.column + centre.row;
            for (int row = text.bottom + 1; row >= text.top - 1; --row) {
                if (sum - row >= text.left - 1 && sum - row <= text.right + 1) way.push_back({sum - row, row});
            }
            break;
        }
        }
        const int blade = ticks_or_none(_config.blade_seconds);
        const int first = way.empty() ? 0 : along(way.front());
        const int last = way.empty() ? 0 : along(way.back());
        auto passing = [&](Cell cell) {
            const double passed = last != first ? static_cast<double>(along(cell) - first) / (last - first) : 0.0;
            return tick_count() + static_cast<int>(std::lround(std::clamp(passed, 0.0, 1.0) * blade));
        };
        const char32_t edge = _config.blades[static_cast<std::size_t>(_config.direction)];
        for (Cell cell : way) {
            if (!layout.canvas().contains(cell)) continue;
            Character& streak = stage.add(edge, cell);
            streak.layer = _config.blade_layer;
            _blade.add(passing(cell), streak);
        }
        _seam.assign(stage.art_count(), false);
        for (const auto& side : seam) {
            for (const auto& [place, c] : side) {
                _blade.add(passing(c->home), *c);
                _seam[static_cast<std::size_t>(c->id)] = true;
            }
        }
        _away.resize(stage.art_count());
        const auto lagging = static_cast<std::size_t>(random.integer(0, 1));
        const int lag = ticks_or_none(random.real(0.0, _config.most_lag_seconds));
        for (std::size_t h = 0; h < halves.size(); ++h) {
            const int count = steps_off_canvas(halves[h], steps[h]);
            const Cell shift{steps[h].columns * count, steps[h].rows * count};
            const double length = screen_distance(Cell{0, 0}, shift);
            const double seconds = std::min(length / speed, _config.most_seconds);
            const double leave_seconds = std::min(length / speed, _config.most_leave_seconds);
            for (Character* c : halves[h]) {
                const Cell away{c->home.column + shift.column, c->home.row + shift.row};
                _away[static_cast<std::size_t>(c->id)] = {
                    Path::to(away, speed_to_cover(c->home, away, leave_seconds),
                             {.easing = _config.leave_easing, .layer = _config.moving_layer}),
                    speed_to_cover(c->home, away, seconds)};
                _acts.way_out().add(tick_count() + blade + (h == lagging ? lag : 0), *c);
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
        const auto id = static_cast<std::size_t>(c.id);
        const auto path = Path::to(c.home, _away[id].speed, {.easing = _config.easing, .layer = _config.moving_layer});
        if (_seam[id]) {
            stage.activate_path(c, path, {SetLayer{0}, ActivateScene{flash_scene(c)}});
        } else {
            stage.activate_path(c, path, {SetLayer{0}});
        }
    }

    [[nodiscard]] const std::shared_ptr<const Scene>& flash_scene(const Character& c) {
        return _scenes.get(SceneCache::key(c.final_colour), [&](Scene& scene) {
            scene.add_colours(fade(_config.flash, c.final_colour, _config.flash_colours),
                              _config.flash_seconds_per_colour);
        });
    }

    void update() override {
        for (Character* c : _blade.due(tick_count())) {
            if (static_cast<std::size_t>(c->id) < stage.art_count()) {
                stage.activate_scene(*c, flash_scene(*c));
                continue;
            }
            const auto& streak = _scenes.get(SceneCache::key(_config.blade, -1), [&](Scene& scene) {
                scene.add_colours(fade(_config.blade, _config.blade_fade, _config.blade_colours),
                                  _config.blade_seconds_per_colour);
            });
            c->visible = true;
            stage.activate_scene(*c, streak, {SetVisible{false}});
        }
        _acts.update(tick_count(), stage);
    }

    [[nodiscard]] bool pending() const override { return !_acts.done(); }

    struct Away {
        std::shared_ptr<const Path> path;
        double speed = 1.0;
    };

    SliceConfig _config;
    std::vector<Away> _away;  // by character id
    std::vector<bool> _seam;  // by character id
    Timetable _blade;
    SceneCache _scenes;
    // Both halves come back together.
    RoundTrip _acts{[this](Character& c) { leave(c); }, [this](Character& c) { come_back(c); },
                    [this](Timetable& back, int now) {
                        for (Character* c : art_characters()) back.add(now, *c);
                    }};
};

}  // namespace

std::unique_ptr<FrameSource> make_slice(const EffectInput& input) { return std::make_unique<Slice>(input); }

}  // namespace textfx
