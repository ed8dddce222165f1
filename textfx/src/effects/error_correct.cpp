// ErrorCorrect: the banner shows in its final colours, but some glyphs sit
// in each other's places, shown in red. Pair by pair, a beat apart, both
// glyphs of a pair blink together, turn into rising bars and swap home on
// arcs that pass on either side of each other, turning green, then settle
// into the gradient.

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "effects/effects.hpp"
#include "engine/scene_cache.hpp"
#include "engine/time.hpp"

namespace textfx {

namespace {

struct ErrorCorrectConfig {
    // Pairs for every glyph of the art (but at least `least_pairs` where
    // the art has the glyphs for them). A pair is two different glyphs: a
    // swap of two equal ones would not show.
    double error_share = 0.1;
    int least_pairs = 12;
    // A pair starts every beat; on a large art several pairs share a beat,
    // so that starting never takes longer than `longest_start_seconds`.
    double seconds_between_pairs = 0.3;
    double longest_start_seconds = 9.0;
    Colour error = "e74c3c"_hex;
    Colour correct = "45bf55"_hex;
    Colour flash = WHITE;
    char32_t error_block = U'▓';
    int blinks = 6;
    double blink_seconds = 0.06;
    std::array<char32_t, 8> rising = {U'▁', U'▂', U'▃', U'▄', U'▅', U'▆', U'▇', U'█'};
    std::array<char32_t, 7> falling = {U'▇', U'▆', U'▅', U'▄', U'▃', U'▂', U'▁'};
    double bar_seconds_per_frame = 0.035;
    // The two glyphs of a pair fly home at the same time on arcs bent this
    // share of their distance to either side, so the swap reads as one; the
    // flight takes distance / `speed`, within the shortest and longest.
    char32_t travelling = U'█';
    int travel_colours = 11;
    double speed = 54.0;
    double shortest_flight_seconds = 0.3;
    double longest_flight_seconds = 0.7;
    double bend = 0.3;
    int travel_layer = 1;
    int settle_colours = 11;
    double settle_seconds_per_colour = 0.035;
    Gradient final_gradient{{"8A008A"_hex, "00D1FF"_hex, WHITE}, 12};
    Direction final_direction = Direction::vertical;
};

// How far ahead in the shuffled art a glyph looks for a partner that differs
// from it before it settles for any.
constexpr std::size_t PARTNER_SEARCH = 64;

class ErrorCorrect final : public Effect {
public:
    explicit ErrorCorrect(const EffectInput& input) : Effect(input) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
    }

private:
    void start() override {
        auto all = art_characters();
        random.shuffle(all);
        const auto shared = static_cast<std::size_t>(_config.error_share * static_cast<double>(all.size()));
        const std::size_t wanted = std::max(shared, std::min<std::size_t>(_config.least_pairs, all.size() / 2));
        std::vector<bool> used(all.size(), false);
        for (std::size_t i = 0; i < all.size() && _pairs.size() < wanted; ++i) {
            if (used[i]) continue;
            const std::size_t partner = partner_of(all, used, i);
            if (partner == all.size()) break;
            used[i] = used[partner] = true;
            Character& a = *all[i];
            Character& b = *all[partner];
            a.cell = b.home;
            b.cell = a.home;
            a.look.colour = b.look.colour = _config.error;
            _pairs.emplace_back(&a, &b);
        }
        const auto beats = std::max<std::size_t>(
            1, static_cast<std::size_t>(_config.longest_start_seconds / _config.seconds_between_pairs));
        _per_beat = std::max<std::size_t>(1, (_pairs.size() + beats - 1) / beats);
        build_scenes();
    }

    // The next free glyph after `i` with a symbol of its own, or failing
    // that any free one; all.size() when there is none.
    static std::size_t partner_of(const std::vector<Character*>& all, const std::vector<bool>& used, std::size_t i) {
        std::size_t any = all.size();
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            if (used[j]) continue;
            if (all[j]->symbol != all[i]->symbol) return j;
            if (any == all.size()) any = j;
            if (j - i > PARTNER_SEARCH) break;
        }
        return any;
    }

    void build_scenes() {
        auto blink = std::make_shared<Scene>();
        for (int i = 0; i < _config.blinks; ++i) {
            if (i % 2 == 0) {
                blink->add(_config.error_block, _config.error, _config.blink_seconds);
            } else {
                blink->add(OWN_SYMBOL, _config.flash, _config.blink_seconds);
            }
        }
        for (char32_t block : _config.rising) blink->add(block, _config.error, _config.bar_seconds_per_frame);
        _blink = std::move(blink);
        auto travel = std::make_shared<Scene>();
        const char32_t bar[] = {_config.travelling};
        travel->add_gradient(bar, fade(_config.error, _config.correct, _config.travel_colours), 0.0);
        travel->sync = SceneSync::distance;
        _travel = std::move(travel);
    }

    void update() override {
        if (_next == _pairs.size() || tick_count() < _next_beat) return;
        for (std::size_t n = 0; n < _per_beat && _next < _pairs.size(); ++n, ++_next) {
            correct(*_pairs[_next].first);
            correct(*_pairs[_next].second);
        }
        _next_beat = tick_count() + ticks(_config.seconds_between_pairs);
    }

    void correct(Character& character) {
        const Point from = to_point(character.cell), to = to_point(character.home);
        // Bent to the left of the way home: the partner flies the other way,
        // so its left is the other side and the two pass each other.
        const double across = (to.x - from.x), down = (to.y - from.y) * ROW_WEIGHT;
        const Point middle = lerp(from, to, 0.5);
        const Point control{middle.x + down * _config.bend, middle.y - across * _config.bend / ROW_WEIGHT};
        const Waypoint home{to, {control}};
        const double length = segment_length(from, home);
        const double flight = std::clamp(length / _config.speed, _config.shortest_flight_seconds,
                                         _config.longest_flight_seconds);
        const auto path = std::make_shared<Path>(std::vector<Waypoint>{home}, std::max(1e-3, length / flight),
                                                 PathOptions{.layer = _config.travel_layer});
        stage.activate_scene(character, _blink,
                             {ActivatePath{path, {SetLayer{0}, ActivateScene{settle(character.final_colour)}}},
                              ActivateScene{_travel}});
    }

    const std::shared_ptr<const Scene>& settle(Colour final_colour) {
        return _settles.get(SceneCache::key(final_colour), [&](Scene& scene) {
            for (char32_t block : _config.falling) scene.add(block, _config.correct, _config.bar_seconds_per_frame);
            scene.add_colours(fade(_config.correct, final_colour, _config.settle_colours),
                              _config.settle_seconds_per_colour);
        });
    }

    [[nodiscard]] bool pending() const override { return _next < _pairs.size(); }

    ErrorCorrectConfig _config;
    std::vector<std::pair<Character*, Character*>> _pairs;
    std::size_t _next = 0;
    std::size_t _per_beat = 1;
    int _next_beat = 0;
    std::shared_ptr<const Scene> _blink;
    std::shared_ptr<const Scene> _travel;
    SceneCache _settles;
};

}  // namespace

std::unique_ptr<FrameSource> make_error_correct(const EffectInput& input) {
    return std::make_unique<ErrorCorrect>(input);
}

}  // namespace textfx
