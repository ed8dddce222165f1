// "Make art" without a display: the art for typed text and the warning line
// for art wider than a 1920-pixel screen shows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block_letters/block_letters.hpp"
#include "block_letters/default_banner.hpp"
#include "config_dialog/art_from_text.hpp"

namespace quorvane {
namespace {

TEST(ArtFromText, WarnsOnlyWhenTheArtIsWiderThanTheScreenShows) {
    struct Case {
        std::size_t columns;
        int cell_width;
        int font_size;
        std::string warning;
    };
    const std::vector<Case> cases{
        {174, 11, 18, ""},  // 1920 / 11 = 174 columns fit exactly
        {175, 11, 18, "This art is 175 columns wide, but a 1920-pixel screen shows only 174 at 18 points."},
        {64, 30, 50, ""},
        {65, 30, 50, "This art is 65 columns wide, but a 1920-pixel screen shows only 64 at 50 points."},
        {10, 241, 400, "This art is 10 columns wide, but a 1920-pixel screen shows only 7 at 400 points."},
        {5000, 0, 18, ""},  // no usable cell width: nothing to judge by
    };
    for (const auto& c : cases) EXPECT_EQ(width_warning(c.columns, c.cell_width, c.font_size), c.warning) << c.columns;
}

TEST(ArtFromText, MakesTheArtAndJudgesItsWidth) {
    const ArtFromText banner = art_from_text("quorvane", 11, 18);
    EXPECT_EQ(banner.art, DEFAULT_ASCII_ART);
    EXPECT_EQ(banner.width_warning, "");

    const ArtFromText wide = art_from_text("QUORVANE QUORVANE QUORVANE", 11, 18);
    EXPECT_EQ(wide.width_warning, width_warning(art_columns(wide.art), 11, 18));
    EXPECT_NE(wide.width_warning, "");
    EXPECT_EQ(art_from_text("QUORVANE QUORVANE QUORVANE", std::nullopt, 18).width_warning, "");

    EXPECT_THROW((void)art_from_text("", 11, 18), BlockArtError);
    EXPECT_THROW((void)art_from_text("naïve", 11, 18), BlockArtError);
}

}  // namespace
}  // namespace quorvane
