/*
 * Checks which mode a list of arguments selects, using a table for choose_mode, and that
 * program_main returns 0 for a preview request.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/entry.hpp"

namespace quorvane {
namespace {

struct ModeCase {
    std::vector<std::string> args;
    Mode expected;
};

// A switch must be the whole argument, with a slash or a dash and in either case, but may stand at
// any position. Order on the command line doesn't decide: the screensaver wins over preview both
// ways round, and so do the settings.
TEST(ChooseMode, FollowsTheSwitchesInOrder) {
    const std::vector<ModeCase> cases{
        {{}, Mode::settings_dialog},
        {{"/s"}, Mode::screensaver},
        {{"-s"}, Mode::screensaver},
        {{"/S"}, Mode::screensaver},
        {{"-S"}, Mode::screensaver},
        {{"/c"}, Mode::settings_dialog},
        {{"-C"}, Mode::settings_dialog},
        {{"/p"}, Mode::preview_exit},
        {{"/P", "1234"}, Mode::preview_exit},
        {{"-p"}, Mode::preview_exit},
        {{"/p", "/s"}, Mode::screensaver},
        {{"/s", "/p"}, Mode::screensaver},
        {{"/c", "/p"}, Mode::settings_dialog},
        {{"/p", "/c"}, Mode::settings_dialog},
        {{"/c:1234"}, Mode::settings_dialog},  // a switch with more text matches nothing
        {{"/s:1"}, Mode::settings_dialog},
        {{"/p1234"}, Mode::settings_dialog},
        {{"hello"}, Mode::settings_dialog},
        {{"x", "y", "-P"}, Mode::preview_exit},
        {{"s"}, Mode::settings_dialog},
        {{""}, Mode::settings_dialog},
    };
    for (const auto& c : cases) {
        std::string joined;
        // Brackets keep an empty argument, shown as [], apart from no arguments at all.
        for (const auto& a : c.args) joined += "[" + a + "]";
        EXPECT_EQ(choose_mode(c.args), c.expected) << joined;
    }
}

TEST(ProgramMain, PreviewRequestEndsAtOnceWithStatusZero) {
    const std::vector<std::string> args{"/p", "1234"};
    EXPECT_EQ(program_main(args), 0);
}

}  // namespace
}  // namespace quorvane
