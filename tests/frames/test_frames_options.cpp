// The frames tool's command line: what each option sets, and a clear
// one-line refusal for every kind of bad value.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "options.hpp"

namespace quorvane::frames {
namespace {

// Nearly every option goes into one call, so an option that wrote into another's field would show
// up here. --text is left out because it is refused beside -a.
TEST(FramesOptions, ReadsEveryOptionInShortAndLongForm) {
    const Options o = parse_options({"Rain", "-a", "art.txt", "-s", "800x600", "-S", "7", "-F", "12", "-b", "1,2,3",
                                     "-f", "0,5-7,25%,last", "-n", "6", "-w", "640", "-g", "r.gif", "--gif-fps", "20",
                                     "--gif-scale", "0.25", "--scale", "1.5", "-o", "out"});
    EXPECT_EQ(o.effect, "Rain");
    EXPECT_EQ(o.art_file, std::filesystem::path("art.txt"));
    EXPECT_EQ(o.width_px, 800);
    EXPECT_EQ(o.height_px, 600);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.font_size, 12);
    // The three components of "1,2,3" differ, so a green of 2 shows that the second number is the
    // one stored there.
    EXPECT_EQ(o.background.g, 2);
    // The one -f value "0,5-7,25%,last" feeds three fields. 0 and the inclusive range 5-7 become
    // the indices 0, 5, 6, 7; 25% is kept as 25.0, not as the fraction 0.25; and the word last
    // sets the flag.
    EXPECT_EQ(o.frames.indices, (std::vector<long long>{0, 5, 6, 7}));
    EXPECT_EQ(o.frames.percentages, (std::vector<double>{25.0}));
    EXPECT_TRUE(o.frames.last);
    EXPECT_EQ(o.sheet, 6);
    EXPECT_EQ(o.sheet_width, 640);
    EXPECT_EQ(o.gif, std::filesystem::path("r.gif"));
    EXPECT_EQ(o.gif_fps, 20);
    EXPECT_DOUBLE_EQ(o.gif_scale, 0.25);
    EXPECT_DOUBLE_EQ(o.screen_scale, 1.5);
    EXPECT_EQ(o.out_dir, std::filesystem::path("out"));

    // Long options take their value after an equals sign or as the next argument, and the effect
    // name may stand between options.
    const Options l = parse_options({"--cells=40x12", "--seed=3", "Matrix", "--frames", "2", "--frames", "9"});
    EXPECT_EQ(l.cells, (std::pair<int, int>{40, 12}));
    EXPECT_EQ(l.seed, 3u);
    // The second --frames replaces the first one's whole list: {9}, not {2, 9}.
    EXPECT_EQ(l.frames.indices, std::vector<long long>{9}) << "a repeated option keeps its last value";
}

// The last frame is the fallback when no output is chosen, so a sheet or a GIF switches it off.
// The GIF's rate of 30 and scale of 0.5 are likewise what holds when their options are absent.
TEST(FramesOptions, DefaultsToTheLastFrameOnlyWhenNothingElseIsAskedFor) {
    EXPECT_TRUE(parse_options({"Rain"}).frames.last);
    EXPECT_FALSE(parse_options({"Rain", "-n", "4"}).frames.last);
    const Options gif = parse_options({"Rain", "--gif", "r.gif"});
    EXPECT_FALSE(gif.frames.last);
    EXPECT_EQ(gif.gif_fps, 30);
    EXPECT_DOUBLE_EQ(gif.gif_scale, 0.5);
    EXPECT_DOUBLE_EQ(gif.screen_scale, 1.0);
    // Help, the list and the gallery are accepted without an effect name, although an empty
    // command line is refused.
    EXPECT_TRUE(parse_options({"--help"}).help);
    EXPECT_TRUE(parse_options({"-l"}).list);
    EXPECT_EQ(parse_options({"--gallery", "t.txt", "-c", "90x20"}).gallery, std::filesystem::path("t.txt"));
    EXPECT_EQ(parse_options({"Rain", "--text", "Hello, World!"}).text, "Hello, World!");
    EXPECT_EQ(parse_options({"Rain", "-t", "HI"}).text, "HI");
}

// Each message is compared in full, so rewording one in the parser means changing it here too.
TEST(FramesOptions, RefusesBadCommandLinesWithOneClearLine) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Messages give an option's long name even when the short one was typed: a bare -n is reported
    // as --sheet. A number must fill its whole value, so "4x" is refused and not read as 4.
    const std::vector<Case> cases{
        {{}, "Which effect? Name one (see frames --list)"},
        {{"Rain", "Matrix"}, "Only one effect at a time: \"Rain\" and \"Matrix\""},
        {{"Rain", "--bogus"}, "Unknown option --bogus"},
        {{"Rain", "-n"}, "--sheet needs a value"},
        {{"Rain", "-n", "0"}, "--sheet must be between 1 and 400, not 0"},
        {{"Rain", "-n", "4x"}, "--sheet must be a whole number, not \"4x\""},
        {{"Rain", "-s", "1920"}, "--size must look like WIDTHxHEIGHT, not \"1920\""},
        {{"Rain", "-c", "0x10"}, "--cells must be between 1 and 4000, not 0"},
        {{"Rain", "-b", "1,2"}, "--background must look like R,G,B"},
        {{"Rain", "-b", "1,2,300"}, "A colour component must be between 0 and 255, not 300"},
        {{"Rain", "-f", "9-3"}, "The frame range 9-3 runs backwards"},
        {{"Rain", "-f", ","}, "--frames names no frame"},
        {{"Rain", "-f", "150%"}, "A percentage must be between 0 and 100, not 150"},
        {{"Rain", "--gif-fps", "60"}, "--gif-fps must be between 1 and 50, not 60"},
        {{"Rain", "--gif-scale", "2"}, "--gif-scale must be between 0.01 and 1, not 2"},
        {{"Rain", "--scale", "0.25"}, "--scale must be between 1 and 4, not 0.25"},
        {{"Rain", "--scale", "half"}, "--scale must be a number, not \"half\""},
        {{"Rain", "--gallery", "t.txt"}, "--gallery renders every effect: name no effect"},
        {{"Rain", "-a", "art.txt", "--text", "HI"}, "--art and --text both give the art: use one"},
        {{"--gallery", "t.txt", "-n", "3"}, "--gallery takes no --frames, --sheet or --gif"},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        try {
            (void)parse_options(c.args);
            // Reached only when parse_options returns normally. Without it, a bad command line
            // that was accepted would pass unnoticed.
            ADD_FAILURE() << "accepted: " << joined;
        } catch (const UsageError& error) {
            EXPECT_EQ(std::string(error.what()), c.message) << joined;
        }
    }
}

// The ending follows the last digit, except that 11, 12 and 13 take "th". 111 shows that the last
// two digits decide this: 111 leaves 11, so it is "111th", while 21 is "21st". A step of 1 has no
// number at all.
TEST(FramesOptions, NamesTheGifsShareOfFramesInWords) {
    const std::vector<std::pair<long long, std::string>> cases{
        {1, "every frame"},          {2, "every 2nd frame"},     {3, "every 3rd frame"},
        {4, "every 4th frame"},      {11, "every 11th frame"},   {12, "every 12th frame"},
        {13, "every 13th frame"},    {21, "every 21st frame"},   {22, "every 22nd frame"},
        {23, "every 23rd frame"},    {111, "every 111th frame"}, {120, "every 120th frame"},
    };
    for (const auto& [step, words] : cases) EXPECT_EQ(every_nth_frame(step), words) << step;
}

}  // namespace
}  // namespace quorvane::frames
