// Highlight: the finished banner in its gradient, with a narrow bright glint
// sweeping across it at a steady pace from the bottom-left corner to the
// top-right, like light catching polished metal. The glint is tinted warm,
// so it shows on the banner's white cells too.

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "effects/effects.hpp"
#include "engine/journey.hpp"
#include "engine/scene_cache.hpp"
#include "engine/time.hpp"

namespace textfx {

namespace {

struct HighlightConfig {
    Gradient final_gradient{{"8A008A"_hex, "00D1FF"_hex, "FFFFFF"_hex}, 12};
    Direction final_direction = Direction::vertical;
    // The glint is a line of cells with equal column - row (a steep "\" on
    // screen) moving toward the top-right.
    // The glint's core: the cell's colour brightened, then mixed with a warm
    // tint that shows even where the cell is already white.
    double brightness = 1.75;
    Colour tint = "FFCF5C"_hex;
    double tint_share = 0.45;
    // Across the art's diagonals the glint is this share of them wide, but
    // never narrower than `least_width` diagonals; each glyph lets it be a
    // little wider or narrower (`width_jitter` of its frames), so its edges
    // shimmer a little, as light on real metal does.
    double width_share = 0.06;
    double least_width = 3.0;
    int width_jitter = 1;
    // Colours on the way up to the core and down again, and held at it; on a
    // tiny art, where the glint is wide against it, a colour still lasts no
    // longer than `longest_colour_seconds`, so the glyph never stands still.
    int ramp_colours = 3;
    int core_colours = 2;
    double longest_colour_seconds = 1.0 / 15.0;
    // From the glint's first touch on the bottom-left to its last on the
    // top-right, at one pace throughout.
    double sweep_seconds = 4.5;
};

class Highlight final : public Effect {
public:
    explicit Highlight(const EffectInput& input) : Effect(input) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
    }

private:
    static int diagonal(const Character& character) { return character.home.column - character.home.row; }

    void start() override {
        const auto all = art_characters();
        if (all.empty()) return;
        int first = std::numeric_limits<int>::max(), last = std::numeric_limits<int>::min();
        for (const Character* character : all) {
            first = std::min(first, diagonal(*character));
            last = std::max(last, diagonal(*character));
        }
        // The glint enters with its front on the first diagonal and leaves
        // with its back past the last: it crosses the art plus its own width.
        const double span = last - first + 1.0;
        const double width = std::max(_config.least_width, _config.width_share * span);
        const double sweep_ticks = fractional_ticks(_config.sweep_seconds);
        for (Character* character : all) {
            const double along = (diagonal(*character) - first) / (span + width);
            _glint_at.add(static_cast<int>(std::lround(along * sweep_ticks)) + 1, *character);
        }
        const int frames = 2 * _config.ramp_colours + _config.core_colours;
        _ticks_per_colour = std::clamp(static_cast<int>(std::lround(width / (span + width) * sweep_ticks / frames)), 1,
                                       ticks(_config.longest_colour_seconds));
    }

    void update() override {
        for (Character* character : _glint_at.due(tick_count())) {
            const int jitter = random.integer(-_config.width_jitter, _config.width_jitter);
            stage.activate_scene(*character, glint(character->final_colour, jitter));
        }
    }

    const std::shared_ptr<const Scene>& glint(Colour base, int jitter) {
        return _scenes.get(SceneCache::key(base, jitter + _config.width_jitter), [&](Scene& scene) {
            const Colour core = lerp(scale_lightness(base, _config.brightness), _config.tint, _config.tint_share);
            const double seconds_per_colour = seconds(_ticks_per_colour);
            auto up = fade(base, core, _config.ramp_colours + 1);
            up.erase(up.begin());
            scene.add_colours(up, seconds_per_colour);
            const int held = std::max(1, _config.core_colours + jitter);
            scene.add(OWN_SYMBOL, core, seconds(_ticks_per_colour * held));
            const auto down = fade(core, base, _config.ramp_colours + 1);
            scene.add_colours(std::span(down).subspan(1), seconds_per_colour);
        });
    }

    [[nodiscard]] bool pending() const override { return !_glint_at.done(); }

    HighlightConfig _config;
    Timetable _glint_at;
    int _ticks_per_colour = 1;
    SceneCache _scenes;
};

}  // namespace

std::unique_ptr<FrameSource> make_highlight(const EffectInput& input) { return std::make_unique<Highlight>(input); }

}  // namespace textfx
