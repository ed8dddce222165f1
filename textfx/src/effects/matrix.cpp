// Matrix: the classic digital rain. Streaks of green glyphs with near-white
// heads run down every column of the canvas, flickering and fading at their
// tails. After the rain time the rain thickens until the canvas is full, then
// the cells dissolve away except the banner, which resolves from white-green
// into its final green.

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "effects/effects.hpp"
#include "engine/time.hpp"

namespace textfx {

namespace {

// The packaged font has no half-width katakana, so Cyrillic, Greek and
// turned Latin letters give the rain its foreign look.
constexpr std::array<char32_t, 47> RAIN_SYMBOLS = {
    U'2', U'5', U'9', U'8', U'Z', U'*', U')', U':', U'.', U'"', U'=', U'+', U'-', U'¦', U'|', U'_',
    U'Ж', U'Щ', U'Ц', U'Д', U'Л', U'Ф', U'Ћ', U'Ђ', U'Џ', U'Љ', U'Њ', U'Ѣ', U'Ѳ',
    U'Ξ', U'Ψ', U'λ', U'ψ', U'ζ', U'ϟ', U'Ϡ', U'ϗ',
    U'ɐ', U'ɥ', U'ɯ', U'ɹ', U'ʇ', U'ʎ', U'ʞ', U'ʖ', U'ɟ', U'¥',
};

struct MatrixConfig {
    Colour head = "dbffdb"_hex;
    Gradient rain_gradient{{"92be92"_hex, "185318"_hex}, 6};
    Gradient final_gradient{{"92be92"_hex, "336b33"_hex}, 12};
    Direction final_direction = Direction::radial;
    double rain_seconds = 15.0;
    // A streak adds a cell every 1/30...1/4 s; in the fill it runs 3x faster.
    double step_seconds_low = 1.0 / 30.0, step_seconds_high = 0.25;
    int fill_speed_up = 3;
    // Every 0.05...0.15 s, 1...3 idle columns start per 80 columns of canvas
    // (wide canvases would look sparse with a fixed count).
    double start_seconds_low = 0.05, start_seconds_high = 0.15;
    int starts_low = 1, starts_high = 3;
    int columns_per_start = 80;
    double shortest_streak = 0.1;  // of the column's height
    int hold_steps_low = 20, hold_steps_high = 45;
    // Once the head has reached the bottom, the streak sometimes slides down a row.
    double slide_chance = 0.08;
    // Per visible cell.
    double symbol_swaps_per_second = 0.3;
    double colour_swaps_per_second = 0.06;
    double dim_factor = 0.65;
    double resolve_every_seconds = 0.05;
    int resolve_low = 1, resolve_high = 4;
    // The fill and the dissolve walk every column's rows: on a canvas taller
    // than this (a 1080p screen) they go as many times faster, so a 4K
    // screen takes no longer.
    int reference_rows = 51;
    int final_colours = 9;
    double final_seconds_per_colour = 0.05;
    // The banner sinks into the rain as it begins.
    int exit_colours = 12;
    double exit_seconds_per_colour = 0.05;
    double exit_most_delay_seconds = 1.0;
};

// One cell of the rain grid. Symbol and colour keep their old values while the cell is hidden;
// only the visible flag decides whether it is drawn.
struct RainCell {
    char32_t symbol = 0;
    Colour colour;
    bool visible = false;
};

// The streak covers rows top to head, both included, and is empty when top is greater than head. A
// column goes from falling, through holding if its streak is as long as the column, to draining
// and back to idle; in the fill it goes from falling straight to full and stays there.
struct Column {
    enum class Mode { idle, falling, holding, draining, full };
    Mode mode = Mode::idle;
    int top = 0;    // first row of the streak
    int head = -1;  // last row of the streak (its head)
    // The most rows a rain streak may cover while falling. A fill streak never drops its tail on
    // the way down.
    int length = 0;
    int step_ticks = 1;
    int countdown = 0;
    int hold_steps = 0;
    bool fill = false;
};

// The rain lives in a grid of its own that draw_backdrop() paints, apart from the stage's
// characters. update() moves through the phases: rain launches streaks in idle columns, fill
// relaunches all columns at once, and resolve hides the grid cell by cell while reveal() brings
// the banner's characters back in their places.
class Matrix final : public Effect {
public:
    explicit Matrix(const EffectInput& input)
        : Effect(input),
          _width(layout.columns()),
          _height(layout.rows()),
          _cells(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height)),
          _columns(static_cast<std::size_t>(_width)) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
        const auto dark = _config.rain_gradient.spectrum().last(3);
        for (Colour colour : dark) _dim.push_back(scale_lightness(colour, _config.dim_factor));
        for (int c = 0; c < _width; ++c) _idle.push_back(c);
        // An empty canvas is done from the outset, so no phase ever runs on a grid without cells.
        if (_cells.empty()) _phase = Phase::done;
    }

private:
    enum class Phase { rain, fill, resolve, done };

    void start() override {
        fade_out_art({.to = _config.rain_gradient.last(),
                      .colours = _config.exit_colours,
                      .seconds_per_colour = _config.exit_seconds_per_colour,
                      .most_delay_seconds = _config.exit_most_delay_seconds});
        _rain_until = ticks(_config.rain_seconds);
    }

    RainCell& at(int column, int row) {
        return _cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(column)];
    }
    // How many times taller than the reference the canvas is, but never below 1: 102 rows give
    // 2.0, and 40 rows give 1.0. The fill and the dissolve both scale with it.
    [[nodiscard]] double tallness() const { return std::max(1.0, _height / static_cast<double>(_config.reference_rows)); }
    Colour rain_colour() { return random.pick(_config.rain_gradient.spectrum()); }
    char32_t rain_symbol() { return random.pick(std::span<const char32_t>(RAIN_SYMBOLS)); }

    // The phase is settled before the columns step, so the fill takes its first steps in the tick
    // that begins it. The dissolve starts one tick after begin_resolve(), because its case is
    // reached only on the next call.
    void update() override {
        switch (_phase) {
        case Phase::rain:
            start_columns();
            if (tick_count() >= _rain_until) begin_fill();
            break;
        case Phase::fill:
            if (_full == _width) begin_resolve();
            break;
        case Phase::resolve: resolve(); break;
        case Phase::done: break;
        }
        if (_phase == Phase::rain || _phase == Phase::fill) {
            for (int c = 0; c < _width; ++c) step_column(c);
        }
        flicker();
    }

    void start_columns() {
        if (--_start_countdown > 0) return;
        _start_countdown = ticks_between(random, _config.start_seconds_low, _config.start_seconds_high);
        // A canvas of 200 columns gives 2, so 2, 4 or 6 streaks start at a time. Below 80 columns
        // the division yields 0, and the max() keeps it at 1.
        const int per = std::max(1, _width / _config.columns_per_start);
        int starts = random.integer(_config.starts_low, _config.starts_high) * per;
        while (starts-- > 0 && !_idle.empty()) {
            const auto pick = static_cast<std::size_t>(random.below(_idle.size()));
            const int column = _idle[pick];
            // The last entry fills the hole and the end is cut off, which avoids shifting the
            // list. Its order doesn't matter, since the pick is random.
            _idle[pick] = _idle.back();
            _idle.pop_back();
            launch(column, false);
        }
    }

    // Starts an empty streak above the first row. The column's old cells are left as they are, so
    // in the fill a new streak runs down over whatever rain is still showing.
    void launch(int column, bool fill) {
        Column& c = _columns[static_cast<std::size_t>(column)];
        c.mode = Column::Mode::falling;
        c.fill = fill;
        c.top = 0;
        c.head = -1;
        c.step_ticks = ticks_between(random, _config.step_seconds_low, _config.step_seconds_high);
        if (fill) {
            // A step of 12 ticks becomes 4 on a canvas of up to 51 rows and 2 on one of 102 rows.
            // It must not fall below 1, the smallest step a countdown can make.
            c.step_ticks = std::max(1, static_cast<int>(std::lround(c.step_ticks / (_config.fill_speed_up * tallness()))));
        }
        c.length = fill ? _height
                        : random.integer(std::max(1, static_cast<int>(_config.shortest_streak * _height)), _height);
        // Fill columns begin at random points within their step, so that columns of equal speed
        // don't move in unison. A rain streak takes its first step in the tick that launches it.
        c.countdown = fill ? random.integer(1, c.step_ticks) : 1;
    }

    void begin_fill() {
        _phase = Phase::fill;
        // Every column is about to be launched, busy or not, so none may remain listed as idle.
        _idle.clear();
        for (int c = 0; c < _width; ++c) launch(c, true);
    }

    void step_column(int column) {
        Column& c = _columns[static_cast<std::size_t>(column)];
        if (c.mode == Column::Mode::idle || c.mode == Column::Mode::full) return;
        if (--c.countdown > 0) return;
        c.countdown = c.step_ticks;
        // The old head joins the body of the streak.
        if (c.head >= 0 && at(column, c.head).visible && at(column, c.head).colour == _config.head) {
            at(column, c.head).colour = rain_colour();
        }
        switch (c.mode) {
        case Column::Mode::falling:
            if (c.head + 1 < _height) {
                ++c.head;
                at(column, c.head) = {rain_symbol(), _config.head, true};
                // With a length of 10, the step that brings the head to row 10 makes 11 cells, so
                // row 0 is dropped. From then on the streak moves down at constant length.
                if (!c.fill && c.head - c.top + 1 > c.length) drop_tail(column, c);
            }
            // Checked in the same step that writes the bottom row. A full column is never stepped
            // again, so its bottom cell keeps the head colour until it dissolves.
            if (c.head + 1 >= _height) {
                if (c.fill) {
                    c.mode = Column::Mode::full;
                    ++_full;
                } else if (c.length >= _height) {
                    c.mode = Column::Mode::holding;
                    c.hold_steps = random.integer(_config.hold_steps_low, _config.hold_steps_high);
                } else {
                    c.mode = Column::Mode::draining;
                }
            }
            break;
        case Column::Mode::holding:
            if (--c.hold_steps <= 0) c.mode = Column::Mode::draining;
            break;
        case Column::Mode::draining:
            if (random.chance(_config.slide_chance)) {
                // Copies from the bottom up, so that each row reads its neighbour before that is
                // overwritten. For rows 3 to 6, row 6 takes 5, 5 takes 4 and 4 takes 3;
                // drop_tail() then hides row 3, which leaves the streak one row lower and without
                // its old bottom cell.
                for (int row = c.head; row > c.top; --row) at(column, row) = at(column, row - 1);
            }
            drop_tail(column, c);
            if (c.top > c.head) {
                c.mode = Column::Mode::idle;
                if (_phase == Phase::rain) _idle.push_back(column);
            }
            break;
        case Column::Mode::idle:
        case Column::Mode::full: break;
        }
    }

    void drop_tail(int column, Column& c) {
        at(column, c.top).visible = false;
        ++c.top;
        // The new tail is dimmed only if it isn't also the head. A streak of one cell thus keeps
        // its head colour, which step_column() looks for.
        if (c.top <= c.head && c.top != c.head) at(column, c.top).colour = random.pick(_dim);
    }

    // Visible cells now and then change symbol or colour. Geometric skips
    // visit only the cells that the chance picks.
    void flicker() {
        const auto cells = _cells.size();
        // Skips of 4 and then 2 visit cells 4 and 7, since the extra 1 steps past the cell just
        // visited. Hidden cells can be picked too but are passed over, so the rate for each
        // visible cell doesn't depend on how full the canvas is.
        for (auto i = random.failures_before_success(per_tick(_config.symbol_swaps_per_second)); i < cells;
             i += 1 + random.failures_before_success(per_tick(_config.symbol_swaps_per_second))) {
            if (_cells[i].visible) _cells[i].symbol = rain_symbol();
        }
        for (auto i = random.failures_before_success(per_tick(_config.colour_swaps_per_second)); i < cells;
             i += 1 + random.failures_before_success(per_tick(_config.colour_swaps_per_second))) {
            // Heads are left out because step_column() would no longer recognise one that had
            // changed colour.
            if (_cells[i].visible && _cells[i].colour != _config.head) _cells[i].colour = rain_colour();
        }
    }

    void begin_resolve() {
        _phase = Phase::resolve;
        // Maps each grid cell to the index of the art character whose home it is, or -1 where the
        // banner has none.
        _art_at.assign(_cells.size(), -1);
        for (std::size_t i = 0; i < stage.art_count(); ++i) {
            const Character& character = stage.art(i);
            _art_at[static_cast<std::size_t>(character.home.row) * static_cast<std::size_t>(_width) +
                    static_cast<std::size_t>(character.home.column)] = static_cast<int>(i);
        }
        // Each column gets its own shuffled list of rows. Taking rows from the back then dissolves
        // the column in random order, without repeats or searching.
        _unresolved.assign(static_cast<std::size_t>(_width), {});
        for (int c = 0; c < _width; ++c) {
            auto& rows = _unresolved[static_cast<std::size_t>(c)];
            for (int r = 0; r < _height; ++r) rows.push_back(r);
            random.shuffle(rows);
        }
        _resolve_countdown = 1;
    }

    // Every 0.05 seconds each column loses 1 to 4 rows, times the tallness. At 2.5 rows on
    // average, 51 rows take about 20 rounds, or roughly a second; 102 rows take as long, because
    // the count doubles.
    void resolve() {
        if (--_resolve_countdown > 0) return;
        _resolve_countdown = ticks(_config.resolve_every_seconds);
        bool left = false;
        for (int c = 0; c < _width; ++c) {
            auto& rows = _unresolved[static_cast<std::size_t>(c)];
            const int count = static_cast<int>(
                std::lround(random.integer(_config.resolve_low, _config.resolve_high) * tallness()));
            for (int n = count; n > 0 && !rows.empty(); --n) {
                const int row = rows.back();
                rows.pop_back();
                // The rain cell goes dark in the same tick that its art character appears, so the
                // two don't overlap.
                at(c, row).visible = false;
                const int art = _art_at[static_cast<std::size_t>(row) * static_cast<std::size_t>(_width) +
                                        static_cast<std::size_t>(c)];
                if (art >= 0) reveal(stage.art(static_cast<std::size_t>(art)));
            }
            // Columns run out at different times, and the phase ends only when none has rows left.
            left = left || !rows.empty();
        }
        if (!left) _phase = Phase::done;
    }

    // The fade starts from the colour of the rain's heads, so the glyph seems to light up out of
    // the rain before it settles into its final colour.
    void reveal(Character& character) {
        character.visible = true;
        character.cell = character.home;
        auto scene = std::make_shared<Scene>();
        scene->add_colours(fade(_config.head, character.final_colour, _config.final_colours),
                           _config.final_seconds_per_colour);
        stage.activate_scene(character, std::move(scene));
    }

    void draw_backdrop(Canvas& canvas) const override {
        // Without this, taking a row's address would index into an empty vector on a canvas that
        // has rows but no columns.
        if (_cells.empty()) return;
        for (int r = 0; r < _height; ++r) {
            const RainCell* row = &_cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(_width)];
            for (int c = 0; c < _width; ++c) {
                if (row[c].visible) canvas.put({c, r}, row[c].symbol, row[c].colour);
            }
        }
    }

    // The grid must be cleared here, because draw_backdrop() paints visible cells in whatever
    // phase the effect is.
    void finish_now() override {
        for (RainCell& cell : _cells) cell.visible = false;
        _phase = Phase::done;
        Effect::finish_now();
    }

    [[nodiscard]] bool pending() const override { return _phase != Phase::done; }

    MatrixConfig _config;
    // Width and height must stay declared before _cells and _columns, whose sizes are computed
    // from them during construction.
    int _width;
    int _height;
    std::vector<RainCell> _cells;
    std::vector<Column> _columns;
    // Columns free to take a streak. launch() doesn't remove its column, so the caller has to do
    // that first.
    std::vector<int> _idle;
    std::vector<Colour> _dim;
    Phase _phase = Phase::rain;
    int _rain_until = 0;
    // Starting at 1 makes the first update() launch streaks at once.
    int _start_countdown = 1;
    int _full = 0;
    std::vector<int> _art_at;
    std::vector<std::vector<int>> _unresolved;
    int _resolve_countdown = 1;
};

}  // namespace

std::unique_ptr<FrameSource> make_matrix(const EffectInput& input) { return std::make_unique<Matrix>(input); }

}  // namespace textfx
