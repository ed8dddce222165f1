#pragma once

// One factory per effect; the registry lists them in catalogue order.

#include <memory>

#include <textfx/textfx.hpp>

#include "engine/effect.hpp"

namespace textfx {

using EffectFactory = std::unique_ptr<FrameSource> (*)(const EffectInput&);

std::unique_ptr<FrameSource> make_beams(const EffectInput& input);
std::unique_ptr<FrameSource> make_binary_path(const EffectInput& input);
std::unique_ptr<FrameSource> make_blackhole(const EffectInput& input);
std::unique_ptr<FrameSource> make_bouncy_balls(const EffectInput& input);
std::unique_ptr<FrameSource> make_bubbles(const EffectInput& input);
std::unique_ptr<FrameSource> make_burn(const EffectInput& input);
std::unique_ptr<FrameSource> make_color_shift(const EffectInput& input);
std::unique_ptr<FrameSource> make_crumble(const EffectInput& input);
std::unique_ptr<FrameSource> make_decrypt(const EffectInput& input);
std::unique_ptr<FrameSource> make_error_correct(const EffectInput& input);
std::unique_ptr<FrameSource> make_expand(const EffectInput& input);
std::unique_ptr<FrameSource> make_fireworks(const EffectInput& input);
std::unique_ptr<FrameSource> make_highlight(const EffectInput& input);
std::unique_ptr<FrameSource> make_laser_etch(const EffectInput& input);
std::unique_ptr<FrameSource> make_matrix(const EffectInput& input);
std::unique_ptr<FrameSource> make_middle_out(const EffectInput& input);
std::unique_ptr<FrameSource> make_orbitting_volley(const EffectInput& input);
std::unique_ptr<FrameSource> make_overflow(const EffectInput& input);
std::unique_ptr<FrameSource> make_pour(const EffectInput& input);
std::unique_ptr<FrameSource> make_print(const EffectInput& input);
std::unique_ptr<FrameSource> make_rain(const EffectInput& input);
std::unique_ptr<FrameSource> make_random_sequence(const EffectInput& input);
std::unique_ptr<FrameSource> make_rings(const EffectInput& input);
std::unique_ptr<FrameSource> make_scattered(const EffectInput& input);
std::unique_ptr<FrameSource> make_slice(const EffectInput& input);
std::unique_ptr<FrameSource> make_slide(const EffectInput& input);
std::unique_ptr<FrameSource> make_spotlights(const EffectInput& input);
std::unique_ptr<FrameSource> make_spray(const EffectInput& input);
std::unique_ptr<FrameSource> make_swarm(const EffectInput& input);
std::unique_ptr<FrameSource> make_sweep(const EffectInput& input);
std::unique_ptr<FrameSource> make_synth_grid(const EffectInput& input);
std::unique_ptr<FrameSource> make_unstable(const EffectInput& input);
std::unique_ptr<FrameSource> make_vhs_tape(const EffectInput& input);
std::unique_ptr<FrameSource> make_waves(const EffectInput& input);
std::unique_ptr<FrameSource> make_wipe(const EffectInput& input);

}  // namespace textfx
