// Overflow: like a terminal spewing output. The banner scrolls away upward
// and shuffled, repeated lines of it pour up from the bottom in pale
// sea-green tones, in bursts, several screens' worth. Finally the real lines
// scroll in, in the right order and in full colour, and stop.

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
    // and moves up to one row for every `rows_per_push_step` rows of canvas
    // (at least one).
    double wait_step_seconds = 0.01667;
    int most_wait_steps = 3;
    double rows_per_push_step = 51.0;
    std::vector<Colour> overflow_stops = {"f2ebc0"_hex, "8dbfb3"_hex, "f2ebc0"_hex};
    Gradient final_gradient{{"8A008A"_hex, "00D1FF"_hex, WHITE}, 12};
    Direction final_direction = Direction::vertical;
};

// A line on the screen: a canvas row of the art, shown either where and as
// it finally belongs (real) or as a recoloured copy.
struct ScreenLine {
    int row = 0;
    bool real = false;
};

class Overflow final : public Effect {
public:
    explicit Overflow(const EffectInput& input)
        : Effect(input),
          _overflow(_config.overflow_stops, {std::max(1, layout.rows() / 2)}),
          _glyphs_in_row(static_cast<std::size_t>(std::max(0, layout.rows()))) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
        for (std::size_t i = 0; i < stage.art_count(); ++i) {
            _glyphs_in_row[static_cast<std::size_t>(stage.art(i).home.row)].push_back(&stage.art(i));
        }
        _most_rows = std::max(1, static_cast<int>(std::lround(layout.rows() / _config.rows_per_push_step)));
    }

private:
    void start() override {
        const int height = layout.rows();
        if (height == 0 || stage.art_count() == 0) return;
        for (int row = 0; row < height; ++row) _screen.push_back({row, true});
        const int first = std::max(0, layout.text().top), last = std::min(height - 1, layout.text().bottom);
        std::vector<int> text_rows;
        for (int row = first; row <= last; ++row) text_rows.push_back(row);
        const int copies = random.integer(_config.screens_low, _config.screens_high) * height;
        while (static_cast<int>(_pending.size()) < copies) {
            random.shuffle(text_rows);
            for (int row : text_rows) _pending.push_back({row, false});
        }
        for (int row = 0; row < height; ++row) _pending.push_back({row, true});
        for (Character* glyph : art_characters()) glyph->visible = false;
    }

    void update() override {
        if (_pending.empty() || --_wait > 0) return;
        _wait = std::max(1, ticks_or_none(random.integer(0, _config.most_wait_steps) * _config.wait_step_seconds));
        for (int n = random.integer(1, _most_rows); n > 0 && !_pending.empty(); --n) {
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
            const Colour copy = _overflow.at(height > 1 ? static_cast<double>(height - 1 - at) / (height - 1) : 0.0);
            for (const Character* glyph : _glyphs_in_row[static_cast<std::size_t>(line.row)]) {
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
    Gradient _overflow;
    std::vector<std::vector<Character*>> _glyphs_in_row;
    int _most_rows = 1;
    std::deque<ScreenLine> _screen;
    std::deque<ScreenLine> _pending;
    int _wait = 1;
};

}  // namespace

std::unique_ptr<FrameSource> make_overflow(const EffectInput& input) { return std::make_unique<Overflow>(input); }

}  // namespace textfx
