// Burn: the banner stands in flat grey until a fire catches at a random spot
// and runs through the letters like a burning fuse. Each glyph flares white,
// yellow and orange through flame shapes down to dark red while grey smoke
// puffs rise off the top; burnt glyphs cool into the blue-to-yellow gradient.

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "effects/effects.hpp"
#include "engine/placement.hpp"
#include "engine/orders.hpp"
#include "engine/pace.hpp"
#include "engine/time.hpp"
#include "engine/walks.hpp"

namespace textfx {

namespace {

struct BurnConfig {
    Colour unburnt = "837373"_hex;
    std::array<char32_t, 9> flames = {U'\'', U'.', U'▖', U'▙', U'█', U'▜', U'▀', U'▝', U'.'};
    Gradient fire{{"ffffff"_hex, "fff75d"_hex, "fe650d"_hex, "8A003C"_hex, "510100"_hex}, 10};
    double flame_seconds_per_colour = 1.0 / 15.0;
    int cooling_colours = 9;
    double cooling_seconds_per_colour = 1.0 / 15.0;
    Gradient final_gradient{{"00c3ff"_hex, "ffff1c"_hex}, 12};
    Direction final_direction = Direction::vertical;
    // At twice these rates the fire ran through our banner in under two
    // seconds, too fast to follow the fuse.
    double ignitions_per_second_low = 60.0, ignitions_per_second_high = 120.0;
    // Large arts burn faster so that the fire never takes longer than this.
    double longest_ignition_seconds = 12.0;
    std::array<char32_t, 6> smoke = {U'.', U',', U'\'', U'`', U'#', U'*'};
    Gradient smoke_gradient{{"504F4F"_hex, "C7C7C7"_hex}, 9};
    double smoke_seconds_per_colour = 1.0 / 6.0;
    double smoke_chance = 0.5;
    // Rows a second on a 1080p canvas, faster on taller ones, so the smoke
    // clears a 4K screen as soon.
    double smoke_speed = 30.0;
    int smoke_drift = 4;
    int smoke_layer = 2;
    std::size_t smoke_pool = 2000;
};

class Burn final : public Effect {
public:
    explicit Burn(const EffectInput& input) : Effect(input), _smoke(stage, _config.smoke_pool) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
        for (Character* character : art_characters()) character->look.colour = _config.unburnt;
        const double mean_per_second = (_config.ignitions_per_second_low + _config.ignitions_per_second_high) / 2.0;
        _speed_up = std::max(1.0, static_cast<double>(stage.art_count()) /
                                      (_config.longest_ignition_seconds * mean_per_second));
    }

private:
    void start() override {
        const Rect area = overlap(layout.text(), layout.canvas());
        if (area.empty()) return;
        _order = characters_along(prim_order(area, random_cell(area, random), random), art_characters());
        _flames = std::make_shared<Scene>();
        _flames->add_gradient(_config.flames, _config.fire.spectrum(), _config.flame_seconds_per_colour);
        _rising = std::make_shared<Scene>();
        _rising->add_gradient(_config.smoke, _config.smoke_gradient.spectrum(), _config.smoke_seconds_per_colour);
    }

    void update() override {
        const double rate = random.real(_config.ignitions_per_second_low, _config.ignitions_per_second_high);
        for (int n = _pace.due(rate * _speed_up); n > 0 && _next < _order.size(); --n) ignite(*_order[_next++]);
    }

    void ignite(Character& character) {
        auto cooling = std::make_shared<Scene>();
        cooling->add_colours(fade(_config.fire.last(), character.final_colour, _config.cooling_colours),
                             _config.cooling_seconds_per_colour);
        stage.activate_scene(character, _flames,
                             {ActivateScene{std::move(cooling)}, Callback{[this](Character& burnt) {
                                  if (random.chance(_config.smoke_chance)) puff(burnt.home);
                              }}});
    }

    void puff(Cell from) {
        Character* particle = _smoke.take_at(from);
        if (particle == nullptr) return;
        const Cell above{from.column + random.integer(-_config.smoke_drift, _config.smoke_drift),
                         layout.canvas().top - 1};
        const auto drift =
            Path::to(above, _config.smoke_speed * height_factor(layout.canvas()), {.layer = _config.smoke_layer});
        stage.activate_scene(*particle, _rising);
        stage.activate_path(*particle, drift, {Callback{[this](Character& done) { _smoke.give_back(done); }}});
    }

    [[nodiscard]] bool pending() const override { return _next < _order.size(); }

    BurnConfig _config;
    CharacterPool _smoke;
    double _speed_up = 1.0;
    std::vector<Character*> _order;
    std::size_t _next = 0;
    Pacer _pace;
    std::shared_ptr<Scene> _flames;
    std::shared_ptr<Scene> _rising;
};

}  // namespace

std::unique_ptr<FrameSource> make_burn(const EffectInput& input) { return std::make_unique<Burn>(input); }

}  // namespace textfx
