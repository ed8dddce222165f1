#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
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
    std::optional<std::string> next_frame() override {
        if (_left-- <= 0) return std::nullopt;
        return std::string("\x1b[1;1HX");
    }

private:
    int _left = 3;
};

std::unique_ptr<FrameSource> build_blink(std::string_view, std::string_view, int, int, std::uint64_t) {
    return std::make_unique<Blink>();
}

void push_event(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
}

class ScreensaverRun : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("HOME", ::testing::TempDir().c_str(), 1);
    }
    FakePlatform platform;
    Config config;
};

TEST_F(ScreensaverRun, WindowedRunHasOneSlotOverTheWindowAndEndsOnAKey) {
    int passes = 0;
    std::vector<std::tuple<int, int, int, int>> slots;
    ScreensaverServices services{&platform, build_blink, [&](Screensaver& s) {
        if (++passes == 1) {
            for (const auto& slot : s.monitor_effects)
                slots.emplace_back(slot.offset_x, slot.offset_y, slot.canvas_width, slot.canvas_height);
        }
        if (passes == 5) push_event(SDL_KEYDOWN);
    }};
    StreamCapture err(std::cerr);
    Screensaver saver(config, services);
    saver.run(false);
    EXPECT_EQ(passes, 5) << "the key ends the run at the start of the next pass";
    ASSERT_EQ(slots.size(), 1u);
    const auto [ox, oy, cw, ch] = slots[0];
    EXPECT_EQ(ox, 0);
    EXPECT_EQ(oy, 0);
    EXPECT_GT(cw, 0);
    EXPECT_GT(ch, 0);
    EXPECT_EQ(err.text(), "Detected 1 monitor(s)\n  Monitor 1: 1280x720 at (0, 0)\n");
    EXPECT_EQ(SDL_WasInit(0), 0u) << "the display library is shut down";
    EXPECT_FALSE(saver.running);
}

TEST_F(ScreensaverRun, FullScreenSlotsFollowTheMonitorLayout) {
    platform.metrics = DesktopRect{-800, 0, 1440, 600};
    platform.monitors = {{0, 0, 640, 480}, {-800, 0, 800, 600}};
    std::vector<std::pair<int, int>> offsets;
    ScreensaverServices services{&platform, build_blink, [&](Screensaver& s) {
        for (const auto& slot : s.monitor_effects) offsets.emplace_back(slot.offset_x, slot.offset_y);
        push_event(SDL_QUIT);
    }};
    StreamCapture err(std::cerr);
    Screensaver(config, services).run(true);
    EXPECT_EQ(offsets, (std::vector<std::pair<int, int>>{{800, 0}, {0, 0}}));
    EXPECT_EQ(err.text(),
              "Detected 2 monitor(s)\n  Monitor 1: 640x480 at (0, 0)\n  Monitor 2: 800x600 at (-800, 0)\n");
    EXPECT_EQ(std::string(SDL_getenv("SDL_VIDEO_WINDOW_POS")), "-800,0");
    EXPECT_EQ(platform.topmost_calls, 1) << "asked, and its failure passed over";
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
                EXPECT_STREQ(e.what(), "boom");
                throw;
            }
        },
        std::runtime_error);
    const std::string log = err.text();
    EXPECT_NE(log.find("Screensaver error: boom\n"), std::string::npos);
    EXPECT_EQ(log.find("Screensaver error:"), log.rfind("Screensaver error:"));
    EXPECT_EQ(SDL_WasInit(0), 0u);
}

TEST_F(ScreensaverRun, FailingFirstBuildFailsTheRun) {
    ScreensaverServices services{&platform,
                                 [](auto...) -> std::unique_ptr<FrameSource> { throw std::runtime_error("no effect"); },
                                 nullptr};
    StreamCapture err(std::cerr);
    EXPECT_THROW(Screensaver(config, services).run(false), std::runtime_error);
    EXPECT_EQ(err.text(), "Detected 1 monitor(s)\n  Monitor 1: 1280x720 at (0, 0)\nScreensaver error: no effect\n");
}

TEST_F(ScreensaverRun, RunsFollowOneAnotherAndSurviveOddSettings) {
    const std::vector<Config> configs{
        Config{.font_size = 18, .target_fps = 0},
        Config{.font_size = 0, .background_color = {300, -5, 128}, .target_fps = -3},
        Config{.font_size = 100000, .target_fps = 1000000},
        Config{.ascii_art = "", .enabled_effects = {}, .font_size = 1},
    };
    for (const auto& odd : configs) {
        int passes = 0;
        ScreensaverServices services{&platform, build_blink, [&](Screensaver&) {
            if (++passes == 3) push_event(SDL_MOUSEBUTTONDOWN);
        }};
        StreamCapture err(std::cerr);
        EXPECT_NO_THROW(Screensaver(odd, services).run(false)) << err.text();
        EXPECT_EQ(passes, 3);
    }
}

}  // namespace
}  // namespace quorvane
