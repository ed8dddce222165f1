/*
 * Checks how monitors and the virtual desktop are worked out from a platform's answers, and how
 * the frame period and pass rate follow from the settings and the screens. Most desktop tests fill
 * in a FakePlatform, call get_monitors and compare the rectangles as well as the text captured
 * from std::cerr, which is what tells a silent fallback from a logged one. One asks
 * system_platform() instead and requires that SDL video is not left running. The timing tests are
 * plain arithmetic and need no display.
 */
#include <gtest/gtest.h>

#include <vector>

#include <SDL.h>

#include <cstdlib>
#include <stdexcept>

#include "config/limits.hpp"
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
    // SDL reads this variable when video starts, so it has to be set before a test body causes
    // that.
    void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 1); }
};

TEST_F(Desktop, MonitorsComeAsTheSystemReportsThem) {
    FakePlatform platform;
    platform.metrics = DesktopRect{-1280, 0, 3200, 1080};
    platform.monitors = {{0, 0, 1920, 1080}, {-1280, 0, 1280, 1024, 1.5}, {0, 0, 1920, 1080}};
    StreamCapture err(std::cerr);
    const auto monitors = get_monitors(platform);
    // Unsorted, duplicates kept, the primary not forced first; each with its scale.
    EXPECT_EQ(monitors,
              (std::vector<MonitorInfo>{{0, 0, 1920, 1080}, {-1280, 0, 1280, 1024, 1.5}, {0, 0, 1920, 1080}}));
    EXPECT_EQ(err.text(), "");
}

TEST_F(Desktop, EmptyEnumerationGivesTheVirtualDesktopSilently) {
    FakePlatform platform;
    platform.metrics = DesktopRect{-1280, -200, 3200, 1280};
    // An empty list is a valid answer and stays silent. Leaving monitors unset, as the next test
    // does, counts as a failure and is logged.
    platform.monitors = std::vector<MonitorInfo>{};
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
    // The mode can only be queried while video is running, hence the start and stop around it. SDL
    // counts these calls, so the pair leaves the count as it was.
    SDL_DisplayMode mode{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_EQ(monitors[0], (MonitorInfo{0, 0, mode.w, mode.h}));
    EXPECT_EQ(get_virtual_desktop_size(platform), monitors[0].rect());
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
    // The cast truncates: 1,000,000 / 120 is 8333.3 and 1,000,000 / 60 is 16666.7, which give 8333
    // and 16666.
    EXPECT_EQ(duration_cast<microseconds>(FrameClock::period(120)).count(), 8333);
    EXPECT_EQ(duration_cast<microseconds>(FrameClock::period(60)).count(), 16666);
    // Strictly shorter, so the period must be fine enough to keep the two highest rates apart.
    EXPECT_LT(FrameClock::period(MAX_TARGET_FPS), FrameClock::period(MAX_TARGET_FPS - 1));
    EXPECT_EQ(duration_cast<seconds>(FrameClock::period(MIN_TARGET_FPS)).count(), 1);
    // The settings hold the rate to its range before it gets here.
    EXPECT_THROW((void)FrameClock::period(0), std::invalid_argument);
    EXPECT_THROW((void)FrameClock::period(-5), std::invalid_argument);
}

// The result is the smaller of the target and the highest known refresh rate: 240 against 60 and
// 144 gives 144, while 120 against the same screens stays 120. A rate of 0 must not act as a
// limit, or {0, 0} would bring the passes down to 0.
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
        {MAX_TARGET_FPS, {360}, MAX_TARGET_FPS},
        {MIN_TARGET_FPS, {60}, MIN_TARGET_FPS},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pass_rate(c.target_fps, c.refresh_rates), c.passes)
            << "target " << c.target_fps << ", " << c.refresh_rates.size() << " rates";
    }
}

}  // namespace
}  // namespace quorvane
