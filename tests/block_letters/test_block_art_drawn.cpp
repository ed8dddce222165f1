// Made art on screen: the last frame of an effect on typed text is drawn
// cell-exact, the art's glyphs at their places and nothing but the final
// colour on the background.

#include <gtest/gtest.h>

#include <SDL.h>

#include <textfx/textfx.hpp>

#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "block_letters/block_letters.hpp"
#include "common/utf8.hpp"
#include "renderer/ansi_renderer.hpp"
#include "renderer/replay.hpp"
#include "surfaces.hpp"

namespace quorvane {
namespace {

using namespace test_surfaces;

constexpr RGB BACKGROUND{12, 14, 40};
constexpr int COLUMNS = 120;
constexpr int ROWS = 12;

class MadeArtDrawn : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
};

TEST_P(MadeArtDrawn, DecryptsLastFrameHoldsOnlyTheFinalColourAndTheBackground) {
    const std::string art = make_block_art("HELLO, WORLD!");
    const auto effect = textfx::make_effect("Decrypt", art, COLUMNS, ROWS, 3);
    std::string last;
    while (auto frame = effect->next_frame()) last = std::move(*frame);
    ASSERT_FALSE(last.empty());

    ANSIRenderer renderer{GetParam(), BACKGROUND, packaged_only()};
    const SurfacePtr canvas = make_canvas(COLUMNS * renderer.char_width, ROWS * renderer.char_height, BACKGROUND);
    const CellMap cells = Replay(renderer, {COLUMNS, ROWS}).draw(last, canvas.get());

    // Every visible cell is the art's character at its place, in one colour.
    const auto lines = block_art_lines("HELLO, WORLD!");
    std::set<std::tuple<int, int, int>> colours;
    std::string drawn;
    int top = ROWS;
    int left = COLUMNS;
    for (const auto& cell : cells) {
        if (cell.ch == U' ') continue;
        colours.insert({cell.color.r, cell.color.g, cell.color.b});
        top = std::min(top, cell.row);
        left = std::min(left, cell.col);
    }
    ASSERT_EQ(colours.size(), 1u) << "the last frame has more than the final colour";
    const auto [r, g, b] = *colours.begin();
    const RGB ink{r, g, b};
    int visible = 0;
    for (const auto& cell : cells) {
        if (cell.ch == U' ') continue;
        ++visible;
        const std::u32string row = utf8::code_points(lines.at(static_cast<std::size_t>(cell.row - top)));
        ASSERT_EQ(row.at(static_cast<std::size_t>(cell.col - left)), cell.ch) << cell.row << "," << cell.col;
    }
    EXPECT_EQ(visible, static_cast<int>(art.size() - std::count(art.begin(), art.end(), ' ') -
                                         std::count(art.begin(), art.end(), '\n')) / 3)
        << "every block and shadow of the art is shown (three bytes each)";

    // Blocks fill their cells and the shadow lines are drawn without
    // smoothing: no pixel lies between the two colours.
    int inked = 0;
    for (int y = 0; y < canvas->h; ++y) {
        for (int x = 0; x < canvas->w; ++x) {
            const RGB p = pixel(*canvas, x, y);
            ASSERT_TRUE(p == ink || p == BACKGROUND) << "pixel " << x << "," << y << " at " << GetParam() << " pt";
            inked += p == ink ? 1 : 0;
        }
    }
    EXPECT_GT(inked, 0);
    if (const char* folder = std::getenv("QUORVANE_SAVE_PICTURES")) {
        const std::string path = std::string(folder) + "/hello-world-decrypt-" + std::to_string(GetParam()) + "pt.bmp";
        SDL_SaveBMP(canvas.get(), path.c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(FontSizes, MadeArtDrawn, ::testing::Values(18, 37),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "pt"; });

}  // namespace
}  // namespace quorvane
