// The changed area drawing reports: every pixel that drawing changed lies in
// one of its rectangles, nothing is reported when nothing changed, and the
// rectangles stay few.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "renderer/ansi_renderer.hpp"
#include "renderer/changed_area.hpp"
#include "renderer/replay.hpp"
#include "renderer/sdl_handles.hpp"
#include "renderer/surfaces.hpp"

namespace quorvane {
namespace {

using namespace test_surfaces;

constexpr RGB BACKGROUND{12, 14, 40};

bool inside(std::span<const SDL_Rect> rects, int x, int y) {
    const SDL_Point point{x, y};
    for (const SDL_Rect& rect : rects) {
        if (SDL_PointInRect(&point, &rect) == SDL_TRUE) return true;
    }
    return false;
}

// The first pixel that differs between `before` and `after` outside every
// rectangle, as "x,y"; "" when all of them are covered.
std::string uncovered_change(const SDL_Surface& before, const SDL_Surface& after, std::span<const SDL_Rect> rects) {
    for (int y = 0; y < after.h; ++y) {
        for (int x = 0; x < after.w; ++x) {
            if (pixel(before, x, y) != pixel(after, x, y) && !inside(rects, x, y)) {
                return std::to_string(x) + "," + std::to_string(y);
            }
        }
    }
    return "";
}

TEST(ChangedArea, JoinsRunsWithinABandAndColumnsAcrossBandsAndBridgesNarrowGapsBeyondTheCap) {
    struct Case {
        const char* what;
        std::vector<SDL_Rect> added;
        std::vector<SDL_Rect> expected;
    };
    const std::vector<Case> cases{
        {"nothing", {}, {}},
        {"empty rectangles are no change", {{5, 5, 0, 10}, {5, 5, 10, 0}}, {}},
        {"neighbours in a band join", {{0, 0, 10, 20}, {10, 0, 10, 20}, {20, 0, 10, 20}}, {{0, 0, 30, 20}}},
        {"a gap keeps them apart", {{0, 0, 10, 20}, {30, 0, 10, 20}}, {{0, 0, 10, 20}, {30, 0, 10, 20}}},
        {"another band starts anew", {{0, 0, 10, 20}, {10, 20, 10, 20}}, {{0, 0, 10, 20}, {10, 20, 10, 20}}},
        {"overlap in a band joins", {{0, 0, 10, 20}, {5, 0, 10, 20}}, {{0, 0, 15, 20}}},
        {"the same columns in touching bands join",
         {{0, 0, 10, 20}, {40, 0, 10, 20}, {40, 20, 10, 20}, {0, 40, 10, 20}, {40, 40, 10, 20}},
         {{0, 0, 10, 20}, {40, 0, 10, 60}, {0, 40, 10, 20}}},
        {"other columns or a band between keep them apart",
         {{0, 0, 10, 20}, {0, 20, 20, 20}, {0, 60, 20, 20}},
         {{0, 0, 10, 20}, {0, 20, 20, 20}, {0, 60, 20, 20}}},
        {"a second monitor's cells added after the first's join theirs",
         {{0, 0, 10, 20}, {0, 20, 10, 20}, {500, 0, 10, 20}, {500, 20, 10, 20}},
         {{0, 0, 10, 40}, {500, 0, 10, 40}}},
    };
    for (const Case& c : cases) {
        ChangedArea area;
        for (const SDL_Rect& rect : c.added) area.add(rect);
        const auto rects = area.rects();
        ASSERT_EQ(rects.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            EXPECT_TRUE(SDL_RectEquals(&rects[i], &c.expected[i])) << c.what << " #" << i;
        }
        EXPECT_EQ(area.empty(), c.expected.empty()) << c.what;
    }

    // A checkerboard of 20 bands (no columns to join) with room for 16
    // rectangles: every gap is as narrow, one rectangle per band.
    ChangedArea banded(32);
    for (int band = 0; band < 20; ++band) {
        for (int col = band % 2; col < 100; col += 2) banded.add({col * 10, band * 20, 10, 20});
    }
    const auto bands = banded.rects();
    ASSERT_EQ(bands.size(), 20u) << "at most one per band, even beyond the cap";
    for (int band = 0; band < 20; ++band) {
        const SDL_Rect expected{(band % 2) * 10, band * 20, 990, 20};
        EXPECT_TRUE(SDL_RectEquals(&bands[band], &expected)) << band;
    }

    // Two far-apart clusters in each band, a little askew from band to band:
    // the narrow gaps within the clusters are bridged, the wide one between
    // them is not.
    ChangedArea clustered(64);
    for (int band = 0; band < 20; ++band) {
        for (const int left : {0, 3000}) {
            for (int col = 0; col < 10; ++col) clustered.add({left + (band % 2) * 5 + col * 20, band * 20, 10, 20});
        }
    }
    const auto clusters = clustered.rects();
    ASSERT_EQ(clusters.size(), 40u);
    for (int band = 0; band < 20; ++band) {
        for (const int side : {0, 1}) {
            const SDL_Rect expected{side * 3000 + (band % 2) * 5, band * 20, 190, 20};
            EXPECT_TRUE(SDL_RectEquals(&clusters[static_cast<std::size_t>(band * 2 + side)], &expected))
                << band << " " << side;
        }
    }

    // Columns joined leave room: 30 falling drops of 40 bands are 30
    // rectangles, though their 1,200 runs are more than the cap.
    ChangedArea rain(64);
    for (int band = 0; band < 40; ++band) {
        for (int drop = 0; drop < 30; ++drop) rain.add({drop * 50, band * 20, 10, 20});
    }
    const auto drops = rain.rects();
    ASSERT_EQ(drops.size(), 30u);
    for (int drop = 0; drop < 30; ++drop) {
        const SDL_Rect expected{drop * 50, 0, 10, 800};
        EXPECT_TRUE(SDL_RectEquals(&drops[drop], &expected)) << drop;
    }

    // More bands than the cap (single pixels on a diagonal): one rectangle over all.
    ChangedArea scattered(16);
    const int many = 26;
    for (int i = 0; i < many; ++i) scattered.add({i, i, 1, 1});
    const auto whole = scattered.rects();
    ASSERT_EQ(whole.size(), 1u);
    const SDL_Rect expected{0, 0, many, many};
    EXPECT_TRUE(SDL_RectEquals(&whole[0], &expected));

    scattered.clear();
    EXPECT_TRUE(scattered.empty());
    EXPECT_TRUE(scattered.rects().empty());
}

// Random frames: characters and colours appear, change and vanish, part of
// the canvas lies beyond the surface. Thin glyphs (low bars, a dot, a dash)
// change into tall ones and back.
std::string random_frame(std::mt19937& rng, int columns, int rows, int cells) {
    static constexpr const char* glyphs[] = {"A",  "W", "#", "@", "\xe2\x96\x88", "\xe2\x95\x90", "g", " ",
                                             "\xe2\x96\x81", "\xe2\x96\x82", "_", ".", "-", "\xe2\x96\x94"};
    std::string frame;
    for (int i = 0; i < cells; ++i) {
        const int row = static_cast<int>(rng() % static_cast<unsigned>(rows)) + 1;
        const int col = static_cast<int>(rng() % static_cast<unsigned>(columns)) + 1;
        frame += "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
        frame += "\x1b[38;5;" + std::to_string(rng() % 4 + 1) + "m";
        frame += glyphs[rng() % std::size(glyphs)];
    }
    return frame;
}

TEST(ChangedArea, DrawingReportsEveryPixelItChangesAndNothingWhenNothingChanged) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ANSIRenderer renderer{14, BACKGROUND, packaged_only()};
    constexpr int columns = 40;
    constexpr int rows = 12;
    // The canvas starts left of and above the surface and reaches beyond its right and bottom.
    const int offset_x = -renderer.char_width / 2;
    const int offset_y = -renderer.char_height / 3;
    const SurfacePtr surface = make_canvas(columns * renderer.char_width - renderer.char_width * 3 / 2,
                                           rows * renderer.char_height - renderer.char_height / 2, BACKGROUND);
    const SurfacePtr before = make_canvas(surface->w, surface->h, BACKGROUND);

    std::mt19937 rng(7);
    Replay replay(renderer, {columns, rows, offset_x, offset_y});
    // Room for few rectangles, so that the dense frames go beyond it.
    ChangedArea changed(24);
    // Sparse frames (run joining), then dense ones (beyond the cap).
    for (int frame_number = 0; frame_number < 30; ++frame_number) {
        const int count = frame_number < 20 ? 40 : 400;
        const std::string frame = random_frame(rng, columns, rows, count);
        SDL_BlitSurface(surface.get(), nullptr, before.get(), nullptr);
        changed.clear();
        replay.draw(frame, surface.get(), &changed);
        const auto rects = changed.rects();
        ASSERT_LE(rects.size(), changed.max_rects());
        ASSERT_EQ(uncovered_change(*before, *surface, rects), "") << "frame " << frame_number;
        for (const SDL_Rect& rect : rects) {
            ASSERT_TRUE(rect.x >= 0 && rect.y >= 0 && rect.x + rect.w <= surface->w && rect.y + rect.h <= surface->h)
                << "frame " << frame_number << ": every rectangle lies on the surface";
        }

        changed.clear();
        replay.draw(frame, surface.get(), &changed);
        EXPECT_TRUE(changed.empty()) << "the same frame again changes nothing, frame " << frame_number;
    }

    // Drawing a whole frame reports what it draws.
    const SurfacePtr fresh = make_canvas(surface->w, surface->h, BACKGROUND);
    SDL_BlitSurface(fresh.get(), nullptr, before.get(), nullptr);
    changed.clear();
    renderer.render_frame(random_frame(rng, columns, rows, 60), fresh.get(), offset_x, offset_y, columns, rows,
                          &changed);
    EXPECT_FALSE(changed.empty());
    EXPECT_EQ(uncovered_change(*before, *fresh, changed.rects()), "");
}

}  // namespace
}  // namespace quorvane
