/*
 * Drives the per-monitor effect slots through simulated passes and checks the pixels they leave,
 * the area they report as changed and the time they keep. Effects are injected through an
 * EffectBuilder, either as scripted frame lists or as real effects wrapped to record or restrict
 * what they give. The fixture sets up SDL with the dummy video driver, a renderer and an
 * off-screen surface that slots draw on. Further tests check the slot layout, the font size that
 * keeps canvases within the cell limit, and the clock that turns elapsed time into frames.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <chrono>
#include <vector>

#include <textfx/textfx.hpp>

#include "config/limits.hpp"
#include "screensaver/monitor_effect.hpp"
#include "support/fake_platform.hpp"

namespace quorvane {
namespace {

using testing::FakePlatform;

// Frames given by the test, one list per build.
class ListedFrames final : public FrameSource {
public:
    // Running off the end of the list yields nullopt, which ends the effect, so the length of the
    // list decides on which pass a slot switches.
    explicit ListedFrames(std::vector<std::string> frames) : _frames(std::move(frames)) {}
    std::optional<std::string> next_frame() override {
        if (_next >= _frames.size()) return std::nullopt;
        return _frames[_next++];
    }

private:
    std::vector<std::string> _frames;
    std::size_t _next = 0;
};

// The colour of pixel (x, y) of a 32-bit surface.
Uint32 pixel_at(const SDL_Surface& surface, int x, int y) {
    // The pitch counts bytes, so the row is found on a byte pointer before it is read as 32-bit
    // pixels. The mask drops the unused top byte.
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const unsigned char*>(surface.pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * surface.pitch);
    return row[x] & 0x00FFFFFFu;
}

// A real effect that tells the test what it handed out.
struct Played {
    // Held through a shared_ptr by both the test and the recorder, so the test can read it whether
    // or not the slot still owns the effect.
    std::string last;
    long long frames = 0;  // handed out or passed over
    bool ended = false;
};

class Recorded final : public FrameSource {
public:
    Recorded(std::unique_ptr<FrameSource> effect, std::shared_ptr<Played> played)
        : _effect(std::move(effect)), _played(std::move(played)) {}
    std::optional<std::string> next_frame() override {
        auto frame = _effect->next_frame();
        if (frame) {
            _played->last = *frame;
            ++_played->frames;
        } else {
            _played->ended = true;
        }
        return frame;
    }
    // Adds what the effect says it passed over, not what was asked for, so a skip cut short by the
    // effect's end does not inflate the count. The last frame's text stays as it was, because
    // skipped frames are not handed out.
    int skip(int frames) override {
        const int passed = _effect->skip(frames);
        _played->frames += passed;
        return passed;
    }

private:
    std::unique_ptr<FrameSource> _effect;
    std::shared_ptr<Played> _played;
};

// Each build gets its own copy of the list, so an effect built again starts from the first frame.
EffectBuilder frames_builder(std::vector<std::string> frames) {
    return [frames](auto...) { return std::make_unique<ListedFrames>(frames); };
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

class MonitorSlots : public ::testing::Test {
protected:
    // The driver is chosen before SDL_Init, which reads it, and TTF is started before the renderer
    // is made. TearDown goes the other way: the surface and the renderer are released while the
    // libraries they came from are still running.
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        ASSERT_EQ(TTF_Init(), 0);
        renderer = std::make_unique<ANSIRenderer>(18, RGB{0, 0, 0});
        surface.reset(SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_RGB888));
        SDL_FillRect(surface.get(), nullptr, 0);
    }
    void TearDown() override {
        surface.reset();
        renderer.reset();
        TTF_Quit();
        SDL_Quit();
    }
    // The colour of every pixel; the unused top byte is left out.
    std::vector<Uint32> pixels() const {
        // Reads the surface as one unbroken run of pixels, which holds because a 640-pixel row of
        // 4 bytes each needs no padding. A surface with padded rows would have to be read by its
        // pitch, as pixel_at does.
        const auto* p = static_cast<const Uint32*>(surface->pixels);
        std::vector<Uint32> colours(p, p + surface->w * surface->h);
        for (Uint32& c : colours) c &= 0x00FFFFFFu;
        return colours;
    }

    std::unique_ptr<ANSIRenderer> renderer;
    Surface surface;
    Config config;
};

TEST_F(MonitorSlots, OffsetsAndCanvasFollowTheMonitor) {
    const MonitorInfo left{-1920, 0, 1920, 1080};
    // Offsets are the monitor's position minus the virtual origin: -1920 - (-1920) = 0 for the
    // left monitor and 0 - (-1920) = 1920 for the primary one. They are therefore positions on the
    // shared surface, not on the desktop. The canvas size is in whole character cells; a partial
    // cell at the edge is dropped.
    MonitorEffect slot(left, config, *renderer, {-1920, 0}, 0, frames_builder({"A"}));
    EXPECT_EQ(slot.offset_x, 0);
    EXPECT_EQ(slot.offset_y, 0);
    EXPECT_EQ(slot.canvas_width, 1920 / renderer->char_width);
    EXPECT_EQ(slot.canvas_height, 1080 / renderer->char_height);
    MonitorEffect primary({0, 0, 1280, 1024}, config, *renderer, {-1920, 0}, 0, frames_builder({"A"}));
    EXPECT_EQ(primary.offset_x, 1920);
    EXPECT_EQ(primary.effect_manager.canvas_width(), primary.canvas_width);
}

// The arguments are monitor index, monitor count and effect count. The expected values are index *
// effects / monitors rounded down: 1 * 35 / 3 gives 11 and 2 * 35 / 3 gives 23. With no effects at
// all the answer is 0 rather than a division or an index that fails.
TEST_F(MonitorSlots, StartIndicesSpreadMonitorsOverTheEffects) {
    EXPECT_EQ(spread_start_index(0, 3, 35), 0);
    EXPECT_EQ(spread_start_index(1, 3, 35), 11);
    EXPECT_EQ(spread_start_index(2, 3, 35), 23);
    EXPECT_EQ(spread_start_index(1, 2, 1), 0);
    EXPECT_EQ(spread_start_index(3, 4, 0), 0);
}

// Full screen takes the origin and the monitor list from the platform, negative coordinates
// included. Windowed mode ignores both and plans one monitor of the window's size at (0, 0). The
// log numbers monitors from 1, in list order.
TEST_F(MonitorSlots, MonitorLinesAndPlans) {
    FakePlatform platform;
    platform.metrics = DesktopRect{-1280, -100, 3200, 1180};
    platform.monitors = {{0, 0, 1920, 1080}, {-1280, -100, 1280, 1024}};
    const SlotPlan full = plan_slots(true, {3200, 1180}, platform);
    EXPECT_EQ(full.virtual_origin, (std::pair{-1280, -100}));
    EXPECT_EQ(full.monitors, *platform.monitors);
    const SlotPlan windowed = plan_slots(false, {1280, 720}, platform);
    EXPECT_EQ(windowed.virtual_origin, (std::pair{0, 0}));
    EXPECT_EQ(windowed.monitors, (std::vector<MonitorInfo>{{0, 0, 1280, 720}}));
    std::ostringstream log;
    log_monitors(log, full.monitors);
    EXPECT_EQ(log.str(), "Detected 2 monitor(s)\n  Monitor 1: 1920x1080 at (0, 0)\n  Monitor 2: 1280x1024 at (-1280, -100)\n");
}

// An empty string and a frame without visible characters mean different things: the first leaves
// the picture as it stands, the second is a new picture with nothing on it. Treating them alike
// would either make the picture flicker away or leave A behind.
TEST_F(MonitorSlots, EmptyFrameDrawsNothingAndBlankFrameClears) {
    MonitorEffect slot({0, 0, 640, 480}, config, *renderer, {0, 0}, 0,
                       frames_builder({"\x1b[2;2HA", "", "\x1b[31m \n\n", "B"}));
    slot.update_and_render(surface.get());
    const auto with_a = pixels();
    EXPECT_NE(with_a, std::vector<Uint32>(with_a.size(), 0)) << "A is drawn";
    slot.update_and_render(surface.get());  // the empty frame
    EXPECT_EQ(pixels(), with_a);
    slot.update_and_render(surface.get());  // visible nothing: A is cleared
    EXPECT_EQ(pixels(), std::vector<Uint32>(with_a.size(), 0));
}

// A library effect that gives its frames as text only.
class TextOnly final : public FrameSource {
public:
    // Forwards only the text and the skipping, so anything the base class offers for cells keeps
    // its default. That is what makes the slot take the text path for an effect that could give
    // cells.
    explicit TextOnly(std::unique_ptr<FrameSource> effect) : _effect(std::move(effect)) {}
    std::optional<std::string> next_frame() override { return _effect->next_frame(); }
    int skip(int frames) override { return _effect->skip(frames); }

private:
    std::unique_ptr<FrameSource> _effect;
};

TEST_F(MonitorSlots, EffectsGivingCellsDrawWhatTheirTextDraws) {
    // Two effects in turn, passes that skip frames, through the end of the
    // first (its hold repeats one picture) and the switch to the second.
    config.ascii_art = "\xe2\x96\x88\xe2\x96\x88 \xe2\x96\x93#\n \xe2\x96\x91\xe2\x96\x91 Q";
    // Each call makes a fresh counter, so the two slots count their builds separately and both get
    // Decrypt first and Rain afterwards. The counter is atomic because later builds come from the
    // slot's worker thread.
    const auto builder = [](bool text_only) -> EffectBuilder {
        // Built here and in the slot's worker, one at a time.
        auto builds = std::make_shared<std::atomic<int>>(0);
        return [builds, text_only](std::string_view, std::string_view art, int columns, int rows,
                                   std::uint64_t) -> std::unique_ptr<FrameSource> {
            // The fixed seed replaces the one the slot passes in, so both slots play identical
            // frames and a difference in pixels can only come from the way they are drawn.
            auto effect = textfx::make_effect((*builds)++ == 0 ? "Decrypt" : "Rain", art, columns, rows, 11);
            if (text_only) return std::make_unique<TextOnly>(std::move(effect));
            return effect;
        };
    };
    const MonitorInfo monitor{0, 0, 320, 240};
    MonitorEffect by_cells(monitor, config, *renderer, {0, 0}, 0, builder(false));
    MonitorEffect by_text(monitor, config, *renderer, {0, 0}, 0, builder(true));
    // Guards the comparison itself: if both slots took the same path, the surfaces would agree
    // without proving anything.
    ASSERT_TRUE(by_cells.effect_manager.current_gives_cells());
    ASSERT_FALSE(by_text.effect_manager.current_gives_cells());
    const Surface cells_surface(SDL_CreateRGBSurfaceWithFormat(0, 320, 240, 32, SDL_PIXELFORMAT_RGB888));
    const Surface text_surface(SDL_CreateRGBSurfaceWithFormat(0, 320, 240, 32, SDL_PIXELFORMAT_RGB888));
    SDL_FillRect(cells_surface.get(), nullptr, 0);
    SDL_FillRect(text_surface.get(), nullptr, 0);
    const std::size_t bytes = static_cast<std::size_t>(cells_surface->pitch) * 240;
    // The first effect's last picture, where the second one starts.
    const Surface old_picture(SDL_CreateRGBSurfaceWithFormat(0, 320, 240, 32, SDL_PIXELFORMAT_RGB888));
    // Whether the old picture shows anything in the cell of pixel (x, y).
    const auto old_cell_shows = [&](int x, int y) {
        // y / h * h rounds down to the first pixel row of the cell, and likewise for x. With cells
        // 11 wide, x = 25 gives the range 22 to 32. The upper bounds are clipped because the
        // surface need not be a whole number of cells.
        const int w = renderer->char_width, h = renderer->char_height;
        for (int cy = y / h * h; cy < std::min(240, (y / h + 1) * h); ++cy) {
            for (int cx = x / w * w; cx < std::min(320, (x / w + 1) * w); ++cx) {
                if (pixel_at(*old_picture, cx, cy) != 0) return true;
            }
        }
        return false;
    };
    bool switched = false;
    for (int pass = 0; pass < 1400; ++pass) {
        // Cycles through 1, 2 and 3 frames a pass, so passes with and without skipping alternate;
        // 1400 passes ask for 2799 frames in all.
        const int frames = 1 + pass % 3;
        ChangedArea cells_changed;
        ChangedArea text_changed;
        // Taken before the pass, because the pass that switches already draws the new effect. Once
        // switched is true the copy stays frozen at the picture the new effect started on.
        if (!switched) SDL_BlitSurface(text_surface.get(), nullptr, old_picture.get(), nullptr);
        by_cells.update_and_render(cells_surface.get(), &cells_changed, frames);
        by_text.update_and_render(text_surface.get(), &text_changed, frames);
        // Slots start at index 0, so a name other than the first enabled one shows that the switch
        // has happened. The flag stays true even if the names come round to the first again.
        switched = switched || by_cells.effect_manager.get_current_effect_name() != config.enabled_effects.front();
        if (!switched) {
            // Compares whole rows of raw memory, the unused top byte included, so up to the switch
            // the two paths must write the very same pixel values.
            ASSERT_EQ(std::memcmp(cells_surface->pixels, text_surface->pixels, bytes), 0) << "pass " << pass;
        } else {
            // From the switch on, the new effect's cells are drawn from the
            // text over the old picture as it stands, and from the cells on
            // cleared cells: they differ only where the old picture showed
            // a glyph.
            for (int y = 0; y < 240; ++y) {
                for (int x = 0; x < 320; ++x) {
                    if (pixel_at(*cells_surface, x, y) == pixel_at(*text_surface, x, y)) continue;
                    ASSERT_TRUE(old_cell_shows(x, y)) << "pass " << pass << " differs at " << x << "," << y;
                }
            }
        }
        const auto a = cells_changed.rects();
        const auto b = text_changed.rects();
        // The four-iterator form also compares the lengths, so an extra rectangle on either side
        // fails. Order matters too.
        ASSERT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end(),
                               [](const SDL_Rect& x, const SDL_Rect& y) { return SDL_RectEquals(&x, &y) == SDL_TRUE; }))
            << "pass " << pass << ": the same area changed";
    }
    EXPECT_TRUE(switched) << "the test reaches the second effect";
}

TEST_F(MonitorSlots, SwitchKeepsTheOldPictureWhereTheNewEffectDrawsNothing) {
    // The first build shows "Z" in column 0, every later build "A" in column 2.
    auto builds = std::make_shared<std::atomic<int>>(0);
    EffectBuilder builder = [builds](auto...) -> std::unique_ptr<FrameSource> {
        // The two spaces before A cover columns 0 and 1. They must not erase the Z in column 0,
        // which is the point of the test.
        return std::make_unique<ListedFrames>(std::vector<std::string>{(*builds)++ == 0 ? "Z" : "  A"});
    };
    MonitorEffect slot({0, 0, 640, 480}, config, *renderer, {0, 0}, 0, builder);
    slot.update_and_render(surface.get());
    const auto with_z = pixels();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the worker prepares the next effect
    slot.update_and_render(surface.get());                         // Z ended: switch, then draw A
    const auto after = pixels();
    const int w = renderer->char_width;
    // Walks the pixels of the top-left cell, where Z was drawn. Matching them one by one shows
    // that the cell was neither cleared nor redrawn differently.
    for (int y = 0; y < renderer->char_height; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * surface->w + x);
            ASSERT_EQ(after[i], with_z[i]) << "Z's cell is kept at " << x << "," << y;
        }
    }
    // Column 2 spans pixels 2 * w up to 3 * w - 1 of the first text row. It is checked before the
    // switch as well, so that light found there afterwards must come from A.
    const auto a_cell_lit = [&](const std::vector<Uint32>& p) {
        for (int y = 0; y < renderer->char_height; ++y)
            for (int x = 2 * w; x < 3 * w; ++x)
                if (p[static_cast<std::size_t>(y * surface->w + x)] != 0) return true;
        return false;
    };
    EXPECT_FALSE(a_cell_lit(with_z));
    EXPECT_TRUE(a_cell_lit(after)) << "the new effect's first frame is drawn";
}

TEST(CanvasCellLimit, TheSmallestCellThatKeepsEveryCanvasWithinTheLimit) {
    const std::vector<MonitorInfo> full_hd{{0, 0, 1920, 1080}};
    const std::vector<MonitorInfo> uhd{{0, 0, 3840, 2160}};
    const std::vector<MonitorInfo> both{{0, 0, 1920, 1080}, {1920, 0, 3840, 2160}};
    const struct {
        const char* name;
        int font_size;
        std::vector<MonitorInfo> monitors;
        // Whether the requested font size is expected to survive. The 1 pt cases give so many
        // cells that the size has to be raised.
        bool as_asked;
    } cases[] = {
        {"default size on 4K", 18, uhd, true},
        {"default size on 1080p", 18, full_hd, true},
        {"1 pt on 1080p", 1, full_hd, false},
        {"1 pt on 4K", 1, uhd, false},
        {"1 pt with a 4K monitor beside a 1080p one", 1, both, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto renderer = renderer_within_cell_limit(c.font_size, {0, 0, 0}, c.monitors);
        // The limit holds for the largest canvas in the list, so in the mixed case the 4K monitor,
        // with four times the pixels of the other, decides the size for both.
        EXPECT_LE(largest_canvas_cells(*renderer, c.monitors), MAX_CANVAS_CELLS);
        EXPECT_EQ(renderer->font_size == c.font_size, c.as_asked) << renderer->font_size;
        // Checks that the size was raised no further than needed: one point less must break the
        // limit. This is skipped when the requested size was kept, since nothing was raised, and
        // at the minimum size, since there is no smaller one to try.
        if (renderer->font_size > MIN_FONT_POINT_SIZE && renderer->font_size != c.font_size) {
            const ANSIRenderer one_smaller(renderer->font_size - 1);
            EXPECT_GT(largest_canvas_cells(one_smaller, c.monitors), MAX_CANVAS_CELLS) << "the smallest that fits";
        }
    }
}

TEST_F(MonitorSlots, EffectsKeepTheirTimeAtAnyPassRateAndAfterAStall) {
    // The first effect is a real one of known length; when it ends, the slot
    // switches. It must end after the same time (within one pass) however
    // often the passes come, and a stall beyond a quarter of a second is
    // lost time, not a leap ahead.
    config.ascii_art = "Hello\nworld";
    constexpr std::uint64_t SEED = 7;
    const MonitorInfo monitor{0, 0, 640, 480};
    const int columns = monitor.width / renderer->char_width, rows = monitor.height / renderer->char_height;
    // Plays the same effect with the same seed and canvas outside any slot, to learn its frame
    // count and final frame. The recorded runs below are measured against these.
    auto reference = textfx::make_effect("Wipe", config.ascii_art, columns, rows, SEED);
    long long length = 0;
    std::string last;
    while (auto frame = reference->next_frame()) {
        last = std::move(*frame);
        ++length;
    }
    std::string shown;
    // The cells hold visible characters only, so the line break in the art leaves no trace and the
    // two words join up. The cast to char is enough because the art is plain ASCII.
    for (const Cell& cell : ANSIRenderer::parse_ansi_frame_sparse(last, columns, rows)) shown += static_cast<char>(cell.ch);
    ASSERT_EQ(shown, "Helloworld") << "the effect ends on the art";
    const double natural_end = static_cast<double>(length) / textfx::TICKS_PER_SECOND;

    struct Case {
        int passes_per_second;
        double stall_seconds;  // one pass that long, a second into the effect
    };
    // The 0.2 s stall stays under the quarter-second cap even with one period added (about 0.208
    // s), so nothing is lost and the effect must catch up. The 2 s stall goes over it.
    const Case cases[] = {{30, 0.0}, {60, 0.0}, {120, 0.0}, {240, 0.0}, {120, 0.2}, {60, 2.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.passes_per_second << " passes/s, stall " << c.stall_seconds << " s");
        auto played = std::make_shared<Played>();
        auto builds = std::make_shared<std::atomic<int>>(0);
        EffectBuilder builder = [&, played, builds](auto...) -> std::unique_ptr<FrameSource> {
            // Only the first build is recorded. Later builds, such as the one the worker prepares,
            // get a plain list, so they cannot add to the counts in played.
            if ((*builds)++ == 0) {
                return std::make_unique<Recorded>(textfx::make_effect("Wipe", config.ascii_art, columns, rows, SEED), played);
            }
            return std::make_unique<ListedFrames>(std::vector<std::string>{"X"});
        };
        MonitorEffect slot(monitor, config, *renderer, {0, 0}, 0, builder);
        // Pass k comes at k / rate seconds (to the nanosecond, rounded up so
        // that a pass due on a tick's boundary sees that tick), plus the stall
        // once the effect has played a second.
        const auto start = EffectClock::clock::time_point{} + std::chrono::hours(1);
        const double period = 1.0 / c.passes_per_second;
        const auto stall = std::chrono::nanoseconds(std::llround(c.stall_seconds * 1e9));
        std::chrono::nanoseconds time{};
        // The limit of 60 simulated seconds stops the loop if the effect never ends; the assertion
        // after it then reports the failure. No real time is waited for.
        for (long long pass = 0; !played->ended && time < std::chrono::seconds(60); ++pass) {
            // At 120 passes a second pass 1 is due at 8,333,333.33 ns and comes at 8,333,334.
            // Rounded down it would fall just short of the tick and see one frame fewer.
            time = std::chrono::nanoseconds((pass * 1'000'000'000LL + c.passes_per_second - 1) / c.passes_per_second);
            // The time is worked out anew from the pass number, so the stall is a constant shift
            // and makes just one long gap. At 60 passes a second pass 60 comes at 1 s and pass 61
            // at about 3.017 s.
            if (time > std::chrono::seconds(1)) time += stall;
            slot.update_and_render_at(start + std::chrono::duration_cast<EffectClock::clock::duration>(time), surface.get());
        }
        ASSERT_TRUE(played->ended);
        // Time beyond the most one pass plays is not made up.
        const double cap = std::chrono::duration<double>(EffectClock::max_step).count();
        // The long gap is the stall plus one period, and what exceeds the cap is lost. For 60
        // passes a second and a 2 s stall that is 2 + 0.0167 - 0.25, about 1.767 s; for the 0.2 s
        // stall the result is negative and becomes 0.
        const double lost = std::max(0.0, c.stall_seconds + period - cap);
        const double ended_at = std::chrono::duration<double>(time).count();
        // The end is noticed by the first pass at or after the moment it is due, so it may come
        // late by less than one period but not early. The 1e-6 absorbs the rounding to
        // nanoseconds.
        EXPECT_GE(ended_at, natural_end + lost - 1e-6);
        EXPECT_LT(ended_at, natural_end + lost + period + 1e-6);
        // Catching up may skip frames but must not lose count of them, and the final frame has to
        // be handed out rather than skipped, or the finished art would not be shown.
        EXPECT_EQ(played->frames, length) << "every frame played or passed over";
        EXPECT_EQ(played->last, last) << "the last frame drawn is the effect's last, the art";
    }
}

TEST(EffectClockFrames, WholeTicksOfTheTimeSinceThePreviousPass) {
    using namespace std::chrono;
    // An hour past the clock's zero point, so the case that steps back a second still stays on the
    // positive side.
    const auto start = EffectClock::clock::time_point{} + hours(1);
    struct Step {
        nanoseconds after;  // since the previous call
        int frames;
    };
    // The expected values follow from 120 ticks a second, about 8,333,333.3 ns each. Twice
    // 4,166,667 ns just reaches one tick. A step of 20 ms is 2.4 ticks: the running remainders
    // give 2.4, 2.8 and 3.2, hence 2, 2 and 3 frames. The 5 s stall is cut to 0.25 s, which is 30
    // ticks, and the 10 ms after it is 1.2 ticks, so 1 frame.
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"the first pass shows the first frame", {{nanoseconds(0), 1}}},
        {"a pass per tick", {{nanoseconds(0), 1}, {nanoseconds(8'333'334), 1}, {nanoseconds(8'333'333), 1}}},
        {"a 240 Hz pass now and then has no new frame",
         {{nanoseconds(0), 1}, {nanoseconds(4'166'667), 0}, {nanoseconds(4'166'667), 1}}},
        {"50 passes a second: the remainder carries over",
         {{nanoseconds(0), 1}, {milliseconds(20), 2}, {milliseconds(20), 2}, {milliseconds(20), 3}}},
        {"a stall plays at most a quarter of a second",
         {{nanoseconds(0), 1}, {seconds(5), 30}, {milliseconds(10), 1}}},
        {"a clock that goes back plays nothing", {{nanoseconds(0), 1}, {-seconds(1), 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One clock serves all steps of a case, because the remainder it carries from call to call
        // is part of what is tested. Each case starts with a new one, whose first call gives 1
        // frame.
        EffectClock clock;
        auto now = start;
        for (const Step& step : c.steps) {
            now += duration_cast<EffectClock::clock::duration>(step.after);
            EXPECT_EQ(clock.frames_due(now), step.frames);
        }
    }
}

}  // namespace
}  // namespace quorvane
