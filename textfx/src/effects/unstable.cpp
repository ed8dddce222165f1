// Unstable: the banner appears scrambled, its glyphs in each other's cells,
// and heats to orange while the whole picture shudders with ever more
// frequent jolts. It then blows apart to the edges of the canvas, where the
// glyphs glow white-hot for half a second, and snaps back into the banner,
// cooling to its gradient.

#include <algorithm>
#include <memory>
#include <vector>

#include "effects/effects.hpp"
#include "engine/placement.hpp"
#include "engine/scene_cache.hpp"
#include "engine/time.hpp"

namespace textfx {

namespace {

struct UnstableConfig {
    Colour unstable = "ff9200"_hex;
    Gradient final_gradient{{"8A008A"_hex, "00D1FF"_hex, WHITE}, 12};
    Direction final_direction = Direction::vertical;
    double rumble_seconds = 2.5;
    int heating_colours = 13;
    double heating_seconds_per_colour = 1.0 / 6.0;
    // Jolts start after 0.5 s; the first comes 0.3 s after the last, each
    // next one 0.017 s sooner, until they come every 0.017 s. A jolt lasts
    // 0.017 s: a single tick at our rate is too short to see.
    double quiet_seconds = 0.5;
    double first_jolt_gap_seconds = 0.3, jolt_gap_step_seconds = 0.01667, shortest_jolt_gap_seconds = 0.01667;
    double jolt_seconds = 0.01667;
    // 60 cells a second, faster where needed so that no flight takes more
    // than `longest_flight_seconds`. The flights burst out and snap back fast
    // and slow down as they arrive, but by a cubic, not an exponential: the
    // exponential's last cell takes most of the flight, and the picture
    // would look frozen long before the glyphs are there.
    double explosion_speed = 60.0;
    double longest_flight_seconds = 1.2;
    Easing explosion_easing = Easing::out_cubic;
    // At the edges each glyph glows from orange to white-hot as it lands,
    // the pressure before the snap back; the hang lasts from the last
    // landing.
    double hang_seconds = 0.5;
    Colour white_hot = "fff2c8"_hex;
    int glowing_colours = 10;
    double glowing_seconds_per_colour = 0.05;
    double reassembly_speed = 60.0;
    double longest_return_seconds = 0.9;
    Easing reassembly_easing = Easing::out_cubic;
    int cooling_colours = 13;
    double cooling_seconds_per_colour = 0.05;
};

class Unstable final : public Effect {
public:
    explicit Unstable(const EffectInput& input) : Effect(input) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
    }

private:
    enum class Phase { rumbling, exploding, hanging, done };

    void start() override {
        std::vector<Cell> cells;
        for (std::size_t i = 0; i < stage.art_count(); ++i) cells.push_back(stage.art(i).home);
        random.shuffle(cells);
        _scrambled = cells;
        for (std::size_t i = 0; i < stage.art_count(); ++i) {
            Character& glyph = stage.art(i);
            glyph.cell = cells[i];
            const auto& heating = _scenes.get(SceneCache::key(glyph.final_colour), [&](Scene& scene) {
                scene.add_colours(fade(glyph.final_colour, _config.unstable, _config.heating_colours),
                                  _config.heating_seconds_per_colour);
            });
            stage.activate_scene(glyph, heating);
        }
        _rumble_end = ticks(_config.rumble_seconds);
        _next_jolt = ticks(_config.quiet_seconds + _config.first_jolt_gap_seconds);
        _jolt_gap = _config.first_jolt_gap_seconds;
    }

    void update() override {
        switch (_phase) {
        case Phase::rumbling:
            rumble();
            break;
        case Phase::exploding:
            if (_landed == stage.art_count()) {
                _phase = Phase::hanging;
                _hang_end = tick_count() + ticks(_config.hang_seconds);
            }
            break;
        case Phase::hanging:
            if (tick_count() >= _hang_end) reassemble();
            break;
        case Phase::done:
            break;
        }
    }

    // The whole picture jumps by a cell for a moment, more and more often.
    void rumble() {
        Cell offset{};
        if (tick_count() >= _rumble_end) {
            explode();
            return;
        }
        if (tick_count() >= _next_jolt) {
            _jolt_end = tick_count() + ticks(_config.jolt_seconds);
            // Any of the eight neighbouring positions, never none.
            const int direction = random.integer(0, 7);
            const int around = direction < 4 ? direction : direction + 1;
            _jolt = {around % 3 - 1, around / 3 - 1};
            _jolt_gap = std::max(_config.shortest_jolt_gap_seconds, _jolt_gap - _config.jolt_gap_step_seconds);
            _next_jolt = _jolt_end + ticks(_jolt_gap);
        }
        if (tick_count() < _jolt_end) offset = _jolt;
        if (offset == _offset) return;
        _offset = offset;
        for (std::size_t i = 0; i < stage.art_count(); ++i) {
            stage.art(i).cell = {_scrambled[i].column + offset.column, _scrambled[i].row + offset.row};
        }
    }

    void explode() {
        _phase = Phase::exploding;
        for (std::size_t i = 0; i < stage.art_count(); ++i) {
            Character& glyph = stage.art(i);
            glyph.cell = _scrambled[i];
            const Cell edge = random_cell_on_border(layout.canvas(), random);
            const double speed = speed_within(screen_distance(glyph.cell, edge), _config.explosion_speed,
                                              _config.longest_flight_seconds);
            stage.activate_path(glyph, Path::to(edge, speed, {.easing = _config.explosion_easing, .layer = 1}),
                                {Callback{[this](Character& landed) { glow(landed); }}});
        }
    }

    void glow(Character& glyph) {
        ++_landed;
        const auto& glowing = _scenes.get(SceneCache::key(_config.white_hot, 1), [&](Scene& scene) {
            scene.add_colours(fade(_config.unstable, _config.white_hot, _config.glowing_colours),
                              _config.glowing_seconds_per_colour);
        });
        stage.activate_scene(glyph, glowing);
    }

    void reassemble() {
        _phase = Phase::done;
        for (std::size_t i = 0; i < stage.art_count(); ++i) {
            Character& glyph = stage.art(i);
            const double speed = speed_within(screen_distance(glyph.cell, glyph.home), _config.reassembly_speed,
                                              _config.longest_return_seconds);
            auto home = Path::to(glyph.home, speed, {.easing = _config.reassembly_easing, .layer = 1});
            stage.activate_path(glyph, std::move(home), {SetLayer{0}});
            // Every glyph glows alike by now; its cooling depends only on
            // where it ends.
            const auto& cooling = _scenes.get(SceneCache::key(glyph.final_colour, 2), [&](Scene& scene) {
                scene.add_colours(fade(_config.white_hot, glyph.final_colour, _config.cooling_colours),
                                  _config.cooling_seconds_per_colour);
            });
            stage.activate_scene(glyph, cooling);
        }
    }

    [[nodiscard]] bool pending() const override { return _phase != Phase::done; }

    void finish_now() override {
        _phase = Phase::done;
        Effect::finish_now();
    }

    UnstableConfig _config;
    Phase _phase = Phase::rumbling;
    std::vector<Cell> _scrambled;  // by art index
    int _rumble_end = 0;
    int _next_jolt = 0;
    int _jolt_end = 0;
    double _jolt_gap = 0.0;
    Cell _jolt{};
    Cell _offset{0, 0};
    std::size_t _landed = 0;
    int _hang_end = 0;
    SceneCache _scenes;
};

}  // namespace

std::unique_ptr<FrameSource> make_unstable(const EffectInput& input) { return std::make_unique<Unstable>(input); }

}  // namespace textfx
