// Print on narrow art: every line is typed faster than a line feed takes, so
// the next line must wait for the feed. When it did not, each feed began
// again from where the lines stood and the printed lines sat frozen.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>

#include "pacing.hpp"

namespace {

struct NarrowArt {
    const char* name;
    std::string art;
};

// Test names and failure messages show the art by its name.
void PrintTo(const NarrowArt& art, std::ostream* out) { *out << art.name; }

std::string column_of(const std::string& row, int rows) {
    std::string art;
    for (int i = 0; i < rows; ++i) art += row + "\n";
    return art;
}

class PrintOnNarrowArt : public testing::TestWithParam<NarrowArt> {};

TEST_P(PrintOnNarrowArt, KeepsMovingUntilThePageIsInPlace) {
    for (const auto& [columns, rows] : {std::pair{174, 51}, std::pair{349, 102}}) {
        const pacing::Pace pace = pacing::measure("Print", GetParam().art, columns, rows, 3);
        EXPECT_LE(pacing::Pace::seconds(pace.longest_still), 0.6) << columns << "x" << rows;
        EXPECT_LE(pacing::Pace::seconds(pace.longest_empty), 0.3) << columns << "x" << rows;
    }
}

INSTANTIATE_TEST_SUITE_P(Print, PrintOnNarrowArt,
                         testing::Values(NarrowArt{"OneColumn", column_of("#", 12)},
                                         NarrowArt{"ThreeColumns", column_of("\u2588\u2588\u2557", 20)},
                                         NarrowArt{"FourColumns", column_of("|  |", 8)}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
