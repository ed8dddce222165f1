// The run copies only what changed to the screen: under the test X server,
// what the screen shows after a pass is exactly the window's surface. And
// the run's wait watches the X server's connection itself.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "screensaver/screensaver.hpp"
#include "support/capture.hpp"
#include "support/fake_platform.hpp"

namespace quorvane {
namespace {

using testing::FakePlatform;
using testing::StreamCapture;

constexpr int WIDTH = 800;
constexpr int HEIGHT = 480;

void push_quit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

struct ScreenDifference {
    std::string first;  // "x,y screen=... surface=...", "" when they agree
    long long foreground_pixels = 0;
};

// The screen's top-left WIDTH x HEIGHT, read over a connection of our own,
// against the window surface (which sits at the origin).
ScreenDifference compare_screen(Display* display, const SDL_Surface& surface, RGB background) {
    // XDestroyImage is a macro.
    const auto destroy = [](XImage* image) { XDestroyImage(image); };
    const std::unique_ptr<XImage, decltype(destroy)> image(
        XGetImage(display, DefaultRootWindow(display), 0, 0, WIDTH, HEIGHT, AllPlanes, ZPixmap), destroy);
    if (!image) return {"no screen image", 0};
    const auto channel = [](unsigned long pixel, unsigned long mask) {
        int shift = 0;
        while (mask != 0 && (mask & 1u) == 0) {
            mask >>= 1;
            ++shift;
        }
        return static_cast<int>((pixel >> shift) & mask);
    };
    ScreenDifference result;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            const unsigned long shown = XGetPixel(image.get(), x, y);
            const RGB on_screen{channel(shown, image->red_mask), channel(shown, image->green_mask),
                                channel(shown, image->blue_mask)};
            Uint32 value = 0;
            std::memcpy(&value, static_cast<const unsigned char*>(surface.pixels) + y * surface.pitch + x * 4, 4);
            Uint8 r = 0;
            Uint8 g = 0;
            Uint8 b = 0;
            SDL_GetRGB(value, surface.format, &r, &g, &b);
            const RGB drawn{r, g, b};
            if (drawn != background) ++result.foreground_pixels;
            if (on_screen != drawn && result.first.empty()) {
                result.first = std::to_string(x) + "," + std::to_string(y) + " screen=" +
                               std::to_string(on_screen.r) + "/" + std::to_string(on_screen.g) + "/" +
                               std::to_string(on_screen.b) + " surface=" + std::to_string(r) + "/" +
                               std::to_string(g) + "/" + std::to_string(b);
            }
        }
    }
    return result;
}

TEST(PresentOnlyChanges, ScreenEqualsTheWindowSurfaceAfterEveryPassLooked) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs the test X display";
    unsetenv("SDL_VIDEODRIVER");
    setenv("HOME", ::testing::TempDir().c_str(), 1);
    const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    if (!display) GTEST_SKIP() << "the X display cannot be opened";
    const Screen* screen = DefaultScreenOfDisplay(display.get());
    ASSERT_GE(screen->width, WIDTH);
    ASSERT_GE(screen->height, HEIGHT);

    // Two monitors side by side, each with its own sequence: a pass collects
    // the changes of both. Effects that change a few cells a frame (Rain),
    // most of them (Decrypt) and that end and switch quickly.
    FakePlatform platform;
    platform.metrics = DesktopRect{0, 0, WIDTH, HEIGHT};
    platform.monitors = {{0, 0, WIDTH / 2, HEIGHT}, {WIDTH / 2, 0, WIDTH / 2, HEIGHT}};
    Config config{.enabled_effects = {"Rain", "Decrypt"}, .font_size = 12, .background_color = {10, 20, 60}};

    const std::set<int> looked_at{1, 2, 3, 5, 10, 25, 50, 90, 140};
    int passes = 0;
    std::vector<std::string> mismatches;
    long long last_foreground = 0;
    ScreensaverServices services{&platform, catalogue_builder(), [&](Screensaver& s) {
        ++passes;
        if (looked_at.count(passes) != 0) {
            const ScreenDifference difference = compare_screen(display.get(), *s.screen, s.config.background_color);
            if (!difference.first.empty()) {
                mismatches.push_back("pass " + std::to_string(passes) + ": " + difference.first);
            }
            last_foreground = difference.foreground_pixels;
        }
        if (passes == *looked_at.rbegin()) push_quit();
    }};
    StreamCapture err(std::cerr);
    Screensaver(config, services).run(true);
    EXPECT_EQ(passes, *looked_at.rbegin()) << err.text();
    EXPECT_TRUE(mismatches.empty()) << mismatches.front();
    EXPECT_GT(last_foreground, 0) << "the effects drew something, so later passes presented parts";
}

TEST(WaitForThePass, AMessageFromTheXServerEndsTheRunAtOnce) {
    // The wait sleeps on the X connection, not in the display library: a
    // message that arrives there mid-wait (the window asked to close, from
    // another client) must end the run then, not at the next pass a second
    // later.
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs the test X display";
    unsetenv("SDL_VIDEODRIVER");
    setenv("HOME", ::testing::TempDir().c_str(), 1);
    using steady = std::chrono::steady_clock;
    FakePlatform platform;
    Config config{.target_fps = 1};
    int passes = 0;
    steady::time_point sent;
    std::thread sender;
    ScreensaverServices services{&platform, catalogue_builder(), [&](Screensaver& s) {
        if (++passes > 1) return;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_EQ(SDL_GetWindowWMInfo(s.window(), &info), SDL_TRUE);
        ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
        const Window window = info.info.x11.window;
        sender = std::thread([window, &sent] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            const std::unique_ptr<Display, int (*)(Display*)> other(XOpenDisplay(nullptr), XCloseDisplay);
            if (!other) return;
            XEvent close{};
            close.xclient.type = ClientMessage;
            close.xclient.window = window;
            close.xclient.message_type = XInternAtom(other.get(), "WM_PROTOCOLS", False);
            close.xclient.format = 32;
            close.xclient.data.l[0] = static_cast<long>(XInternAtom(other.get(), "WM_DELETE_WINDOW", False));
            close.xclient.data.l[1] = CurrentTime;
            sent = steady::now();
            XSendEvent(other.get(), window, False, NoEventMask, &close);
            XFlush(other.get());
        });
    }};
    StreamCapture err(std::cerr);
    Screensaver(config, services).run(false);
    const steady::time_point ended = steady::now();
    if (sender.joinable()) sender.join();
    EXPECT_EQ(passes, 1) << err.text();
    EXPECT_LT(ended - sent, std::chrono::milliseconds(500)) << "ended at the next pass, not at the message";
}

}  // namespace
}  // namespace quorvane
