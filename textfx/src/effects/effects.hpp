#pragma once

// The catalogue of effects: one line per effect, in catalogue order
// (ascending code-point order of the names). The registry's table and the
// factories' declarations are both made from this list, so an effect is added
// here and in its own file under effects/, and nowhere else.

#include <memory>

#include <textfx/textfx.hpp>

#include "engine/effect.hpp"

// X(Name, factory) for every effect.
#define TEXTFX_EFFECTS(X) \
    X(Beams, make_beams) \
    X(BinaryPath, make_binary_path) \
    X(Blackhole, make_blackhole) \
    X(BouncyBalls, make_bouncy_balls) \
    X(Bubbles, make_bubbles) \
    X(Burn, make_burn) \
    X(ColorShift, make_color_shift) \
    X(Crumble, make_crumble) \
    X(Decrypt, make_decrypt) \
    X(ErrorCorrect, make_error_correct) \
    X(Expand, make_expand) \
    X(Fireworks, make_fireworks) \
    X(Highlight, make_highlight) \
    X(LaserEtch, make_laser_etch) \
    X(Matrix, make_matrix) \
    X(MiddleOut, make_middle_out) \
    X(OrbittingVolley, make_orbitting_volley) \
    X(Overflow, make_overflow) \
    X(Pour, make_pour) \
    X(Print, make_print) \
    X(Rain, make_rain) \
    X(RandomSequence, make_random_sequence) \
    X(Rings, make_rings) \
    X(Scattered, make_scattered) \
    X(Slice, make_slice) \
    X(Slide, make_slide) \
    X(Spotlights, make_spotlights) \
    X(Spray, make_spray) \
    X(Swarm, make_swarm) \
    X(Sweep, make_sweep) \
    X(SynthGrid, make_synth_grid) \
    X(Unstable, make_unstable) \
    X(VHSTape, make_vhs_tape) \
    X(Waves, make_waves) \
    X(Wipe, make_wipe)

namespace textfx {

using EffectFactory = std::unique_ptr<FrameSource> (*)(const EffectInput&);

#define TEXTFX_DECLARE_FACTORY(name, factory) std::unique_ptr<FrameSource> factory(const EffectInput& input);
TEXTFX_EFFECTS(TEXTFX_DECLARE_FACTORY)
#undef TEXTFX_DECLARE_FACTORY

}  // namespace textfx
