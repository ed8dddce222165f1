// The catalogue of effects the library can build, in catalogue order.

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include <textfx/textfx.hpp>

#include "effects/effects.hpp"

namespace textfx {

namespace {

struct Entry {
    std::string_view name;
    EffectFactory make;
};

constexpr std::array ENTRIES = {
    Entry{"Beams", &make_beams},
    Entry{"BinaryPath", &make_binary_path},
    Entry{"Blackhole", &make_blackhole},
    Entry{"BouncyBalls", &make_bouncy_balls},
    Entry{"Bubbles", &make_bubbles},
    Entry{"Burn", &make_burn},
    Entry{"ColorShift", &make_color_shift},
    Entry{"Crumble", &make_crumble},
    Entry{"Decrypt", &make_decrypt},
    Entry{"ErrorCorrect", &make_error_correct},
    Entry{"Expand", &make_expand},
    Entry{"Fireworks", &make_fireworks},
    Entry{"Highlight", &make_highlight},
    Entry{"LaserEtch", &make_laser_etch},
    Entry{"Matrix", &make_matrix},
    Entry{"MiddleOut", &make_middle_out},
    Entry{"OrbittingVolley", &make_orbitting_volley},
    Entry{"Overflow", &make_overflow},
    Entry{"Pour", &make_pour},
    Entry{"Print", &make_print},
    Entry{"Rain", &make_rain},
    Entry{"RandomSequence", &make_random_sequence},
    Entry{"Rings", &make_rings},
    Entry{"Scattered", &make_scattered},
    Entry{"Slice", &make_slice},
    Entry{"Slide", &make_slide},
    Entry{"Spotlights", &make_spotlights},
    Entry{"Spray", &make_spray},
    Entry{"Swarm", &make_swarm},
    Entry{"Sweep", &make_sweep},
    Entry{"SynthGrid", &make_synth_grid},
    Entry{"Unstable", &make_unstable},
    Entry{"VHSTape", &make_vhs_tape},
    Entry{"Waves", &make_waves},
    Entry{"Wipe", &make_wipe},
};

constexpr auto NAMES = [] {
    std::array<std::string_view, ENTRIES.size()> names{};
    for (std::size_t i = 0; i < ENTRIES.size(); ++i) names[i] = ENTRIES[i].name;
    return names;
}();

}  // namespace

std::span<const std::string_view> effect_names() { return NAMES; }

bool has_effect(std::string_view name) { return std::ranges::find(NAMES, name) != NAMES.end(); }

std::unique_ptr<FrameSource> make_effect(std::string_view name, std::string_view art, int columns, int rows,
                                         std::uint64_t seed) {
    for (const Entry& entry : ENTRIES) {
        if (entry.name == name) return entry.make(EffectInput{art, columns, rows, seed});
    }
    throw std::invalid_argument("unknown effect: " + std::string(name));
}

}  // namespace textfx
