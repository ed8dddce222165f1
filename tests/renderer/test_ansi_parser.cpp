/*
 * Checks the turning of frames of text with ANSI escape sequences into coloured cells, in two
 * forms. The table of cases fixes the cell list, which keeps each write in text order, repeated
 * positions included. The later tests cover the cell map, where a position appears once and holds
 * its last write. The two are tied together at the end: random frames go through both, and
 * replaying the list write by write must give the same map.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "renderer/ansi_parser.hpp"

namespace quorvane {

// Readable failure messages for cell lists.
void PrintTo(const Cell& cell, std::ostream* out) {
    *out << "(" << cell.row << "," << cell.col << " U+" << std::hex << static_cast<unsigned>(cell.ch) << std::dec
         << " rgb " << cell.color.r << "," << cell.color.g << "," << cell.color.b << ")";
}

namespace {

// White is the colour a frame starts with and the one a reset returns to.
constexpr RGB WHITE{255, 255, 255};
// These three are what the codes 31, 32 and 34 give. Normal colours use 170 for a lit component,
// while the bright ones in the table use 255 and 85.
constexpr RGB RED{170, 0, 0};
constexpr RGB GREEN{0, 170, 0};
constexpr RGB BLUE{0, 0, 170};
constexpr char32_t ESC = U'\x1b';
constexpr char32_t REPLACEMENT = U'\uFFFD';

// The cells of one row, from column 0 on, in one colour.
std::vector<Cell> row_of(std::u32string_view text, RGB color = WHITE, int row = 0) {
    std::vector<Cell> cells;
    int col = 0;
    // Each code point takes one column and becomes a cell, spaces included. The parser gives no
    // cell for a space, so expected text with a space in it has to be written out cell by cell
    // instead.
    for (const char32_t ch : text) cells.push_back({row, col++, ch, color});
    return cells;
}

// The canvas size comes last and has defaults, so a case gives it only when it tests the right or
// bottom edge.
struct ParseCase {
    const char* name;
    // A std::string, not a C string, so that a frame can hold a NUL. Such a case must pass its
    // length, as "A\0B" with 3 does, or the text would end at the NUL.
    std::string frame;
    // In the order written, not sorted: for "ab\rX" column 0 is listed twice, first with a and
    // then with X.
    std::vector<Cell> expected;
    // Cells outside the canvas are dropped, yet the column still advances. Positions in a sequence
    // count from 1, so "\x1b[1;0HAB" starts at column -1: A is lost and B lands in column 0.
    int canvas_width = 200;
    int canvas_height = 100;
};

// The cell list of every case, in text order.
const std::vector<ParseCase>& parse_cases() {
    // Palette numbers from 16 to 231 form a 6x6x6 cube in steps of 51. For 67, 67 - 16 = 51 = 1*36
    // + 2*6 + 3, which gives 51, 102, 153. From 232 on the greys are 8 + 10 * (n - 232), so 244
    // gives 128, and 256 simply carries on to 248. In other colour sequences the first code that
    // settles the colour wins: "0;31" stays white, and "48;5;34" ends up blue because 48 and 5 are
    // passed over.
    static const std::vector<ParseCase> cases{
        // Text, blanks and the canvas edge.
        {"empty frame", "", {}},
        {"only blanks and line breaks", "   \n \r\n  \n", {}},
        {"columns past the edge dropped", "ABCDE", row_of(U"ABC"), 3, 10},
        {"rows past the edge dropped", "A\nB\nC", {{0, 0, U'A', WHITE}, {1, 0, U'B', WHITE}}, 10, 2},
        {"space takes a column", "A B", {{0, 0, U'A', WHITE}, {0, 2, U'B', WHITE}}},
        {"tab is a one-column cell", "A\tB", row_of(U"A\tB")},
        {"carriage return rewinds the column",
         "ab\rX",
         {{0, 0, U'a', WHITE}, {0, 1, U'b', WHITE}, {0, 0, U'X', WHITE}}},
        {"dropped characters still advance the column", "\x1b[1;0HAB", {{0, 0, U'B', WHITE}}},
        {"NUL is an ordinary character", std::string("A\0B", 3), row_of(std::u32string(U"A\0B", 3))},

        // Cursor positioning.
        {"cursor position is one-based", "\x1b[5;10HA", {{4, 9, U'A', WHITE}}},
        {"position 0 is off the canvas until a line feed", "\x1b[0;0HAB\nC", {{0, 0, U'C', WHITE}}},
        {"leading zeros", "\x1b[003;002HA", {{2, 1, U'A', WHITE}}},
        {"positions of nine and of ten digits", "\x1b[000000005;000000003HA\x1b[0000000006;0000000004HB",
         {{4, 2, U'A', WHITE}, {5, 3, U'B', WHITE}}},
        {"cursor position ending the frame", "A\x1b[2;2H", row_of(U"A")},
        {"same place twice keeps both in the list",
         "\x1b[2;2HA\x1b[2;2HB",
         {{1, 1, U'A', WHITE}, {1, 1, U'B', WHITE}}},
        {"other forms of H are skipped without effect",
         "\x1b[H\x1b[5H\x1b[;5H\x1b[1;2;3H\x1b[5;10hA",
         {{0, 0, U'A', WHITE}}},
        {"other CSI sequences are skipped", "A\x1b[2J\x1b[3AB\x1b[31MC\x1b[K", row_of(U"ABC")},

        // Sequences that match no pattern are text.
        {"private mode sequence is text", "\x1b[?25lA", row_of(U"\x1b[?25lA")},
        {"ESC last in the frame", "A\x1b", row_of(U"A\x1b")},
        {"ESC not followed by [", "\x1b" "AB", row_of(U"\x1b" "AB")},
        {"ANSI_ANY ends at the first letter", "\x1b[12;abc", row_of(U"bc")},
        {"colon separators are text", "\x1b[38:5:1mA", row_of(U"\x1b[38:5:1mA")},
        {"truncated: ESC [", "A\x1b[", row_of(U"A\x1b[")},
        {"truncated: parameters without final letter", "A\x1b[31", row_of(U"A\x1b[31")},
        {"truncated: colour cut inside its parameters", "A\x1b[38;2;1", row_of(U"A\x1b[38;2;1")},
        {"truncated: position without H", "A\x1b[3;4", row_of(U"A\x1b[3;4")},

        // Colours.
        {"colour survives line feeds", "\x1b[31mA\nB", {{0, 0, U'A', RED}, {1, 0, U'B', RED}}},
        {"colour survives positioning and carriage return",
         "\x1b[32m\x1b[3;3HA\rB",
         {{2, 2, U'A', GREEN}, {2, 0, U'B', GREEN}}},
        {"ESC[;m keeps, ESC[m resets",
         "\x1b[31mA\x1b[;mB\x1b[mC",
         {{0, 0, U'A', RED}, {0, 1, U'B', RED}, {0, 2, U'C', WHITE}}},
        {"0 settles first", "\x1b[0;31mA", row_of(U"A", WHITE)},
        {"attribute has no effect", "\x1b[1;31mA", row_of(U"A", RED)},
        {"first colour wins", "\x1b[31;32mA", row_of(U"A", RED)},
        {"bright colour", "\x1b[93mA", row_of(U"A", {255, 255, 85})},
        {"yellow is brown", "\x1b[33mA", row_of(U"A", {170, 85, 0})},
        {"24-bit colour", "\x1b[38;2;10;31;200mA", row_of(U"A", {10, 31, 200})},
        {"24-bit colour one short", "\x1b[31m\x1b[38;2;255;0mA", row_of(U"A", WHITE)},
        {"palette cube red", "\x1b[38;5;196mA", row_of(U"A", {255, 0, 0})},
        {"palette cube in 51 steps", "\x1b[38;5;67mA", row_of(U"A", {51, 102, 153})},
        {"palette cube blue", "\x1b[38;5;21mA", row_of(U"A", {0, 0, 255})},
        {"palette cube white", "\x1b[38;5;231mA", row_of(U"A", {255, 255, 255})},
        {"palette grey", "\x1b[38;5;244mA", row_of(U"A", {128, 128, 128})},
        {"palette grey first and last", "\x1b[38;5;232mA\x1b[38;5;255mB", {{0, 0, U'A', {8, 8, 8}}, {0, 1, U'B', {238, 238, 238}}}},
        {"palette bright", "\x1b[38;5;9mA", row_of(U"A", {255, 85, 85})},
        {"palette normal", "\x1b[38;5;4mA", row_of(U"A", BLUE)},
        {"38 alone keeps", "\x1b[31m\x1b[38mA", row_of(U"A", RED)},
        {"38;5 keeps", "\x1b[31m\x1b[38;5mA", row_of(U"A", RED)},
        {"38;5; keeps", "\x1b[31m\x1b[38;5;mA", row_of(U"A", RED)},
        {"38;2 with an empty component keeps", "\x1b[31m\x1b[38;2;1;;3mA", row_of(U"A", RED)},
        {"39 keeps", "\x1b[31m\x1b[39mA", row_of(U"A", RED)},
        {"unknown sub-type read on", "\x1b[31m\x1b[38;3;32mA", row_of(U"A", GREEN)},
        {"empty sub-type read on", "\x1b[38;;31mA", row_of(U"A", RED)},
        {"background palette read as codes", "\x1b[48;5;34mA", row_of(U"A", BLUE)},
        {"background 24-bit read as codes", "\x1b[48;2;10;31;200mA", row_of(U"A", RED)},
        {"every frame starts white", "A", row_of(U"A", WHITE)},
        {"colour components of one, two and three digits", "\x1b[38;2;7;77;177mA\x1b[38;2;255;0;10mB",
         {{0, 0, U'A', {7, 77, 177}}, {0, 1, U'B', {255, 0, 10}}}},
        {"palette numbers of one, two and three digits", "\x1b[38;5;9mA\x1b[38;5;67mB\x1b[38;5;196mC",
         {{0, 0, U'A', {255, 85, 85}}, {0, 1, U'B', {51, 102, 153}}, {0, 2, U'C', {255, 0, 0}}}},
        {"colour ending the frame", "A\x1b[38;2;100;200;255m", row_of(U"A", WHITE)},
        {"colour with a short last component ending the frame then text", "\x1b[38;2;1;2;3mA\x1b[38;5;7m",
         row_of(U"A", {1, 2, 3})},
        {"24-bit colour with four digits", "\x1b[38;2;1000;0;0001mA", row_of(U"A", {1000, 0, 1})},
        {"24-bit colour with more parameters", "\x1b[38;2;1;2;3;4;31mA", row_of(U"A", {1, 2, 3})},
        {"palette number with four digits", "\x1b[38;5;0244mA", row_of(U"A", {128, 128, 128})},
        {"palette number then more parameters", "\x1b[38;5;9;31mA", row_of(U"A", {255, 85, 85})},
        {"truncated: 24-bit colour without m", "\x1b[38;2;1;2;3", row_of(U"\x1b[38;2;1;2;3")},
        {"truncated: palette colour without m", "\x1b[38;5;9", row_of(U"\x1b[38;5;9")},
        {"24-bit colour ended by another letter is skipped", "\x1b[38;2;1;2;3HA", row_of(U"A", WHITE)},

        // Numbers beyond every range.
        {"24-bit component above 255 passes unchanged", "\x1b[38;2;300;0;0mA", row_of(U"A", {300, 0, 0})},
        {"palette 256 continues the grey ramp", "\x1b[38;5;256mA", row_of(U"A", {248, 248, 248})},
        {"huge SGR code has no effect", "\x1b[31m\x1b[99999999999999999999999mA", row_of(U"A", RED)},
        {"huge colour component saturates",
         "\x1b[38;2;99999999999999999999999;0;7mA",
         row_of(U"A", {INT_MAX, 0, 7})},
        {"huge palette number saturates",
         "\x1b[38;5;99999999999999999999999mA",
         row_of(U"A", {INT_MAX, INT_MAX, INT_MAX})},
        {"huge row is off the canvas", "\x1b[99999999999999999999;1HA\nB", {}},
        {"huge column is off the canvas until a line feed",
         "\x1b[1;99999999999999999999HAB\nC",
         {{1, 0, U'C', WHITE}}},

        // UTF-8, decoded by the library's codec (whose tests hold every
        // kind of malformed input): one column per character or replacement.
        {"multi-byte characters take one column each", "\xc3\xa9\xe2\x96\x88x", row_of(U"\u00e9\u2588x")},
        {"characters above U+FFFF", "\xf0\x9f\x98\x80x\xf4\x8f\xbf\xbf", row_of(U"\U0001F600x\U0010FFFF")},
        {"malformed input, one column per replacement", "\xe0\x80\x80" "A", row_of(U"\uFFFD\uFFFD\uFFFDA")},
        {"sequence cut by an escape sequence",
         "\xe2\x96\x1b[31mB",
         {{0, 0, REPLACEMENT, WHITE}, {0, 1, U'B', RED}}},
        {"sequence cut by a line feed", "\xe2\n\xe2", {{0, 0, REPLACEMENT, WHITE}, {1, 0, REPLACEMENT, WHITE}}},
    };
    return cases;
}

// Empty because the cases need no set-up; it only ties the parameter type to the test.
class ParseFrame : public ::testing::TestWithParam<ParseCase> {};

// Compares the whole list, so an extra, missing or reordered cell fails, not just a wrong one.
TEST_P(ParseFrame, GivesTheCellsInTextOrder) {
    const ParseCase& c = GetParam();
    EXPECT_EQ(ansi::parse_cells(c.frame, c.canvas_width, c.canvas_height), c.expected);
}

// GoogleTest accepts only letters, digits and underscores in these names and requires them to be
// unique. The index in front keeps two cases apart even if their descriptions become equal once
// the other characters are replaced.
INSTANTIATE_TEST_SUITE_P(Cases, ParseFrame, ::testing::ValuesIn(parse_cases()),
                         [](const ::testing::TestParamInfo<ParseCase>& info) {
                             std::string name;
                             for (const char ch : std::string(info.param.name)) {
                                 // Plain ASCII ranges, so the result doesn't depend on the locale.
                                 const bool word = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                                                   (ch >= '0' && ch <= '9');
                                 name += word ? ch : '_';
                             }
                             return std::to_string(info.index) + "_" + name;
                         });

// The map a cell list stands for: the last write to a position wins.
std::map<std::pair<int, int>, CellData> last_writes(const std::vector<Cell>& cells) {
    std::map<std::pair<int, int>, CellData> map;
    // Assigning through the index overwrites an earlier entry, which is what makes the last write
    // win. Both character and colour are replaced.
    for (const Cell& cell : cells) map[{cell.row, cell.col}] = {cell.ch, cell.color};
    return map;
}

// Copies a CellMap into a standard map so that it can be compared with last_writes.
std::map<std::pair<int, int>, CellData> as_map(const CellMap& cells) {
    std::map<std::pair<int, int>, CellData> map;
    for (const Cell& cell : cells) {
        // emplace refuses a key that is already there. A position that the CellMap yields twice is
        // therefore reported here and not silently merged.
        EXPECT_TRUE(map.emplace(std::pair{cell.row, cell.col}, CellData{cell.ch, cell.color}).second)
            << "position " << cell.row << "," << cell.col << " twice";
    }
    return map;
}

// The cells come unsorted, with (1,0) and (0,2) given twice. Five writes leave three cells,
// ordered by row and then by column, and the later character and colour stay.
TEST(CellMapOfCells, RowMajorOrderAndTheLastCellOfAPositionWins) {
    const CellMap map = CellMap::from_cells({{1, 0, U'a', WHITE}, {0, 2, U'b', WHITE}, {1, 0, U'c', RED},
                                             {0, 1, U'd', WHITE}, {0, 2, U'e', GREEN}});
    EXPECT_EQ(std::vector<Cell>(map.begin(), map.end()),
              (std::vector<Cell>{{0, 1, U'd', WHITE}, {0, 2, U'e', GREEN}, {1, 0, U'c', RED}}));
    EXPECT_EQ(map.find(1, 0), (CellData{U'c', RED}));
    // A position without a cell gives an empty optional, not a blank cell.
    EXPECT_EQ(map.find(1, 1), std::nullopt);
    EXPECT_FALSE(map.contains(0, 0));
}

// In "ab\rX" the carriage return goes back to column 0, so X replaces a while b stays: two cells
// from three writes.
TEST(ParseToDict, LastWriteToAPositionWins) {
    const CellMap map = ansi::parse_cell_map("ab\rX", 200, 100);
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.find(0, 0), (CellData{U'X', WHITE}));
    EXPECT_EQ(map.find(0, 1), (CellData{U'b', WHITE}));
    EXPECT_FALSE(map.contains(0, 2));

    // The same position is reached by two cursor sequences, with a colour change between them. The
    // surviving cell must take its colour from the second write too.
    const CellMap twice = ansi::parse_cell_map("\x1b[2;2HA\x1b[31m\x1b[2;2HB", 200, 100);
    ASSERT_EQ(twice.size(), 1u);
    EXPECT_EQ(twice.find(1, 1), (CellData{U'B', RED}));
}

// Blanks and line breaks move the position but leave no cells, so a frame made of them is as empty
// as "".
TEST(ParseToDict, EmptyFramesGiveEmptyMaps) {
    EXPECT_TRUE(ansi::parse_cell_map("", 10, 10).empty());
    EXPECT_TRUE(ansi::parse_cell_map("  \n\r  ", 10, 10).empty());
}

// Frames built from random pieces (positioning backwards, overwrites,
// carriage returns, colours, edges) must give the same map as replaying the
// cell list write by write.
TEST(ParseToDict, AgreesWithReplayingTheCellList) {
    // Some pieces leave the 6x4 canvas on purpose: "\x1b[2;7H" goes to column 6, one past the
    // right edge, and "\x1b[0;3H" to row -1, where text is lost until a line feed brings it to row
    // 0.
    const std::vector<std::string> pieces{"A",     "b",         " ",           "\n",        "\r",
                                          "\xe2\x96\x88", "\x1b[31m", "\x1b[38;5;67m", "\x1b[m",   "\x1b[1;1H",
                                          "\x1b[3;2H", "\x1b[2;7H", "\x1b[0;3H",    "\x1b[2J",  "xyz"};
    // A fixed seed makes a failing round come back on the next run with the same standard library.
    std::mt19937 random(12345);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    // A length of 0 is allowed, so the empty frame can turn up as well.
    std::uniform_int_distribution<int> length(0, 40);
    for (int round = 0; round < 500; ++round) {
        std::string frame;
        for (int n = length(random); n > 0; --n) frame += pieces[pick(random)];
        // The canvas is small so that up to 40 pieces often overwrite each other and run over the
        // edges. Both calls must get the same size, or they would drop different cells.
        const auto cells = ansi::parse_cells(frame, 6, 4);
        const CellMap map = ansi::parse_cell_map(frame, 6, 4);
        // Stops at the first frame that disagrees and prints it with its control characters
        // escaped, ready to be copied into a case of its own.
        ASSERT_EQ(as_map(map), last_writes(cells)) << "frame: " << ::testing::PrintToString(frame);
        for (const Cell& cell : cells) {
            // The map comparison alone would miss cells off the canvas if both forms kept them.
            ASSERT_TRUE(cell.row >= 0 && cell.row < 4 && cell.col >= 0 && cell.col < 6);
            // Looks each position up with find, since the comparison above went only through
            // iteration. The expected value is the last write there, which need not be this cell.
            // The key is present in the replayed map because the cell comes from the same list.
            ASSERT_EQ(map.find(cell.row, cell.col), (last_writes(cells)[{cell.row, cell.col}]));
        }
    }
}

}  // namespace
}  // namespace quorvane
