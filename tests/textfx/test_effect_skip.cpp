// Every effect: frames passed over with skip() leave the effect exactly where
// as many calls of next_frame() would, so a player that skips the frames it
// has no time for shows the same frames, at the same ticks, up to the same
// end; the frames given as cells show what the frame text shows, and the
// changes from frame to frame add up to those cells. A sweep of the whole
// catalogue: built without sanitizers, in Release.

#include <gtest/gtest.h>

#include <textfx/textfx.hpp>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "block_letters/default_banner.hpp"
#include "frame_grid.hpp"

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

frame_test::Grid grid_of(const std::vector<textfx::FrameCell>& cells) {
    frame_test::Grid grid;
    for (const textfx::FrameCell& cell : cells) {
        const std::uint32_t colour = (std::uint32_t{cell.red} << 16) | (std::uint32_t{cell.green} << 8) | cell.blue;
        grid[{cell.row, cell.column}] = {cell.symbol, colour};
    }
    return grid;
}

// Cells in reading order, one per place, on the canvas.
std::string order_fault(const std::vector<textfx::FrameCell>& cells, int columns, int rows) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const textfx::FrameCell& cell = cells[i];
        if (cell.row < 0 || cell.column < 0 || cell.row >= rows || cell.column >= columns) return "off the canvas";
        if (i > 0 && std::pair{cells[i - 1].row, cells[i - 1].column} >= std::pair{cell.row, cell.column}) {
            return "out of reading order";
        }
    }
    return "";
}

TEST_P(EveryEffect, CellsShowWhatTheFrameTextShows) {
    const std::string& name = GetParam();
    const std::string& art = quorvane::DEFAULT_ASCII_ART;
    constexpr int COLUMNS = 120, ROWS = 40;
    constexpr std::uint64_t SEED = 5;
    auto text = textfx::make_effect(name, art, COLUMNS, ROWS, SEED);
    auto cells = textfx::make_effect(name, art, COLUMNS, ROWS, SEED);
    ASSERT_TRUE(cells->gives_cells());
    std::vector<textfx::FrameCell> given;
    frame_test::Grid shown;
    bool any_same = false;
    for (int pass = 0;; ++pass) {
        // Some passes skip frames, as a player that keeps time does.
        const int skipped = pass % 5 == 4 ? 3 : 0;
        ASSERT_EQ(text->skip(skipped), cells->skip(skipped));
        const auto frame = text->next_frame();
        const textfx::NextCells next = cells->next_cells(given);
        if (!frame) {
            EXPECT_EQ(next, textfx::NextCells::ended) << "pass " << pass;
            break;
        }
        ASSERT_NE(next, textfx::NextCells::ended) << "the cells end early at pass " << pass;
        const frame_test::ParsedFrame parsed = frame_test::parse_frame(*frame, COLUMNS, ROWS);
        ASSERT_EQ(parsed.error, "") << "pass " << pass;
        if (next == textfx::NextCells::same_frame) {
            any_same = true;
        } else {
            ASSERT_EQ(order_fault(given, COLUMNS, ROWS), "") << "pass " << pass;
            shown = grid_of(given);
        }
        ASSERT_TRUE(shown == parsed.grid) << "pass " << pass << (any_same ? " (after a same frame)" : "");
    }
    EXPECT_TRUE(any_same) << "the closing hold repeats its picture";
    EXPECT_EQ(cells->next_cells(given), textfx::NextCells::ended);
}

TEST_P(EveryEffect, ChangesBringThePictureToWhatTheCellsShow) {
    const std::string& name = GetParam();
    const std::string& art = quorvane::DEFAULT_ASCII_ART;
    constexpr int COLUMNS = 120, ROWS = 40;
    constexpr std::uint64_t SEED = 7;
    auto whole = textfx::make_effect(name, art, COLUMNS, ROWS, SEED);
    auto changing = textfx::make_effect(name, art, COLUMNS, ROWS, SEED);
    std::vector<textfx::FrameCell> cells;
    std::vector<textfx::FrameCell> changes;
    frame_test::Grid shown;
    frame_test::Grid drawn;
    int changed_frames = 0;
    for (int pass = 0;; ++pass) {
        // Frames skipped in between are not counted in the changes either.
        const int skipped = pass % 7 == 6 ? 4 : 0;
        ASSERT_EQ(whole->skip(skipped), changing->skip(skipped));
        const textfx::NextCells next_whole = whole->next_cells(cells);
        const textfx::NextCells next = changing->next_changes(changes);
        if (next_whole == textfx::NextCells::ended) {
            EXPECT_EQ(next, textfx::NextCells::ended) << "pass " << pass;
            break;
        }
        ASSERT_NE(next, textfx::NextCells::ended) << "the changes end early at pass " << pass;
        // A frame of nothing leaves the picture as it was.
        if (next_whole == textfx::NextCells::new_frame && !cells.empty()) shown = grid_of(cells);
        if (next == textfx::NextCells::same_frame) {
            ASSERT_TRUE(changes.empty()) << "pass " << pass;
        } else {
            ASSERT_FALSE(changes.empty()) << "a new frame with no changes at pass " << pass;
            ++changed_frames;
        }
        ASSERT_EQ(order_fault(changes, COLUMNS, ROWS), "") << "pass " << pass;
        for (const textfx::FrameCell& change : changes) {
            const std::pair place{change.row, change.column};
            if (change.symbol == 0) {
                ASSERT_EQ(drawn.erase(place), 1U) << "an empty cell emptied at pass " << pass;
            } else {
                const frame_test::Grid one = grid_of({change});
                ASSERT_NE(drawn[place], one.at(place)) << "an unchanged cell given at pass " << pass;
                drawn[place] = one.at(place);
            }
        }
        ASSERT_TRUE(drawn == shown) << "pass " << pass;
    }
    EXPECT_GT(changed_frames, 1);
    EXPECT_EQ(changing->next_changes(changes), textfx::NextCells::ended);
}

std::vector<std::string> names() {
    std::vector<std::string> result;
    for (std::string_view name : textfx::effect_names()) result.emplace_back(name);
    return result;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EveryEffect, testing::ValuesIn(names()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
