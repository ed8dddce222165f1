// SynthGrid: a glowing magenta-to-white grid draws itself across the whole
// canvas in a moment while the banner fades, its lines meeting in proper
// crossings. The grid is laid over the banner, so that the banner is cut into
// a handful of near-square boxes; box by box, two or three at a time, a
// box's border flares and the cells inside boil with shaded blocks in the
// text colours and resolve into the banner's glyphs; then the grid lines
// retract and vanish.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "effects/effects.hpp"
#include "engine/scene_cache.hpp"
#include "engine/time.hpp"

namespace textfx {

namespace {

struct SynthGridConfig {
    Gradient grid_gradient{{"CC00CC"_hex, WHITE}, 12};
    // Lines light up toward this colour at their growing tips and around a
    // boiling box, in `glow_levels` steps.
    Colour glow = WHITE;
    int glow_levels = 8;
    int row_tip_cells = 6;
    int column_tip_cells = 3;
    // How much brighter than the grid the border of a boiling box gets, how
    // fast it flares when the box starts and how slowly it cools after.
    double box_glow = 0.7;
    double glow_rise_seconds = 0.15;
    double glow_fall_seconds = 0.5;
    // Boxes are cut from the art's bounds: between `fewest_boxes` and
    // `most_boxes` over the art (as many as it has room for, when fewer),
    // as square on screen as can be, near `boxes` of them; at least
    // `least_box_columns` x `least_box_rows` cells each. The grid goes on at
    // the same spacing to the canvas's edges; a line nearer an edge than a
    // third of a box gives way to the edge.
    int boxes = 8;
    int fewest_boxes = 6;
    int most_boxes = 12;
    int least_box_columns = 3;
    int least_box_rows = 2;
    // Every line grows (rows left to right, columns bottom to top) and later
    // retracts over `grow_seconds`, the top rows and left columns starting
    // up to `grow_stagger_seconds` earlier than the others.
    double grow_seconds = 0.6;
    double grow_stagger_seconds = 0.15;
    // A box starts every `seconds_between_boxes` while fewer than
    // `most_boiling` boil; a glyph boils for a random length between the
    // shortest and longest, but the boiling lasts at least
    // `least_boiling_seconds` in all, so that a small art is not over at once.
    double seconds_between_boxes = 0.5;
    std::size_t most_boiling = 3;
    std::array<char32_t, 3> boil = {U'░', U'▒', U'▓'};
    double shortest_boil_seconds = 1.0;
    double longest_boil_seconds = 1.5;
    double least_boiling_seconds = 3.0;
    double boil_seconds_per_frame = 1.0 / 30.0;
    // Boil scenes are shared by the glyphs of a final colour, one of these
    // many variants each (the blocks themselves are drawn anew every frame).
    int boil_variants = 16;
    ArtFadeOut exit{.to = BLACK, .colours = 8, .seconds_per_colour = 1.0 / 30.0, .most_delay_seconds = 0.3};
    Gradient final_gradient{{"8A008A"_hex, "00D1FF"_hex, WHITE}, 12};
    Direction final_direction = Direction::vertical;
};

// The box-drawing symbol for a line cell with arms to the given sides.
char32_t junction(bool left, bool right, bool up, bool down) {
    const bool across = left || right, along = up || down;
    if (!along) return U'─';
    if (!across) return U'│';
    // Indexed by left, right, up, down as bits 3...0, for cells with arms
    // both across and along.
    static constexpr std::array<char32_t, 16> symbols = {
        U'│', U'│', U'│', U'│',  // no arm across: not reached
        U'─', U'┌', U'└', U'├',  // right only
        U'─', U'┐', U'┘', U'┤',  // left only
        U'─', U'┬', U'┴', U'┼',  // both
    };
    return symbols[(left ? 8U : 0U) | (right ? 4U : 0U) | (up ? 2U : 0U) | (down ? 1U : 0U)];
}

// How many boxes across and down cut an art of `width` x `height` cells.
struct BoxCount {
    int across = 1;
    int down = 1;
};

BoxCount box_count(int width, int height, const SynthGridConfig& config) {
    const int most_across = std::max(1, width / config.least_box_columns);
    const int most_down = std::max(1, height / config.least_box_rows);
    const int room = std::min(config.fewest_boxes, most_across * most_down);
    BoxCount best;
    double best_score = std::numeric_limits<double>::max();
    for (int down = 1; down <= most_down; ++down) {
        for (int across = 1; across <= most_across; ++across) {
            const int count = across * down;
            if (count < room || count > std::max(room, config.most_boxes)) continue;
            // A box is square on screen when it is twice as many columns
            // wide as it is rows tall.
            const double aspect = (static_cast<double>(width) / across) / (ROW_WEIGHT * height / down);
            const double score = std::abs(std::log(aspect)) + 0.15 * std::abs(std::log(count / double(config.boxes)));
            if (score < best_score) {
                best_score = score;
                best = {across, down};
            }
        }
    }
    return best;
}

// Where lines across one side of the canvas go (`length` cells): `count`
// boxes evenly over the art's span [first, last], the same spacing on to the
// canvas's edges, and lines on both edges.
std::vector<int> line_positions(int first, int last, int count, int length) {
    std::vector<int> positions;
    if (length <= 0) return positions;
    const double gap = (last - first + 2.0) / count;
    const double start = first - 1.0;
    const double least_gap = std::max(2.0, gap / 3.0);
    auto keep = [&](double at) {
        const long cell = std::lround(at);
        if (cell >= 0 && cell < length) positions.push_back(static_cast<int>(cell));
    };
    for (int i = 0; i <= count; ++i) keep(start + i * gap);
    for (double at = start - gap; at > least_gap - 0.5; at -= gap) keep(at);
    for (double at = start + (count + 1) * gap; at < length - 1 - least_gap + 0.5; at += gap) keep(at);
    // Lines too near an edge were left out above; the edges themselves are
    // lines unless an art line is that near.
    auto near_edge = [&](int edge) {
        return std::any_of(positions.begin(), positions.end(),
                           [&](int at) { return at != edge && std::abs(at - edge) < least_gap; });
    };
    if (!near_edge(0)) positions.push_back(0);
    if (!near_edge(length - 1)) positions.push_back(length - 1);
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

// The span between lines that `at` falls in: k lies between lines[k - 1]
// and lines[k] (0 before the first, size() after the last). A cell on a line
// belongs to the span after it, but one on the last line (an art that
// reaches the canvas's edge) to the span before it, not a box of its own.
std::size_t span_of(const std::vector<int>& lines, int at) {
    const auto span = static_cast<std::size_t>(std::upper_bound(lines.begin(), lines.end(), at) - lines.begin());
    return span == lines.size() && span > 1 && at == lines.back() ? span - 1 : span;
}

struct GridLine {
    int at = 0;          // the row (or column) it lies on
    double delay = 0.0;  // of its growth, in ticks
    double shown = 0.0;  // cells shown, from where it starts growing
};

struct Box {
    std::vector<Character*> glyphs;
    Rect border;  // the lines around it
    std::size_t boiling = 0;
    double glow = 0.0;
};

class SynthGrid final : public Effect {
public:
    explicit SynthGrid(const EffectInput& input) : Effect(input) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
        const int width = layout.columns(), height = layout.rows();
        Rect art{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), std::numeric_limits<int>::min(),
                 std::numeric_limits<int>::min()};
        for (std::size_t i = 0; i < stage.art_count(); ++i) {
            const Cell home = stage.art(i).home;
            art = {std::min(art.left, home.column), std::min(art.top, home.row), std::max(art.right, home.column),
                   std::max(art.bottom, home.row)};
        }
        if (art.empty()) art = layout.canvas();
        const BoxCount count = box_count(art.width(), art.height(), _config);
        _columns = line_positions(art.left, art.right, count.across, width);
        _rows = line_positions(art.top, art.bottom, count.down, height);
        _column_line.assign(static_cast<std::size_t>(std::max(0, width)), -1);
        _row_line.assign(static_cast<std::size_t>(std::max(0, height)), -1);
        const double stagger = fractional_ticks(_config.grow_stagger_seconds);
        for (std::size_t i = 0; i < _rows.size(); ++i) {
            _row_line[static_cast<std::size_t>(_rows[i])] = static_cast<int>(i);
            _row_lines.push_back({_rows[i], stagger * _rows[i] / std::max(1, height - 1)});
        }
        for (std::size_t i = 0; i < _columns.size(); ++i) {
            _column_line[static_cast<std::size_t>(_columns[i])] = static_cast<int>(i);
            _column_lines.push_back({_columns[i], stagger * _columns[i] / std::max(1, width - 1)});
        }
        // The grid's colour depends only on the diagonal a cell lies on.
        const Rect canvas = layout.canvas();
        for (int d = 0; d < width + height - 1; ++d) {
            const Cell cell{std::min(d, width - 1), height - 1 - std::max(0, d - (width - 1))};
            _diagonal_colour.push_back(_config.grid_gradient.at(canvas, cell, Direction::diagonal));
        }
    }

private:
    enum class Phase { expanding, boiling, retracting, done };

    void start() override {
        _boil_from = ticks(fade_out_art(_config.exit));
        std::vector<Box> boxes((_rows.size() + 1) * (_columns.size() + 1));
        for (Character* glyph : art_characters()) {
            const std::size_t down = span_of(_rows, glyph->home.row), across = span_of(_columns, glyph->home.column);
            Box& box = boxes[down * (_columns.size() + 1) + across];
            if (box.glyphs.empty()) {
                box.border = {across > 0 ? _columns[across - 1] : -1, down > 0 ? _rows[down - 1] : -1,
                              across < _columns.size() ? _columns[across] : layout.columns(),
                              down < _rows.size() ? _rows[down] : layout.rows()};
            }
            box.glyphs.push_back(glyph);
        }
        for (Box& box : boxes) {
            if (!box.glyphs.empty()) _boxes.push_back(std::move(box));
        }
        random.shuffle(_boxes);
        // A small art with few boxes boils longer, so that the boiling fills
        // its least time.
        const double starting = _config.seconds_between_boxes * (static_cast<double>(_boxes.size()) - 1.0);
        _boil_stretch = std::max(1.0, (_config.least_boiling_seconds - starting) / _config.longest_boil_seconds);
    }

    void update() override {
        switch (_phase) {
        case Phase::expanding:
            if (grow(1.0) && tick_count() >= _boil_from) _phase = Phase::boiling;
            break;
        case Phase::boiling:
            start_boxes();
            if (_next == _boxes.size() && !stage.has_active()) {
                _phase = Phase::retracting;
                _phase_from = tick_count();
            }
            break;
        case Phase::retracting:
            if (grow(-1.0)) _phase = Phase::done;
            break;
        case Phase::done: break;
        }
        cool_boxes();
    }

    // Moves every line on toward complete (or, with -1, toward gone) by the
    // time since the phase began; true when all are there.
    bool grow(double direction) {
        const double elapsed = tick_count() - _phase_from;
        const double run = fractional_ticks(_config.grow_seconds - _config.grow_stagger_seconds);
        bool finished = true;
        auto move = [&](GridLine& line, int length) {
            const double progress = std::clamp((elapsed - line.delay) / std::max(1.0, run), 0.0, 1.0);
            line.shown = length * (direction > 0 ? progress : 1.0 - progress);
            finished = finished && progress >= 1.0;
        };
        for (GridLine& line : _row_lines) move(line, layout.columns());
        for (GridLine& line : _column_lines) move(line, layout.rows());
        return finished;
    }

    void start_boxes() {
        if (_next == _boxes.size() || tick_count() < _next_box) return;
        std::size_t boiling = 0;
        for (std::size_t i = 0; i < _next; ++i) boiling += _boxes[i].boiling > 0 ? 1 : 0;
        if (boiling >= _config.most_boiling) return;
        boil(_boxes[_next++]);
        _next_box = tick_count() + ticks(_config.seconds_between_boxes);
    }

    void boil(Box& box) {
        for (Character* glyph : box.glyphs) {
            const int variant = random.integer(0, _config.boil_variants - 1);
            glyph->visible = true;
            ++box.boiling;
            stage.activate_scene(*glyph, boil_scene(glyph->final_colour, variant),
                                 {Callback{[&box](Character&) { --box.boiling; }}});
        }
    }

    const std::shared_ptr<const Scene>& boil_scene(Colour final_colour, int variant) {
        return _boils.get(SceneCache::key(final_colour, variant), [&](Scene& scene) {
            const auto text_colours = _config.final_gradient.spectrum();
            const double seconds = _boil_stretch * random.real(_config.shortest_boil_seconds, _config.longest_boil_seconds);
            const int frames = std::max(1, static_cast<int>(std::lround(seconds / _config.boil_seconds_per_frame)));
            for (int i = 0; i < frames; ++i) {
                scene.add(RANDOM_SYMBOL, random.pick(text_colours), _config.boil_seconds_per_frame);
            }
            scene.add(OWN_SYMBOL, final_colour, _config.boil_seconds_per_frame);
            scene.pool.assign(_config.boil.begin(), _config.boil.end());
        });
    }

    void cool_boxes() {
        const double rise = per_tick(1.0 / _config.glow_rise_seconds), fall = per_tick(1.0 / _config.glow_fall_seconds);
        for (std::size_t i = 0; i < _next; ++i) {
            Box& box = _boxes[i];
            box.glow = box.boiling > 0 ? std::min(1.0, box.glow + rise) : std::max(0.0, box.glow - fall);
        }
    }

    [[nodiscard]] bool row_covers(int row_index, int column) const {
        return row_index >= 0 && column < static_cast<int>(_row_lines[static_cast<std::size_t>(row_index)].shown);
    }
    [[nodiscard]] bool column_covers(int column_index, int row) const {
        return column_index >= 0 && row >= 0 &&
               layout.rows() - 1 - row < static_cast<int>(_column_lines[static_cast<std::size_t>(column_index)].shown);
    }

    // The symbol a shown grid cell takes, from the shown lines around it.
    [[nodiscard]] char32_t grid_symbol(Cell cell) const {
        const int row_index = _row_line[static_cast<std::size_t>(cell.row)];
        const int column_index = _column_line[static_cast<std::size_t>(cell.column)];
        const bool across = row_covers(row_index, cell.column);
        const bool along = column_covers(column_index, cell.row);
        return junction(across && row_covers(row_index, cell.column - 1) && cell.column > 0,
                        across && row_covers(row_index, cell.column + 1) && cell.column + 1 < layout.columns(),
                        along && column_covers(column_index, cell.row - 1),
                        along && cell.row + 1 < layout.rows() && column_covers(column_index, cell.row + 1));
    }

    [[nodiscard]] Colour grid_colour(Cell cell, double glow) const {
        const Colour base = _diagonal_colour[static_cast<std::size_t>(cell.column + (layout.rows() - 1 - cell.row))];
        if (glow <= 0.0) return base;
        const double level = std::round(std::min(1.0, glow) * _config.glow_levels) / _config.glow_levels;
        return lerp(base, _config.glow, level);
    }

    // How bright a line's moving tip makes a cell `behind` cells back from it.
    static double tip_glow(double behind, int tip_cells) {
        return behind < 0.0 || behind >= tip_cells ? 0.0 : 1.0 - behind / tip_cells;
    }

    void draw_backdrop(Canvas& canvas) const override {
        const bool moving = _phase == Phase::expanding || _phase == Phase::retracting;
        for (const GridLine& line : _row_lines) {
            const int shown = static_cast<int>(line.shown);
            for (int column = 0; column < shown; ++column) {
                const Cell cell{column, line.at};
                const double glow = moving ? tip_glow(line.shown - 1.0 - column, _config.row_tip_cells) : 0.0;
                canvas.put(cell, grid_symbol(cell), grid_colour(cell, glow));
            }
        }
        for (const GridLine& line : _column_lines) {
            const int shown = static_cast<int>(line.shown);
            for (int row = layout.rows() - shown; row < layout.rows(); ++row) {
                const Cell cell{line.at, row};
                const int row_index = _row_line[static_cast<std::size_t>(row)];
                const double glow =
                    moving ? tip_glow(line.shown - static_cast<double>(layout.rows() - row), _config.column_tip_cells) : 0.0;
                // A crossing already drawn by its row keeps the brighter glow.
                if (row_covers(row_index, line.at) && glow <= 0.0) continue;
                canvas.put(cell, grid_symbol(cell), grid_colour(cell, glow));
            }
        }
        for (std::size_t i = 0; i < _next; ++i) {
            if (_boxes[i].glow > 0.0) draw_glow(canvas, _boxes[i]);
        }
    }

    // Relights the border of a boiling box, keeping its symbols.
    void draw_glow(Canvas& canvas, const Box& box) const {
        const double glow = box.glow * _config.box_glow;
        auto relight = [&](Cell cell) {
            const char32_t symbol = canvas.symbol_at(cell);
            if (symbol != 0) canvas.put(cell, symbol, grid_colour(cell, glow));
        };
        const Rect& b = box.border;
        for (int column = b.left; column <= b.right; ++column) {
            relight({column, b.top});
            relight({column, b.bottom});
        }
        for (int row = b.top + 1; row < b.bottom; ++row) {
            relight({b.left, row});
            relight({b.right, row});
        }
    }

    void finish_now() override {
        for (GridLine& line : _row_lines) line.shown = 0.0;
        for (GridLine& line : _column_lines) line.shown = 0.0;
        for (Box& box : _boxes) box.glow = 0.0;
        _phase = Phase::done;
        Effect::finish_now();
    }

    [[nodiscard]] bool pending() const override { return _phase != Phase::done; }

    SynthGridConfig _config;
    std::vector<int> _columns;
    std::vector<int> _rows;
    std::vector<GridLine> _row_lines;
    std::vector<GridLine> _column_lines;
    // For every column (row) of the canvas, the index of the line on it, or -1.
    std::vector<int> _column_line;
    std::vector<int> _row_line;
    std::vector<Colour> _diagonal_colour;
    std::vector<Box> _boxes;
    SceneCache _boils;
    std::size_t _next = 0;
    int _next_box = 0;
    int _boil_from = 0;
    int _phase_from = 0;
    double _boil_stretch = 1.0;
    Phase _phase = Phase::expanding;
};

}  // namespace

std::unique_ptr<FrameSource> make_synth_grid(const EffectInput& input) {
    return std::make_unique<SynthGrid>(input);
}

}  // namespace textfx
