// The glyph cache on its own, with made-up glyphs and images: no font and
// no display. What it keeps, what it lets go when it is over its budget,
// and in which order.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <vector>

#include "renderer/glyph_cache.hpp"

namespace quorvane {
namespace {

// A glyph of `bytes` bytes of coverage, and a count of the glyphs drawn.
struct Drawer {
    std::size_t bytes = 1000;
    std::map<std::uint64_t, int> drawn;

    Glyph operator()(std::uint64_t key) {
        ++drawn[key];
        Glyph glyph;
        glyph.coverage.assign(bytes, 255);
        glyph.ink = {0, 0, static_cast<int>(bytes), 1};
        return glyph;
    }
};

SurfacePtr image_of(int width, int height) {
    SurfacePtr image{SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)};
    if (!image) throw std::runtime_error(SDL_GetError());
    return image;
}

// What one glyph of the Drawer's size costs in the cache.
std::size_t glyph_cost(const Drawer& drawer) {
    Glyph glyph;
    glyph.coverage.assign(drawer.bytes, 0);
    return GlyphCache::glyph_bytes(glyph);
}

TEST(GlyphCache, DrawsEachGlyphOnceAndCountsItsBytes) {
    GlyphCache cache;
    Drawer drawer;
    cache.begin_use();
    const Glyph& first = cache.glyph(7, std::ref(drawer));
    EXPECT_EQ(first.coverage.size(), drawer.bytes);
    (void)cache.glyph(7, std::ref(drawer));
    cache.begin_use();
    (void)cache.glyph(7, std::ref(drawer));
    (void)cache.glyph(8, std::ref(drawer));
    EXPECT_EQ(drawer.drawn, (std::map<std::uint64_t, int>{{7, 1}, {8, 1}}));
    EXPECT_EQ(cache.bytes(), 2 * glyph_cost(drawer));
    cache.clear();
    EXPECT_EQ(cache.bytes(), 0u);
    EXPECT_FALSE(cache.contains_glyph(7));
}

TEST(GlyphCache, OverItsBudgetItLetsTheLeastRecentlyUsedGoDownToThreeQuarters) {
    Drawer drawer;
    const std::size_t cost = glyph_cost(drawer);
    GlyphCache cache(10 * cost);
    // Ten glyphs in ten uses fill the budget exactly; then one use asks for
    // two more and for the first again.
    for (std::uint64_t key = 0; key < 10; ++key) {
        cache.begin_use();
        (void)cache.glyph(key, std::ref(drawer));
    }
    cache.begin_use();
    EXPECT_EQ(cache.bytes(), 10 * cost) << "at the budget nothing goes";
    for (const std::uint64_t key : {10, 11, 0}) (void)cache.glyph(key, std::ref(drawer));
    EXPECT_EQ(cache.bytes(), 12 * cost) << "within a use nothing goes, whatever the budget";

    cache.begin_use();
    // Three quarters of ten glyphs is 7.5: the five least recently used go.
    EXPECT_LE(cache.bytes(), 10 * cost / 4 * 3);
    EXPECT_EQ(cache.bytes(), 7 * cost);
    for (std::uint64_t key = 1; key <= 5; ++key) EXPECT_FALSE(cache.contains_glyph(key)) << key;
    for (std::uint64_t key : {0, 6, 7, 8, 9, 10, 11}) EXPECT_TRUE(cache.contains_glyph(key)) << key;

    // Within the budget again, the next uses let nothing go.
    cache.begin_use();
    EXPECT_EQ(cache.bytes(), 7 * cost);
    // A glyph that went is drawn again when it is needed.
    (void)cache.glyph(3, std::ref(drawer));
    EXPECT_EQ(drawer.drawn[3], 2);
}

TEST(GlyphCache, ImagesAndGlyphsShareTheBudget) {
    Drawer drawer;
    GlyphCache cache;
    cache.begin_use();
    (void)cache.glyph(1, std::ref(drawer));
    SDL_Surface* image = cache.image(100, [] { return image_of(20, 30); });
    ASSERT_NE(image, nullptr);
    const std::size_t with_both = cache.bytes();
    EXPECT_GE(with_both, glyph_cost(drawer) + 20 * 30 * 4);

    // The image asked for again is the same one, made once.
    int made = 0;
    EXPECT_EQ(cache.image(100, [&] { ++made; return image_of(20, 30); }), image);
    EXPECT_EQ(made, 0);

    // Made after the glyph's last use, the image outlives it when the budget shrinks.
    cache.set_budget(with_both - 1);
    EXPECT_TRUE(cache.contains_image(100));
    EXPECT_FALSE(cache.contains_glyph(1));
    cache.set_budget(0);
    EXPECT_EQ(cache.bytes(), 0u);
    EXPECT_FALSE(cache.contains_image(100));
}

TEST(GlyphCache, NothingIsKeptForAFailedDrawingOrANullImage) {
    GlyphCache cache;
    cache.begin_use();
    EXPECT_THROW((void)cache.glyph(5, [](std::uint64_t) -> Glyph { throw std::runtime_error("no glyph"); }),
                 std::runtime_error);
    EXPECT_FALSE(cache.contains_glyph(5));
    EXPECT_EQ(cache.bytes(), 0u);
    EXPECT_EQ(cache.image(6, [] { return SurfacePtr{}; }), nullptr);
    EXPECT_FALSE(cache.contains_image(6));
    // An empty glyph (nothing to draw) is a glyph: it is kept, so the
    // question is not asked again.
    int asked = 0;
    for (int use = 0; use < 3; ++use) {
        cache.begin_use();
        (void)cache.glyph(9, [&](std::uint64_t) { ++asked; return Glyph{}; });
    }
    EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace quorvane
