// Effects on arts that give them little to show: rows that are all alike, a
// single glyph. Each must still keep the picture moving until it is done.
// And SynthGrid's grid, read off its frames: it cuts the banner into several
// boxes, and its lines meet in crossings instead of breaking at each other.

#include <gtest/gtest.h>

#include <textfx/textfx.hpp>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "block_letters/default_banner.hpp"
#include "pacing.hpp"
#include "textfx/frame_grid.hpp"

namespace {

constexpr std::pair<int, int> CANVASES[] = {{174, 51}, {349, 102}};

std::string column_of(const std::string& row, int rows) {
    std::string art;
    for (int i = 0; i < rows; ++i) art += row + "\n";
    return art;
}

struct SparseCase {
    const char* effect;
    const char* art_name;
    std::string art;
};

// Test names and failure messages show the case by its names.
void PrintTo(const SparseCase& c, std::ostream* out) { *out << c.effect << " on " << c.art_name; }

class SparseArt : public testing::TestWithParam<SparseCase> {};

TEST_P(SparseArt, KeepsMovingUntilDone) {
    for (const auto& [columns, rows] : CANVASES) {
        const pacing::Pace pace = pacing::measure(GetParam().effect, GetParam().art, columns, rows, 2);
        EXPECT_LE(pacing::Pace::seconds(pace.longest_still), 0.6) << columns << "x" << rows;
        EXPECT_LE(pacing::Pace::seconds(pace.longest_empty), 0.3) << columns << "x" << rows;
    }
}

INSTANTIATE_TEST_SUITE_P(Effects, SparseArt,
                         testing::Values(SparseCase{"Overflow", "AlikeRows", column_of("\u2588\u2588\u2551", 20)},
                                         SparseCase{"Overflow", "OneGlyph", "#"},
                                         SparseCase{"Highlight", "OneGlyph", "#"}),
                         [](const auto& info) { return std::string(info.param.effect) + info.param.art_name; });

// The first frame in which the whole grid stands: its four corners are
// drawn.
frame_test::Grid whole_grid(const std::string& art, int columns, int rows) {
    auto effect = textfx::make_effect("SynthGrid", art, columns, rows, 1);
    auto at = [](const frame_test::Grid& grid, int row, int column) {
        const auto found = grid.find({row, column});
        return found == grid.end() ? U' ' : found->second.symbol;
    };
    while (auto frame = effect->next_frame()) {
        auto grid = frame_test::parse_frame(*frame, columns, rows).grid;
        if (at(grid, 0, 0) == U'┌' && at(grid, 0, columns - 1) == U'┐' && at(grid, rows - 1, 0) == U'└' &&
            at(grid, rows - 1, columns - 1) == U'┘') {
            return grid;
        }
    }
    return {};
}

std::size_t span_of(const std::vector<int>& lines, int at) {
    return static_cast<std::size_t>(std::upper_bound(lines.begin(), lines.end(), at) - lines.begin());
}

TEST(SynthGrid, CutsTheBannerIntoBoxesWithCrossingsWhereLinesMeet) {
    const std::string& art = quorvane::DEFAULT_ASCII_ART;
    for (const auto& [columns, rows] : CANVASES) {
        SCOPED_TRACE(testing::Message() << columns << "x" << rows);
        // Where the banner's glyphs are: the opening frame shows it at home.
        auto opening = textfx::make_effect("SynthGrid", art, columns, rows, 1)->next_frame();
        ASSERT_TRUE(opening);
        const auto banner = frame_test::parse_frame(*opening, columns, rows).grid;
        const auto grid = whole_grid(art, columns, rows);
        ASSERT_FALSE(grid.empty()) << "the grid never stood whole";
        // Rows and columns that carry a line: a straight piece of it shows
        // somewhere away from the crossings.
        std::set<int> row_set, column_set;
        for (const auto& [cell, shown] : grid) {
            if (shown.symbol == U'─') row_set.insert(cell.first);
            if (shown.symbol == U'│') column_set.insert(cell.second);
        }
        const std::vector<int> line_rows(row_set.begin(), row_set.end());
        const std::vector<int> line_columns(column_set.begin(), column_set.end());
        std::set<std::pair<std::size_t, std::size_t>> boxes;
        for (const auto& [cell, shown] : banner) boxes.insert({span_of(line_rows, cell.first), span_of(line_columns, cell.second)});
        EXPECT_GE(boxes.size(), 6U) << "boxes over the banner";
        for (int row : line_rows) {
            for (int column : line_columns) {
                const bool top = row == 0, bottom = row == rows - 1, left = column == 0, right = column == columns - 1;
                const char32_t expected = top    ? (left ? U'┌' : right ? U'┐' : U'┬')
                                          : bottom ? (left ? U'└' : right ? U'┘' : U'┴')
                                          : left   ? U'├'
                                          : right  ? U'┤'
                                                   : U'┼';
                const auto found = grid.find({row, column});
                ASSERT_NE(found, grid.end()) << "row " << row << " column " << column;
                // A boiling glyph may stand on a crossing that runs through the art.
                if (banner.contains({row, column})) continue;
                EXPECT_EQ(found->second.symbol, expected) << "row " << row << " column " << column;
            }
        }
    }
}

}  // namespace
