// LaserEtch: the banner fades out, then a shimmering blue-white laser beam
// hangs diagonally from above and burns the glyphs back in along a winding
// route. Fresh glyphs glow yellow-orange and cool into the gradient, while
// sparks shower off the contact point and fall in arcs, cooling to dark.

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "effects/effects.hpp"
#include "engine/orders.hpp"
#include "engine/pace.hpp"
#include "engine/time.hpp"
#include "engine/walks.hpp"

namespace textfx {

namespace {

struct LaserEtchConfig {
    double glyphs_per_second = 30.0;
    // Large arts etch faster so that etching never takes longer than this.
    double longest_etch_seconds = 12.0;
    char32_t spark_of_contact = U'^';
    Colour glow = "ffe680"_hex;
    Colour hot = "ff7b00"_hex;
    double contact_seconds = 0.05;
    int glow_colours = 8;
    int cooling_colours = 9;
    double cooling_seconds_per_colour = 0.05;
    Gradient beam{{WHITE, "376cff"_hex}, 6, true};
    double beam_seconds_per_colour = 0.05;
    char32_t beam_tip = U'*';
    char32_t beam_body = U'/';
    int beam_layer = 2;
    std::array<char32_t, 3> sparks = {U'.', U',', U'*'};
    Gradient spark_gradient{{WHITE, "ffe680"_hex, "ff7b00"_hex, "1a0900"_hex}, {3, 8}};
    int spark_colours = 12;
    double spark_seconds_per_colour = 0.1167;
    double spark_speed = 18.0;
    int spark_spread = 20;
    // The arc's control row, relative to the etch point (negative is higher).
    int spark_rise = 20, spark_dip = 10;
    int spark_layer = 1;
    std::size_t spark_pool = 2000;
    ArtFadeOut exit{.to = BLACK, .colours = 8, .seconds_per_colour = 1.0 / 30.0, .most_delay_seconds = 0.4};
    Gradient final_gradient{{"8A008A"_hex, "00D1FF"_hex, WHITE}, 8};
    Direction final_direction = Direction::vertical;
};

// start() prepares everything the show needs: the route, one shared spark scene and the cells of
// the beam. After the fade, update() takes glyphs from the route at a steady pace, and each glyph
// it etches also throws a spark. The beam is placed anew every tick until the route runs out.
class LaserEtch final : public Effect {
public:
    explicit LaserEtch(const EffectInput& input) : Effect(input), _sparks(stage, _config.spark_pool) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
        // The base rate holds up to 360 glyphs, which is 30 a second for 12 seconds. Above that
        // the rate grows with the art, so 720 glyphs are etched at 60 a second.
        _per_second = std::max(_config.glyphs_per_second,
                               static_cast<double>(stage.art_count()) / _config.longest_etch_seconds);
    }

private:
    void start() override {
        // update() and pending() both wait for this tick, so no glyph is etched while the old
        // banner is still fading.
        _etch_from = ticks(fade_out_art(_config.exit));
        const Rect area = overlap(layout.text(), layout.canvas());
        // With no text on the canvas the route stays empty, so update() has nothing to do and
        // pending() turns false as soon as the fade is over.
        if (area.empty()) return;
        _order = characters_along(backtracker_order(area, random_cell(area, random), random), art_characters());
        _spark_scene = std::make_shared<Scene>();
        const auto spectrum = _config.spark_gradient.spectrum();
        // Spreads the spark colours evenly over the spectrum, both ends included. With 12 colours
        // and a spectrum of 23 entries, i = 0, 1 and 11 pick entries 0, 2 and 22. The max() keeps
        // a single colour from dividing by zero.
        for (int i = 0; i < _config.spark_colours; ++i) {
            const auto at = static_cast<std::size_t>(i) * (spectrum.size() - 1) /
                            static_cast<std::size_t>(std::max(1, _config.spark_colours - 1));
            _spark_scene->add(RANDOM_SYMBOL, spectrum[at], _config.spark_seconds_per_colour);
        }
        _spark_scene->pool.assign(_config.sparks.begin(), _config.sparks.end());
        const auto rows = static_cast<std::size_t>(std::max(0, layout.rows()));
        // One cell per row is enough, because the beam climbs one row with each cell. The first
        // cell is the tip, and aim_beam() relies on that order.
        for (std::size_t i = 0; i < rows; ++i) {
            Character& cell = stage.add(i == 0 ? _config.beam_tip : _config.beam_body, Cell{});
            cell.layer = _config.beam_layer;
            _beam.push_back(&cell);
        }
    }

    void update() override {
        if (tick_count() < _etch_from || _next >= _order.size()) return;
        Character* last = nullptr;
        // On a tick with nothing due, last stays null and the beam shimmers on at its old tip.
        // When several glyphs are due, the beam jumps to the last of them.
        for (int n = _pace.due(_per_second); n > 0 && _next < _order.size(); --n) {
            last = _order[_next++];
            etch(*last);
        }
        if (last != nullptr) _tip = last->home;
        // The beam has to be hidden in the same tick as the last glyph, since update() returns
        // early from then on.
        if (_next >= _order.size()) {
            for (Character* cell : _beam) cell->visible = false;
        } else {
            aim_beam();
        }
    }

    // The contact symbol shows first, then the glyph cools from glow to hot and from hot to its
    // own final colour. That last fade differs between glyphs, so each one gets a scene of its
    // own.
    void etch(Character& character) {
        character.visible = true;
        auto scene = std::make_shared<Scene>();
        scene->add(_config.spark_of_contact, _config.glow, _config.contact_seconds);
        scene->add_colours(fade(_config.glow, _config.hot, _config.glow_colours), _config.cooling_seconds_per_colour);
        scene->add_colours(fade(_config.hot, character.final_colour, _config.cooling_colours),
                           _config.cooling_seconds_per_colour);
        stage.activate_scene(character, std::move(scene));
        spark(character.home);
    }

    void spark(Cell from) {
        Character* particle = _sparks.take_at(from);
        // When the pool has no particle to give, the glyph is simply etched without a spark.
        if (particle == nullptr) return;
        // Target and control point share this column, so the spark drifts sideways while the
        // control row alone shapes the arc. From column 40 it lands between columns 20 and 60.
        const int column = from.column + random.integer(-_config.spark_spread, _config.spark_spread);
        const Point target{static_cast<double>(column), static_cast<double>(layout.canvas().bottom)};
        const Point control{static_cast<double>(column),
                            static_cast<double>(from.row + random.integer(-_config.spark_rise, _config.spark_dip))};
        const auto fall = std::make_shared<const Path>(
            std::vector<Waypoint>{{target, {control}}}, _config.spark_speed,
            PathOptions{.easing = Easing::out_sine, .layer = _config.spark_layer});
        // A spark that has cooled to dark goes out wherever it is.
        stage.activate_path(*particle, fall);
        // The callback hangs on the scene and not on the path, so a particle returns to the pool
        // after its 12 colours, about 1.4 seconds, even in mid-fall.
        stage.activate_scene(*particle, _spark_scene, {Callback{[this](Character& done) { _sparks.give_back(done); }}});
    }

    // The beam runs from the etch point up and to the right to the top of
    // the canvas, each cell a step further along the shimmer.
    void aim_beam() {
        const auto spectrum = _config.beam.spectrum();
        // The phase moves on by one per colour time, and each cell adds its own index. At phase 5
        // the cell at index 3 shows entry 8, wrapped to the spectrum's size.
        const int phase = tick_count() / ticks(_config.beam_seconds_per_colour);
        for (std::size_t i = 0; i < _beam.size(); ++i) {
            Character& cell = *_beam[i];
            const int step = static_cast<int>(i);
            // With the tip at column 10, row 5, the cell at index 3 sits at column 13, row 2.
            // Cells above the canvas are only hidden, so they return when the tip moves lower.
            cell.cell = {_tip.column + step, _tip.row - step};
            cell.visible = cell.cell.row >= layout.canvas().top;
            cell.look = {cell.symbol,
                         spectrum[static_cast<std::size_t>(phase + step) % spectrum.size()]};
        }
    }

    [[nodiscard]] bool pending() const override { return tick_count() < _etch_from || _next < _order.size(); }

    // Must stay declared before _sparks, whose constructor argument reads the pool size from it.
    LaserEtchConfig _config;
    CharacterPool _sparks;
    double _per_second = 1.0;
    int _etch_from = 0;
    std::vector<Character*> _order;
    std::size_t _next = 0;
    Pacer _pace;
    Cell _tip;
    std::vector<Character*> _beam;
    std::shared_ptr<Scene> _spark_scene;
};

}  // namespace

std::unique_ptr<FrameSource> make_laser_etch(const EffectInput& input) {
    return std::make_unique<LaserEtch>(input);
}

}  // namespace textfx
