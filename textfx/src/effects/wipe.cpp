// Wipe: a diagonal wipe from the top-left corner takes the banner away into
// the dark; a second one, accelerating then decelerating, reveals it again,
// each revealed cell blooming from purple into its gradient colour.

#include <algorithm>
#include <memory>
#include <vector>

#include "effects/effects.hpp"
#include "engine/eased_groups.hpp"
#include "engine/scene_cache.hpp"
#include "engine/time.hpp"

namespace textfx {

namespace {

struct WipeConfig {
    Gradient final_gradient{{"833ab4"_hex, "fd1d1d"_hex, "fcb045"_hex}, 12};
    Direction final_direction = Direction::vertical;
    Grouping direction = Grouping::diagonals_top_left_to_bottom_right;
    EasingCurve wipe_easing = Easing::in_out_circ;
    // The catalogue's 1.7 s reveal is stretched: the
    // whole effect would otherwise be over in under three seconds.
    double wipe_seconds = 3.0;
    // Art with fewer diagonals than this is wiped in proportionally less
    // time (but no less than `least_wipe_share` of it): a wipe over a
    // handful of cells would otherwise leave the canvas dark until halfway
    // through the easing.
    int full_wipe_groups = 20;
    double least_wipe_share = 0.2;
    int bloom_colours = 13;
    double bloom_seconds_per_colour = 0.05;
    // The banner first leaves by a quicker wipe in the same direction, gone
    // in about a second, so the reveal is the effect's main beat.
    EasingCurve exit_easing = Easing::in_out_sine;
    double exit_wipe_seconds = 0.65;
    Colour background = BLACK;
    int exit_colours = 8;
    double exit_seconds_per_colour = 1.0 / 30.0;
    // Glyphs linger up to this long behind the exit wipe, so its edge frays.
    double exit_most_linger_seconds = 0.2;
};

class Wipe final : public Effect {
public:
    explicit Wipe(const EffectInput& input)
        : Effect(input),
          _groups(groups()),
          _exit(_groups, _config.exit_easing, share() * _config.exit_wipe_seconds),
          _reveal(_groups, _config.wipe_easing, share() * _config.wipe_seconds) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
    }

private:
    std::vector<Group> groups() {
        const auto all = art_characters();
        return group_characters(all, _config.direction);
    }

    // The share of the full wipe times this art's wipes take.
    [[nodiscard]] double share() const {
        return std::clamp(static_cast<double>(_groups.size()) / _config.full_wipe_groups, _config.least_wipe_share, 1.0);
    }

    void update() override {
        switch (_phase) {
        case Phase::exit:
            _exit.step([this](Character* character) { leave(*character); });
            // The reveal sets off as the exit wipe ends, while its last
            // glyphs still fade: its easing starts too gently to show
            // anything for the first few tenths of a second, and a glyph
            // revealed while fading simply blooms instead.
            if (_exit.done()) _phase = Phase::reveal;
            break;
        case Phase::reveal:
            _reveal.step([this](Character* character) { bloom(*character); },
                         [this](Character* character) { hide(*character); });
            if (_reveal.done()) _phase = Phase::done;
            break;
        case Phase::done: break;
        }
    }

    void leave(Character& character) {
        constexpr int lingers = 4;
        const int linger = random.integer(0, lingers - 1);
        const auto& scene = _scenes.get(SceneCache::key(character.final_colour, linger), [&](Scene& s) {
            if (linger > 0) s.add(OWN_SYMBOL, character.final_colour, _config.exit_most_linger_seconds * linger / (lingers - 1));
            s.add_colours(fade(character.final_colour, _config.background, _config.exit_colours),
                          _config.exit_seconds_per_colour);
        });
        stage.activate_scene(character, scene, {SetVisible{false}});
    }

    void bloom(Character& character) {
        const auto& scene = _scenes.get(SceneCache::key(character.final_colour, -1), [&](Scene& s) {
            s.add_colours(fade(_config.final_gradient.first(), character.final_colour, _config.bloom_colours),
                          _config.bloom_seconds_per_colour);
        });
        character.visible = true;
        stage.activate_scene(character, scene);
    }

    // An easing that retreats gives cells back to the dark.
    void hide(Character& character) {
        stage.deactivate_scene(character);
        character.visible = false;
    }

    [[nodiscard]] bool pending() const override { return _phase != Phase::done; }

    enum class Phase { exit, reveal, done };

    WipeConfig _config;
    std::vector<Group> _groups;
    Phase _phase = Phase::exit;
    EasedGroups<Character*> _exit;
    EasedGroups<Character*> _reveal;
    SceneCache _scenes;
};

}  // namespace

std::unique_ptr<FrameSource> make_wipe(const EffectInput& input) { return std::make_unique<Wipe>(input); }

}  // namespace textfx
