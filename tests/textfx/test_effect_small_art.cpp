// Effects whose timing is laid out for an art of some size must still keep
// the picture moving when the art is a single glyph or a thin column: a wipe
// over one diagonal, say, would otherwise reach it only halfway through its
// easing and leave the canvas dark until then.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "pacing.hpp"

namespace {

struct Case {
    const char* effect;
    const char* art_name;
    std::string art;
};

// Test names and failure messages show the case by its names.
void PrintTo(const Case& c, std::ostream* out) { *out << c.effect << "/" << c.art_name; }

class SmallArt : public testing::TestWithParam<Case> {};

TEST_P(SmallArt, KeepsTheCanvasMovingAndLit) {
    for (const auto& [columns, rows] : {std::pair{174, 51}, std::pair{349, 102}}) {
        const pacing::Pace pace = pacing::measure(GetParam().effect, GetParam().art, columns, rows, 5);
        EXPECT_LE(pacing::Pace::seconds(pace.longest_still), 0.6) << columns << "x" << rows;
        EXPECT_LE(pacing::Pace::seconds(pace.longest_empty), 0.3) << columns << "x" << rows;
    }
}

std::vector<Case> cases() {
    std::vector<Case> all;
    for (const char* effect : {"Rain", "Slice", "Unstable", "Wipe"}) {
        all.push_back({effect, "OneGlyph", "\u2588\n"});
        all.push_back({effect, "ThinColumn", "|\n|\n|\n|\n"});
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Effects, SmallArt, testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.effect) + "_" + info.param.art_name; });

}  // namespace
