// VHSTape: the banner plays like a worn tape. Lines jump sideways with
// red/green/blue fringing and snap back, a band of three lines wobbles with
// tracking error, and now and then the picture dissolves into grey static.
// At the end the tape fills with static and the picture is redrawn line by
// line from the top, with a white flash per line.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "effects/effects.hpp"
#include "engine/orders.hpp"
#include "engine/pace.hpp"
#include "engine/time.hpp"

namespace textfx {

namespace {

struct VHSTapeConfig {
    double glitch_seconds = 10.0;
    // A moving line runs through these colours on its way out, and back.
    std::array<Colour, 5> fringe = {WHITE, "ff0000"_hex, "00ff00"_hex, "0000ff"_hex, WHITE};
    // The tracking band: three lines shifted right, moving 120 columns a
    // second; once in place it may slip a line up or down every
    // `band_slip_every_seconds`.
    std::array<int, 3> band_shifts = {8, 14, 8};
    double band_speed = 120.0;
    double band_slip_every_seconds = 0.01667;
    double band_slip_chance = 0.3;
    double band_slip_down = 0.7;
    // Single lines jump 4...25 columns either way and come back.
    double line_jumps_per_second = 3.0;
    int most_lines = 3;
    int line_shift_low = 4, line_shift_high = 25;
    double line_speed_low = 60.0, line_speed_high = 120.0;
    double line_hold_seconds_low = 1.0 / 3.0, line_hold_seconds_high = 1.25;
    // Now and then the whole picture turns to static.
    double static_bursts_per_second = 0.24;
    int static_frames = 25;
    int noise_frames = 30;
    double static_seconds_per_frame = 1.0 / 30.0;
    std::array<char32_t, 4> static_symbols = {U'#', U'*', U'.', U':'};
    std::array<Colour, 6> noise = {"1e1e1f"_hex, "3c3b3d"_hex, "6d6c70"_hex, "a2a1a6"_hex, "cbc9cf"_hex, WHITE};
    int static_variants = 8;
    // The redraw runs 60 lines a second, each glyph flashing a white block
    // first.
    double redraw_lines_per_second = 60.0;
    char32_t redraw_block = U'█';
    Colour redraw_flash = WHITE;
    double redraw_flash_seconds = 0.1;
    Gradient final_gradient{{"ab48ff"_hex, "e7b2b2"_hex, "fffebd"_hex}, 12};
    Direction final_direction = Direction::vertical;
};

// One text line's sideways displacement.
struct LineShift {
    double offset = 0.0;
    int target = 0;
    int extent = 0;  // how far out the current trip goes, for its colours
    double speed = 0.0;  // columns a second
    int hold = 0;    // ticks a jumped line stays out
    bool jumped = false;
    [[nodiscard]] bool settled() const { return offset == target; }
};

class VHSTape final : public Effect {
public:
    explicit VHSTape(const EffectInput& input) : Effect(input) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
    }

private:
    enum class Phase { glitching, noise, redrawing, done };

    void start() override {
        auto all = art_characters();
        _lines = group_characters(all, Grouping::rows_top_to_bottom);
        _shifts.resize(_lines.size());
        _glitch_until = ticks(_config.glitch_seconds);
        _slip_every = ticks(_config.band_slip_every_seconds);
        for (int v = 0; v < _config.static_variants; ++v) _static.push_back(static_scene(_config.static_frames, true));
        new_band();
    }

    std::shared_ptr<const Scene> static_scene(int frames, bool back_to_glyph) {
        auto scene = std::make_shared<Scene>();
        for (int i = 0; i < frames; ++i) {
            scene->add(RANDOM_SYMBOL, random.pick(std::span<const Colour>(_config.noise)), _config.static_seconds_per_frame);
        }
        scene->pool.assign(_config.static_symbols.begin(), _config.static_symbols.end());
        if (back_to_glyph) scene->add(OWN_SYMBOL, WHITE, _config.static_seconds_per_frame);
        return scene;
    }

    void update() override {
        switch (_phase) {
        case Phase::glitching:
            if (tick_count() >= _glitch_until) {
                begin_noise();
                break;
            }
            track_band();
            jump_lines();
            if (random.chance_per_second(_config.static_bursts_per_second) && !snowing()) snow();
            move_lines();
            break;
        case Phase::noise:
            if (!stage.has_active()) _phase = Phase::redrawing;
            break;
        case Phase::redrawing: redraw(); break;
        case Phase::done: break;
        }
    }

    void new_band() {
        if (_lines.empty()) return;
        const int upper_half = std::max(1, static_cast<int>(_lines.size()) / 2);
        _band = random.integer(0, upper_half - 1) + 1;
        place_band();
    }

    void place_band() {
        for (std::size_t i = 0; i < _shifts.size(); ++i) {
            LineShift& line = _shifts[i];
            const int in_band = static_cast<int>(i) - _band;
            if (in_band >= 0 && in_band < static_cast<int>(_config.band_shifts.size())) {
                send(line, _config.band_shifts[static_cast<std::size_t>(in_band)], _config.band_speed);
                line.jumped = false;
            } else if (!line.jumped && line.target != 0) {
                send(line, 0, _config.band_speed);
            }
        }
    }

    void send(LineShift& line, int target, double speed) {
        line.target = target;
        line.speed = speed;
        if (target != 0) line.extent = std::abs(target);
    }

    [[nodiscard]] bool in_band(std::size_t line) const {
        const int at = static_cast<int>(line) - _band;
        return at >= 0 && at < static_cast<int>(_config.band_shifts.size());
    }

    void track_band() {
        if (_lines.empty() || tick_count() % _slip_every != 0) return;
        for (std::size_t i = 0; i < _shifts.size(); ++i) {
            if (in_band(i) && !_shifts[i].settled()) return;
        }
        if (!random.chance(_config.band_slip_chance)) return;
        _band += random.chance(_config.band_slip_down) ? 1 : -1;
        if (_band < 0) _band = 0;
        if (_band >= static_cast<int>(_lines.size())) {
            new_band();
        } else {
            place_band();
        }
    }

    void jump_lines() {
        if (_lines.empty() || !random.chance_per_second(_config.line_jumps_per_second)) return;
        int out = 0;
        for (const LineShift& line : _shifts) out += line.jumped ? 1 : 0;
        if (out >= _config.most_lines) return;
        const auto pick = static_cast<std::size_t>(random.below(_lines.size()));
        LineShift& line = _shifts[pick];
        if (in_band(pick) || line.jumped) return;
        const int shift = random.integer(_config.line_shift_low, _config.line_shift_high) * (random.chance(0.5) ? 1 : -1);
        send(line, shift, random.real(_config.line_speed_low, _config.line_speed_high));
        line.jumped = true;
        line.hold = ticks(random.real(_config.line_hold_seconds_low, _config.line_hold_seconds_high));
    }

    void move_lines() {
        for (std::size_t i = 0; i < _lines.size(); ++i) {
            LineShift& line = _shifts[i];
            if (line.settled() && line.jumped && line.target != 0 && --line.hold <= 0) line.target = 0;
            if (!line.settled()) {
                const double gap = line.target - line.offset;
                const double step = per_tick(line.speed);
                line.offset = std::abs(gap) <= step ? line.target : line.offset + std::copysign(step, gap);
            }
            if (line.settled() && line.target == 0) {
                line.jumped = false;
                line.extent = 0;
            }
            place(i);
        }
    }

    // Moves a line's glyphs to its offset. A line on the move shows the
    // fringe colour for how far out it is; one that has arrived shows its own
    // colours again, so that only the jumps flash.
    void place(std::size_t index) {
        const LineShift& line = _shifts[index];
        const auto columns = static_cast<int>(std::lround(line.offset));
        const bool out = !line.settled() && line.extent > 0;
        const auto last = static_cast<double>(_config.fringe.size() - 1);
        const double way_out = out ? std::min(1.0, std::abs(line.offset) / line.extent) : 0.0;
        const Colour fringe = _config.fringe[static_cast<std::size_t>(std::lround(way_out * last))];
        for (Character* glyph : _lines[index]) {
            glyph->cell = {glyph->home.column + columns, glyph->home.row};
            if (glyph->animation.active()) continue;  // static is showing
            glyph->look.colour = out ? fringe : glyph->final_colour;
        }
    }

    // Static that is already showing is not started over.
    [[nodiscard]] bool snowing() const {
        return std::ranges::any_of(_lines, [](const Group& line) {
            return std::ranges::any_of(line, [](const Character* glyph) { return glyph->animation.active(); });
        });
    }

    void snow() {
        for (std::size_t i = 0; i < stage.art_count(); ++i) {
            stage.activate_scene(stage.art(i), random.pick(_static));
        }
    }

    void begin_noise() {
        _phase = Phase::noise;
        std::vector<std::shared_ptr<const Scene>> noise;
        for (int v = 0; v < _config.static_variants; ++v) noise.push_back(static_scene(_config.noise_frames, false));
        for (std::size_t i = 0; i < _lines.size(); ++i) {
            _shifts[i] = {};
            place(i);
        }
        for (std::size_t i = 0; i < stage.art_count(); ++i) stage.activate_scene(stage.art(i), random.pick(noise));
    }

    void redraw() {
        for (int n = _pace.due(_config.redraw_lines_per_second); n > 0 && _next < _lines.size(); --n) {
            for (Character* glyph : _lines[_next]) {
                auto scene = std::make_shared<Scene>();
                scene->add(_config.redraw_block, _config.redraw_flash, _config.redraw_flash_seconds);
                scene->add(OWN_SYMBOL, glyph->final_colour, _config.static_seconds_per_frame);
                stage.activate_scene(*glyph, std::move(scene));
            }
            ++_next;
        }
        if (_next >= _lines.size()) _phase = Phase::done;
    }

    void finish_now() override {
        _phase = Phase::done;
        Effect::finish_now();
    }

    [[nodiscard]] bool pending() const override { return _phase != Phase::done; }

    VHSTapeConfig _config;
    std::vector<Group> _lines;
    std::vector<LineShift> _shifts;
    std::vector<std::shared_ptr<const Scene>> _static;
    Phase _phase = Phase::glitching;
    int _glitch_until = 0;
    int _slip_every = 1;
    int _band = 0;
    std::size_t _next = 0;
    Pacer _pace;
};

}  // namespace

std::unique_ptr<FrameSource> make_vhs_tape(const EffectInput& input) { return std::make_unique<VHSTape>(input); }

}  // namespace textfx
