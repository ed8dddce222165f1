#pragma once

// Scenes that differ only by a small key (a final colour, a variant) built
// once and shared. Every colour comes from a finite spectrum, so a whole
// canvas of cells holds a handful of scenes instead of one each.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/colour.hpp"
#include "engine/scene.hpp"

namespace textfx {

class SceneCache {
public:
    // A key from a colour and a small variant number.
    [[nodiscard]] static std::uint64_t key(Colour colour, int variant = 0) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(variant)) << 24) | colour.packed();
    }

    // The scene for `key`, built by `build(scene)` the first time it is asked for.
    template <class Build>
    const std::shared_ptr<const Scene>& get(std::uint64_t key, Build&& build) {
        auto [at, added] = _scenes.try_emplace(key);
        if (added) {
            auto scene = std::make_shared<Scene>();
            build(*scene);
            at->second = std::move(scene);
        }
        return at->second;
    }

    [[nodiscard]] std::size_t size() const { return _scenes.size(); }

private:
    std::unordered_map<std::uint64_t, std::shared_ptr<const Scene>> _scenes;
};

}  // namespace textfx
