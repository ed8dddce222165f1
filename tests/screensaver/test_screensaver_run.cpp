/*
 * Runs the screensaver from start to end against a described desktop and SDL's dummy video driver,
 * then checks its slots, renderers, pacing, log and shutdown. A run blocks its caller, so each
 * test acts through the callback in ScreensaverServices: it counts passes, copies state out,
 * alters the fake desktop and pushes the SDL event that ends the run. Most expectations are
 * therefore checked after the run, on those copies and on the captured error stream. What the
 * callback pushes goes through SDL's queue and takes effect once the callback has returned. The
 * preview size test is the exception: it calls one function and needs no run.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <optional>
#include <vector>
#include <string>

#include "screensaver/screensaver.hpp"
#include "support/capture.hpp"
#include "support/fake_platform.hpp"

namespace quorvane {
namespace {

using testing::FakePlatform;
using testing::StreamCapture;

// A tiny effect: draws "X" at the canvas origin for a few frames, then ends.
class Blink final : public FrameSource {
public:
    // The counter is tested before it drops, so 3, 2 and 1 each give a frame and the fourth call
    // gives none. Later calls find it negative and still report the end.
    std::optional<std::string> next_frame() override {
        if (_left-- <= 0) return std::nullopt;
        // Cursor positions in the escape sequence count from 1, so 1;1 is the top left cell.
        return std::string("\x1b[1;1HX");
    }

private:
    int _left = 3;
};

// The arguments are ignored, but each call returns a new object, so effects of different slots
// never share a frame counter.
std::unique_ptr<FrameSource> build_blink(std::string_view, std::string_view, int, int, std::uint64_t) {
    return std::make_unique<Blink>();
}

// Sets the type alone and leaves every other field zero. SDL copies the event into its queue, so
// the local may go out of scope at once, and the call may come from another thread, as one test
// below does.
void push_event(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
}

// Googletest builds a new fixture for every test, so changes to platform and config end with the
// test. Tests that loop over several runs must set again whatever an earlier turn changed.
class ScreensaverRun : public ::testing::Test {
protected:
    void SetUp() override {
        // This has to be in place before a run starts SDL's video. Naming the driver in the
        // environment is also what makes a dummy display acceptable; the off-screen driver test
        // removes the variable to show the refusal.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("HOME", ::testing::TempDir().c_str(), 1);
    }
    // Starts with neither metrics nor monitors, so both queries throw. Windowed tests that leave
    // it so show that such a run takes its single slot from the window itself.
    FakePlatform platform;
    Config config;
};

TEST_F(ScreensaverRun, WindowedRunHasOneSlotOverTheWindowAndEndsOnAKey) {
    int passes = 0;
    std::vector<std::tuple<int, int, int, int>> slots;
    // The callback captures locals by reference, which holds because run() returns before they go
    // out of scope.
    ScreensaverServices services{&platform, build_blink, [&](Screensaver& s) {
        if (++passes == 1) {
            for (const auto& slot : s.monitor_effects)
                slots.emplace_back(slot.offset_x, slot.offset_y, slot.canvas_width, slot.canvas_height);
        }
        // Pushed during the fifth pass and read before the callback would run a sixth time, so the
        // count stays at 5.
        if (passes == 5) push_event(SDL_KEYDOWN);
    }};
    // Declared before the screensaver and so destroyed after it: the stream is still redirected
    // while the screensaver is torn down.
    StreamCapture err(std::cerr);
    Screensaver saver(config, services);
    saver.run(false);
    EXPECT_EQ(passes, 5) << "the key ends the run at the start of the next pass";
    ASSERT_EQ(slots.size(), 1u);
    const auto [ox, oy, cw, ch] = slots[0];
    EXPECT_EQ(ox, 0);
    EXPECT_EQ(oy, 0);
    // Canvas sizes count character cells and depend on the font's measurements, so only their sign
    // is checked here.
    EXPECT_GT(cw, 0);
    EXPECT_GT(ch, 0);
    EXPECT_EQ(err.text(), "Detected 1 monitor(s)\n  Monitor 1: 1280x720 at (0, 0)\n");
    // With 0 as its argument SDL_WasInit returns the mask of all subsystems still running, so 0
    // means none is left.
    EXPECT_EQ(SDL_WasInit(0), 0u) << "the display library is shut down";
    EXPECT_FALSE(saver.running);
}

TEST_F(ScreensaverRun, InputEndsTheRunWhileItWaitsForTheNextPass) {
    // At one pass per second the next pass is a second away; a key pressed
    // meanwhile must not wait for it.
    using steady = std::chrono::steady_clock;
    // Passes are 1000 ms apart and the key comes about 100 ms after the first. A loop that slept
    // through would end some 900 ms after the key, well past the 500 ms bound below.
    config.target_fps = 1;
    int passes = 0;
    steady::time_point pressed;
    std::thread presser;
    ScreensaverServices services{&platform, build_blink, [&](Screensaver&) {
        // A second pass must not assign to presser again: replacing a thread that is still
        // joinable terminates the process.
        if (++passes > 1) return;
        presser = std::thread([&pressed] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            pressed = steady::now();
            push_event(SDL_KEYDOWN);
        });
    }};
    StreamCapture err(std::cerr);
    Screensaver(config, services).run(false);
    // Taken before the join, so that waiting for the thread does not count as time the run needed.
    const steady::time_point ended = steady::now();
    // The join also orders the thread's write to pressed before the read below.
    presser.join();
    EXPECT_EQ(passes, 1);
    EXPECT_LT(ended - pressed, std::chrono::milliseconds(500)) << "ended at the next pass, not at the key";
}

TEST_F(ScreensaverRun, FullScreenSlotsFollowTheMonitorLayout) {
    // The desktop begins at x = -800 and is 800 + 640 = 1440 wide.
    platform.metrics = DesktopRect{-800, 0, 1440, 600};
    platform.monitors = {{0, 0, 640, 480}, {-800, 0, 800, 600}};
    std::vector<std::pair<int, int>> offsets;
    ScreensaverServices services{&platform, build_blink, [&](Screensaver& s) {
        for (const auto& slot : s.monitor_effects) offsets.emplace_back(slot.offset_x, slot.offset_y);
        push_event(SDL_QUIT);
    }};
    StreamCapture err(std::cerr);
    Screensaver(config, services).run(true);
    // An offset is the monitor's position less the desktop's origin: 0 - (-800) = 800 and -800 -
    // (-800) = 0. The slots keep the order in which the monitors were reported, not their order
    // from left to right.
    EXPECT_EQ(offsets, (std::vector<std::pair<int, int>>{{800, 0}, {0, 0}}));
    EXPECT_EQ(err.text(),
              "Detected 2 monitor(s)\n  Monitor 1: 640x480 at (0, 0)\n  Monitor 2: 800x600 at (-800, 0)\n");
    EXPECT_EQ(std::string(SDL_getenv("SDL_VIDEO_WINDOW_POS")), "-800,0");
    // The fake counts the call and then throws, so reaching this line shows that the run went on
    // without the topmost window.
    EXPECT_EQ(platform.topmost_calls, 1) << "asked, and its failure passed over";
}

TEST_F(ScreensaverRun, LoopPacesToTheFastestScreenAndFollowsItsChange) {
    // The same in the Preview's window and full screen; a new display layout
    // brings its own refresh rates.
    for (const bool fullscreen : {false, true}) {
        SCOPED_TRACE(fullscreen ? "full screen" : "window");
        platform.metrics = DesktopRect{0, 0, 640, 480};
        platform.monitors = {{0, 0, 640, 480}};
        // Set again on each turn, because the callback leaves the rates unknown. The faster screen
        // gives 75, which is below the target of 120.
        platform.refresh_rates_hz = {60, 75};
        config.target_fps = 120;
        std::vector<int> rates;
        ScreensaverServices services{&platform, build_blink, [&](Screensaver& s) {
            rates.push_back(s.passes_per_second());
            if (rates.size() == 1) {
                // Changed before the event is pushed, so the run finds the new rates when it
                // handles the event.
                platform.refresh_rates_hz = {0};
                SDL_Event event{};
                // The kind of display event stays zero, so the rates must be read again without a
                // particular kind being named.
                event.type = SDL_DISPLAYEVENT;
                SDL_PushEvent(&event);
            } else {
                push_event(SDL_QUIT);
            }
        }};
        StreamCapture err(std::cerr);
        Screensaver(config, services).run(fullscreen);
        EXPECT_EQ(rates, (std::vector<int>{75, 120})) << "then no rate known: the target";
    }
}

TEST_F(ScreensaverRun, FailureInTheLoopIsReportedOnceAndPassedOn) {
    ScreensaverServices services{&platform, build_blink, [](Screensaver&) { throw std::runtime_error("boom"); }};
    StreamCapture err(std::cerr);
    Screensaver saver(config, services);
    EXPECT_THROW(
        {
            try {
                saver.run(false);
            } catch (const std::runtime_error& e) {
                // EXPECT_THROW checks only the type, so the message is checked here and the
                // exception is thrown on to it.
                EXPECT_STREQ(e.what(), "boom");
                throw;
            }
        },
        std::runtime_error);
    const std::string log = err.text();
    EXPECT_NE(log.find("Screensaver error: boom\n"), std::string::npos);
    // The first and the last occurrence coincide, which together with the check above means
    // exactly one report.
    EXPECT_EQ(log.find("Screensaver error:"), log.rfind("Screensaver error:"));
    EXPECT_EQ(SDL_WasInit(0), 0u);
}

TEST_F(ScreensaverRun, FailingFirstBuildFailsTheRun) {
    // The return type must be spelled out: a body that only throws would be deduced as void and
    // would not fit the builder's type.
    ScreensaverServices services{&platform,
                                 [](auto...) -> std::unique_ptr<FrameSource> { throw std::runtime_error("no effect"); },
                                 nullptr};
    StreamCapture err(std::cerr);
    EXPECT_THROW(Screensaver(config, services).run(false), std::runtime_error);
    // The monitor lines precede the error, so the layout is detected and logged before the first
    // effect is built.
    EXPECT_EQ(err.text(), "Detected 1 monitor(s)\n  Monitor 1: 1280x720 at (0, 0)\nScreensaver error: no effect\n");
}

// What a run looks like after a pass: the surface, the window and the slots.
struct Layout {
    int surface_width = 0;
    int surface_height = 0;
    int window_x = 0;
    int window_y = 0;
    // Both vectors have one entry per slot, in slot order. Offsets are pixels on the surface,
    // canvases are columns and rows.
    std::vector<std::pair<int, int>> slot_offsets;
    std::vector<std::pair<int, int>> canvases;
};

// Copies everything by value, since the slots may be rebuilt on a later pass and are gone after
// the run. Call it from within the callback, while the window and its surface exist.
Layout layout_of(const Screensaver& s) {
    Layout layout;
    layout.surface_width = s.screen->w;
    layout.surface_height = s.screen->h;
    SDL_GetWindowPosition(s.window(), &layout.window_x, &layout.window_y);
    for (const auto& slot : s.monitor_effects) {
        layout.slot_offsets.emplace_back(slot.offset_x, slot.offset_y);
        layout.canvases.emplace_back(slot.canvas_width, slot.canvas_height);
    }
    return layout;
}

TEST_F(ScreensaverRun, FullScreenRunFollowsAChangeOfTheDesktop) {
    // A resolution change that the system announces by resizing the window,
    // a second monitor plugged in (a display event) and one that only the
    // desktop bounds tell of: each time the run lays itself out anew.
    platform.metrics = DesktopRect{0, 0, 800, 600};
    platform.monitors = {{0, 0, 800, 600}};
    int passes = 0;
    std::vector<Layout> layouts;
    // The passes form a script: change at 2, record at 4 and change again, record at 6 and change
    // a last time. The gap of two passes gives the run time to handle the event.
    ScreensaverServices services{&platform, build_blink, [&](Screensaver& s) {
        ++passes;
        if (passes == 2) {
            platform.metrics = DesktopRect{0, 0, 1024, 768};
            platform.monitors = {{0, 0, 1024, 768}};
            // The fake desktop is already updated here, so a layout triggered by the resize reads
            // the new monitors.
            SDL_SetWindowSize(s.window(), 1024, 768);
        } else if (passes == 4) {
            layouts.push_back(layout_of(s));
            // The new monitor lies left of the old one, which moves the origin to -640 and widens
            // the desktop to 640 + 1024 = 1664. The old monitor's slot thereby shifts from 0 to
            // 640.
            platform.metrics = DesktopRect{-640, 0, 1664, 768};
            platform.monitors = {{0, 0, 1024, 768}, {-640, 0, 640, 480}};
            SDL_Event event{};
            event.type = SDL_DISPLAYEVENT;
            event.display.event = SDL_DISPLAYEVENT_CONNECTED;
            SDL_PushEvent(&event);
        } else if (passes == 6) {
            layouts.push_back(layout_of(s));
            // No event goes with this change, so the run must find it by asking. When it does is
            // not fixed, hence the wait for a surface 640 wide instead of a set pass.
            platform.metrics = DesktopRect{0, 0, 640, 480};
            platform.monitors = {{0, 0, 640, 480}};
        } else if (passes > 6 && s.screen->w == 640) {
            layouts.push_back(layout_of(s));
            push_event(SDL_KEYDOWN);
        } else if (passes > 2000) {
            // Ends the run so that a missed change fails on the number of layouts instead of
            // hanging the test.
            push_event(SDL_KEYDOWN);  // the last change was never noticed
        }
    }};
    // A high rate keeps the wait for the unannounced change short; 2000 passes take about two
    // seconds.
    config.target_fps = 1000;
    StreamCapture err(std::cerr);
    EXPECT_NO_THROW(Screensaver(config, services).run(true)) << err.text();
    ASSERT_EQ(layouts.size(), 3u) << err.text();

    EXPECT_EQ(layouts[0].surface_width, 1024);
    EXPECT_EQ(layouts[0].surface_height, 768);
    EXPECT_EQ(layouts[0].slot_offsets, (std::vector<std::pair<int, int>>{{0, 0}}));

    EXPECT_EQ(layouts[1].surface_width, 1664);
    EXPECT_EQ(layouts[1].window_x, -640);
    EXPECT_EQ(layouts[1].slot_offsets, (std::vector<std::pair<int, int>>{{640, 0}, {0, 0}}));

    EXPECT_EQ(layouts[2].surface_width, 640);
    EXPECT_EQ(layouts[2].surface_height, 480);
    EXPECT_EQ(layouts[2].window_x, 0);
    ASSERT_EQ(layouts[2].canvases.size(), 1u);
    // Pairs compare by columns first and by rows only when the columns are equal, so this says
    // that the narrower desktop has fewer columns.
    EXPECT_LT(layouts[2].canvases[0], layouts[0].canvases[0]);

    const std::string log = err.text();
    EXPECT_EQ(log.find("Screensaver error"), std::string::npos) << log;
    EXPECT_NE(log.find("Detected 2 monitor(s)\n  Monitor 1: 1024x768 at (0, 0)\n  Monitor 2: 640x480 at (-640, 0)\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(SDL_WasInit(0), 0u);
}

TEST_F(ScreensaverRun, WindowedRunFollowsAResizedWindow) {
    int passes = 0;
    std::optional<Layout> after;
    ScreensaverServices services{&platform, build_blink, [&](Screensaver& s) {
        // The fake desktop is left alone: in a window the run must take the new size from the
        // window, and it logs it as monitor 1.
        if (++passes == 2) SDL_SetWindowSize(s.window(), 640, 360);
        if (passes == 4) {
            after = layout_of(s);
            push_event(SDL_KEYDOWN);
        }
    }};
    StreamCapture err(std::cerr);
    EXPECT_NO_THROW(Screensaver(config, services).run(false)) << err.text();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->surface_width, 640);
    EXPECT_EQ(after->surface_height, 360);
    ASSERT_EQ(after->canvases.size(), 1u);
    EXPECT_NE(err.text().find("  Monitor 1: 640x360 at (0, 0)\n"), std::string::npos) << err.text();
}

// The renderers and slots of a run as a pass leaves them.
struct ScaledLayout {
    // Shares its index with glyph_budgets, while canvases and slot_cells share the index of the
    // slots.
    std::vector<std::pair<double, std::pair<int, int>>> renderers;  // scale, cell
    std::vector<std::size_t> glyph_budgets;
    std::vector<std::pair<int, int>> canvases;
    std::vector<std::pair<int, int>> slot_cells;  // the cell of each slot's renderer
    bool slots_use_their_scales_renderer = true;
};

ScaledLayout scaled_layout_of(const Screensaver& s) {
    ScaledLayout layout;
    for (const auto& r : s.renderers) {
        layout.renderers.push_back({r.scale, {r.renderer->char_width, r.renderer->char_height}});
        layout.glyph_budgets.push_back(r.renderer->glyph_memory_budget());
    }
    for (const auto& slot : s.monitor_effects) {
        layout.canvases.emplace_back(slot.canvas_width, slot.canvas_height);
        layout.slot_cells.emplace_back(slot.renderer.char_width, slot.renderer.char_height);
        // Compares addresses, not cell sizes: a slot must refer to the very renderer held for its
        // monitor's scale, and an equal copy would not do.
        if (&slot.renderer != &renderer_of_scale(s.renderers, slot.monitor.scale)) {
            layout.slots_use_their_scales_renderer = false;
        }
    }
    return layout;
}

TEST_F(ScreensaverRun, EveryScaleHasItsOwnRendererAndEverySlotItsOwnGrid) {
    // A 96-dpi monitor beside a 192-dpi one, both 1920 x 1080 pixels: the
    // second draws its glyphs twice as large, so the art has the same size
    // on both to the eye, and its grid has half the columns and rows.
    platform.metrics = DesktopRect{0, 0, 3840, 1080};
    // The scales come out as 1, 2 and 1, so three slots need only two renderers and the third slot
    // goes back to the first one.
    platform.monitors = {{0, 0, 1920, 1080, scale_of_dpi(96)}, {1920, 0, 1920, 1080, scale_of_dpi(192)},
                         {0, 1080, 1280, 720, 1.0}};
    std::optional<ScaledLayout> seen;
    ScreensaverServices services{&platform, build_blink, [&](Screensaver& s) {
        seen = scaled_layout_of(s);
        push_event(SDL_QUIT);
    }};
    StreamCapture err(std::cerr);
    Screensaver(config, services).run(true);
    ASSERT_TRUE(seen);
    ASSERT_EQ(seen->renderers.size(), 2u) << "monitors of one scale share a renderer";
    const auto [small, large] = std::pair{seen->renderers[0].second, seen->renderers[1].second};
    EXPECT_EQ(seen->renderers[0].first, 1.0);
    EXPECT_EQ(seen->renderers[1].first, 2.0);
    // Cells are whole pixels, so doubling the scale may miss twice the width by one.
    EXPECT_NEAR(large.first, 2 * small.first, 1) << "cells twice as wide";
    EXPECT_NEAR(large.second, 2 * small.second, 1) << "and twice as high";
    EXPECT_TRUE(seen->slots_use_their_scales_renderer);
    EXPECT_EQ(seen->slot_cells, (std::vector<std::pair<int, int>>{small, large, small}));
    // Whole-number division: a strip at the edge too narrow for a full cell is not counted.
    EXPECT_EQ(seen->canvases, (std::vector<std::pair<int, int>>{{1920 / small.first, 1080 / small.second},
                                                                 {1920 / large.first, 1080 / large.second},
                                                                 {1280 / small.first, 720 / small.second}}));
    // One glyph budget for the run, shared as the cells' areas are.
    EXPECT_LE(seen->glyph_budgets[0] + seen->glyph_budgets[1], GLYPH_MEMORY_BUDGET);
    // Splitting the budget may lose a little to rounding, but at least 99 percent must be handed
    // out.
    EXPECT_GT(seen->glyph_budgets[0] + seen->glyph_budgets[1], GLYPH_MEMORY_BUDGET * 99 / 100);
    // Twice the width and twice the height make four times the area; the tolerance covers the
    // rounding of the cells.
    EXPECT_NEAR(static_cast<double>(seen->glyph_budgets[1]) / static_cast<double>(seen->glyph_budgets[0]), 4.0, 0.5);
    EXPECT_NE(err.text().find("  Monitor 2: 1920x1080 at (1920, 0), scale 200 %\n  Monitor 3: 1280x720 at (0, 1080)\n"),
              std::string::npos)
        << err.text();
}

TEST_F(ScreensaverRun, AChangeOfScaleLaysTheRunOutAnew) {
    // Whether the system announces it to the window (a DPI message) or only
    // the monitors tell of it when asked, a new scale gets its renderer and
    // the slots on that monitor a grid of the new cells. In the Preview's
    // window it is the scale of the monitor the window is on.
    constexpr Uint32 dpi_message = SDL_USEREVENT;
    struct Case {
        const char* what;
        bool fullscreen;
        bool announced;
    };
    const Case cases[] = {{"full screen, announced", true, true},
                          {"full screen, found by asking", true, false},
                          {"the Preview moved to a monitor at 200 %", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every turn restores the desktop and both scales, because the callback of the turn before
        // doubled them.
        platform.metrics = DesktopRect{0, 0, 1600, 600};
        platform.monitors = {{0, 0, 800, 600, 1.0}, {800, 0, 800, 600, 1.0}};
        platform.window_scale_factor = 1.0;
        platform.display_change_event = dpi_message;
        int passes = 0;
        std::vector<ScaledLayout> layouts;
        ScreensaverServices services{&platform, build_blink, [&](Screensaver& s) {
            ++passes;
            if (passes == 1) {
                layouts.push_back(scaled_layout_of(s));
                // Full screen reads the scale of the monitor and the preview that of its window.
                // Setting both lets one callback serve all three cases.
                platform.monitors->back().scale = 2.0;
                platform.window_scale_factor = 2.0;
                if (c.announced) push_event(dpi_message);
            } else if (s.renderers.size() == 2 || s.renderers.front().scale == 2.0) {
                // Full screen gets here with two renderers, since the first monitor stays at scale
                // 1. The preview has a single slot and gets here when its one renderer has scale
                // 2.
                layouts.push_back(scaled_layout_of(s));
                push_event(SDL_QUIT);
            } else if (passes > 5000) {
                push_event(SDL_QUIT);  // the change was never noticed
            }
        }};
        config.target_fps = 240;
        StreamCapture err(std::cerr);
        EXPECT_NO_THROW(Screensaver(config, services).run(c.fullscreen)) << err.text();
        ASSERT_EQ(layouts.size(), 2u) << err.text();
        // The last slot is the rescaled monitor in full screen and the only slot in the preview.
        const auto before = layouts[0].canvases.back();
        const auto after = layouts[1].canvases.back();
        EXPECT_EQ(layouts[0].renderers.size(), 1u);
        EXPECT_EQ(layouts[1].renderers.back().first, 2.0);
        EXPECT_TRUE(layouts[1].slots_use_their_scales_renderer);
        EXPECT_NEAR(after.first, before.first / 2, 1) << "half the columns at twice the cell";
        EXPECT_NEAR(after.second, before.second / 2, 1);
        // The other cases have no fixed count, as the change is found only when the run next asks.
        if (c.announced) EXPECT_EQ(passes, 2) << "at the pass after the message";
    }
}

TEST(PreviewWindow, TheSizeAtOneHundredPercentTimesTheScaleAsFarAsItFits) {
    using Size = std::pair<int, int>;
    const struct {
        double scale;
        // The space available for the window; no value means that it is unknown and sets no limit.
        std::optional<Size> room;
        Size size;
    } cases[] = {
        {1.0, std::nullopt, {1280, 720}},
        {1.0, Size{3840, 2100}, {1280, 720}},
        {2.0, Size{3840, 2100}, {2560, 1440}},
        {1.5, std::nullopt, {1920, 1080}},
        {1.25, Size{1920, 1040}, {1600, 900}},
        {2.0, Size{1920, 1050}, {1866, 1050}},  // as large as fits, in its shape
        {2.0, Size{1000, 600}, {1280, 720}},    // never below its size at 100 %
        {1.0, Size{1000, 600}, {1280, 720}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "scale " << c.scale);
        // For scale 2 in 1920 x 1050 the wish is 2560 x 1440. Height is the tighter limit, and
        // 1050 * 1280 / 720 = 1866.67 is cut to 1866.
        EXPECT_EQ(preview_window_size(c.scale, c.room), c.size);
    }
}

TEST_F(ScreensaverRun, AnOffScreenDriverCountsAsNoDisplayUnlessAskedFor) {
    // SDL falls back to these drivers by itself where there is no display.
    for (const char* driver : {"offscreen", "dummy"}) {
        SCOPED_TRACE(driver);
        // The fixture's variable counts as asking for the driver, and it would also take
        // precedence over the hint set next.
        unsetenv("SDL_VIDEODRIVER");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);  // stands in for the fallback
        StreamCapture err(std::cerr);
        EXPECT_THROW(Screensaver(config, ScreensaverServices{&platform, build_blink, nullptr}).run(false),
                     std::runtime_error);
        // The whole log is compared: no monitor line comes first, so the run gives up before it
        // detects any layout.
        EXPECT_EQ(err.text(), std::string("Screensaver error: No display available (only the display library's \"") +
                                  driver + "\" driver started)\n");
        EXPECT_EQ(SDL_WasInit(0), 0u);
    }
    // The hint belongs to the process and not to the fixture, so it is taken back here.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

TEST_F(ScreensaverRun, RunsFollowOneAnotherAndSurviveOddSettings) {
    // Fields not named keep their defaults. The values include zero and negative rates, font sizes
    // far too small or large, and colour parts outside 0 to 255.
    const std::vector<Config> configs{
        Config{.font_size = 18, .target_fps = 0},
        Config{.font_size = 0, .background_color = {300, -5, 128}, .target_fps = -3},
        Config{.font_size = 100000, .target_fps = 1000000},
        Config{.ascii_art = "", .enabled_effects = {}, .font_size = 1},
    };
    // Each turn starts the display library anew after the run before it has shut it down.
    for (const auto& odd : configs) {
        int passes = 0;
        ScreensaverServices services{&platform, build_blink, [&](Screensaver&) {
            // Reaching the third pass shows that the loop still turns at odd rates, and that a
            // mouse button ends a run as a key does.
            if (++passes == 3) push_event(SDL_MOUSEBUTTONDOWN);
        }};
        StreamCapture err(std::cerr);
        EXPECT_NO_THROW(Screensaver(odd, services).run(false)) << err.text();
        EXPECT_EQ(passes, 3);
    }
}

}  // namespace
}  // namespace quorvane
