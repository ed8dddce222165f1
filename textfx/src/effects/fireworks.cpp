// Fireworks: the banner fades away as the first two shells (flickering `o`)
// rise from below it; shells go up one after another and burst into rings
// of glyphs that droop under gravity, every shell a slice of the banner from
// its top row to its bottom, joined by sparks when the slice is thin. The
// glyphs then fall along curves into their places, fading from the shell's
// colour into the gradient, while the sparks burn out.

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "effects/effects.hpp"
#include "engine/placement.hpp"
#include "engine/scene_cache.hpp"
#include "engine/time.hpp"

namespace textfx {

namespace {

struct FireworksConfig {
    char32_t shell_symbol = U'o';
    std::vector<char32_t> spark_symbols = {U'*', U'+', U'·', U'•'};
    std::vector<Colour> firework_colours = {"88F7E2"_hex, "44D492"_hex, "F5EB67"_hex, "FFA15C"_hex, "FA233E"_hex};
    Colour white = WHITE;
    Gradient final_gradient{{"8A008A"_hex, "00D1FF"_hex, WHITE}, 12};
    Direction final_direction = Direction::horizontal;
    // 0.08 of the glyphs per shell (not 0.05), so every burst is a full
    // flower; the glyphs are dealt out column by column, so every shell is a
    // slice of the banner through all its rows. At least six shells go up
    // whatever the art: shells beyond its glyphs are sparks alone.
    double shell_share = 0.08;
    int least_shells = 6;
    // Every burst has at least 24 pieces (more on larger canvases, where it
    // is larger); sparks make up what the glyphs do not. A burst shows at
    // most four times that many: of a larger shell, the other glyphs ride
    // hidden with the pieces (they would only cover one another on the ring)
    // and fall from where their piece drooped to.
    int least_pieces = 24;
    int most_pieces_per_least = 4;
    // Shells go up over the art's columns (widened by a burst's radius) and
    // burst above its top row, below the top of the canvas by half a radius.
    // The burst radius is 0.2 of the width but at most 15 cells; on canvases
    // larger than 1080p it, the droop and the speeds grow with the reach.
    double burst_of_width = 0.2, largest_burst = 15.0;
    // The pieces land on a ring, each within a share of its even place and
    // up to a quarter of the radius inside it.
    double ring_jitter = 0.35, ring_depth = 0.25;
    // 21 cells a second, but fast enough that every climb takes at most
    // 0.85 s, and eased out gently enough that the shell never hangs still.
    double launch_speed = 21.0;
    double longest_climb_seconds = 0.85;
    Easing launch_easing = Easing::out_cubic;
    double shell_seconds = 1.0 / 30.0, white_seconds = 0.01667;
    double bloom_speed_low = 12.0, bloom_speed_high = 24.0;
    Easing bloom_easing = Easing::out_circ;
    double droop_rows = 7.0, droop_reach = 3.0;
    int bloom_colours = 11;
    int spark_colours = 12;
    // 36 cells a second, faster where needed for a fall to take at most 2 s
    // (measured along its curve's control points, a little more than the
    // curve itself): a glyph that hung at its droop for long would seem
    // stuck there.
    double fall_speed = 36.0;
    double longest_fall_seconds = 2.0;
    Easing fall_easing = Easing::in_out_quart;
    int fall_colours = 16;
    double fall_seconds_per_colour = 1.0 / 6.0;
    // The first two shells go up together as the banner fades; then one
    // every 0.75 s on average.
    int opening_shells = 2;
    double opening_seconds = 0.1, opening_gap_seconds = 0.15;
    double launch_delay_seconds = 0.75;
    double exit_most_delay_seconds = 0.4;
    int layer = 2;
};

class Fireworks final : public Effect {
public:
    explicit Fireworks(const EffectInput& input) : Effect(input) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
    }

private:
    struct Shell {
        std::vector<Character*> glyphs;  // the pieces first, then their riders
        std::size_t pieces = 0;
        int sparks = 0;
        Cell launch;
        Point burst;
        int colour = 0;
        std::shared_ptr<Scene> flicker;
        std::shared_ptr<Scene> bloom;
        std::shared_ptr<Scene> burn_out;
    };

    void start() override {
        const Rect& canvas = layout.canvas();
        _scale = reach_factor(canvas);
        _radius = std::min(_config.largest_burst, std::max(1.0, std::round(_config.burst_of_width * canvas.width()))) * _scale;
        auto glyphs = art_characters();
        std::ranges::stable_sort(glyphs, [](const Character* a, const Character* b) {
            return a->home.column != b->home.column ? a->home.column < b->home.column : a->home.row < b->home.row;
        });
        const auto size = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(_config.shell_share * glyphs.size())));
        const std::size_t count =
            std::max(static_cast<std::size_t>(_config.least_shells), (glyphs.size() + size - 1) / size);
        // The art's slices, evenly among the shells and in order; the shells
        // that get none are dealt among them at random.
        std::vector<std::size_t> order(count);
        for (std::size_t i = 0; i < count; ++i) order[i] = i;
        const std::size_t slices = (glyphs.size() + size - 1) / size;
        std::vector<std::size_t> slice_of(count, count);
        if (slices > 0) {
            std::vector<std::size_t> picks(order);
            random.shuffle(picks);
            picks.resize(slices);
            std::ranges::sort(picks);
            for (std::size_t s = 0; s < slices; ++s) slice_of[picks[s]] = s;
        }
        const Rect& text = layout.text();
        const int lowest_column = std::max(canvas.left, text.left - static_cast<int>(_radius));
        const int highest_column = std::min(canvas.right, text.right + static_cast<int>(_radius));
        for (std::size_t i = 0; i < count; ++i) {
            Shell& shell = _shells.emplace_back();
            if (slice_of[i] < count) {
                const std::size_t at = slice_of[i] * size;
                shell.glyphs.assign(glyphs.begin() + static_cast<std::ptrdiff_t>(at),
                                    glyphs.begin() + static_cast<std::ptrdiff_t>(std::min(glyphs.size(), at + size)));
            }
            const auto least = static_cast<std::size_t>(std::lround(_config.least_pieces * _scale));
            shell.sparks = static_cast<int>(least - std::min(least, shell.glyphs.size()));
            shell.pieces = std::min(shell.glyphs.size(), least * static_cast<std::size_t>(_config.most_pieces_per_least));
            if (shell.pieces < shell.glyphs.size()) random.shuffle(shell.glyphs);
            const int column = lowest_column <= highest_column ? random.integer(lowest_column, highest_column)
                                                               : random.integer(canvas.left, canvas.right);
            shell.launch = {column, canvas.bottom};
            const int highest = std::min(canvas.bottom, canvas.top + static_cast<int>(_radius / ROW_WEIGHT / 2.0));
            const int lowest = std::clamp(text.top - 1, highest, canvas.bottom);
            shell.burst = {static_cast<double>(column), static_cast<double>(random.integer(highest, lowest))};
            shell.colour = random.integer(0, static_cast<int>(_config.firework_colours.size()) - 1);
            const Colour colour = _config.firework_colours[static_cast<std::size_t>(shell.colour)];
            shell.flicker = std::make_shared<Scene>();
            shell.flicker->add(_config.shell_symbol, colour, _config.shell_seconds);
            shell.flicker->add(_config.shell_symbol, _config.white, _config.white_seconds);
            shell.flicker->loop = true;
            const int half = _config.bloom_colours / 2 + 1;
            auto up = fade(colour, _config.white, half);
            auto down = fade(_config.white, colour, _config.bloom_colours - half + 1);
            up.insert(up.end(), down.begin() + 1, down.end());
            shell.bloom = std::make_shared<Scene>();
            shell.bloom->add_colours(up, 0.1);
            shell.bloom->sync = SceneSync::step;
            auto dying = fade(colour, BLACK, _config.spark_colours);
            up.insert(up.end(), dying.begin() + 1, dying.end());
            shell.burn_out = std::make_shared<Scene>();
            shell.burn_out->add_colours(up, 0.1);
            shell.burn_out->sync = SceneSync::step;
        }
        fade_out_art({.to = BLACK, .most_delay_seconds = _config.exit_most_delay_seconds});
        _shell_of.assign(stage.art_count(), 0);
        for (std::size_t s = 0; s < _shells.size(); ++s) {
            for (Character* glyph : _shells[s].glyphs) _shell_of[static_cast<std::size_t>(glyph->id)] = s;
        }
        _to_launch = _shells.size();
        _next_launch = ticks(_config.opening_seconds);
    }

    void update() override {
        if (_to_launch == 0 || tick_count() < _next_launch) return;
        // The last shell built (the right of the text) goes first.
        launch(_to_launch - 1);
        --_to_launch;
        ++_launched;
        const bool opening = _launched < static_cast<std::size_t>(_config.opening_shells);
        _next_launch = tick_count() + (opening ? ticks(_config.opening_gap_seconds)
                                               : ticks(_config.launch_delay_seconds * random.real(0.5, 1.5)));
    }

    // One flickering shell climbs for the whole slice; its glyphs wait
    // hidden until it bursts.
    void launch(std::size_t index) {
        Shell& shell = _shells[index];
        Character* rocket = _rockets.take_at(shell.launch);
        if (rocket == nullptr) {
            burst(index);
            return;
        }
        stage.activate_scene(*rocket, shell.flicker);
        const double climb = screen_distance(to_point(shell.launch), shell.burst);
        stage.activate_path(*rocket, std::make_shared<const Path>(
                                         std::vector<Waypoint>{{shell.burst}},
                                         speed_within(climb, _config.launch_speed * _scale, _config.longest_climb_seconds),
                                         PathOptions{.easing = _config.launch_easing, .layer = _config.layer}),
                            {Callback{[this, index](Character& c) {
                                _rockets.give_back(c);
                                burst(index);
                            }}});
    }

    void burst(std::size_t index) {
        const Shell& shell = _shells[index];
        const Cell at = to_cell(shell.burst);
        const std::size_t pieces = shell.pieces + static_cast<std::size_t>(shell.sparks);
        const double turn = random.real(0.0, 2.0 * std::numbers::pi);
        std::size_t piece = 0;
        // Each piece's own place on the ring, shifted a little either way
        // and a little inward.
        auto target = [&] {
            const double place = static_cast<double>(piece++) + random.real(-_config.ring_jitter, _config.ring_jitter);
            const double angle = turn + 2.0 * std::numbers::pi * place / static_cast<double>(pieces);
            return point_on_circle(shell.burst, _radius * (1.0 - random.real(0.0, _config.ring_depth)), angle);
        };
        for (Character* glyph : shell.glyphs) stage.deactivate_scene(*glyph);  // the exit may still be running
        for (std::size_t p = 0; p < shell.pieces; ++p) {
            Character& glyph = *shell.glyphs[p];
            glyph.cell = at;
            glyph.visible = true;
            bloom(glyph, shell, target(), shell.bloom, {Callback{[this, index, p](Character& c) { drooped(c, index, p); }}});
        }
        for (std::size_t r = shell.pieces; r < shell.glyphs.size(); ++r) shell.glyphs[r]->visible = false;
        for (int s = 0; s < shell.sparks; ++s) {
            Character* spark = _sparks.take_at(at);
            if (spark == nullptr) break;
            spark->symbol = random.pick(_config.spark_symbols);
            bloom(*spark, shell, target(), shell.burn_out, {Callback{[this](Character& c) { _sparks.give_back(c); }}});
        }
    }

    // Out to the ring, then drooping a little further out and down.
    void bloom(Character& piece, const Shell& shell, Point flower, const std::shared_ptr<Scene>& look, Completion then) {
        const Point beyond = extrapolate(shell.burst, flower, _config.droop_reach * _scale);
        const Point droop{beyond.x, beyond.y + _config.droop_rows * _scale};
        stage.activate_path(piece, std::make_shared<const Path>(
                                       std::vector<Waypoint>{{flower}, {droop, {{beyond.x, flower.y}}}},
                                       random.real(_config.bloom_speed_low, _config.bloom_speed_high) * _scale,
                                       PathOptions{.easing = _config.bloom_easing, .layer = _config.layer}),
                            std::move(then));
        stage.activate_scene(piece, look);
    }

    // A piece and its riders fall from where it drooped to.
    void drooped(Character& piece, std::size_t index, std::size_t p) {
        const Shell& shell = _shells[index];
        fall(piece);
        for (std::size_t r = shell.pieces + p; r < shell.glyphs.size(); r += shell.pieces) {
            Character& rider = *shell.glyphs[r];
            rider.cell = piece.cell;
            rider.visible = true;
            fall(rider);
        }
    }

    // Falls toward the bottom of the canvas and swings up into place.
    void fall(Character& glyph) {
        const Shell& shell = _shells[_shell_of[static_cast<std::size_t>(glyph.id)]];
        const Point below{to_point(glyph.cell).x, static_cast<double>(layout.canvas().bottom)};
        const double reach = screen_distance(to_point(glyph.cell), below) + screen_distance(below, to_point(glyph.home));
        stage.activate_path(glyph, std::make_shared<const Path>(std::vector<Waypoint>{{to_point(glyph.home), {below}}},
                                                                speed_within(reach, _config.fall_speed * _scale,
                                                                             _config.longest_fall_seconds),
                                                                PathOptions{.easing = _config.fall_easing, .layer = _config.layer}),
                            {SetLayer{0}});
        const Colour from = _config.firework_colours[static_cast<std::size_t>(shell.colour)];
        stage.activate_scene(glyph, _cooling.get(SceneCache::key(glyph.final_colour, shell.colour), [&](Scene& s) {
            s.add_colours(fade(from, glyph.final_colour, _config.fall_colours), _config.fall_seconds_per_colour);
        }));
    }

    [[nodiscard]] bool pending() const override { return _to_launch > 0; }

    void finish_now() override {
        _to_launch = 0;
        Effect::finish_now();
    }

    FireworksConfig _config;
    double _scale = 1.0;
    double _radius = 1.0;
    std::vector<Shell> _shells;
    std::size_t _to_launch = 0;
    std::size_t _launched = 0;
    int _next_launch = 0;
    std::vector<std::size_t> _shell_of;  // by art index
    CharacterPool _rockets{stage, 8};
    CharacterPool _sparks{stage, 256};
    // Shared by the glyphs of one final colour and shell colour.
    SceneCache _cooling;
};

}  // namespace

std::unique_ptr<FrameSource> make_fireworks(const EffectInput& input) { return std::make_unique<Fireworks>(input); }

}  // namespace textfx
