// ErrorCorrect: the banner shows in its final colours, but some glyphs sit
// in each other's places, shown in red. Pair by pair, the misplaced glyphs
// blink, turn into rising bars, slide home while turning green, and settle
// into the gradient.

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "effects/effects.hpp"
#include "engine/time.hpp"

namespace textfx {

namespace {

struct ErrorCorrectConfig {
    double error_share = 0.1;  // of the glyphs, in pairs
    // A pair starts every 0.1 s; large arts start
    // pairs faster so that starting never takes longer than this.
    double seconds_between_pairs = 0.1;
    double longest_start_seconds = 10.0;
    Colour error = "e74c3c"_hex;
    Colour correct = "45bf55"_hex;
    Colour flash = WHITE;
    char32_t error_block = U'▓';
    int blinks = 10;
    std::array<char32_t, 8> rising = {U'▁', U'▂', U'▃', U'▄', U'▅', U'▆', U'▇', U'█'};
    std::array<char32_t, 7> falling = {U'▇', U'▆', U'▅', U'▄', U'▃', U'▂', U'▁'};
    double seconds_per_frame = 0.05;
    char32_t travelling = U'█';
    int travel_colours = 11;
    double speed = 54.0;
    int travel_layer = 1;
    int settle_colours = 11;
    Gradient final_gradient{{"8A008A"_hex, "00D1FF"_hex, WHITE}, 12};
    Direction final_direction = Direction::vertical;
};

class ErrorCorrect final : public Effect {
public:
    explicit ErrorCorrect(const EffectInput& input) : Effect(input) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
    }

private:
    void start() override {
        auto all = art_characters();
        random.shuffle(all);
        const auto pairs = static_cast<std::size_t>(_config.error_share * static_cast<double>(all.size()));
        for (std::size_t i = 0; i < pairs; ++i) {
            Character& a = *all[2 * i];
            Character& b = *all[2 * i + 1];
            a.cell = b.home;
            b.cell = a.home;
            a.look.colour = b.look.colour = _config.error;
            _pairs.emplace_back(&a, &b);
        }
        _every = std::max(1, std::min(ticks(_config.seconds_between_pairs),
                                      static_cast<int>(ticks(_config.longest_start_seconds) /
                                                       std::max<std::size_t>(1, pairs))));
        build_scenes();
    }

    void build_scenes() {
        _blink = std::make_shared<Scene>();
        for (int i = 0; i < _config.blinks; ++i) {
            if (i % 2 == 0) {
                _blink->add(_config.error_block, _config.error, _config.seconds_per_frame);
            } else {
                _blink->add(OWN_SYMBOL, _config.flash, _config.seconds_per_frame);
            }
        }
        for (char32_t block : _config.rising) _blink->add(block, _config.error, _config.seconds_per_frame);
        auto travel = std::make_shared<Scene>();
        const char32_t bar[] = {_config.travelling};
        travel->add_gradient(bar, fade(_config.error, _config.correct, _config.travel_colours),
                             _config.seconds_per_frame);
        travel->sync = SceneSync::distance;
        _travel = std::move(travel);
    }

    void update() override {
        if (_next < _pairs.size() && (tick_count() - 1) % _every == 0) {
            correct(*_pairs[_next].first);
            correct(*_pairs[_next].second);
            ++_next;
        }
    }

    void correct(Character& character) {
        const auto home = Path::to(character.home, _config.speed, {.layer = _config.travel_layer});
        auto settle = std::make_shared<Scene>();
        for (char32_t block : _config.falling) settle->add(block, _config.correct, _config.seconds_per_frame);
        settle->add_colours(fade(_config.correct, character.final_colour, _config.settle_colours),
                            _config.seconds_per_frame);
        stage.activate_scene(character, _blink,
                             {ActivatePath{home, {SetLayer{0}, ActivateScene{std::move(settle)}}},
                              ActivateScene{_travel}});
    }

    [[nodiscard]] bool pending() const override { return _next < _pairs.size(); }

    ErrorCorrectConfig _config;
    std::vector<std::pair<Character*, Character*>> _pairs;
    std::size_t _next = 0;
    int _every = 1;
    std::shared_ptr<Scene> _blink;
    std::shared_ptr<const Scene> _travel;
};

}  // namespace

std::unique_ptr<FrameSource> make_error_correct(const EffectInput& input) {
    return std::make_unique<ErrorCorrect>(input);
}

}  // namespace textfx
