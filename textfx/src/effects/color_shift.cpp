// ColorShift: the banner stays put while a rainbow flows through it, as
// rings radiating from the centre of the text. After a few cycles the
// colours settle into a vertical rainbow.

#include <cmath>
#include <memory>
#include <vector>

#include "effects/effects.hpp"
#include "engine/scene_cache.hpp"

namespace textfx {

namespace {

struct ColorShiftConfig {
    // Looped, so the spectrum runs red to red (85 colours). Every blend goes
    // round the hue wheel: in RGB, green to blue passes through a muddy teal
    // and the settling fades through grey.
    Gradient gradient{{"e81416"_hex, "ffa500"_hex, "faeb36"_hex, "79c314"_hex, "487de7"_hex, "4b369d"_hex, "70369d"_hex},
                      12,
                      true,
                      Blend::hue};
    Gradient final_gradient{{"e81416"_hex, "ffa500"_hex, "faeb36"_hex, "79c314"_hex, "487de7"_hex, "4b369d"_hex,
                             "70369d"_hex},
                            12,
                            false,
                            Blend::hue};
    Direction final_direction = Direction::vertical;
    double seconds_per_colour = 1.0 / 30.0;
    // How each glyph's spectrum is shifted by its place: radial gives rings
    // around the centre of the text; the others bands across it.
    Direction travel = Direction::radial;
    // Rings flow outward; reversed they flow inward.
    bool reverse = false;
    // Complete loops before the colours settle (about 2.8 s each).
    int cycles = 3;
    // The settling turns each glyph round the hue wheel to its final colour
    // in small steps: some turn half way round.
    int final_colours = 16;
    double final_seconds_per_colour = 1.0 / 40.0;
};

class ColorShift final : public Effect {
public:
    explicit ColorShift(const EffectInput& input) : Effect(input) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
        const auto spectrum = _config.gradient.spectrum();
        const auto count = static_cast<int>(spectrum.size());
        // Each run starts somewhere else in the rainbow.
        const int phase = random.integer(0, count - 1);
        for (Character* character : art_characters()) {
            // Cells further along the travel direction show colours the
            // first cells showed a moment ago, so the colours flow along it.
            const double along = fraction_in(layout.text(), character->home, _config.travel);
            int offset = static_cast<int>(std::lround(along * (count - 1)));
            if (!_config.reverse) offset = -offset;
            offset = (((offset + phase) % count) + count) % count;
            _offsets.push_back(offset);
            character->look.colour = spectrum[static_cast<std::size_t>(offset)];
        }
    }

private:
    void start() override {
        const auto spectrum = _config.gradient.spectrum();
        const auto count = spectrum.size();
        auto characters = art_characters();
        for (std::size_t i = 0; i < characters.size(); ++i) {
            Character& character = *characters[i];
            const auto offset = static_cast<std::size_t>(_offsets[i]);
            const auto& cycling = _scenes.get(SceneCache::key({}, static_cast<int>(offset)), [&](Scene& scene) {
                for (int cycle = 0; cycle < _config.cycles; ++cycle) {
                    for (std::size_t k = 0; k < count; ++k) {
                        scene.add(OWN_SYMBOL, spectrum[(k + offset) % count], _config.seconds_per_colour);
                    }
                }
            });
            const Colour last_shown = spectrum[(count - 1 + offset) % count];
            auto settle = std::make_shared<Scene>();
            settle->add_colours(fade(last_shown, character.final_colour, _config.final_colours, Blend::hue),
                                _config.final_seconds_per_colour);
            character.visible = true;
            stage.activate_scene(character, cycling, {ActivateScene{std::move(settle)}});
        }
    }

    void update() override {}
    [[nodiscard]] bool pending() const override { return false; }

    ColorShiftConfig _config;
    std::vector<int> _offsets;
    SceneCache _scenes;
};

}  // namespace

std::unique_ptr<FrameSource> make_color_shift(const EffectInput& input) { return std::make_unique<ColorShift>(input); }

}  // namespace textfx
