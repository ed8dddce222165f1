// Crumble: the banner dulls; its glyphs weaken one by one and crumble into
// bright dust that drops, bounces and heaps up on the floor of the canvas,
// faster and faster until all have fallen. A vacuum sweeps the dust up in
// curving arcs and out at the top, then the banner falls back in from
// above, row after row from the bottom one, each glyph flashing white as it
// lands and regaining its colour.

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "effects/effects.hpp"
#include "engine/journey.hpp"
#include "engine/pace.hpp"
#include "engine/placement.hpp"
#include "engine/scene_cache.hpp"
#include "engine/time.hpp"

namespace textfx {

namespace {

struct CrumbleConfig {
    std::vector<char32_t> dust = {U'*', U'.', U','};
    Gradient final_gradient{{"5CE1FF"_hex, "FF8C00"_hex}, 12};
    Direction final_direction = Direction::diagonal;
    // The dust glows a little brighter than the final colours (not 0.55 of
    // them: thin specks that dim are barely seen on black).
    double weak_lightness = 0.65, dust_lightness = 1.1;
    Colour flash = WHITE;
    // The banner dulls over 0.3 s before the first glyph goes.
    int dulling_colours = 6;
    double dulling_seconds_per_colour = 0.05;
    int weakening_colours = 10;
    double weakening_seconds_per_colour = 1.0 / 15.0;
    // The glyphs start crumbling in a random order over 3.5 s, however many
    // there are: slowly at first, faster and faster. The share started after
    // a fraction u of that time is steady_share * u + (1 - steady_share) * u².
    double crumbling_seconds = 3.5;
    double steady_share = 0.25;
    // Falling speed (cells a second) is for the 1080p canvas and grows with
    // the canvas's reach; faster where needed for a fall to take at most
    // 1.5 s (from high up in an art that fills the screen).
    double fall_speed = 39.0;
    double longest_fall_seconds = 1.5;
    Easing fall_easing = Easing::out_bounce;
    int dust_frames = 8;
    // The thrown-off specks glint on the heap, a new dust symbol every
    // 0.15...0.4 s; and the heap lies at least 0.4 s past the crumbling's
    // end before the vacuum comes, so a small art's dust is seen to settle.
    double glint_seconds_low = 0.15, glint_seconds_high = 0.4;
    int glint_frames = 8, glint_variants = 4;
    double least_rest_seconds = 0.4;
    // The dust heaps up in its column, three specks to a row, at most a
    // third of the canvas high.
    double rows_per_speck = 1.0 / 3.0;
    double highest_heap = 1.0 / 3.0;
    // Every crumbling glyph throws off specks of its own, one for each
    // unit of the canvas's reach, landing within three columns (times the
    // reach) of it; at most 400 such specks on a 1080p canvas, that times
    // the reach squared on larger ones, shared evenly among the glyphs.
    double specks_per_glyph = 1.0;
    double speck_spread = 3.0;
    double most_specks = 400.0;
    // The vacuum sweeps everything on the floor up within 0.8 s, however
    // much there is, each speck in an arc bent toward the centre that takes
    // at most 0.8 s (60 cells a second where that is enough); the dust is
    // gone as it reaches the top.
    double vacuum_seconds = 0.8;
    double vacuum_speed = 60.0;
    double longest_vacuum_seconds = 0.8;
    Easing vacuum_easing = Easing::out_cubic;
    // The banner falls back in from just above the canvas, row by row from
    // its bottom row, 0.15 s apart (closer for tall art, so that every row is
    // on its way within 1.2 s); each row falls for 0.6 s, gathering speed.
    double row_interval_seconds = 0.15, most_rows_seconds = 1.2;
    double drop_seconds = 0.6;
    Easing drop_easing = Easing::in_quad;
    int flash_up_colours = 7, flash_down_colours = 10;
    double flash_seconds_per_colour = 1.0 / 15.0;
    int moving_layer = 1;
};

class Crumble final : public Effect {
public:
    explicit Crumble(const EffectInput& input) : Effect(input) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
    }

private:
    enum class Phase { crumbling, vacuuming, resetting, done };

    Colour weak(const Character& glyph) const { return scale_lightness(glyph.final_colour, _config.weak_lightness); }
    Colour dust(const Character& glyph) const { return scale_lightness(glyph.final_colour, _config.dust_lightness); }

    // The scenes of every glyph of one final colour, built once.
    enum class Look { dulling, weakening, crumbling, flash };
    std::shared_ptr<const Scene> scene(Look look, const Character& glyph) {
        return _scenes.get(SceneCache::key(glyph.final_colour, static_cast<int>(look)), [&](Scene& s) {
            switch (look) {
            case Look::dulling:
                s.add_colours(fade(glyph.final_colour, weak(glyph), _config.dulling_colours),
                              _config.dulling_seconds_per_colour);
                break;
            case Look::weakening:
                s.add_colours(fade(weak(glyph), dust(glyph), _config.weakening_colours),
                              _config.weakening_seconds_per_colour);
                break;
            case Look::crumbling:
                for (int f = 0; f < _config.dust_frames; ++f) s.add(RANDOM_SYMBOL, dust(glyph), 0.1);
                s.pool = _config.dust;
                s.sync = SceneSync::distance;
                break;
            case Look::flash:
                s.add_colours(fade(weak(glyph), _config.flash, _config.flash_up_colours), _config.flash_seconds_per_colour);
                s.add_colours(fade(_config.flash, glyph.final_colour, _config.flash_down_colours),
                              _config.flash_seconds_per_colour);
                break;
            }
        });
    }

    // A landed speck's glint; specks of one colour share a few.
    std::shared_ptr<const Scene> glint(const Character& speck, int variant) {
        return _glints.get(SceneCache::key(speck.final_colour, variant), [&](Scene& s) {
            for (int f = 0; f < _config.glint_frames; ++f) {
                s.add(RANDOM_SYMBOL, dust(speck), random.real(_config.glint_seconds_low, _config.glint_seconds_high));
            }
            s.pool = _config.dust;
            s.loop = true;
        });
    }

    void start() override {
        const Rect& canvas = layout.canvas();
        _reach = reach_factor(canvas);
        _heap.assign(static_cast<std::size_t>(std::max(0, canvas.width())), 0);
        _order = art_characters();
        for (Character* glyph : _order) stage.activate_scene(*glyph, scene(Look::dulling, *glyph));
        random.shuffle(_order);
        _crumble_from = ticks(_config.dulling_colours * _config.dulling_seconds_per_colour);
        _vacuum_from = _crumble_from + ticks(_config.crumbling_seconds + _config.least_rest_seconds);
        _specks_per_glyph = _order.empty() ? 0.0
                                           : std::min(_config.specks_per_glyph * _reach,
                                                      static_cast<double>(most_specks()) / static_cast<double>(_order.size()));
    }

    [[nodiscard]] std::size_t most_specks() const {
        const double reach = reach_factor(layout.canvas());
        return static_cast<std::size_t>(_config.most_specks * reach * reach);
    }

    void update() override {
        switch (_phase) {
        case Phase::crumbling: {
            const double u = std::clamp((tick_count() - _crumble_from) / fractional_ticks(_config.crumbling_seconds), 0.0, 1.0);
            const double share = _config.steady_share * u + (1.0 - _config.steady_share) * u * u;
            const auto due = static_cast<std::size_t>(std::ceil(share * static_cast<double>(_order.size()) - 1e-9));
            while (_next < std::min(due, _order.size())) weaken(*_order[_next++]);
            if (_fallen == _order.size() && tick_count() >= _vacuum_from) start_vacuum();
            break;
        }
        case Phase::vacuuming:
            for (int n = _vacuum_pace.due(static_cast<double>(_sweep.size()) / _config.vacuum_seconds);
                 n > 0 && _swept_off < _sweep.size(); --n) {
                vacuum(*_sweep[_swept_off++]);
            }
            if (_gone + _buried == _order.size()) start_reset();
            break;
        case Phase::resetting:
            for (Character* glyph : _drops.due(tick_count())) drop(*glyph);
            if (_drops.done()) _phase = Phase::done;
            break;
        case Phase::done:
            break;
        }
    }

    // Where the next speck in `column` lands: on top of its heap. A speck
    // that lands in a cell of the heap that another took is buried: it
    // vanishes as it lands, and the vacuum has nothing of it to take.
    struct Landing {
        Cell cell;
        bool buried = false;
    };
    Landing heap_top(int column) {
        const Rect& canvas = layout.canvas();
        column = std::clamp(column, canvas.left, canvas.right);
        int& specks = _heap[static_cast<std::size_t>(column - canvas.left)];
        const int highest = static_cast<int>(_config.highest_heap * canvas.height());
        auto rise = [&](int count) { return std::min(highest, static_cast<int>(count * _config.rows_per_speck)); };
        const Landing landing{{column, canvas.bottom - rise(specks)}, specks > 0 && rise(specks) == rise(specks - 1)};
        ++specks;
        return landing;
    }

    void weaken(Character& glyph) {
        stage.activate_scene(glyph, scene(Look::weakening, glyph), {Callback{[this](Character& c) { crumble(c); }}});
    }

    // The glyph turns to dust and falls, throwing off specks of its own.
    void crumble(Character& glyph) {
        const Landing landing = heap_top(glyph.home.column);
        if (landing.buried) {
            fall(glyph, landing.cell, {SetVisible{false}, Callback{[this](Character&) {
                                           ++_fallen;
                                           ++_buried;
                                       }}});
        } else {
            fall(glyph, landing.cell, {Callback{[this](Character&) { ++_fallen; }}});
            _sweep.push_back(&glyph);
        }
        const double specks = _specks_per_glyph;
        int count = static_cast<int>(specks);
        if (random.chance(specks - count)) ++count;
        const int spread = static_cast<int>(std::lround(_config.speck_spread * _reach));
        for (int i = 0; i < count; ++i) {
            Character* speck = _specks.take_at(glyph.cell);
            if (speck == nullptr) break;
            speck->symbol = random.pick(_config.dust);
            speck->final_colour = glyph.final_colour;
            const Landing at = heap_top(glyph.home.column + random.integer(-spread, spread));
            if (at.buried) {
                fall(*speck, at.cell, {Callback{[this](Character& c) { _specks.give_back(c); }}});
                continue;
            }
            const int variant = random.integer(0, _config.glint_variants - 1);
            fall(*speck, at.cell, {Callback{[this, variant](Character& c) { stage.activate_scene(c, glint(c, variant)); }}});
            _sweep.push_back(speck);
        }
    }

    void fall(Character& piece, Cell floor, Completion then) {
        const double speed = speed_within(screen_distance(piece.cell, floor), _config.fall_speed * _reach,
                                          _config.longest_fall_seconds);
        stage.activate_path(piece, Path::to(floor, speed,
                                            {.easing = _config.fall_easing, .layer = _config.moving_layer}),
                            std::move(then));
        stage.activate_scene(piece, scene(Look::crumbling, piece));
    }

    void start_vacuum() {
        _phase = Phase::vacuuming;
        random.shuffle(_sweep);
        _vacuum_pace = Pacer(1.0);
    }

    void vacuum(Character& piece) {
        const Rect& canvas = layout.canvas();
        const Point top{static_cast<double>(piece.cell.column), static_cast<double>(canvas.top)};
        const Waypoint arc{top, {canvas.centre_point()}};
        const double speed = speed_within(segment_length(to_point(piece.cell), arc), _config.vacuum_speed,
                                          _config.longest_vacuum_seconds);
        const bool art = static_cast<std::size_t>(piece.id) < stage.art_count();
        Completion then;
        if (art) {
            then = {SetVisible{false}, Callback{[this](Character&) { ++_gone; }}};
        } else {
            then = {Callback{[this](Character& c) { _specks.give_back(c); }}};
        }
        stage.activate_path(piece, std::make_shared<const Path>(std::vector<Waypoint>{arc}, speed,
                                                                PathOptions{.easing = _config.vacuum_easing,
                                                                            .layer = _config.moving_layer}),
                            std::move(then));
    }

    // The rows fall back in from the bottom one up.
    void start_reset() {
        _phase = Phase::resetting;
        std::vector<int> rows;
        for (const Character* glyph : _order) rows.push_back(glyph->home.row);
        std::sort(rows.begin(), rows.end(), std::greater<>());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        const double interval = std::min(fractional_ticks(_config.row_interval_seconds),
                                         fractional_ticks(_config.most_rows_seconds) / std::max<double>(1.0, rows.size()));
        for (Character* glyph : art_characters()) {
            const auto rank =
                std::lower_bound(rows.begin(), rows.end(), glyph->home.row, std::greater<>()) - rows.begin();
            _drops.add(tick_count() + static_cast<int>(std::lround(static_cast<double>(rank) * interval)), *glyph);
        }
    }

    void drop(Character& glyph) {
        glyph.cell = {glyph.home.column, layout.canvas().top - 1};
        glyph.visible = true;
        glyph.look = {glyph.symbol, weak(glyph)};
        stage.activate_path(glyph, Path::to(glyph.home, speed_to_cover(glyph.cell, glyph.home, _config.drop_seconds),
                                            {.easing = _config.drop_easing, .layer = _config.moving_layer}),
                            {SetLayer{0}, Callback{[this](Character& c) { stage.activate_scene(c, scene(Look::flash, c)); }}});
    }

    [[nodiscard]] bool pending() const override { return _phase != Phase::done; }

    void finish_now() override {
        _phase = Phase::done;
        Effect::finish_now();
    }

    CrumbleConfig _config;
    Phase _phase = Phase::crumbling;
    double _reach = 1.0;
    std::vector<Character*> _order;
    std::vector<int> _heap;  // specks landed per canvas column
    int _crumble_from = 0, _vacuum_from = 0;
    std::size_t _next = 0, _fallen = 0;
    double _specks_per_glyph = 0.0;
    CharacterPool _specks{stage, most_specks()};
    std::vector<Character*> _sweep;  // what the vacuum takes, in its order
    std::size_t _swept_off = 0, _gone = 0, _buried = 0;
    Pacer _vacuum_pace;
    Timetable _drops;
    SceneCache _scenes, _glints;
};

}  // namespace

std::unique_ptr<FrameSource> make_crumble(const EffectInput& input) { return std::make_unique<Crumble>(input); }

}  // namespace textfx
