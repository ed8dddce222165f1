/*
 * Exercises the settings record on its whole round trip: reading it from disk, holding its numbers
 * to their ranges, serializing it and saving it, together with the log that stands beside it.
 * Tests that touch the disk run in a fixture that points the home variables at a fresh temporary
 * folder, so the code under test works there instead of in the user's real settings. A typical
 * test writes raw bytes, loads them while std::cout is captured, and compares both the record and
 * the printed warning. The saving tests then look at the bytes and at the folder's entries, which
 * shows that no temporary files stay behind. Several tests fork children, run threads or cap the
 * file size, to see what an interrupted, concurrent or failed save leaves.
 */
#include "config/config.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <ctime>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <textfx/textfx.hpp>

#include "common/log_file.hpp"
#include "config/limits.hpp"

#ifndef _WIN32
#include "support/file_size_limit.hpp"
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Copies the value, because the pointer from getenv may stop being valid once the environment is
// changed. No value means unset, which is kept apart from set but empty.
std::optional<std::string> get_env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

// Passing no value removes the variable, so a result of get_env can be handed back to restore the
// earlier state.
void set_env(const char* name, const std::optional<std::string>& value) {
#ifdef _WIN32
    // On Windows an empty value removes the variable, so no value and an empty string come to the
    // same thing here.
    _putenv_s(name, value ? value->c_str() : "");
#else
    if (value) {
        // The 1 asks for an existing value to be replaced; with 0 a variable that is already set
        // would keep its old value.
        setenv(name, value->c_str(), 1);
    } else {
        unsetenv(name);
    }
#endif
}

// Binary mode keeps CR LF pairs as they are, which the layout tests depend on. A file that cannot
// be opened gives an empty string, not a failure.
std::string read_bytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// ASSERT_TRUE needs a function returning void and leaves only this helper, so a calling test goes
// on after a failed write, with the failure recorded.
void write_bytes(const fs::path& path, std::string_view bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file.good()) << path;
}

// Collects what is written to std::cout while it lives.
class CoutCapture {
public:
    // The buffer swap happens while previous_ is being initialized, so captured_ has to exist by
    // then. That holds because it is declared first.
    CoutCapture() : previous_(std::cout.rdbuf(captured_.rdbuf())) {}
    // Puts the old buffer back before captured_ is destroyed; otherwise std::cout would go on
    // writing into a dead buffer.
    ~CoutCapture() { std::cout.rdbuf(previous_); }
    // A copy would restore the buffer a second time and could undo a later redirection.
    CoutCapture(const CoutCapture&) = delete;
    CoutCapture& operator=(const CoutCapture&) = delete;
    [[nodiscard]] std::string text() const { return captured_.str(); }

private:
    std::ostringstream captured_;
    std::streambuf* previous_;
};

// Every test gets its own home folder (and APPDATA on Windows) under a fresh
// temporary folder; the environment is restored afterwards.
class ConfigFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        // The random number keeps test processes running side by side out of each other's folders.
        root_ = fs::temp_directory_path() / ("quorvane-config-test-" + std::to_string(random()));
        home_ = root_ / "home";
        fs::create_directories(home_);
        // The old values are recorded before the first set_env below, or TearDown would restore
        // the test's own paths. XDG_CONFIG_HOME is recorded too, although it is not set here,
        // because a test may set it.
        for (const char* name : kVariables) {
            saved_.emplace_back(name, get_env(name));
        }
        set_env("HOME", home_.string());
        set_env("USERPROFILE", home_.string());
        set_env("APPDATA", (home_ / "AppData" / "Roaming").string());
    }

    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            set_env(name, value);
        }
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // Spells out the expected location by hand instead of asking get_config_path, so a wrong path
    // in the program shows up as a difference. It also creates nothing, which the tests of missing
    // and blocked folders need.
    [[nodiscard]] fs::path expected_folder() const {
#ifdef _WIN32
        return home_ / "AppData" / "Roaming" / "quorvane";
#else
        return home_ / ".config" / "quorvane";
#endif
    }

    [[nodiscard]] fs::path config_file() const { return expected_folder() / "config.json"; }

    // The names in the settings folder, sorted, the log file left out.
    [[nodiscard]] std::vector<std::string> folder_entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(expected_folder())) {
            // A load that warns also writes to the log, so counting the log would make the result
            // depend on which loads a test had made before.
            if (entry.path().filename() != "quorvane.log") names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Loads the file and returns its record as it stands and everything
    // printed.
    std::pair<Config, std::string> load_capturing() {
        // Stays alive until the return expression has read its text; std::cout gets its own buffer
        // back after that.
        CoutCapture capture;
        // Takes the record with its status because load_config would hold the numbers to their
        // limits and hide what the file really said.
        Config config = load_config_with_status().config;
        return {std::move(config), capture.text()};
    }

    // The names are string literals with static lifetime, so saved_ can hold bare pointers to
    // them.
    static constexpr const char* kVariables[] = {"HOME", "USERPROFILE", "APPDATA", "XDG_CONFIG_HOME"};
    fs::path root_;
    fs::path home_;
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// ---------------------------------------------------------------- the banner

std::vector<std::u32string> banner_lines() {
    // Starts with one empty line, so n line breaks give n + 1 lines. A line break at the very end
    // would leave an empty last line, which the test below rejects.
    std::vector<std::u32string> lines(1);
    std::size_t pos = 0;
    const std::string& art = DEFAULT_ASCII_ART;
    while (pos < art.size()) {
        // The banner only holds ASCII and three-byte sequences.
        const auto lead = static_cast<unsigned char>(art[pos]);
        char32_t code = lead;
        if (lead >= 0xE0) {
            // Joins the payload bits of a three-byte sequence: 4 from the lead, 6 from each of the
            // others. For the full block, E2 96 88, that is 0x2000 + 0x580 + 0x08 = 0x2588.
            code = ((lead & 0x0Fu) << 12) | ((static_cast<unsigned char>(art[pos + 1]) & 0x3Fu) << 6) |
                   (static_cast<unsigned char>(art[pos + 2]) & 0x3Fu);
            pos += 3;
        } else {
            // A byte from 0x80 to 0xDF fits neither kind. It is reported, but pos still moves on
            // by one, so the loop ends whatever the banner holds.
            EXPECT_LT(lead, 0x80) << "at byte " << pos;
            ++pos;
        }
        if (code == U'\n') {
            lines.emplace_back();
        } else {
            lines.back() += code;
        }
    }
    return lines;
}

TEST(DefaultAsciiArt, IsASixLineBlockBannerWithDoubleLineShadow) {
    const std::u32string shadow = U"═║╔╗╚╝";
    const std::vector<std::u32string> lines = banner_lines();
    // An assertion that stops the test, since lines[5] is indexed further down.
    ASSERT_EQ(lines.size(), 6u);
    for (std::size_t row = 0; row < lines.size(); ++row) {
        SCOPED_TRACE("line " + std::to_string(row + 1));
        const std::u32string& line = lines[row];
        ASSERT_FALSE(line.empty());
        EXPECT_LE(line.size(), 64u);
        // Trailing spaces would be invisible in the banner; leaving them out is also why lines
        // differ in length and at() below needs a bound.
        EXPECT_NE(line.back(), U' ');
        for (const char32_t c : line) {
            EXPECT_TRUE(c == U' ' || c == U'█' || shadow.find(c) != std::u32string::npos)
                << "unexpected U+" << std::hex << static_cast<unsigned>(c);
        }
    }
    EXPECT_EQ(lines[5].find(U'█'), std::u32string::npos) << "the last line is shadow only";
    EXPECT_NE(lines[0].front(), U'\n');

    // Every block casts a shadow to its right, below and diagonally: none of
    // those cells is blank.
    const auto at = [&](std::size_t row, std::size_t column) {
        // Cells beyond a line's end count as blank. A block in a line's last cell therefore fails
        // the check to its right, as it should: its shadow is missing.
        return column < lines[row].size() ? lines[row][column] : U' ';
    };
    // Stops one row early because the checks look at row + 1. Nothing is missed, since the last
    // row has just been shown to hold no block.
    for (std::size_t row = 0; row + 1 < lines.size(); ++row) {
        for (std::size_t column = 0; column < lines[row].size(); ++column) {
            if (at(row, column) == U'█') {
                EXPECT_NE(at(row, column + 1), U' ') << row << "," << column;
                EXPECT_NE(at(row + 1, column), U' ') << row << "," << column;
                EXPECT_NE(at(row + 1, column + 1), U' ') << row << "," << column;
            }
        }
    }
}

// ---------------------------------------------------------------- loading

TEST_F(ConfigFileTest, MissingFileGivesDefaultsSilentlyAndCreatesOnlyTheFolder) {
    set_env("XDG_CONFIG_HOME", (root_ / "xdg").string());  // plays no part
    const auto [config, printed] = load_capturing();
    EXPECT_EQ(config, Config{});
    EXPECT_EQ(printed, "");
    EXPECT_TRUE(fs::is_directory(expected_folder()));
    // Asks the folder itself, not folder_entries(), which would hide a log file: a silent load
    // must not write one either.
    EXPECT_TRUE(fs::is_empty(expected_folder()));
    EXPECT_EQ(get_config_path(), config_file());
}

// One file and its expected outcome. The outcome decides which checks run: a record is compared
// and nothing may be printed, while a rejected file must give the defaults and a warning.
struct FileCase {
    std::string name;
    std::string contents;
    std::optional<Config> record;    // what loads, or no value for a rejected file
    // The default lets accepted cases leave it out. For a rejected case an empty text would match
    // any warning, so each one gives a piece of its own.
    std::string warning_detail = {};  // part of the failure description
};

// Starts from the defaults and applies one change, so a case names only the fields its file sets.
// This also tests that keys absent from the file keep their default values.
Config with(auto change) {
    Config config;
    change(config);
    return config;
}

// Positions in the expected messages follow two conventions. Line and column count from 1: in
// {"font_size": 24,} the closing brace is column 18. Byte offsets count from 0: {"font_size": 20}
// fills bytes 0 to 16, so a NUL behind it is at byte 17. Contents with a NUL are built with an
// explicit length, because a string made from the bare literal would end at the NUL.
std::vector<FileCase> file_cases() {
    // Written without the outer braces so that cases can wrap it as it is or add a further key.
    // The keys are deliberately not in the order in which a save writes them.
    const std::string all_five =
        R"("target_fps": 60, "background_color": [1, 2, 3], "font_size": 30,)"
        R"( "enabled_effects": ["Rain"], "ascii_art": "AB")";
    return {
        // Accepted files.
        {"empty object", "{}", Config{}},
        {"only font size", R"({"font_size": 24})", with([](Config& c) { c.font_size = 24; })},
        {"red background", R"({"background_color": [255, 0, 0]})",
         with([](Config& c) { c.background_color = {255, 0, 0}; })},
        {"unknown and repeated effect names kept", R"({"enabled_effects": ["Nope", "Rain", "Rain"]})",
         with([](Config& c) { c.enabled_effects = {"Nope", "Rain", "Rain"}; })},
        {"empty effect list", R"({"enabled_effects": []})", with([](Config& c) { c.enabled_effects = {}; })},
        {"all keys in any order", "{" + all_five + "}", with([](Config& c) {
             // Positional initialization follows the record's field order: art, effects, font
             // size, colour, frame rate. The file above lists the same values in another order.
             c = Config{"AB", {"Rain"}, 30, {1, 2, 3}, 60};
         })},
        {"ranges not checked", R"({"font_size": 0, "target_fps": -5, "background_color": [300, -1, 0]})",
         with([](Config& c) {
             c.font_size = 0;
             c.target_fps = -5;
             c.background_color = {300, -1, 0};
         })},
        {"int limits", R"({"font_size": 2147483647, "target_fps": -2147483648})", with([](Config& c) {
             // Both ends of the int range must still load; the rejected cases further down go one
             // step beyond, with 2147483648 and -2147483649.
             c.font_size = INT_MAX;
             c.target_fps = INT_MIN;
         })},
        {"escapes and CR LF", "{\r\n  \"ascii_art\": \"\\u00e9\\ud83d\\ude00\\/\\t\u00e9\"\r\n}",
         with([](Config& c) { c.ascii_art = "\u00e9\U0001F600/\t\u00e9"; })},

        // Not JSON.
        {"empty file", "", std::nullopt, "the file is empty"},
        {"byte-order mark", "\xEF\xBB\xBF{}", std::nullopt, "byte-order mark"},
        {"trailing comma", R"({"font_size": 24,})", std::nullopt, "JSON syntax error at line 1, column 18: unexpected '}'"},
        {"comment", "// settings\n{}", std::nullopt, "JSON syntax error"},
        {"two values", "{} {}", std::nullopt, "JSON syntax error"},
        {"NUL and garbage after the value", std::string("{\"font_size\": 20}\0{{{ garbage", 29), std::nullopt,
         "NUL byte at byte 17"},
        {"NUL after the value", std::string("{}\0", 3), std::nullopt, "NUL byte at byte 2"},
        {"NUL inside a string", std::string("{\"ascii_art\": \"a\0b\"}", 20), std::nullopt, "NUL byte"},
        {"lone surrogate escape", R"({"ascii_art": "\ud800"})", std::nullopt, "surrogate"},
        // Not UTF-8.
        {"invalid byte in a string", "{\"ascii_art\": \"a\xFF\"}", std::nullopt, "UTF-8 at byte 16"},
        {"overlong slash", "{\"ascii_art\": \"\xC0\xAF\"}", std::nullopt, "UTF-8"},
        {"encoded surrogate", "{\"ascii_art\": \"\xED\xA0\x80\"}", std::nullopt, "UTF-8"},
        {"truncated sequence", "{\"ascii_art\": \"\xE2\x96\"}", std::nullopt, "UTF-8"},
        {"Latin-1 text", "{\"ascii_art\": \"caf\xE9\"}", std::nullopt, "UTF-8"},
        // Not an object.
        {"array", "[]", std::nullopt, "array"},
        {"string", R"("text")", std::nullopt, "string"},
        {"number", "42", std::nullopt, "number"},
        {"true", "true", std::nullopt, "boolean"},
        {"null", "null", std::nullopt, "null"},
        // Unknown key: the whole file is rejected, valid keys included.
        {"extra key", "{" + all_five + R"(, "colour": 1})", std::nullopt, "unknown key \"colour\""},
        // A key quoted in the message is cut to a readable length.
        {"endless unknown key", "{\"" + std::string(200000, 'k') + "\": 1}", std::nullopt,
         "unknown key \"" + std::string(40, 'k') + "\u2026\")"},
        {"unknown key with a line break", R"({"a\nb": 1})", std::nullopt, "unknown key \"a\uFFFDb\""},
        // Wrong types and sizes.
        {"art not a string", R"({"ascii_art": 5})", std::nullopt, "ascii_art must be a string"},
        {"art null", R"({"ascii_art": null})", std::nullopt, "ascii_art"},
        {"effects a string", R"({"enabled_effects": "Rain"})", std::nullopt, "enabled_effects"},
        {"effects with a number", R"({"enabled_effects": ["Rain", 1]})", std::nullopt, "enabled_effects"},
        {"font size fractional", R"({"font_size": 12.5})", std::nullopt, "font_size must be an integer"},
        {"font size written as float", R"({"font_size": 1e2})", std::nullopt, "font_size"},
        {"font size bool", R"({"font_size": true})", std::nullopt, "font_size"},
        {"font size string", R"({"font_size": "18"})", std::nullopt, "font_size"},
        {"font size above int", R"({"font_size": 2147483648})", std::nullopt, "fits in 32 bits"},
        {"fps below int", R"({"target_fps": -2147483649})", std::nullopt, "target_fps"},
        {"fps beyond 64 bits", R"({"target_fps": 18446744073709551616})", std::nullopt, "target_fps"},
        {"fps fractional", R"({"target_fps": 1.0})", std::nullopt, "target_fps"},
        {"colour of two", R"({"background_color": [1, 2]})", std::nullopt, "background_color"},
        {"colour of four", R"({"background_color": [1, 2, 3, 4]})", std::nullopt, "background_color"},
        {"colour with a string", R"({"background_color": [1, 2, "3"]})", std::nullopt, "background_color"},
        {"colour fractional", R"({"background_color": [1.5, 0, 0]})", std::nullopt, "background_color"},
        {"colour too large", R"({"background_color": [0, 0, 4294967296]})", std::nullopt, "background_color"},
        {"colour an object", R"({"background_color": {"r": 0}})", std::nullopt, "background_color"},
    };
}

// Runs all cases through the same path, so each load also shows that nothing carries over from the
// file before it.
TEST_F(ConfigFileTest, FileContentsGiveTheRecordOrTheWarning) {
    // write_bytes does not create folders, and no load has run yet that would.
    fs::create_directories(expected_folder());
    for (const FileCase& file_case : file_cases()) {
        SCOPED_TRACE(file_case.name);
        write_bytes(config_file(), file_case.contents);
        const auto [config, printed] = load_capturing();
        if (file_case.record) {
            EXPECT_EQ(config, *file_case.record);
            EXPECT_EQ(printed, "");
        } else {
            // Nothing of a rejected file is used, not even its valid keys: the case with an extra
            // key holds five good values, and none of them may appear.
            EXPECT_EQ(config, Config{});
            EXPECT_THAT(printed, StartsWith("Warning: Could not load config ("));
            EXPECT_THAT(printed, HasSubstr(file_case.warning_detail));
            EXPECT_THAT(printed, ::testing::EndsWith("), using defaults\n"));
            // The warning has to stay on one line even if the file's own text is quoted in it, as
            // in the case of the key with a line break.
            EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1);
        }
        // The file is only read, never rewritten.
        EXPECT_EQ(read_bytes(config_file()), file_case.contents);
    }
}

// Values outside a range move to its nearest end: a colour of {300, -1, 0} becomes {255, 0, 0}.
// The pairs 400/240 and 401/241 pin the upper limits from both sides, the first unchanged and the
// second pulled back by one. Art and effect names pass through, even a name such as "Nope".
TEST(ConfigLimits, TheNumbersAndTheColourAreHeldToTheirRanges) {
    const struct {
        Config given;
        Config held;
    } cases[] = {
        {Config{}, Config{}},
        {Config{.font_size = 0, .background_color = {300, -1, 0}, .target_fps = -5},
         Config{.font_size = MIN_FONT_POINT_SIZE, .background_color = {255, 0, 0}, .target_fps = MIN_TARGET_FPS}},
        {Config{.font_size = INT_MAX, .target_fps = INT_MAX},
         Config{.font_size = MAX_FONT_POINT_SIZE, .target_fps = MAX_TARGET_FPS}},
        {Config{.font_size = INT_MIN, .target_fps = INT_MIN},
         Config{.font_size = MIN_FONT_POINT_SIZE, .target_fps = MIN_TARGET_FPS}},
        {Config{.ascii_art = "x", .enabled_effects = {"Nope"}, .font_size = 400, .target_fps = 240},
         Config{.ascii_art = "x", .enabled_effects = {"Nope"}, .font_size = 400, .target_fps = 240}},
        {Config{.font_size = 401, .target_fps = 241}, Config{.font_size = 400, .target_fps = 240}},
    };
    for (const auto& c : cases) {
        // The message carries the input's numbers, because the cases have no names to trace.
        EXPECT_EQ(held_to_limits(c.given), c.held) << c.given.font_size << " pt, " << c.given.target_fps << " fps";
    }
}

// Compares the two ways of loading the same file. load_config gives 1 for a font size of 0, 240
// for 100000 frames and 255 for 999, while load_config_with_status returns the numbers as written.
TEST_F(ConfigFileTest, TheScreensaverTakesTheFileHeldToTheLimits) {
    fs::create_directories(expected_folder());
    const std::string contents = R"({"font_size": 0, "target_fps": 100000, "background_color": [1, 2, 999]})";
    write_bytes(config_file(), contents);
    CoutCapture capture;
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // commas inside would split the macro's arguments.
    EXPECT_EQ(load_config(), (Config{.font_size = 1, .background_color = {1, 2, 255}, .target_fps = 240}));
    EXPECT_EQ(load_config_with_status().config,
              (Config{.font_size = 0, .background_color = {1, 2, 999}, .target_fps = 100000}))
        << "the dialog shows the file as it stands";
    // Holding a value to its limits is silent; only a file that is rejected gives a warning.
    EXPECT_EQ(capture.text(), "");
    EXPECT_EQ(read_bytes(config_file()), contents) << "the file is never rewritten";
}

// Covers a path that exists but cannot be read, first because it is a folder and then because of
// its permissions.
TEST_F(ConfigFileTest, UnreadableFileGivesTheWarning) {
    fs::create_directories(config_file());  // a folder where the file should be
    // Not const, because the second half assigns new results to the same two names through
    // std::tie.
    auto [config, printed] = load_capturing();
    EXPECT_EQ(config, Config{});
    EXPECT_THAT(printed, StartsWith("Warning: Could not load config ("));
    EXPECT_THAT(printed, HasSubstr("config.json is not a regular file"));

#ifndef _WIN32
    if (geteuid() != 0) {  // permission bits do not stop root
        // The folder has to go first, since no file can be written under its name. It is empty, so
        // a plain remove is enough.
        fs::remove(config_file());
        write_bytes(config_file(), R"({"font_size": 24})");
        // Taking away all permissions does not hinder the cleanup: deleting a file needs rights on
        // its folder, not on the file.
        fs::permissions(config_file(), fs::perms::none);
        std::tie(config, printed) = load_capturing();
        EXPECT_EQ(config, Config{});
        EXPECT_THAT(printed, HasSubstr("Permission denied"));
    }
#endif
}

// The same obstacle is reported in three ways: a load warns and gives the defaults,
// get_config_path throws filesystem_error, and save_config throws ConfigError with the target's
// path in its message.
TEST_F(ConfigFileTest, FolderThatCannotBeCreated) {
    // A plain file stands where a parent folder has to be.
    const fs::path blocker = expected_folder().parent_path();
    // Creates only what lies above the blocker, so that the blocker's own name is still free for
    // the plain file.
    fs::create_directories(blocker.parent_path());
    write_bytes(blocker, "not a folder");

    const auto [config, printed] = load_capturing();
    EXPECT_EQ(config, Config{});
    EXPECT_THAT(printed, StartsWith("Warning: Could not load config (cannot create the folder "));

    EXPECT_THROW((void)get_config_path(), fs::filesystem_error);
    try {
        save_config(Config{});
        ADD_FAILURE() << "save_config did not fail";
    } catch (const ConfigError& error) {
        // Uses the fixture's path, because get_config_path throws in this situation.
        EXPECT_THAT(error.what(), StartsWith("Could not save settings to " + config_file().string() + ": "));
    }
    // Neither the loads nor the save may clear the obstacle away, since it could be a file of the
    // user's.
    EXPECT_EQ(read_bytes(blocker), "not a folder");
}

// ---------------------------------------------------------------- saving

std::string expected_default_file(std::string_view line_break) {
    // The banner's characters and their escapes; everything else in it is a
    // space or a line break.
    const std::pair<std::string_view, std::string_view> escapes[] = {
        {"█", "\\u2588"}, {"═", "\\u2550"}, {"║", "\\u2551"}, {"╔", "\\u2554"},
        {"╗", "\\u2557"}, {"╚", "\\u255a"}, {"╝", "\\u255d"}, {"\n", "\\n"}, {" ", " "},
    };
    std::string art;
    for (std::size_t pos = 0; pos < DEFAULT_ASCII_ART.size();) {
        // Finds the table entry that the rest of the banner starts with. No entry is the beginning
        // of another, so the order of the table does not matter.
        const auto match = std::find_if(std::begin(escapes), std::end(escapes), [&](const auto& entry) {
            return std::string_view(DEFAULT_ASCII_ART).substr(pos).starts_with(entry.first);
        });
        // Without this return the code below would read past the table's end.
        if (match == std::end(escapes)) {
            ADD_FAILURE() << "unexpected byte in the banner at " << pos;
            return {};
        }
        art += match->second;
        pos += match->first.size();
    }
    // Every catalogue effect, one a line, in catalogue order.
    std::string effect_lines;
    for (const std::string_view name : textfx::effect_names()) {
        // The separator goes in front of each name but the first, so the last one has no comma,
        // which JSON would not allow.
        if (!effect_lines.empty()) effect_lines += ",\n";
        effect_lines += "    \"" + std::string(name) + "\"";
    }
    // The expected text is written out by hand, so a change in indentation, key order or number
    // layout fails the test instead of being copied into the expectation. It ends at the closing
    // brace without a line break.
    std::string text = R"({
  "ascii_art": ")" + art + R"(",
  "enabled_effects": [
)" + effect_lines + R"(
  ],
  "font_size": 18,
  "background_color": [
    0,
    0,
    0
  ],
  "target_fps": 120
})";
    std::string result;
    // Only real line breaks are replaced. Those of the banner are already the two characters
    // backslash and n, so they stay as they are.
    for (const char c : text) {
        if (c == '\n') {
            result += line_break;
        } else {
            result += c;
        }
    }
    return result;
}

TEST_F(ConfigFileTest, SavedDefaultFileHasTheExactLayout) {
    save_config(Config{});
    const std::string bytes = read_bytes(config_file());
    EXPECT_EQ(bytes, expected_default_file(CONFIG_FILE_LINE_BREAK));

    // Twelve fixed lines and one for each effect, but no break after the last line, which makes
    // one break fewer than lines: 11 plus the number of effects.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), static_cast<std::ptrdiff_t>(11 + textfx::effect_names().size()))
        << "12 lines and one per effect";
    EXPECT_NE(bytes.back(), '\n');
    // All characters beyond ASCII are written as escapes, so the file reads the same in an editor
    // that assumes another encoding.
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    EXPECT_THAT(folder_entries(), ::testing::ElementsAre("config.json"));

    // Windows' line breaks, and files written with them load the same.
    const std::string crlf = serialize_config(Config{}, "\r\n");
    EXPECT_EQ(crlf, expected_default_file("\r\n"));
    // Feeds the CR LF text straight to the parser, so files with these line breaks are tested on
    // other platforms as well.
    EXPECT_EQ(parse_config(crlf), Config{});
}

TEST(ConfigRecord, DictHoldsTheFieldsInOrder) {
    const Config config{"art", {"Rain", "Wipe"}, 20, {1, 2, 3}, 30};
    // The ordered type is essential: nlohmann::json sorts its keys by default, and the saved file
    // would then lose the order of the fields.
    const nlohmann::ordered_json dict = config.to_dict();
    EXPECT_EQ(dict.dump(), R"({"ascii_art":"art","enabled_effects":["Rain","Wipe"],"font_size":20,)"
                           R"("background_color":[1,2,3],"target_fps":30})");
    // Goes through the sorting type on purpose, so from_dict must find the fields by key and not
    // by position.
    EXPECT_EQ(Config::from_dict(nlohmann::json::parse(dict.dump())), config);
}

// Shows both edges of the printable range: 0x1F and 0x7F are escaped, while the tilde, 0x7E, is
// not. The forward slash stays plain too.
TEST(ConfigSerialization, EscapesEverythingOutsidePrintableAscii) {
    Config config;
    config.ascii_art = "q\"b\\s/t\tb\bf\fr\rn\n\x01\x1f\x7f~ \u00e9\u2588\U0001F600";
    config.enabled_effects = {"Caf\u00e9"};
    const std::string text = serialize_config(config, "\n");
    // Characters above U+FFFF need two escapes. For U+1F600, subtracting 0x10000 leaves 0xF600;
    // its upper ten bits, 0x3D, give d83d and its lower ten, 0x200, give de00.
    EXPECT_THAT(text, HasSubstr(R"(  "ascii_art": "q\"b\\s/t\tb\bf\fr\rn\n\u0001\u001f\u007f~ \u00e9\u2588\ud83d\ude00",)"
                                "\n"));
    EXPECT_THAT(text, HasSubstr("\n    \"Caf\\u00e9\"\n  ],\n"));

    // C3 announces a two-byte character, but the string ends there. Text that is not valid UTF-8
    // has no escape, so serializing fails instead of replacing it.
    config.ascii_art = "broken \xC3";
    EXPECT_THROW((void)serialize_config(config, "\n"), ConfigError);
}

// The records include numbers far outside the limits, because saving and loading must both keep
// them: the limits are applied by load_config alone. The strings hold control characters, repeated
// effect names and the highest code point, U+10FFFF.
TEST_F(ConfigFileTest, SavedRecordsLoadEqual) {
    const Config records[] = {
        Config{},
        Config{"quote \" backslash \\ slash / tab \t\nbell \a esc \x1b del \x7f\r\nvalid \u00e9 \u2588 \U0001F600 "
               "\U0001F3A8\U00010000\U0010FFFF",
               {"Matrix", "Caf\u00e9", "Matrix", "\U0001F600"},
               INT_MAX,
               {300, -1, 255},
               INT_MIN},
        Config{"", {}, 0, {0, 0, 0}, 0},
    };
    for (const Config& record : records) {
        // Each record replaces the one before it in the same file, so a longer file followed by a
        // shorter one is covered as well.
        save_config(record);
        const auto [loaded, printed] = load_capturing();
        EXPECT_EQ(loaded, record);
        EXPECT_EQ(printed, "");
    }
}

#ifndef _WIN32
// The message of a save made while no file may grow beyond 16 bytes (as on
// a full disk); no value when the save went through.
std::optional<std::string> save_failure_on_a_full_disk(const Config& record) {
    // A local object, so the cap is tied to this one save and does not reach the checks that
    // follow in the caller.
    const testing::FileSizeLimit limit(16);
    try {
        save_config(record);
    } catch (const ConfigError& error) {
        // The text is copied into the returned string before the exception object is gone.
        return error.what();
    }
    return std::nullopt;
}
#endif

// Two kinds of failure are tried, one while the data is being written and one before that. Both
// must leave the old bytes and no additional file.
TEST_F(ConfigFileTest, FailedSaveLeavesThePreviousFileAsItWas) {
    const Config previous{"old art", {"Rain"}, 24, {10, 20, 30}, 60};
    save_config(previous);
    const std::string old_bytes = read_bytes(config_file());

#ifndef _WIN32
    const std::optional<std::string> failure = save_failure_on_a_full_disk(Config{});
    // Stops the test here, because the next lines dereference the optional.
    ASSERT_TRUE(failure) << "save_config did not fail";
    EXPECT_THAT(*failure, StartsWith("Could not save settings to " + config_file().string() + ": "));
    // This is the system's own text for a write beyond the file size limit, so it shows that the
    // cause reaches the message.
    EXPECT_THAT(*failure, HasSubstr("File too large"));
    EXPECT_EQ(read_bytes(config_file()), old_bytes);
    EXPECT_THAT(folder_entries(), ::testing::ElementsAre("config.json")) << "no temporary file is left";
    // Loading again proves more than equal bytes: the file can still be read after the failed
    // save.
    EXPECT_EQ(load_capturing().first, previous);
#endif

    // A record that cannot be written fails before anything is touched.
    Config broken;
    // The byte FF does not occur in UTF-8, so this record fails in serialization.
    broken.ascii_art = "\xFF";
    EXPECT_THROW(save_config(broken), ConfigError);
    EXPECT_EQ(read_bytes(config_file()), old_bytes);
    EXPECT_THAT(folder_entries(), ::testing::ElementsAre("config.json"));
}

#ifndef _WIN32
TEST_F(ConfigFileTest, ASaveThatFailsOnAFullDiskLeavesAnUnreadableFileWhereItWas) {
    fs::create_directories(expected_folder());
    // Too large to be copied under the limit below, so it would be moved aside.
    const std::string users_file = R"({"ascii_art": "MY ART", "font_size": 18.0})" + std::string(200, ' ');
    // The file does not load, because 18.0 is not written as an integer, so a save would first
    // have to keep it. With its padding it is 242 bytes long, far above the cap of 16.
    write_bytes(config_file(), users_file);
    const std::optional<std::string> failure = save_failure_on_a_full_disk(Config{});
    ASSERT_TRUE(failure) << "save_config did not fail";
    EXPECT_THAT(*failure, HasSubstr("File too large"));
    // The message has to tell the user what became of the file, and the checks below hold it to
    // that.
    EXPECT_THAT(*failure, ::testing::EndsWith("The settings file was left as it was."));
    EXPECT_EQ(read_bytes(config_file()), users_file);
    EXPECT_THAT(folder_entries(), ::testing::ElementsAre("config.json")) << "no copy, temporary or moved file";
}
#endif

// Loading refuses files above MAX_CONFIG_FILE_BYTES, so saving has to refuse them too; otherwise a
// save would succeed and the next start would fall back to the defaults.
TEST_F(ConfigFileTest, ARecordTheLoaderWouldRefuseIsNotSaved) {
    const Config previous{.font_size = 24};
    save_config(previous);
    const std::string old_bytes = read_bytes(config_file());

    // 9 MB of block characters, each written as a six-byte escape: 18 MB.
    std::string blocks;
    for (int i = 0; i < 3'000'000; ++i) blocks += "\u2588";
    // Makes sure the art itself is below the limit, so that only its escaped form can be the
    // reason for the refusal.
    ASSERT_LT(blocks.size(), MAX_CONFIG_FILE_BYTES);
    try {
        save_config(Config{.ascii_art = blocks});
        ADD_FAILURE() << "saved";
    } catch (const ConfigError& error) {
        // 3,000,000 escapes of six bytes are 18,000,000 bytes; divided by 1,048,576 that is 17.17,
        // shown as 17.2.
        EXPECT_THAT(error.what(), HasSubstr("would be 17.2 MB, more than the 16.0 MB"));
        EXPECT_THAT(error.what(), ::testing::EndsWith("The settings file was left as it was."));
    }
    EXPECT_EQ(read_bytes(config_file()), old_bytes);
    EXPECT_THAT(folder_entries(), ::testing::ElementsAre("config.json"));
    EXPECT_EQ(load_capturing().first, previous);
}

// A leftover is removed only if name, age and kind all fit: 16 lowercase hex digits after the
// prefix, old enough, and a regular file. Each of the other entries breaks one of these conditions
// and must survive.
TEST_F(ConfigFileTest, OnlyTheProgramsOwnOldTemporariesAreCleanedUp) {
    fs::create_directories(expected_folder());
    const fs::path folder = expected_folder();
    const auto an_hour_and_more_ago = fs::file_time_type::clock::now() - std::chrono::hours(2);
    // The time is set after writing, since writing would make the file new again.
    const auto old_file = [&](const std::string& name) {
        write_bytes(folder / name, "someone's");
        fs::last_write_time(folder / name, an_hour_and_more_ago);
    };
    const std::string own = "config.json.tmp-0123456789abcdef";
    const std::string own_log = "quorvane.log.tmp-fedcba9876543210";
    old_file(own);
    old_file(own_log);
    // The name fits but the file is fresh, so it could belong to another process that is saving at
    // this moment.
    write_bytes(folder / "config.json.tmp-00000000000000ff", "a save running now");
    old_file("config.json.tmp-notes");
    old_file("config.json.tmp-0123456789abcde");    // 15 digits
    old_file("config.json.tmp-0123456789abcdef0");  // 17
    old_file("config.json.tmp-0123456789ABCDEF");   // not the case the program writes
    fs::create_directory(folder / "config.json.tmp-1111111111111111");
    // Set only after the folder is made, so that its age fits and nothing but its being a folder
    // protects it.
    fs::last_write_time(folder / "config.json.tmp-1111111111111111", an_hour_and_more_ago);
#ifndef _WIN32
    old_file("notes.txt");
    // Both the link and the file it points to have to stay; following the link would reach the
    // user's notes.
    fs::create_symlink(folder / "notes.txt", folder / "config.json.tmp-2222222222222222");
#endif

    save_config(Config{});
    // One line more than the log may hold, which forces at least one trim. The log's own leftover
    // has to be gone by the end as well.
    for (int i = 0; i < 2 * static_cast<int>(LOG_FILE_MAX_LINES) + 1; ++i) append_to_log("trims the log");

    std::vector<std::string> left = folder_entries();
    // Everything from above except own and own_log.
    std::vector<std::string> expected{"config.json", "config.json.tmp-00000000000000ff", "config.json.tmp-notes",
                                      "config.json.tmp-0123456789abcde", "config.json.tmp-0123456789abcdef0",
                                      "config.json.tmp-0123456789ABCDEF", "config.json.tmp-1111111111111111"};
#ifndef _WIN32
    expected.insert(expected.end(), {"config.json.tmp-2222222222222222", "notes.txt"});
#endif
    // folder_entries() returns sorted names, so the expectation has to be in the same order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
}

// ---------------------------------------------------------------- keeping the user's files

TEST_F(ConfigFileTest, SaveKeepsAFileThatDoesNotLoadBesideTheNewOne) {
    fs::create_directories(expected_folder());
    // Files a user could well have: an old editor's byte-order mark, a key
    // from a newer version, a number written as a decimal.
    const std::string unreadable[] = {"\xEF\xBB\xBF{\"font_size\": 20}", R"({"ascii_art": "MY ART", "speed": 2})",
                                      R"({"ascii_art": "MY ART", "font_size": 18.0})"};
    // The first kept file has no number and the next ones count from 2. Names already taken are
    // passed over, so an earlier copy is not overwritten.
    const std::string kept_names[] = {"config.json.unreadable", "config.json.unreadable.2", "config.json.unreadable.3"};
    for (std::size_t i = 0; i < std::size(unreadable); ++i) {
        SCOPED_TRACE(kept_names[i]);
        // Overwrites the good file saved in the round before, so each round starts with a file
        // that does not load.
        write_bytes(config_file(), unreadable[i]);
        const Config record{"new art", {"Rain"}, 20, {0, 0, 0}, 60};
        // The returned path tells the caller where the old file went; no value means there was
        // nothing worth keeping.
        const std::optional<fs::path> kept = save_config(record);
        ASSERT_TRUE(kept);
        EXPECT_EQ(*kept, expected_folder() / kept_names[i]);
        EXPECT_EQ(read_bytes(*kept), unreadable[i]);
        EXPECT_EQ(load_capturing().first, record);
    }
    // Each earlier copy is still there, unchanged.
    EXPECT_EQ(read_bytes(expected_folder() / kept_names[0]), unreadable[0]);

    // A file that loads is simply replaced.
    EXPECT_EQ(save_config(Config{}), std::nullopt);
    // The new settings file and the three copies: replacing a readable file has added none.
    EXPECT_EQ(folder_entries().size(), 4u);

    // Something that cannot even be copied is moved aside instead.
    fs::remove(config_file());
    // A folder with something in it can be neither copied as a file nor replaced by renaming a
    // file over it.
    fs::create_directories(config_file() / "inside");
    const std::optional<fs::path> kept = save_config(Config{});
    ASSERT_TRUE(kept);
    // The entry inside shows that the folder was moved whole and not created anew under the kept
    // name.
    EXPECT_TRUE(fs::is_directory(*kept / "inside"));
    EXPECT_EQ(load_capturing().first, Config{});
}

// Four threads save to one path, 40 times each, while a fifth keeps reading. No save may fail
// because of another, and each read must find one whole record.
TEST_F(ConfigFileTest, ConcurrentSavesEachInstallOneCompleteFile) {
    constexpr int kWriters = 4;
    constexpr int kSaves = 40;
    std::vector<Config> records;
    for (int writer = 0; writer < kWriters; ++writer) {
        // Records of different lengths, so a mix of two would show.
        records.push_back(Config{std::string(1000 * (writer + 1), static_cast<char>('a' + writer)), {"Rain"}, writer + 1});
    }
    // Shared between the threads, hence atomic. They are only compared after the joins, as gtest
    // checks in the loops would mostly add noise.
    std::atomic<int> failures{0};
    std::atomic<int> bad_reads{0};
    std::atomic<bool> writing{true};
    std::vector<std::thread> threads;
    for (int writer = 0; writer < kWriters; ++writer) {
        // The writer's number is captured by value, because the loop goes on changing its variable
        // while the threads run. The records are shared by reference, which is fine as they are
        // only read from here on.
        threads.emplace_back([&, writer] {
            for (int i = 0; i < kSaves; ++i) {
                try {
                    save_config(records[writer]);
                } catch (const ConfigError&) {
                    ++failures;
                }
            }
        });
    }
    std::thread reader([&] {
        while (writing) {
            // Reports a failure in problem, so the reader can judge each read on its own without
            // looking at std::cout, which is shared by the whole process.
            const LoadedConfig loaded = read_config_file();
            if (loaded.problem || std::find(records.begin(), records.end(), loaded.config) == records.end()) {
                // Before the first save there is no file, which gives the defaults.
                if (loaded.problem || loaded.config != Config{}) ++bad_reads;
            }
        }
    });
    for (auto& thread : threads) thread.join();
    // The order matters: the writers finish first, then the flag is cleared, and only then is the
    // reader joined. Joining the reader earlier would wait forever.
    writing = false;
    reader.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(bad_reads, 0);
    const auto [final_record, printed] = load_capturing();
    // Which writer comes last is a matter of timing, so any of the four records is accepted.
    EXPECT_NE(std::find(records.begin(), records.end(), final_record), records.end());
    EXPECT_EQ(printed, "");
    // Also shows that no save took another's file for an unreadable one, since that would have
    // left a kept copy here.
    EXPECT_THAT(folder_entries(), ::testing::ElementsAre("config.json"));
}

#ifndef _WIN32
// A save killed at any moment (a power cut, a task manager) leaves the old
// file or the new one, never a part of either.
TEST_F(ConfigFileTest, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewFile) {
    const Config old_record{"old", {"Rain"}, 20};
    // Much longer than the old record, so that a partly written file could not pass for either of
    // the two.
    const Config new_record{std::string(20000, 'n'), DEFAULT_EFFECTS, 30};
    std::mt19937 random(std::random_device{}());
    int old_count = 0;
    int new_count = 0;
    int broken = 0;
    constexpr int kRuns = 100;
    for (int run = 0; run < kRuns; ++run) {
        // Each run starts from the old record alone. If the new one is found afterwards, the child
        // of this very run has installed it.
        fs::remove(config_file());
        save_config(old_record);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves again and again so that the child cannot end before the kill. If a save
            // throws, it leaves with _exit, which skips the parent's exit handlers and buffered
            // output, and the parent sees an ordinary exit instead of a signal.
            for (;;) {
                try {
                    save_config(new_record);
                } catch (...) {
                    ::_exit(3);
                }
            }
        }
        // A save takes milliseconds (the data is flushed to the disk), the
        // child's start somewhat more: the kills land before, during and
        // after its first save.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // By now the child has been waited for, so nothing is writing any more when the file is
        // read below.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself: " << status;
        const LoadedConfig loaded = read_config_file();
        if (loaded.problem) {
            ++broken;
            // Records the failure and goes on, so the remaining runs still take place and are
            // counted.
            ADD_FAILURE() << "run " << run << ": " << *loaded.problem;
        } else if (loaded.config == old_record) {
            ++old_count;
        } else if (loaded.config == new_record) {
            ++new_count;
        } else {
            ++broken;
            ADD_FAILURE() << "run " << run << ": a record that was never saved";
        }
    }
    // What the killed saves left behind goes with a later save, once it is
    // old enough that no save can still be writing it.
    const auto long_ago = fs::file_time_type::clock::now() - std::chrono::hours(2);
    for (const auto& entry : fs::directory_iterator(expected_folder())) {
        // The settings file keeps its time; only the leftovers of the killed saves are made to
        // look old.
        if (entry.path().filename() != "config.json") fs::last_write_time(entry.path(), long_ago);
    }
    const fs::path fresh_temporary = expected_folder() / "config.json.tmp-of-a-save-in-progress";
    write_bytes(fresh_temporary, "{");
    save_config(new_record);
    EXPECT_THAT(folder_entries(), ::testing::ElementsAre("config.json", fresh_temporary.filename().string()));

    // The split between old and new depends on timing and is therefore only printed. It tells a
    // reader whether the kills fell on both sides of the first save.
    std::cout << "kill during save: " << kRuns << " runs, old " << old_count << ", new " << new_count
              << ", broken " << broken << std::endl;
    EXPECT_EQ(broken, 0);
}
#endif

// One byte more than the limit is the smallest file that has to be refused.
TEST_F(ConfigFileTest, FileLargerThanTheLimitGivesTheWarning) {
    fs::create_directories(expected_folder());
    write_bytes(config_file(), "{}");
    fs::resize_file(config_file(), MAX_CONFIG_FILE_BYTES + 1);  // sparse: costs no disk
    const auto [config, printed] = load_capturing();
    EXPECT_EQ(config, Config{});
    EXPECT_THAT(printed, StartsWith("Warning: Could not load config ("));
    EXPECT_THAT(printed, HasSubstr("larger than 16 MB"));

    // A save keeps the oversized file too: it may be art.
    const auto kept = save_config(Config{});
    ASSERT_TRUE(kept);
    // The full size shows that the file was not shortened while it was kept.
    EXPECT_EQ(fs::file_size(*kept), MAX_CONFIG_FILE_BYTES + 1);
}

#ifndef _WIN32
// Covers three targets in turn: a link to an existing file, a link whose target is missing, and an
// ordinary file.
TEST_F(ConfigFileTest, SavingThroughASymbolicLinkWritesItsTargetWithItsPermissions) {
    const fs::path dotfiles = home_ / "dotfiles";
    fs::create_directories(dotfiles);
    fs::create_directories(expected_folder());
    const fs::path target = dotfiles / "quorvane.json";
    // Lets the program write a valid file and then moves it, so the link points at settings that
    // load and the save has no reason to keep a copy.
    save_config(Config{.font_size = 20});
    fs::rename(config_file(), target);
    // The mode is set explicitly so that the check after the save compares against a known value
    // and not against whatever the umask gave.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    // A relative link, as dotfile managers make them.
    fs::create_symlink(fs::relative(target, expected_folder()), config_file());

    const Config record{.font_size = 30};
    save_config(record);
    // symlink_status looks at the link itself; status would follow it and report a regular file.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(config_file()))) << "the link is kept";
    EXPECT_EQ(parse_config(read_bytes(target)), record);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::mask, fs::perms::owner_read | fs::perms::owner_write);
    // Counts the entries beside the target: a temporary file left there would not show in the
    // settings folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dotfiles), fs::directory_iterator()), 1);
    EXPECT_THAT(folder_entries(), ::testing::ElementsAre("config.json"));

    // A link whose target is not there yet: the target is created.
    fs::remove(target);
    // A link to nothing holds no earlier settings, so there is no file to keep and no path to
    // return.
    EXPECT_EQ(save_config(record), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(config_file())));
    EXPECT_EQ(parse_config(read_bytes(target)), record);

    // An ordinary file keeps its permissions as well.
    fs::remove(config_file());
    save_config(record);
    // Differs from the mode used above, so a fixed mode in the saving code could not satisfy both
    // checks.
    fs::permissions(config_file(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    save_config(Config{});
    EXPECT_EQ(fs::status(config_file()).permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}
#endif

// Whether the text starts with a time stamp such as "2025-03-09T14:05:09+01:00 ".
bool starts_with_time_stamp(std::string_view line) {
    // In the pattern, d stands for a digit and + for either sign; other characters stand for
    // themselves. It is 26 characters long, the closing space included, which is the length
    // log_messages cuts off.
    constexpr std::string_view shape = "dddd-dd-ddTdd:dd:dd+dd:dd ";
    // Has to come first, because the loop indexes the line up to the pattern's length.
    if (line.size() < shape.size()) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const char c = line[i];
        const bool fits = shape[i] == 'd' ? (c >= '0' && c <= '9') : shape[i] == '+' ? (c == '+' || c == '-') : c == shape[i];
        if (!fits) return false;
    }
    return true;
}

// The log's lines without their time stamps.
std::vector<std::string> log_messages(const std::string& log) {
    std::vector<std::string> messages;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        // getline removes the line feed only, so a log with CR LF breaks would leave a carriage
        // return on each message.
        if (line.ends_with('\r')) line.pop_back();
        EXPECT_TRUE(starts_with_time_stamp(line)) << line.substr(0, 80);
        // A line without a stamp is reported and then kept whole. Cutting it regardless would
        // throw if it were shorter than 26 characters.
        messages.push_back(starts_with_time_stamp(line) ? line.substr(26) : line);
    }
    return messages;
}

// The bounds checked here let the log grow to twice LOG_FILE_MAX_LINES before it is cut back, so
// that most appends need no trim, and at least the newest LOG_FILE_MAX_LINES lines are there at
// each check.
TEST_F(ConfigFileTest, WarningsGoToABoundedLogFileBesideTheSettings) {
    fs::create_directories(expected_folder());
    write_bytes(config_file(), "[]");
    const auto [config, printed] = load_capturing();
    EXPECT_EQ(get_log_path(), expected_folder() / "quorvane.log");
    // The log gets the same text as the console. The last character is dropped because the printed
    // warning ends with a line break.
    EXPECT_THAT(log_messages(read_bytes(get_log_path())), ::testing::ElementsAre(printed.substr(0, printed.size() - 1)));

    // Trimmed rarely, and then to the newest lines, none lost in between.
    for (std::size_t i = 0; i < 3 * LOG_FILE_MAX_LINES; ++i) {
        append_to_log("line " + std::to_string(i));
        // Checked now and then, and at every step around the first trim.
        const bool near_trim = i + 3 >= 2 * LOG_FILE_MAX_LINES && i <= 2 * LOG_FILE_MAX_LINES + 3;
        // Reading and splitting the whole log at each step would be slow, so away from the trim
        // only each 37th step is checked.
        if (i % 37 != 0 && !near_trim) continue;
        const std::vector<std::string> kept = log_messages(read_bytes(get_log_path()));
        ASSERT_GE(kept.size(), std::min(i + 2, LOG_FILE_MAX_LINES));
        ASSERT_LE(kept.size(), 2 * LOG_FILE_MAX_LINES);
        for (std::size_t k = 1; k < kept.size(); ++k) {
            ASSERT_EQ(kept[kept.size() - k], "line " + std::to_string(i + 1 - k));
        }
    }

    // A message of several lines is several log lines; an endless one is cut.
    append_to_log("first\nsecond");
    append_to_log(std::string(100000, 'x'));
    const std::vector<std::string> after = log_messages(read_bytes(get_log_path()));
    ASSERT_GE(after.size(), 3u);
    EXPECT_EQ(after[after.size() - 3], "first");
    EXPECT_EQ(after[after.size() - 2], "second");
    // Cut to 2000 characters with nothing added to mark the cut.
    EXPECT_EQ(after.back(), std::string(2000, 'x'));

    // A log that cannot be written is no failure of the caller.
    fs::remove(get_log_path());
    // A folder that is not empty can be neither opened for writing nor replaced by a file.
    fs::create_directories(get_log_path() / "blocked");
    // Passes only if no exception comes out: a warning that cannot be logged must not stop the
    // program.
    append_to_log("nowhere to go");
    EXPECT_TRUE(fs::is_directory(get_log_path()));
}

TEST(LogTimeStamp, IsTheLocalTimeInIso8601WithTheOffset) {
    const std::optional<std::string> saved = get_env("TZ");
    const struct {
        // In these zone strings the sign counts westward, the reverse of the printed offset: EST5
        // gives -05:00 and IST-5:30 gives +05:30. The third case also crosses midnight, as 86399
        // is 23:59:59 on 1 January in UTC and 05:29:59 on the next day there. The last zone has
        // its summer time in January, so its two rows differ by an hour.
        const char* zone;
        std::time_t time;
        const char* stamp;
    } cases[] = {
        {"UTC0", 0, "1970-01-01T00:00:00+00:00"},
        {"EST5", 0, "1969-12-31T19:00:00-05:00"},
        {"IST-5:30", 86399, "1970-01-02T05:29:59+05:30"},
        {"NZST-12NZDT,M9.5.0,M4.1.0/3", 1735689600, "2025-01-01T13:00:00+13:00"},  // summer time
        {"NZST-12NZDT,M9.5.0,M4.1.0/3", 1751328000, "2025-07-01T12:00:00+12:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        set_env("TZ", c.zone);
        // The C library may go on using the zone it read before, so each change of TZ is followed
        // by this call.
        tzset();
        EXPECT_EQ(log_time_stamp(c.time), c.stamp);
    }
    // Tests that run later in the same process depend on the zone, so both the variable and the
    // library's copy are put back.
    set_env("TZ", saved);
    tzset();
}

#ifndef _WIN32
// Whatever stands at quorvane.log that is not the program's own file stays
// exactly as it is, and the line is not written anywhere through it.
TEST_F(ConfigFileTest, TheLogNeverWritesThroughALinkOrIntoAFileNotItsOwn) {
    // Each case puts something foreign at the log's path, logs enough to pass the point of
    // trimming, and then checks that neither the entry nor the file behind it has changed.
    fs::create_directories(expected_folder());
    const fs::path records = home_ / "records.txt";
    std::string thousand_lines;
    for (int i = 0; i < 1000; ++i) thousand_lines += "record " + std::to_string(i) + "\n";
    const struct {
        const char* name;
        // Called inside the loop, since all cases use the same path and each has to be set up
        // after the one before is removed.
        std::function<void()> make;
    } cases[] = {
        {"link to someone's file", [&] { fs::create_symlink(records, get_log_path()); }},
        {"link to nothing", [&] { fs::create_symlink(home_ / "missing.txt", get_log_path()); }},
        {"second name of someone's file", [&] { fs::create_hard_link(records, get_log_path()); }},
        {"pipe", [&] { ASSERT_EQ(::mkfifo(get_log_path().c_str(), 0600), 0); }},
        {"another user's file",
         [&] {
             fs::copy_file(records, get_log_path());
             if (::geteuid() == 0) {
                 ASSERT_EQ(::chown(get_log_path().c_str(), 65534, 65534), 0);
             }
         }},
    };
    for (const auto& c : cases) {
        // Only root can give a file to another owner, so without it this case would test a file of
        // the program's own.
        if (std::string_view(c.name) == "another user's file" && ::geteuid() != 0) continue;  // needs root
        SCOPED_TRACE(c.name);
        // Written anew for each case, so damage done in one would not be blamed on the next.
        write_bytes(records, thousand_lines);
        c.make();
        // Looks at the entry itself without following it, so a link replaced by a regular file is
        // noticed.
        const auto type_before = fs::symlink_status(get_log_path()).type();
        // Goes beyond the trim on purpose, because rewriting the log is a second way to harm a
        // foreign file. With the pipe, an open that waited for a reader would hang here.
        for (int i = 0; i < 2 * static_cast<int>(LOG_FILE_MAX_LINES) + 10; ++i) append_to_log("a line");
        EXPECT_EQ(read_bytes(records), thousand_lines);
        EXPECT_FALSE(fs::exists(home_ / "missing.txt"));
        EXPECT_EQ(fs::symlink_status(get_log_path()).type(), type_before);
        // Removes the link or the second name only; the records file itself stays.
        fs::remove(get_log_path());
    }
}

// Lines of the two processes may alternate in any way, but none may be lost or torn, and each
// process's own lines must keep their order.
TEST_F(ConfigFileTest, TwoProcessesLoggingAtOnceLoseNoLine) {
    fs::create_directories(expected_folder());
    // All 400 lines have to fit without a trim. With LOG_FILE_MAX_LINES at 199, for example, the
    // log could hold no more than 398 and this test would fail.
    constexpr int kLines = 200;
    std::vector<pid_t> children;
    for (const char* who : {"first", "second"}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0; i < kLines; ++i) append_to_log(std::string(who) + " " + std::to_string(i));
            ::_exit(0);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        // Both children must have ended before the log is read, or lines still to come would look
        // lost.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::vector<std::string> lines = log_messages(read_bytes(get_log_path()));
    EXPECT_EQ(lines.size(), 2u * kLines);
    for (const char* who : {"first", "second"}) {
        std::vector<std::string> own;
        // copy_if keeps the order of the log, so the loop below can compare by index. The space
        // after the name is part of the prefix.
        std::copy_if(lines.begin(), lines.end(), std::back_inserter(own),
                     [&](const std::string& line) { return line.starts_with(std::string(who) + " "); });
        ASSERT_EQ(own.size(), static_cast<std::size_t>(kLines)) << who;
        for (int i = 0; i < kLines; ++i) EXPECT_EQ(own[static_cast<std::size_t>(i)], std::string(who) + " " + std::to_string(i));
    }
}
#endif

#ifdef _WIN32
// Checks the fallback when APPDATA is missing: the folder then stands directly in the home folder
// that USERPROFILE and HOME name, without the AppData part.
TEST_F(ConfigFileTest, WithoutAppDataTheFolderStandsInTheHomeFolder) {
    set_env("APPDATA", std::nullopt);
    EXPECT_EQ(get_config_path(), home_ / "quorvane" / "config.json");
}
#endif

}  // namespace
}  // namespace quorvane
