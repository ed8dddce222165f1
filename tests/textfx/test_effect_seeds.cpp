// Every effect, over many seeds, on the canvases of a 1080p and a 4K screen:
// it settles on its own and its last frame is exactly the art at home. A
// fault that shows for one seed in several (a glyph left hidden, a glyph
// left astray) cannot hide behind the one seed the other suites use.
// A sweep of the whole catalogue: built without sanitizers, in Release.

#include <gtest/gtest.h>

#include <textfx/textfx.hpp>

#include <set>
#include <string>
#include <vector>

#include "textfx/art_at_home.hpp"
#include "textfx/frame_grid.hpp"

#include "block_letters/default_banner.hpp"

namespace {

struct Canvas {
    int columns;
    int rows;
};

constexpr Canvas CANVASES[] = {{174, 51}, {349, 102}};
constexpr int SEEDS = 8;

class EverySeed : public testing::TestWithParam<std::string> {};

TEST_P(EverySeed, EndsOnTheArt) {
    const std::string& name = GetParam();
    const std::string& art = quorvane::DEFAULT_ASCII_ART;
    const auto natural_end = static_cast<std::size_t>(textfx::MAX_EFFECT_SECONDS - 10) * textfx::TICKS_PER_SECOND;
    for (const Canvas& canvas : CANVASES) {
        std::set<char32_t> symbols;
        const frame_test::Grid expected = frame_test::expected_art(art, canvas.columns, canvas.rows, symbols);
        for (int seed = 1; seed <= SEEDS; ++seed) {
            SCOPED_TRACE(testing::Message() << canvas.columns << "x" << canvas.rows << " seed " << seed);
            auto effect = textfx::make_effect(name, art, canvas.columns, canvas.rows, static_cast<std::uint64_t>(seed));
            std::string last;
            std::size_t frames = 0;
            while (auto frame = effect->next_frame()) {
                last = std::move(*frame);
                ++frames;
            }
            EXPECT_LT(frames, natural_end) << "the effect did not settle on its own";
            EXPECT_EQ(frame_test::symbols_only(frame_test::parse_frame(last, canvas.columns, canvas.rows).grid), expected)
                << "the last frame must show the art at home";
        }
    }
}

std::vector<std::string> names() {
    std::vector<std::string> result;
    for (std::string_view name : textfx::effect_names()) result.emplace_back(name);
    return result;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EverySeed, testing::ValuesIn(names()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
