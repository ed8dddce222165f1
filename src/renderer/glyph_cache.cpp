/*
 * Keeps the cache's glyphs and images within a byte budget by dropping the least recently used
 * first. Both maps share one use counter and one byte total, so starting a use can rank their
 * entries together and evict across both.
 */
#include "renderer/glyph_cache.hpp"

#include <algorithm>

namespace quorvane {
namespace {

// What one cache entry costs beyond its pixels: the map node, its share of
// the buckets, the vector or surface header.
constexpr std::size_t ENTRY_OVERHEAD = 96;

}  // namespace

std::size_t GlyphCache::glyph_bytes(const Glyph& glyph) { return glyph.coverage.capacity() + ENTRY_OVERHEAD; }

std::size_t GlyphCache::image_bytes(const SDL_Surface& image) {
    // Counts pitch rather than width, since rows may be padded.
    return static_cast<std::size_t>(image.pitch) * static_cast<std::size_t>(image.h) + sizeof(SDL_Surface) +
           ENTRY_OVERHEAD;
}

void GlyphCache::begin_use() {
    ++_use;
    if (_bytes <= _budget) return;
    struct Entry {
        std::uint64_t last_use;
        bool image;
        std::uint64_t key;
    };
    std::vector<Entry> entries;
    entries.reserve(_glyphs.size() + _images.size());
    for (const auto& [key, entry] : _glyphs) entries.push_back({entry.last_use, false, key});
    for (const auto& [key, image] : _images) entries.push_back({image.last_use, true, key});
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.last_use < b.last_use; });
    // Trimming to three quarters leaves room for new entries before the next sweep: a budget of
    // 1000 is cut to 750 or less.
    const std::size_t goal = _budget / 4 * 3;
    for (const Entry& entry : entries) {
        if (_bytes <= goal) break;
        if (entry.image) {
            const auto found = _images.find(entry.key);
            // The size is read from the entry itself, so it must be subtracted before the erase.
            _bytes -= image_bytes(*found->second.surface);
            _images.erase(found);
        } else {
            const auto found = _glyphs.find(entry.key);
            _bytes -= glyph_bytes(found->second.glyph);
            _glyphs.erase(found);
        }
    }
}

void GlyphCache::set_budget(std::size_t bytes) {
    _budget = bytes;
    // A smaller budget takes effect at once, and the use counter advances as well.
    begin_use();
}

void GlyphCache::clear() {
    _glyphs.clear();
    _images.clear();
    _bytes = 0;
}

}  // namespace quorvane
