// Every effect: frames passed over with skip() leave the effect exactly where
// as many calls of next_frame() would, so a player that skips the frames it
// has no time for shows the same frames, at the same ticks, up to the same
// end. A sweep of the whole catalogue: built without sanitizers, in Release.

#include <gtest/gtest.h>

#include <textfx/textfx.hpp>

#include <functional>
#include <string>
#include <vector>

#include "block_letters/default_banner.hpp"

namespace {

class EveryEffect : public testing::TestWithParam<std::string> {};

TEST_P(EveryEffect, SkippedFramesLeaveTheSameFramesBehind) {
    const std::string& name = GetParam();
    const std::string& art = quorvane::DEFAULT_ASCII_ART;
    constexpr int COLUMNS = 174, ROWS = 51;
    constexpr std::uint64_t SEED = 3;
    std::vector<std::size_t> played;
    auto reference = textfx::make_effect(name, art, COLUMNS, ROWS, SEED);
    while (auto frame = reference->next_frame()) played.push_back(std::hash<std::string>{}(*frame));

    // Skips of every length from none to a stalled pass's, frames drawn between.
    auto skipping = textfx::make_effect(name, art, COLUMNS, ROWS, SEED);
    std::size_t at = 0;
    for (int pass = 0;; ++pass) {
        const int wanted = pass % 31;
        const int passed = skipping->skip(wanted);
        at += static_cast<std::size_t>(passed);
        if (at >= played.size()) {
            EXPECT_EQ(at, played.size()) << "skipped past the end";
            EXPECT_LE(passed, wanted);
            break;
        }
        ASSERT_EQ(passed, wanted) << "the end came early at frame " << at;
        const auto frame = skipping->next_frame();
        ASSERT_TRUE(frame.has_value()) << "the end came early at frame " << at;
        ASSERT_EQ(std::hash<std::string>{}(*frame), played[at]) << "frame " << at << " differs";
        ++at;
    }
    EXPECT_FALSE(skipping->next_frame().has_value());
    EXPECT_EQ(skipping->skip(5), 0) << "an ended effect has nothing left to skip";
}

std::vector<std::string> names() {
    std::vector<std::string> result;
    for (std::string_view name : textfx::effect_names()) result.emplace_back(name);
    return result;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EveryEffect, testing::ValuesIn(names()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
