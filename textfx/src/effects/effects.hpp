#pragma once

// One factory per effect; the registry lists them in catalogue order.

#include <memory>

#include <textfx/textfx.hpp>

#include "engine/effect.hpp"

namespace textfx {

using EffectFactory = std::unique_ptr<FrameSource> (*)(const EffectInput&);

std::unique_ptr<FrameSource> make_blackhole(const EffectInput& input);
std::unique_ptr<FrameSource> make_bubbles(const EffectInput& input);
std::unique_ptr<FrameSource> make_crumble(const EffectInput& input);
std::unique_ptr<FrameSource> make_decrypt(const EffectInput& input);
std::unique_ptr<FrameSource> make_fireworks(const EffectInput& input);
std::unique_ptr<FrameSource> make_matrix(const EffectInput& input);
std::unique_ptr<FrameSource> make_orbitting_volley(const EffectInput& input);
std::unique_ptr<FrameSource> make_rain(const EffectInput& input);
std::unique_ptr<FrameSource> make_rings(const EffectInput& input);
std::unique_ptr<FrameSource> make_swarm(const EffectInput& input);
std::unique_ptr<FrameSource> make_unstable(const EffectInput& input);

}  // namespace textfx
