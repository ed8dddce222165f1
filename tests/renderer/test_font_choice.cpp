// Which font the renderer draws with: the packaged one, else the first
// installed family of the list, else the font linked into the program, with
// every failing candidate passed over.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "renderer/font_choice.hpp"
#include "renderer/surfaces.hpp"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using namespace test_surfaces;

// Tests open this path directly, so the font has to be installed there on the machine that runs
// them.
constexpr const char* SYSTEM_DEJAVU_SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The cell of a font, "M"'s width and height, as one number.
int cell_of(TTF_Font* font) {
    int width = 0;
    int height = 0;
    TTF_SizeUTF8(font, "M", &width, &height);
    // A cell 11 wide and 22 high becomes 11022. Dividing by 1000 gives the width back as long as
    // the height stays under 1000.
    return width * 1000 + height;
}

// Throws when the file does not open, so a missing reference font fails the test with the
// library's own message instead of passing a null font to cell_of.
int cell_of_file(const fs::path& path, int size) {
    FontPtr font{TTF_OpenFont(path.string().c_str(), size)};
    if (!font) throw std::runtime_error(TTF_GetError());
    return cell_of(font.get());
}

class FontChoice : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
    // gtest builds a new fixture for each test, so this member exists before the body opens a font
    // and is destroyed only after the body's own FontPtr variables.
    TtfSession ttf;
};

TEST_F(FontChoice, WithNoFileAndNoFamilyTheBuiltInFontIsUsed) {
    std::vector<std::string> asked;
    // Neither source offers a font, and the second records each family it is asked for. A font
    // that opened would end the search early, so this setup brings out the whole list in its
    // order.
    const FontSources nothing{[] { return std::optional<fs::path>{}; },
                              [&asked](std::string_view family) {
                                  asked.emplace_back(family);
                                  return std::optional<SystemFontFile>{};
                              }};
    const FontPtr font = choose_monospace_font(18, nothing);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(asked, (std::vector<std::string>{"cascadia code", "cascadia mono", "jetbrains mono", "consolas",
                                               "courier new", "courier", "liberation mono", "dejavu sans mono",
                                               "monospace"}));
    // The built-in font is the packaged file itself.
    EXPECT_EQ(cell_of(font.get()), cell_of_file(binary_dir() / "assets" / "font.ttf", 18));
    EXPECT_EQ(cell_of(font.get()) / 1000, 11);
}

TEST_F(FontChoice, FailingCandidatesArePassedOverSilently) {
    const fs::path missing = fs::temp_directory_path() / "quorvane-no-such-font.ttf";
    const fs::path not_a_font = fs::temp_directory_path() / "quorvane-not-a-font.ttf";
    // The stream is a temporary that closes at the end of this statement, so the text is written
    // out before the chooser opens the file.
    std::ofstream(not_a_font) << "not a font";
    int asked = 0;
    const FontSources broken{[&] { return std::optional<fs::path>(not_a_font); },
                             [&](std::string_view family) -> std::optional<SystemFontFile> {
                                 ++asked;
                                 // Cascadia code, cascadia mono and jetbrains mono get no answer,
                                 // consolas throws, courier new gets no answer, courier names a
                                 // missing file and liberation mono a file that is no font. The
                                 // eighth, dejavu sans mono, opens and ends the search.
                                 if (family == "consolas") throw std::runtime_error("lookup broke");
                                 if (family == "courier") return SystemFontFile{missing, 0};
                                 if (family == "liberation mono") return SystemFontFile{not_a_font, 0};
                                 // This is the proportional face, not the mono one. Its "M" is
                                 // wider than the built-in font's, so the cell comparison below
                                 // can tell this candidate from the last resort.
                                 if (family == "dejavu sans mono") return SystemFontFile{SYSTEM_DEJAVU_SANS, 0};
                                 return std::nullopt;
                             }};
    const FontPtr font = choose_monospace_font(30, broken);
    fs::remove(not_a_font);
    EXPECT_EQ(asked, 8);  // "monospace" is never reached
    EXPECT_EQ(cell_of(font.get()), cell_of_file(SYSTEM_DEJAVU_SANS, 30));

    // A packaged font that opens wins before any family is asked.
    int asked_after_packaged = 0;
    const FontSources packaged{[] { return get_bundled_font_path(binary_dir()); },
                               [&](std::string_view) {
                                   ++asked_after_packaged;
                                   return std::optional<SystemFontFile>{};
                               }};
    (void)choose_monospace_font(30, packaged);
    EXPECT_EQ(asked_after_packaged, 0);
}

// A plain TEST without the fixture: the family name has to be readable with no TtfSession alive.
TEST(FontFamilyName, IsTheFamilyAFontFileNamesAndNothingForOtherFiles) {
    EXPECT_EQ(font_family_name(binary_dir() / "assets" / "font.ttf"), "DejaVu Sans Mono");
    const fs::path not_a_font = fs::temp_directory_path() / "quorvane-family-not-a-font.ttf";
    std::ofstream(not_a_font) << "not a font";
    EXPECT_EQ(font_family_name(not_a_font), std::nullopt);
    fs::remove(not_a_font);
    EXPECT_EQ(font_family_name(fs::temp_directory_path() / "quorvane-no-such-font.ttf"), std::nullopt);
}

TEST_F(FontChoice, SystemLookupFindsInstalledFamiliesOnly) {
    const auto dejavu = find_system_font("dejavu sans mono");
    ASSERT_TRUE(dejavu.has_value());
    EXPECT_EQ(dejavu->path.filename(), "DejaVuSansMono.ttf");
    // A lookup that substituted the nearest installed font for an unknown name would fail here.
    EXPECT_FALSE(find_system_font("quorvane no such family").has_value());
    EXPECT_FALSE(find_system_font("").has_value());
}

}  // namespace
}  // namespace quorvane
