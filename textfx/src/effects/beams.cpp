// Beams: the banner fades into a dark canvas crossed by streaking beams of
// light, thin bars racing along rows and columns that leave the glyphs they
// pass lit dimly in their final colours; when every row and column has been
// swept, a white front runs diagonally across the banner and leaves it at
// full colour. The sweep takes about as long on any canvas.

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "effects/effects.hpp"
#include "engine/canvas_effect.hpp"
#include "engine/orders.hpp"
#include "engine/pace.hpp"
#include "engine/scene_cache.hpp"
#include "engine/time.hpp"

namespace textfx {

namespace {

struct BeamsConfig {
    std::array<char32_t, 3> row_symbols = {U'▂', U'▁', U'_'};
    std::array<char32_t, 4> column_symbols = {U'▌', U'▍', U'▎', U'▏'};
    Gradient beam_gradient{{"ffffff"_hex, "00D1FF"_hex, "8A008A"_hex}, {2, 6}};
    double beam_seconds_per_colour = 1.0 / 30.0;
    Gradient final_gradient{{"8A008A"_hex, "00D1FF"_hex, "ffffff"_hex}, 12};
    Direction final_direction = Direction::vertical;
    // Glyphs a beam has passed glow at this share of their final lightness.
    double dim = 0.3;
    int dim_colours = 11;
    double dim_seconds_per_colour = 1.0 / 30.0;
    // Every `beam_delay` a random handful of rows or columns start a beam,
    // as many on average as start every row and column within
    // `release_seconds`, so a bigger canvas gets more beams at a time, not a
    // longer sweep.
    double beam_delay_seconds = 0.1;
    double release_seconds = 6.0;
    // Cells a beam crosses per second on a canvas of `reference_columns` x
    // `reference_rows`; on another canvas beams cross it in the same time.
    double row_speed_low = 90.0, row_speed_high = 360.0;
    double column_speed_low = 54.0, column_speed_high = 90.0;
    int reference_columns = 174, reference_rows = 51;
    // The closing wipe crosses the banner's diagonals in this time; each
    // glyph flares to `front` and settles to its final colour, so the wipe
    // shows as a bright front.
    double wipe_seconds = 1.5;
    Colour front = "ffffff"_hex;
    int flare_colours = 4;
    int brighten_colours = 10;
    double brighten_seconds_per_colour = 1.0 / 20.0;
    // The banner fades into the dark as the first beams start.
    ArtFadeOut exit{.to = BLACK, .colours = 8, .seconds_per_colour = 1.0 / 30.0, .most_delay_seconds = 0.4};
};

// One row or column that a beam walks, cell by cell.
struct Beam {
    bool row = true;
    int line = 0;       // the row or column
    bool reversed = false;
    double cells_per_second = 1.0;
    Pacer pace;  // cells owed to the beam's speed
    int walked = 0;
};

class Beams final : public CanvasEffect {
public:
    explicit Beams(const EffectInput& input) : CanvasEffect(input) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
        for (int row = 0; row < layout.rows(); ++row) _waiting.push_back(beam(true, row));
        for (int column = 0; column < layout.columns(); ++column) _waiting.push_back(beam(false, column));
        random.shuffle(_waiting);
    }

private:
    Beam beam(bool row, int line) {
        const double speed =
            row ? random.real(_config.row_speed_low, _config.row_speed_high) * layout.columns() / _config.reference_columns
                : random.real(_config.column_speed_low, _config.column_speed_high) * layout.rows() / _config.reference_rows;
        return {.row = row, .line = line, .reversed = random.chance(0.5), .cells_per_second = speed};
    }

    void start() override {
        fade_out_art(_config.exit);
    }

    void update() override {
        cells.tick();
        switch (_phase) {
        case Phase::beams:
            release();
            for (Beam& beam : _running) walk(beam);
            std::erase_if(_running, [this](const Beam& beam) { return beam.walked == length(beam); });
            if (_waiting.empty() && _running.empty()) begin_wipe();
            break;
        case Phase::wipe:
            for (int n = _wipe_pace.due(static_cast<double>(_diagonals.size()) / _config.wipe_seconds);
                 n > 0 && _diagonal < _diagonals.size(); --n) {
                for (Character* character : _diagonals[_diagonal++]) stage.activate_scene(*character, brighten(*character));
            }
            if (_diagonal == _diagonals.size()) _phase = Phase::done;
            break;
        case Phase::done: break;
        }
    }

    void release() {
        if (_waiting.empty() || tick_count() < _next_release_tick) return;
        _next_release_tick = tick_count() + ticks(_config.beam_delay_seconds);
        const double lines = layout.rows() + layout.columns();
        const double mean = std::max(1.0, lines * _config.beam_delay_seconds / _config.release_seconds);
        const int most = std::max(1, static_cast<int>(2.0 * mean + 0.5) - 1);
        for (int n = random.integer(1, most); n > 0 && !_waiting.empty(); --n) {
            _running.push_back(_waiting.back());
            _waiting.pop_back();
        }
    }

    [[nodiscard]] int length(const Beam& beam) const { return beam.row ? layout.columns() : layout.rows(); }

    void walk(Beam& beam) {
        const int end = length(beam);
        for (int n = beam.pace.due(beam.cells_per_second); n > 0 && beam.walked < end; --n, ++beam.walked) {
            const int along = beam.reversed ? end - 1 - beam.walked : beam.walked;
            const Cell cell = beam.row ? Cell{along, beam.line} : Cell{beam.line, along};
            cells.play(cell, beam_scene(cell, beam.row));
        }
    }

    // The scenes are cached by final colour and kind.
    enum class SceneKind { row_beam, column_beam, blank_row_beam, blank_column_beam, brighten };

    const std::shared_ptr<const Scene>& beam_scene(Cell cell, bool row) {
        const Colour final_colour = cells.final_colour(cell);
        // A blank cell's own symbol is a space, which its fade to dim would
        // show in every colour as nothing: its scene ends with the beam, and
        // most of the canvas stops ticking that much sooner.
        const bool blank = cells.art_at(cell) == nullptr;
        const SceneKind kind = blank ? (row ? SceneKind::blank_row_beam : SceneKind::blank_column_beam)
                                     : (row ? SceneKind::row_beam : SceneKind::column_beam);
        return _scenes.get(SceneCache::key(final_colour, static_cast<int>(kind)), [&](Scene& scene) {
            if (row) {
                scene.add_gradient(_config.row_symbols, _config.beam_gradient.spectrum(), _config.beam_seconds_per_colour);
            } else {
                scene.add_gradient(_config.column_symbols, _config.beam_gradient.spectrum(),
                                   _config.beam_seconds_per_colour);
            }
            if (blank) {
                scene.add_colours(std::array{final_colour}, _config.dim_seconds_per_colour);
            } else {
                scene.add_colours(fade(final_colour, scale_lightness(final_colour, _config.dim), _config.dim_colours),
                                  _config.dim_seconds_per_colour);
            }
        });
    }

    const std::shared_ptr<const Scene>& brighten(const Character& character) {
        const Colour final_colour = character.final_colour;
        return _scenes.get(SceneCache::key(final_colour, static_cast<int>(SceneKind::brighten)), [&](Scene& scene) {
            auto colours = fade(scale_lightness(final_colour, _config.dim), _config.front, _config.flare_colours);
            const auto settle = fade(_config.front, final_colour, _config.brighten_colours);
            colours.insert(colours.end(), settle.begin() + 1, settle.end());
            scene.add_colours(colours, _config.brighten_seconds_per_colour);
        });
    }

    void begin_wipe() {
        _phase = Phase::wipe;
        const auto all = art_characters();
        _diagonals = group_characters(all, Grouping::diagonals_top_left_to_bottom_right);
        _wipe_pace = Pacer{1.0};
    }

    [[nodiscard]] bool pending() const override { return _phase != Phase::done || cells.active(); }

    enum class Phase { beams, wipe, done };

    BeamsConfig _config;
    SceneCache _scenes;
    Phase _phase = Phase::beams;
    std::vector<Beam> _waiting;
    std::vector<Beam> _running;
    int _next_release_tick = 0;
    std::vector<Group> _diagonals;
    std::size_t _diagonal = 0;
    Pacer _wipe_pace;
};

}  // namespace

std::unique_ptr<FrameSource> make_beams(const EffectInput& input) { return std::make_unique<Beams>(input); }

}  // namespace textfx
