// SynthGrid: a glowing magenta-to-white grid draws itself across the whole
// canvas while the banner fades, dividing the canvas into boxes. Box by box,
// the cells inside boil with shaded blocks in the text colours and resolve
// into the banner's glyphs; then the grid lines retract and vanish.

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "effects/effects.hpp"
#include "engine/time.hpp"

namespace textfx {

namespace {

struct SynthGridConfig {
    Gradient grid_gradient{{"CC00CC"_hex, WHITE}, 12};
    char32_t row_line = U'─';
    char32_t column_line = U'│';
    // Boxes are about a fifth of the canvas wide (at least five cells) and
    // half as many rows tall as they are columns wide, so they look square.
    double box_share = 0.2;
    int narrowest_box = 5;
    // Rows grow left to right, columns bottom to top.
    double row_cells_per_second = 180.0;
    double column_cells_per_second = 60.0;
    double active_box_share = 0.1;
    std::array<char32_t, 3> boil = {U'░', U'▒', U'▓'};
    int boil_frames_low = 15, boil_frames_high = 30;
    double boil_seconds_per_frame = 1.0 / 30.0;
    ArtFadeOut exit{.to = BLACK, .colours = 8, .seconds_per_colour = 1.0 / 30.0, .most_delay_seconds = 0.6};
    Gradient final_gradient{{"8A008A"_hex, "00D1FF"_hex, WHITE}, 12};
    Direction final_direction = Direction::vertical;
};

struct GridLine {
    std::vector<Cell> cells;  // in the order the line grows
    std::vector<Colour> colours;
    char32_t symbol = U' ';
    double cells_per_second = 0.0;
    double shown = 0.0;
};

struct Box {
    std::vector<Character*> glyphs;
    std::size_t boiling = 0;
};

// Where lines across one side of `length` cells go: both edges and evenly
// spaced lines about `gap` apart between them.
std::vector<int> line_positions(int length, double gap) {
    std::vector<int> positions;
    if (length <= 0) return positions;
    const int spans = std::max(1, static_cast<int>(std::lround((length - 1) / std::max(1.0, gap))));
    for (int i = 0; i <= spans; ++i) positions.push_back(static_cast<int>(std::lround(i * (length - 1.0) / spans)));
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

// The index of the span between lines that `at` falls in.
std::size_t span_of(const std::vector<int>& lines, int at) {
    const auto after = std::upper_bound(lines.begin(), lines.end(), at);
    return static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, after - lines.begin() - 1));
}

class SynthGrid final : public Effect {
public:
    explicit SynthGrid(const EffectInput& input) : Effect(input) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
        const int width = layout.columns(), height = layout.rows();
        const double column_gap = std::max<double>(_config.narrowest_box, _config.box_share * width);
        _columns = line_positions(width, column_gap);
        const double actual_gap = _columns.size() > 1 ? (width - 1.0) / static_cast<double>(_columns.size() - 1) : column_gap;
        _rows = line_positions(height, actual_gap / 2.0);
        const Rect canvas = layout.canvas();
        for (int row : _rows) {
            GridLine& line = _lines.emplace_back();
            for (int column = 0; column < width; ++column) line.cells.push_back({column, row});
            line.symbol = _config.row_line;
            line.cells_per_second = _config.row_cells_per_second;
        }
        for (int column : _columns) {
            GridLine& line = _lines.emplace_back();
            for (int row = height - 1; row >= 0; --row) line.cells.push_back({column, row});
            line.symbol = _config.column_line;
            line.cells_per_second = _config.column_cells_per_second;
        }
        for (GridLine& line : _lines) {
            for (Cell cell : line.cells) line.colours.push_back(_config.grid_gradient.at(canvas, cell, Direction::diagonal));
        }
    }

private:
    enum class Phase { expanding, boiling, retracting, done };

    void start() override {
        _boil_from = ticks(fade_out_art(_config.exit));
        const std::size_t across = std::max<std::size_t>(1, _columns.size());
        std::vector<Box> boxes(across * std::max<std::size_t>(1, _rows.size()));
        for (Character* glyph : art_characters()) {
            boxes[span_of(_rows, glyph->home.row) * across + span_of(_columns, glyph->home.column)].glyphs.push_back(glyph);
        }
        for (Box& box : boxes) {
            if (!box.glyphs.empty()) _boxes.push_back(std::move(box));
        }
        random.shuffle(_boxes);
        _most_active = std::max<std::size_t>(
            1, static_cast<std::size_t>(_config.active_box_share * static_cast<double>(_boxes.size())));
    }

    void update() override {
        switch (_phase) {
        case Phase::expanding:
            if (grow(1.0) && tick_count() >= _boil_from) _phase = Phase::boiling;
            break;
        case Phase::boiling:
            start_boxes();
            if (_next == _boxes.size() && !stage.has_active()) _phase = Phase::retracting;
            break;
        case Phase::retracting:
            if (grow(-1.0)) _phase = Phase::done;
            break;
        case Phase::done: break;
        }
    }

    // Grows (or with -1 shrinks) every line by its speed; true when all are
    // complete (or gone).
    bool grow(double direction) {
        bool finished = true;
        for (GridLine& line : _lines) {
            const auto length = static_cast<double>(line.cells.size());
            line.shown = std::clamp(line.shown + direction * per_tick(line.cells_per_second), 0.0, length);
            finished = finished && (direction > 0 ? line.shown >= length : line.shown <= 0.0);
        }
        return finished;
    }

    void start_boxes() {
        std::size_t active = 0;
        for (std::size_t i = 0; i < _next; ++i) active += _boxes[i].boiling > 0 ? 1 : 0;
        for (; active < _most_active && _next < _boxes.size(); ++active) boil(_boxes[_next++]);
    }

    void boil(Box& box) {
        const auto text_colours = _config.final_gradient.spectrum();
        for (Character* glyph : box.glyphs) {
            auto scene = std::make_shared<Scene>();
            const int frames = random.integer(_config.boil_frames_low, _config.boil_frames_high);
            for (int i = 0; i < frames; ++i) {
                scene->add(random.pick(std::span<const char32_t>(_config.boil)), random.pick(text_colours),
                           _config.boil_seconds_per_frame);
            }
            scene->add(OWN_SYMBOL, glyph->final_colour, _config.boil_seconds_per_frame);
            glyph->visible = true;
            ++box.boiling;
            stage.activate_scene(*glyph, std::move(scene), {Callback{[&box](Character&) { --box.boiling; }}});
        }
    }

    void draw_backdrop(Canvas& canvas) const override {
        for (const GridLine& line : _lines) {
            const auto shown = static_cast<std::size_t>(line.shown);
            for (std::size_t i = 0; i < shown; ++i) canvas.put(line.cells[i], line.symbol, line.colours[i]);
        }
    }

    void finish_now() override {
        for (GridLine& line : _lines) line.shown = 0.0;
        _phase = Phase::done;
        Effect::finish_now();
    }

    [[nodiscard]] bool pending() const override { return _phase != Phase::done; }

    SynthGridConfig _config;
    std::vector<int> _columns;
    std::vector<int> _rows;
    std::vector<GridLine> _lines;
    std::vector<Box> _boxes;
    std::size_t _next = 0;
    std::size_t _most_active = 1;
    int _boil_from = 0;
    Phase _phase = Phase::expanding;
};

}  // namespace

std::unique_ptr<FrameSource> make_synth_grid(const EffectInput& input) {
    return std::make_unique<SynthGrid>(input);
}

}  // namespace textfx
