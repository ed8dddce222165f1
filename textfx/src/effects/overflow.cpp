// Overflow: like a terminal spewing output. The banner scrolls away upward
// and shuffled, repeated lines of it pour up from the bottom in pale
// sea-green tones, in bursts, several screens' worth; like real output, the
// lines run to different lengths and tones, so the scroll shows on any art.
// Finally the real lines scroll in, in the right order and in full colour,
// and stop.

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

#include "effects/effects.hpp"
#include "engine/time.hpp"

namespace textfx {

namespace {

struct OverflowConfig {
    // How many screens of shuffled copies scroll past. The banner is far
    // shorter than our canvases, so this counts screens rather than copies
    // of the banner, which would not even fill one.
    int screens_low = 3, screens_high = 5;
    // A push comes after 0...`most_wait_steps` waits of `wait_step_seconds`
    // and moves on average one row for every `rows_per_push_step` rows of
    // canvas, so that the screens take as long on any canvas.
    double wait_step_seconds = 0.01667;
    int most_wait_steps = 3;
    double rows_per_push_step = 51.0;
    std::vector<Colour> overflow_stops = {"f2ebc0"_hex, "8dbfb3"_hex, "f2ebc0"_hex};
    // Each copy shows the first `least_kept`...all of its row's glyphs, and
    // its tone is one of these shades of the overflow colours. On an art whose
    // rows are alike (or a single glyph), this is what shows the scroll.
    double least_kept = 0.3;
    std::vector<double> tones = {1.0, 0.82, 0.64};
    Gradient final_gradient{{"8A008A"_hex, "00D1FF"_hex, WHITE}, 12};
    Direction final_direction = Direction::vertical;
};

// A line on the screen: a canvas row of the art, shown either where and as
// it finally belongs (real) or as a recoloured copy of its first `kept`
// glyphs in one of the tones.
struct ScreenLine {
    int row = 0;
    bool real = false;
    std::size_t kept = 0;
    std::size_t tone = 0;
};

class Overflow final : public Effect {
public:
    explicit Overflow(const EffectInput& input)
        : Effect(input), _glyphs_in_row(static_cast<std::size_t>(std::max(0, layout.rows()))) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
        for (std::size_t i = 0; i < stage.art_count(); ++i) {
            _glyphs_in_row[static_cast<std::size_t>(stage.art(i).home.row)].push_back(&stage.art(i));
        }
        for (double tone : _config.tones) {
            std::vector<Colour> stops;
            for (Colour stop : _config.overflow_stops) stops.push_back(lerp(BLACK, stop, tone));
            _tones.emplace_back(std::move(stops), std::vector<int>{std::max(1, layout.rows() / 2)});
        }
        _rows_per_push = std::max(1.0, layout.rows() / _config.rows_per_push_step);
    }

private:
    void start() override {
        const int height = layout.rows();
        if (height == 0 || stage.art_count() == 0) return;
        for (int row = 0; row < height; ++row) _screen.push_back(real_line(row));
        const int first = std::max(0, layout.text().top), last = std::min(height - 1, layout.text().bottom);
        std::vector<int> text_rows;
        for (int row = first; row <= last; ++row) text_rows.push_back(row);
        const int copies = random.integer(_config.screens_low, _config.screens_high) * height;
        while (static_cast<int>(_pending.size()) < copies) {
            random.shuffle(text_rows);
            for (int row : text_rows) _pending.push_back(copy_of(row));
        }
        for (int row = 0; row < height; ++row) _pending.push_back(real_line(row));
        for (Character* glyph : art_characters()) glyph->visible = false;
    }

    ScreenLine copy_of(int row) {
        const auto glyphs = static_cast<int>(_glyphs_in_row[static_cast<std::size_t>(row)].size());
        const int least = static_cast<int>(_config.least_kept * glyphs);
        return {row, false, static_cast<std::size_t>(random.integer(least, glyphs)),
                static_cast<std::size_t>(random.below(_tones.size()))};
    }

    ScreenLine real_line(int row) const { return {row, true, _glyphs_in_row[static_cast<std::size_t>(row)].size(), 0}; }

    void update() override {
        if (_pending.empty() || --_wait > 0) return;
        _wait = std::max(1, ticks_or_none(random.integer(0, _config.most_wait_steps) * _config.wait_step_seconds));
        // Bursts of a varying number of rows; the fraction left over carries
        // to the next push.
        _rows_owed += _rows_per_push * random.real(0.75, 1.25);
        const int rows = static_cast<int>(_rows_owed);
        _rows_owed -= rows;
        for (int n = rows; n > 0 && !_pending.empty(); --n) {
            _screen.pop_front();
            _screen.push_back(_pending.front());
            _pending.pop_front();
        }
        if (_pending.empty()) finish_now();
    }

    void draw_backdrop(Canvas& canvas) const override {
        if (_pending.empty()) return;
        const int height = static_cast<int>(_screen.size());
        for (int at = 0; at < height; ++at) {
            const ScreenLine& line = _screen[static_cast<std::size_t>(at)];
            const double up = height > 1 ? static_cast<double>(height - 1 - at) / (height - 1) : 0.0;
            const Colour copy = _tones[line.tone].at(up);
            const auto& glyphs = _glyphs_in_row[static_cast<std::size_t>(line.row)];
            for (std::size_t i = 0; i < line.kept; ++i) {
                const Character* glyph = glyphs[i];
                canvas.put({glyph->home.column, at}, glyph->symbol, line.real ? glyph->final_colour : copy);
            }
        }
    }

    void finish_now() override {
        _pending.clear();
        Effect::finish_now();
    }

    [[nodiscard]] bool pending() const override { return !_pending.empty(); }

    OverflowConfig _config;
    std::vector<Gradient> _tones;
    std::vector<std::vector<Character*>> _glyphs_in_row;
    double _rows_per_push = 1.0;
    double _rows_owed = 0.0;
    std::deque<ScreenLine> _screen;
    std::deque<ScreenLine> _pending;
    int _wait = 1;
};

}  // namespace

std::unique_ptr<FrameSource> make_overflow(const EffectInput& input) { return std::make_unique<Overflow>(input); }

}  // namespace textfx
