#include <gtest/gtest.h>

#include <vector>

#include <SDL.h>

#include <cstdlib>

#include "screensaver/desktop.hpp"
#include "screensaver/frame_clock.hpp"
#include "support/capture.hpp"
#include "support/fake_platform.hpp"

namespace quorvane {
namespace {

using testing::FakePlatform;
using testing::StreamCapture;

class Desktop : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 1); }
};

TEST_F(Desktop, MonitorsComeAsTheSystemReportsThem) {
    FakePlatform platform;
    platform.metrics = DesktopRect{-1280, 0, 3200, 1080};
    platform.monitors = {{0, 0, 1920, 1080}, {-1280, 0, 1280, 1024}, {0, 0, 1920, 1080}};
    StreamCapture err(std::cerr);
    const auto monitors = get_monitors(platform);
    // Unsorted, duplicates kept, the primary not forced first.
    EXPECT_EQ(monitors, (std::vector<MonitorInfo>{{0, 0, 1920, 1080}, {-1280, 0, 1280, 1024}, {0, 0, 1920, 1080}}));
    EXPECT_EQ(err.text(), "");
}

TEST_F(Desktop, EmptyEnumerationGivesTheVirtualDesktopSilently) {
    FakePlatform platform;
    platform.metrics = DesktopRect{-1280, -200, 3200, 1280};
    platform.monitors = std::vector<DesktopRect>{};
    StreamCapture err(std::cerr);
    EXPECT_EQ(get_monitors(platform), (std::vector<MonitorInfo>{{-1280, -200, 3200, 1280}}));
    EXPECT_EQ(err.text(), "");
}

TEST_F(Desktop, FailedEnumerationIsLoggedAndFallsBackToTheDisplaySize) {
    FakePlatform platform;  // neither metrics nor enumeration
    StreamCapture err(std::cerr);
    const auto monitors = get_monitors(platform);
    EXPECT_EQ(err.text(), "Monitor enumeration failed: no monitor enumeration here\n");
    ASSERT_EQ(monitors.size(), 1u);
    // The dummy display driver's desktop, at the origin.
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_DisplayMode mode{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_EQ(monitors[0], (MonitorInfo{0, 0, mode.w, mode.h}));
    EXPECT_EQ(get_virtual_desktop_size(platform), monitors[0]);
}

TEST_F(Desktop, StandInAnswersFromTheDisplayLibrary) {
    const auto monitors = get_monitors(system_platform());
    ASSERT_FALSE(monitors.empty());
    const DesktopRect desktop = get_virtual_desktop_size(system_platform());
    for (const auto& m : monitors) {
        EXPECT_GE(m.x, desktop.x);
        EXPECT_LE(m.x + m.width, desktop.x + desktop.width);
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "a question must not leave the display started";
}

TEST(FrameClockPeriod, RatesAndOddValues) {
    using namespace std::chrono;
    EXPECT_EQ(duration_cast<microseconds>(FrameClock::period(120)).count(), 8333);
    EXPECT_EQ(duration_cast<microseconds>(FrameClock::period(60)).count(), 16666);
    EXPECT_EQ(FrameClock::period(0), FrameClock::period(FrameClock::fallback_fps));
    EXPECT_EQ(FrameClock::period(-5), FrameClock::period(FrameClock::fallback_fps));
    EXPECT_EQ(FrameClock::period(100000), FrameClock::period(MAX_TARGET_FPS)) << "a hand-edited rate is capped";
    EXPECT_LT(FrameClock::period(MAX_TARGET_FPS), FrameClock::period(MAX_TARGET_FPS - 1));
    FrameClock clock;
    clock.tick(0);  // keeps going
    clock.tick(-1);
    clock.tick(2'000'000'000);
}

TEST(PassRate, TheTargetHeldToTheFastestScreen) {
    const struct {
        int target_fps;
        std::vector<int> refresh_rates;
        int passes;
    } cases[] = {
        {120, {60}, 60},         // a 60 Hz screen shows no more
        {60, {60}, 60},
        {30, {144}, 30},         // the target is the most
        {120, {60, 144}, 120},   // the fastest monitor counts
        {240, {60, 144}, 144},
        {120, {}, 120},          // no monitor told: the target
        {120, {0, 0}, 120},      // rates unknown
        {120, {0, 75}, 75},
        {0, {60}, 60},           // an odd target still meets the screen
        {-3, {}, FrameClock::fallback_fps},
        {100000, {}, MAX_TARGET_FPS},
        {100000, {360}, MAX_TARGET_FPS},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pass_rate(c.target_fps, c.refresh_rates), c.passes)
            << "target " << c.target_fps << ", " << c.refresh_rates.size() << " rates";
    }
}

}  // namespace
}  // namespace quorvane
