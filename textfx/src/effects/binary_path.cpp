// BinaryPath: the banner fades out, and green strings of 0s and 1s snake in
// from outside the canvas along staircase paths, each converging on one
// glyph's home. An arriving string collapses into its glyph, which flashes
// white and settles dim; then a diagonal wipe brightens the banner.

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "effects/effects.hpp"
#include "engine/orders.hpp"
#include "engine/placement.hpp"
#include "engine/pace.hpp"
#include "engine/prefetch.hpp"
#include "engine/time.hpp"

namespace textfx {

namespace {

struct BinaryPathConfig {
    std::array<Colour, 4> bit_colours = {"044E29"_hex, "157e38"_hex, "45bf55"_hex, "95ed87"_hex};
    // At least a byte per glyph; wider code points take as many bits as they need.
    int fewest_bits = 8;
    // Fast enough that bits trail single file.
    double speed = 120.0;
    int bit_layer = 1;
    // The longest vertical leg is this share of the canvas width (at least
    // `shortest_long_leg` rows); horizontal legs are 1...4 columns.
    double vertical_leg_share = 0.2;
    int shortest_long_leg = 10;
    int longest_horizontal_leg = 4;
    // Strings in flight, as a share of the glyphs on a 1080p canvas; on a
    // larger one every string crosses further, so as many more fly at once
    // and the banner fills as soon.
    double active_share = 0.15;
    Colour flash = WHITE;
    int collapse_colours = 8;
    double collapse_seconds_per_colour = 0.05;
    double dim = 0.5;
    int brighten_colours = 11;
    double brighten_seconds_per_colour = 1.0 / 30.0;
    // Diagonals per second in the closing wipe.
    double wipe_groups_per_second = 120.0;
    ArtFadeOut exit{.to = BLACK, .colours = 8, .seconds_per_colour = 1.0 / 30.0, .most_delay_seconds = 0.4};
    Gradient final_gradient{{"00d500"_hex, "007500"_hex}, 12};
    Direction final_direction = Direction::radial;
};

// A string's bits set off one tick apart on one path at one speed, so each
// bit is where the first one was a tick before the one ahead of it: the
// first bit's motion is the only one worked out, and the cells it passed
// through are kept for the bits behind. The lead's motion is kept apart
// (BinaryPath::_leads), so that drawing reads only what it places.
struct alignas(64) BitString {
    // Enough for the widest code point's bits (21), kept in the string:
    // thousands of strings are drawn every frame.
    static constexpr std::size_t MOST_BITS = 21;
    static constexpr std::size_t TRAIL = 32;
    static_assert(TRAIL >= MOST_BITS, "the last bit's cell must still be in the trail");

    // What drawing reads comes first and fits one cache line.
    Character* glyph = nullptr;
    Cell home;
    int ticks = 0;     // since the first bit set off
    int arrived = 0;   // the tick the lead arrived on, 0 while under way
    int bit_count = 0;
    // Each bit: its value (the lowest bit) and its colour's index (the rest).
    std::array<std::uint8_t, MOST_BITS> bits{};
    std::array<Cell, TRAIL> trail{};  // the lead's cell after each tick, by tick

    // Where the bit `behind` places behind the first is now (once it has set off).
    [[nodiscard]] Cell bit_cell(int behind) const {
        const int moved = ticks - behind;
        if (arrived > 0 && moved >= arrived) return home;
        return trail[static_cast<std::size_t>(moved) % TRAIL];
    }
};

class BinaryPath final : public Effect {
public:
    explicit BinaryPath(const EffectInput& input)
        : Effect(input),
          _most_active(std::max<std::size_t>(
              1, static_cast<std::size_t>(_config.active_share * reach_factor(layout.canvas()) *
                                          static_cast<double>(stage.art_count())))) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
    }

private:
    enum class Phase { leaving, travelling, wiping, done };

    void start() override {
        _travel_from = ticks(fade_out_art(_config.exit));
        _waiting = art_characters();
        random.shuffle(_waiting);
    }

    void update() override {
        // Glyphs whose string collapsed last tick flash from now on, as if
        // the scene had started as their last bit arrived.
        for (auto& [glyph, scene] : _flashing) stage.activate_scene(*glyph, std::move(scene));
        _flashing.clear();
        switch (_phase) {
        case Phase::leaving:
            if (tick_count() >= _travel_from) _phase = Phase::travelling;
            break;
        case Phase::travelling:
            // A string that collapsed last tick still takes its place this tick.
            while (_strings.size() < _most_active && !_waiting.empty()) launch();
            drop_collapsed();
            for (std::size_t i = 0; i < _strings.size(); ++i) advance(_strings[i], _leads[i]);
            if (_strings.empty() && _waiting.empty() && !stage.has_active()) begin_wipe();
            break;
        case Phase::wiping: wipe(); break;
        case Phase::done: break;
        }
    }

    void launch() {
        Character& glyph = *_waiting.back();
        _waiting.pop_back();
        BitString& string = _strings.emplace_back();
        Motion& lead = _leads.emplace_back();
        string.glyph = &glyph;
        string.home = glyph.home;
        const Cell start = random_cell_outside(layout.canvas(), random);
        lead.start(std::make_shared<const Path>(staircase(start, glyph.home), _config.speed),
                          to_point(start));
        const auto code = static_cast<std::uint32_t>(glyph.symbol);
        const int width = std::min(static_cast<int>(BitString::MOST_BITS),
                                   std::max(_config.fewest_bits, static_cast<int>(std::bit_width(code))));
        for (int i = width - 1; i >= 0; --i) {
            const auto colour = random.below(_config.bit_colours.size());
            string.bits[static_cast<std::size_t>(string.bit_count++)] =
                static_cast<std::uint8_t>(colour << 1U | ((code >> i) & 1U));
        }
    }

    // The last string takes a collapsed one's place: strings are large and
    // thousands, and their order means nothing.
    void drop_collapsed() {
        for (std::size_t i = 0; i < _strings.size();) {
            if (_strings[i].glyph != nullptr) {
                ++i;
                continue;
            }
            if (i + 1 != _strings.size()) {
                _strings[i] = _strings.back();
                _leads[i] = std::move(_leads.back());
            }
            _strings.pop_back();
            _leads.pop_back();
        }
    }

    // One tick: the next bit sets off, the lead moves on, and once the last
    // bit is home the string collapses into its glyph.
    void advance(BitString& string, Motion& lead) {
        if (string.glyph == nullptr) return;
        ++string.ticks;
        if (lead.active()) {
            const MotionStep step = lead.tick();
            if (step.moved) string.trail[static_cast<std::size_t>(string.ticks) % BitString::TRAIL] = to_cell(lead.position());
            if (step.completed) {
                lead.stop();
                string.arrived = string.ticks;
            }
        }
        const int last = string.bit_count - 1;
        if (string.arrived > 0 && string.ticks - last >= string.arrived) collapse(string);
    }

    // Alternating vertical and horizontal legs from `from` to `to`. Vertical
    // legs are kept short enough that rows and columns run out together, so
    // the string climbs a staircase rather than cruising along the home row.
    std::vector<Waypoint> staircase(Cell from, Cell to) {
        const int longest_vertical = std::max(_config.shortest_long_leg,
                                              static_cast<int>(_config.vertical_leg_share * layout.columns()));
        const double mean_horizontal = (1 + _config.longest_horizontal_leg) / 2.0;
        std::vector<Waypoint> legs;
        Cell at = from;
        bool vertical = true;
        while (at != to) {
            const int rows = to.row - at.row, columns = to.column - at.column;
            if (rows == 0 || columns == 0) {
                at = to;
            } else if (vertical) {
                const double steps_left = std::max(1.0, std::abs(columns) / mean_horizontal);
                const int most = std::clamp(static_cast<int>(std::ceil(2.0 * std::abs(rows) / steps_left)), 1,
                                            std::min(std::abs(rows), longest_vertical));
                at.row += (rows > 0 ? 1 : -1) * random.integer(1, most);
            } else {
                at.column += (columns > 0 ? 1 : -1) *
                             random.integer(1, std::min(std::abs(columns), _config.longest_horizontal_leg));
            }
            legs.push_back({to_point(at)});
            vertical = !vertical;
        }
        if (legs.empty()) legs.push_back({to_point(to)});
        return legs;
    }

    void collapse(BitString& string) {
        Character& glyph = *string.glyph;
        auto scene = std::make_shared<Scene>();
        scene->add_colours(fade(_config.flash, scale_lightness(glyph.final_colour, _config.dim), _config.collapse_colours),
                           _config.collapse_seconds_per_colour);
        scene->easing = Easing::in_quad;
        glyph.visible = true;
        glyph.look = {glyph.symbol, scene->frames().front().colour};
        _flashing.emplace_back(&glyph, std::move(scene));
        string.glyph = nullptr;
    }

    void draw_marks(Canvas& canvas) const override {
        const std::size_t count = _strings.size();
        for (std::size_t i = 0; i < count; ++i) {
            // Strings are far apart in memory, their bits all over the
            // canvas: what the coming strings read is asked for in stages,
            // each from what the one before brought in.
            if (i + 8 < count) prefetch(&_strings[i + 8], CACHE_LINE);
            if (i + 4 < count) {
                const BitString& ahead = _strings[i + 4];
                const auto newest = static_cast<std::size_t>(ahead.ticks);
                prefetch(&ahead.trail[newest % BitString::TRAIL]);
                prefetch(&ahead.trail[(newest + BitString::TRAIL - 8) % BitString::TRAIL]);
            }
            if (i + 2 < count) {
                const BitString& ahead = _strings[i + 2];
                if (ahead.glyph != nullptr && ahead.ticks > 0) canvas.prefetch_cell(ahead.bit_cell(0));
            }
            const BitString& string = _strings[i];
            if (string.glyph == nullptr) continue;
            const int set_off = std::min(string.ticks, string.bit_count);
            for (int behind = 0; behind < set_off; ++behind) {
                const std::uint8_t bit = string.bits[static_cast<std::size_t>(behind)];
                canvas.place(string.bit_cell(behind), (bit & 1U) != 0 ? U'1' : U'0', _config.bit_colours[bit >> 1U],
                             _config.bit_layer);
            }
        }
    }

    void begin_wipe() {
        _phase = Phase::wiping;
        auto all = art_characters();
        _diagonals = group_characters(all, Grouping::diagonals_top_right_to_bottom_left);
    }

    void wipe() {
        for (int n = _pace.due(_config.wipe_groups_per_second); n > 0 && _next < _diagonals.size(); --n) {
            for (Character* glyph : _diagonals[_next]) {
                auto scene = std::make_shared<Scene>();
                scene->add_colours(fade(scale_lightness(glyph->final_colour, _config.dim), glyph->final_colour,
                                        _config.brighten_colours),
                                   _config.brighten_seconds_per_colour);
                stage.activate_scene(*glyph, std::move(scene));
            }
            ++_next;
        }
        if (_next >= _diagonals.size()) _phase = Phase::done;
    }

    void finish_now() override {
        _strings.clear();
        _leads.clear();
        _flashing.clear();
        _waiting.clear();
        _phase = Phase::done;
        Effect::finish_now();
    }

    [[nodiscard]] bool pending() const override { return _phase != Phase::done; }

    BinaryPathConfig _config;
    std::size_t _most_active;
    Phase _phase = Phase::leaving;
    int _travel_from = 0;
    std::vector<Character*> _waiting;
    std::vector<BitString> _strings;
    std::vector<Motion> _leads;  // each string's lead, by the string's place in _strings
    std::vector<std::pair<Character*, std::shared_ptr<const Scene>>> _flashing;
    std::vector<Group> _diagonals;
    std::size_t _next = 0;
    Pacer _pace;
};

}  // namespace

std::unique_ptr<FrameSource> make_binary_path(const EffectInput& input) {
    return std::make_unique<BinaryPath>(input);
}

}  // namespace textfx
