// The block font and the art made from typed text: the shape of every glyph,
// the default banner typed out, how glyphs meet, and the faults reported.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "block_letters/block_letters.hpp"
#include "block_letters/default_banner.hpp"
#include "common/utf8.hpp"

namespace quorvane {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Every character the font must cover, in the font's order.
constexpr std::u32string_view COVERED = U"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,!?-+=:;'\"/()&@#_*";

std::u32string decoded(std::string_view text) { return utf8::code_points(text); }

// The constructor copies up to the first zero byte, so every character but U+0000 comes back
// whole, multi-byte ones included.
std::string encoded(char32_t c) { return utf8::encode(c).data(); }

std::vector<std::string> split_lines(const std::string& art) {
    // Starts with one empty line so that back() is valid for the first character. Empty art
    // therefore gives one empty line, and a final newline gives an empty last line: "a\n" becomes
    // "a" and "".
    std::vector<std::string> lines(1);
    for (const char c : art) {
        if (c == '\n') {
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

// The art as a grid of code points, short lines padded with blanks.
using Grid = std::vector<std::vector<char32_t>>;
Grid grid_of(const std::vector<std::string>& lines) {
    Grid grid;
    std::size_t width = 0;
    for (const auto& line : lines) {
        const std::u32string points = decoded(line);
        grid.emplace_back(points.begin(), points.end());
        width = std::max(width, grid.back().size());
    }
    // Padding needs a second pass, as the width is known only after the last line. It is counted
    // in code points, so one column is one character whatever its length in bytes.
    for (auto& row : grid) row.resize(width, U' ');
    return grid;
}

// The arms of a double-line character: up, right, down, left.
struct Arms {
    bool up, right, down, left;
};
// Gives nothing for a block, a blank or any character outside the table; callers must test the
// result before reading an arm.
std::optional<Arms> arms_of(char32_t c) {
    static const std::map<char32_t, Arms> arms{
        {U'║', {true, false, true, false}}, {U'═', {false, true, false, true}},
        {U'╗', {false, false, true, true}}, {U'╔', {false, true, true, false}},
        {U'╝', {true, false, false, true}}, {U'╚', {true, true, false, false}},
    };
    const auto found = arms.find(c);
    if (found == arms.end()) return std::nullopt;
    return found->second;
}

// Where a shadow line leaves its cell without meeting a block or a line
// that comes the other way, as "row,column"; empty when every line joins.
// Any other character is a fault too.
std::vector<std::string> loose_ends(const Grid& grid) {
    std::vector<std::string> faults;
    // Cells outside the grid read as blank, so an arm pointing over the edge counts as loose. The
    // indices are signed because callers pass row - 1 and column - 1, which are -1 at the edge.
    // The row is tested before grid[row] is used for the column test.
    const auto at = [&](long row, long column) -> char32_t {
        if (row < 0 || column < 0 || row >= static_cast<long>(grid.size()) ||
            column >= static_cast<long>(grid[row].size())) {
            return U' ';
        }
        return grid[row][column];
    };
    // Whether the neighbour takes the line: a block, or a line with the
    // opposite arm.
    const auto takes = [&](long row, long column, bool Arms::*opposite) {
        const char32_t c = at(row, column);
        if (c == U'█') return true;
        const auto arms = arms_of(c);
        // The caller names the arm that must point back: a line leaving to the right asks its
        // neighbour for left, which ╗ has and ║ lacks.
        return arms && (*arms).*opposite;
    };
    for (long row = 0; row < static_cast<long>(grid.size()); ++row) {
        for (long column = 0; column < static_cast<long>(grid[row].size()); ++column) {
            const char32_t c = grid[row][column];
            // Neither has arms, so neither can be loose; a block may also stand without any shadow
            // beside it.
            if (c == U' ' || c == U'█') continue;
            const auto arms = arms_of(c);
            // An arm the character lacks passes at once; one it has must be taken. With "█╗" above
            // "╚╝" every arm meets a partner and nothing is reported. With a blank in place of ╝,
            // both "0,1" (╗ down) and "1,0" (╚ right) are. A character without arms fails at the
            // first test, before anything is dereferenced.
            const bool joined = arms && (!arms->up || takes(row - 1, column, &Arms::down)) &&
                                (!arms->down || takes(row + 1, column, &Arms::up)) &&
                                (!arms->left || takes(row, column - 1, &Arms::right)) &&
                                (!arms->right || takes(row, column + 1, &Arms::left));
            if (!joined) faults.push_back(std::to_string(row) + "," + std::to_string(column));
        }
    }
    return faults;
}

TEST(BlockFont, CoversExactlyTheCharactersItShould) {
    std::u32string characters;
    // Collected in font order, so a missing, extra, repeated or misplaced glyph makes the strings
    // differ.
    for (const auto& glyph : block_font()) characters += glyph.character;
    EXPECT_EQ(characters, COVERED);
}

TEST(BlockFont, EveryGlyphIsSixRowsOfOneWidthAndFollowsItsStrokes) {
    for (const auto& glyph : block_font()) {
        const std::string shown = character_name(glyph.character);
        const std::size_t strokes_width = glyph.strokes[0].size();
        for (const auto row : glyph.strokes) {
            EXPECT_EQ(row.size(), strokes_width) << shown;
            EXPECT_EQ(row.find_first_not_of("# "), std::string_view::npos) << shown;
        }
        // Between two I's, so that the space has strokes around it too.
        const auto lines = block_art_lines("I" + encoded(glyph.character) + "I");
        // Fatal, because the loop below uses the row number to index the lines and the grid.
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(BLOCK_ART_ROWS)) << shown;
        const Grid grid = grid_of(lines);
        for (std::size_t row = 0; row < lines.size(); ++row) {
            // I is two strokes and its shadow; the glyph adds its shadow column.
            ASSERT_EQ(decoded(lines[row]).size(), 3 + 1 + strokes_width + 1 + 1 + 3) << shown;
            for (std::size_t column = 0; column < strokes_width; ++column) {
                // A row past the glyph's strokes expects no block at all; the size test comes
                // first to keep the index in range.
                const bool stroke = row < glyph.strokes.size() && glyph.strokes[row][column] == '#';
                EXPECT_EQ(grid[row][4 + column] == U'█', stroke) << shown << " at " << row << "," << column;
            }
        }
        EXPECT_THAT(loose_ends(grid), ::testing::IsEmpty()) << shown << "\n" << make_block_art(encoded(glyph.character) + "I");
    }
}

TEST(BlockArt, TheBannersWordGivesTheDefaultArt) {
    EXPECT_EQ(make_block_art("QUORVANE"), DEFAULT_ASCII_ART);
    // The lines themselves are of one width; only the art drops their trailing blanks.
    for (const auto& line : block_art_lines("QUORVANE")) EXPECT_EQ(decoded(line).size(), 64u);
}

TEST(BlockArt, TheDefaultArtHasNoLooseShadow) {
    // The art's lines have lost their trailing blanks, so grid_of pads them to one width again.
    EXPECT_THAT(loose_ends(grid_of(split_lines(DEFAULT_ASCII_ART))), ::testing::IsEmpty());
}

TEST(BlockArt, LowerCaseIsDrawnAsUpperCase) {
    for (char32_t letter = U'a'; letter <= U'z'; ++letter) {
        // The offset moves a letter to its capital: h is 104, and 104 - 97 + 65 is 72, H.
        EXPECT_EQ(make_block_art(encoded(letter)), make_block_art(encoded(letter - U'a' + U'A')))
            << encoded(letter);
    }
    EXPECT_EQ(make_block_art("Hello, World!"), make_block_art("HELLO, WORLD!"));
}

TEST(BlockArt, GlyphsStandOneBlankColumnApartAndEveryPairJoinsCleanly) {
    const auto font = block_font();
    for (const auto& first : font) {
        // Depends on the first glyph alone, so it is made once for the whole inner loop.
        const auto first_lines = block_art_lines("I" + encoded(first.character));
        for (const auto& second : font) {
            const std::string pair = encoded(first.character) + encoded(second.character);
            const auto lines = block_art_lines("I" + pair);
            const auto second_lines = block_art_lines(encoded(second.character) + "I");
            for (std::size_t row = 0; row < lines.size(); ++row) {
                // "I" + first, a blank column, second without its "I" again.
                const auto tail = decoded(second_lines[row]);
                std::string expected = first_lines[row] + " ";
                for (std::size_t i = 0; i + 4 < tail.size(); ++i) expected += encoded(tail[i]);
                ASSERT_EQ(lines[row], expected) << "I" << pair << " row " << row;
            }
            // The comparison above proves only that glyphs do not alter each other; this checks
            // that the joined shadows are whole.
            ASSERT_THAT(loose_ends(grid_of(lines)), ::testing::IsEmpty()) << "I" << pair;
        }
    }
}

TEST(BlockArt, ArtOfEveryCharacterKeepsNoTrailingBlanks) {
    std::string all;
    for (const char32_t c : COVERED) all += encoded(c);
    const std::string art = make_block_art(all);
    for (const auto& line : split_lines(art)) {
        // A line may be empty once its blanks are dropped, and back() must not be called on it.
        EXPECT_FALSE(!line.empty() && line.back() == ' ') << line;
    }
    EXPECT_NE(art.back(), '\n');
    EXPECT_EQ(split_lines(make_block_art("'")).size(), 3u) << "the blank rows under a mark are dropped";
}

struct FaultCase {
    std::string text;
    // In order of first appearance, each once; empty where the fault is the text's blankness or
    // length.
    std::vector<char32_t> unknown;
    std::vector<std::string> message_parts;
};

TEST(BlockArt, FaultsAreReportedAndNamed) {
    // "€ € é" names € once. Tab and newline are named by number alone. The byte FF cannot occur in
    // UTF-8 and is reported as the replacement character. The last text is one character over the
    // limit, all of it drawable.
    const std::vector<FaultCase> cases{
        {"", {}, {"Please type some text to make art from."}},
        {"   ", {}, {"Please type some text to make art from."}},
        {"Héllo~", {U'é', U'~'}, {"\"é\" (U+00E9) and \"~\" (U+007E)", "A-Z", "0-9"}},
        {"€ € é", {U'€', U'é'}, {"no block letters for \"€\" (U+20AC) and \"é\" (U+00E9)."}},
        {"a\tb\nc", {U'\t', U'\n'}, {"for U+0009 and U+000A."}},
        {"x\xff" "y", {utf8::replacement_character}, {"(U+FFFD)"}},
        {"😀[]", {U'😀', U'[', U']'}, {"\"😀\" (U+1F600), \"[\" (U+005B) and \"]\" (U+005D)"}},
        {std::string(MAX_BLOCK_TEXT_CHARACTERS + 1, 'A'), {}, {"at most 1000 characters", "has 1001"}},
    };
    for (const auto& fault : cases) {
        // The separate query and the exception below must agree on the same list.
        EXPECT_THAT(characters_without_glyph(fault.text), ElementsAreArray(fault.unknown)) << fault.text;
        try {
            (void)make_block_art(fault.text);
            // Not fatal, so the remaining cases still run.
            ADD_FAILURE() << "no error for " << fault.text;
        } catch (const BlockArtError& error) {
            EXPECT_THAT(error.unknown_characters, ElementsAreArray(fault.unknown)) << fault.text;
            for (const auto& part : fault.message_parts) EXPECT_THAT(error.what(), HasSubstr(part)) << fault.text;
        }
    }
    // The limit itself is allowed: 1000 characters pass where 1001 failed above.
    EXPECT_NO_THROW((void)make_block_art(std::string(MAX_BLOCK_TEXT_CHARACTERS, 'A')));
    // Blanks around a letter do not make the text count as blank.
    EXPECT_NO_THROW((void)make_block_art(" A "));
}

TEST(BlockArt, ColumnsAreTheLongestLineInCharacters) {
    // The fourth case has a second line of 5 characters in 11 bytes, so counting bytes would fail.
    // A final newline adds an empty line, which never raises the maximum.
    const std::vector<std::pair<std::string, std::size_t>> cases{
        {"", 0}, {"abc", 3}, {"ab\nabcd\n", 4}, {"██╗\n╚═╝ x", 5}, {"\n\n", 0},
    };
    for (const auto& [art, columns] : cases) EXPECT_EQ(art_columns(art), columns) << art;
    // Still the full 64 although trailing blanks are dropped, as at least one row reaches the last
    // column.
    EXPECT_EQ(art_columns(make_block_art("QUORVANE")), 64u);
}

}  // namespace
}  // namespace quorvane
