#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "renderer/sdl_handles.hpp"

namespace quorvane {

// What the glyph cache may hold before it lets the least recently drawn
// glyphs go. Glyphs are kept as one byte of coverage per pixel, whatever
// their colours, so this holds every character the effects use (some 560)
// up to about 200 points and the few hundred of any stretch of a run at
// 400 points (about 60 KB a glyph there), while the memory stays bounded
// whatever the size, the colours and the length of the run.
inline constexpr std::size_t GLYPH_MEMORY_BUDGET = std::size_t{48} << 20;

// A glyph as it is drawn: its coverage within the cell (one byte a pixel,
// 0 = none, 255 = full), only the rectangle `ink` that holds any; no
// coverage when nothing is drawn for the character.
struct Glyph {
    std::vector<std::uint8_t> coverage;
    SDL_Rect ink{};
    // Full coverage over the whole cell (a full block): drawing it is
    // filling the cell with its colour.
    bool solid = false;
};

// The renderer's two caches on one memory budget: glyphs (coverage, drawn
// in any colour) and the coloured images handed out one at a time, both
// under keys their user chooses. Entries are stamped with the use they were
// last needed in; a use starts with begin_use(), and when the cache is over
// its budget then, the least recently used entries go until it is at three
// quarters of it (so a run just over the budget does not sort the cache
// every frame). Whatever the current use has asked for stays, so within one
// use the cache may grow past the budget. Knows nothing of fonts or
// displays: what goes in is made by the callers' functions.
class GlyphCache {
public:
    explicit GlyphCache(std::size_t budget = GLYPH_MEMORY_BUDGET) : _budget(budget) {}

    // Starts a use: everything handed out before is no longer in use, and
    // the cache is brought within its budget.
    void begin_use();

    // The glyph under `key`, made by `draw(key)` (returning a Glyph) when it
    // is not cached. Valid until the next begin_use().
    template <typename Draw>
    const Glyph& glyph(std::uint64_t key, Draw&& draw) {
        const auto [entry, inserted] = _glyphs.try_emplace(key);
        if (inserted) {
            try {
                entry->second.glyph = std::forward<Draw>(draw)(key);
            } catch (...) {
                _glyphs.erase(entry);
                throw;
            }
            _bytes += glyph_bytes(entry->second.glyph);
        }
        entry->second.last_use = _use;
        return entry->second.glyph;
    }

    // The image under `key`; when it is not cached a use begins, and
    // `make()` (returning a SurfacePtr, null for no image) makes it. Valid
    // until the next begin_use().
    template <typename Make>
    SDL_Surface* image(std::uint64_t key, Make&& make) {
        if (const auto found = _images.find(key); found != _images.end()) {
            found->second.last_use = _use;
            return found->second.surface.get();
        }
        begin_use();
        SurfacePtr made = std::forward<Make>(make)();
        if (!made) return nullptr;
        _bytes += image_bytes(*made);
        Image& entry = _images[key];
        entry = {std::move(made), _use};
        return entry.surface.get();
    }

    // The bytes the cache holds now (coverage, images and their bookkeeping).
    [[nodiscard]] std::size_t bytes() const noexcept { return _bytes; }
    [[nodiscard]] std::size_t budget() const noexcept { return _budget; }
    [[nodiscard]] bool contains_glyph(std::uint64_t key) const { return _glyphs.contains(key); }
    [[nodiscard]] bool contains_image(std::uint64_t key) const { return _images.contains(key); }

    // Sets the budget and brings the cache within it (a use begins).
    void set_budget(std::size_t bytes);
    void clear();

    // What an entry costs: its pixels and its bookkeeping.
    [[nodiscard]] static std::size_t glyph_bytes(const Glyph& glyph);
    [[nodiscard]] static std::size_t image_bytes(const SDL_Surface& image);

private:
    struct GlyphEntry {
        Glyph glyph;
        std::uint64_t last_use = 0;
    };
    struct Image {
        SurfacePtr surface;
        std::uint64_t last_use = 0;
    };

    std::unordered_map<std::uint64_t, GlyphEntry> _glyphs;
    std::unordered_map<std::uint64_t, Image> _images;
    std::size_t _bytes = 0;
    std::size_t _budget;
    std::uint64_t _use = 1;
};

}  // namespace quorvane
