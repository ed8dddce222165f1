// How every effect paces itself, read off its frames on the canvases of a
// 1080p and a 4K screen, with the banner, an art of thin outlines and a tall
// narrow art:
// - the eye always has something to follow: before the closing hold nothing
//   stands still for more than 0.6 s and the canvas is never empty for more
//   than 0.3 s;
// - the 4K screen takes at most a quarter longer than the 1080p one;
// - any art, from one character to one that fills the screen, gives an
//   effect of 6 to 45 seconds that ends on its own.
// A sweep of the whole catalogue: built without sanitizers, in Release.

#include <gtest/gtest.h>

#include <textfx/textfx.hpp>

#include <string>
#include <vector>

#include "block_letters/default_banner.hpp"
#include "pacing.hpp"

namespace {

constexpr double LONGEST_STILL_SECONDS = 0.6;
constexpr double LONGEST_EMPTY_SECONDS = 0.3;
constexpr double LARGE_SCREEN_STRETCH = 1.25;
constexpr double SHORTEST_SECONDS = 6;
constexpr double LONGEST_SECONDS = 45;

struct Art {
    const char* name;
    std::string text;
};

const std::vector<Art>& arts() {
    static const std::vector<Art> all{
        {"banner", quorvane::DEFAULT_ASCII_ART},
        {"outlines",
         " ___                                        \n"
         "/ _ \\ _   _  ___  _ ____   ____ _ _ __   ___ \n"
         "| | | | | | |/ _ \\| '__\\ \\ / / _` | '_ \\ / _ \\\n"
         "| |_| | |_| | (_) | |   \\ V / (_| | | | |  __/\n"
         " \\__\\_\\\\__,_|\\___/|_|    \\_/ \\__,_|_| |_|\\___|\n"},
        {"tall",
         "  \u2588\u2588\u2557  \n  \u2588\u2588\u2551  \n\u2588\u2588\u2588\u2588\u2588\u2588\u2557\n"
         "\u255a\u2550\u2588\u2588\u2554\u2550\u255d\n  \u2588\u2588\u2551  \n  \u2588\u2588\u2551  \n"
         "  \u255a\u2550\u255d  \n       \n\u2588\u2588\u2588\u2588\u2588\u2588\u2557\n"
         "\u2588\u2588\u2554\u2550\u2550\u2550\u255d\n\u2588\u2588\u2588\u2588\u2557  \n"
         "\u2588\u2588\u2554\u2550\u255d  \n\u2588\u2588\u2551    \n\u255a\u2550\u255d    \n       \n"
         "\u2588\u2588\u2557    \n\u2588\u2588\u2551    \n\u2588\u2588\u2551    \n"
         "\u2588\u2588\u2588\u2588\u2588\u2588\u2557\n\u255a\u2550\u2550\u2550\u2550\u2550\u255d\n"},
    };
    return all;
}

// An art that fills the canvas: blocks, shades, signs and letters.
std::string full_screen_art(int columns, int rows) {
    static constexpr const char* SYMBOLS[] = {"\u2588", "\u2593", "\u2592", "\u2591", "#", "@", "%", "*",
                                              "+",      "=",      "a",      "k",      "q", "z", ".", " "};
    std::string art;
    std::uint32_t state = 12345;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            state = state * 1664525u + 1013904223u;
            art += SYMBOLS[(state >> 24) % std::size(SYMBOLS)];
        }
        art += '\n';
    }
    return art;
}

double seconds(int frames) { return pacing::Pace::seconds(frames); }

// The effect's whole length, closing hold included, without composing its
// frames.
double total_seconds(const std::string& name, const std::string& art, int columns, int rows) {
    auto effect = textfx::make_effect(name, art, columns, rows, 1);
    int frames = 0;
    while (const int passed = effect->skip(textfx::TICKS_PER_SECOND)) frames += passed;
    return seconds(frames);
}

class EveryEffect : public testing::TestWithParam<std::string> {};

TEST_P(EveryEffect, AlwaysShowsSomethingMovingAndKeepsItsProportionsOnALargeScreen) {
    for (const Art& art : arts()) {
        SCOPED_TRACE(art.name);
        const pacing::Pace small = pacing::measure(GetParam(), art.text, 174, 51, 1);
        const pacing::Pace large = pacing::measure(GetParam(), art.text, 349, 102, 1);
        for (const pacing::Pace* pace : {&small, &large}) {
            SCOPED_TRACE(pace == &small ? "174x51" : "349x102");
            EXPECT_LE(seconds(pace->longest_still), LONGEST_STILL_SECONDS) << "nothing moves for too long";
            EXPECT_LE(seconds(pace->longest_empty), LONGEST_EMPTY_SECONDS) << "the canvas is empty for too long";
        }
        EXPECT_LE(seconds(large.moving_frames), LARGE_SCREEN_STRETCH * seconds(small.moving_frames))
            << "the 4K screen takes " << seconds(large.moving_frames) << " s against "
            << seconds(small.moving_frames) << " s";
    }
}

TEST_P(EveryEffect, TakesABoundedTimeOnAnyArt) {
    // A full 1080p screen of art rather than a 4K one: it asks the same of
    // the effect's rates at a quarter of the cost of the sweep.
    const std::vector<Art> extremes{{"one character", "\u2588"}, {"full screen", full_screen_art(174, 51)}};
    for (const Art& art : extremes) {
        const double length = total_seconds(GetParam(), art.text, 174, 51);
        EXPECT_GE(length, SHORTEST_SECONDS) << art.name;
        EXPECT_LE(length, LONGEST_SECONDS) << art.name;
    }
}

std::vector<std::string> names() {
    std::vector<std::string> result;
    for (std::string_view name : textfx::effect_names()) result.emplace_back(name);
    return result;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EveryEffect, testing::ValuesIn(names()),
                         [](const auto& info) { return info.param; });

}  // namespace
