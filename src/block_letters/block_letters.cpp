/*
 * Turns typed UTF-8 text into banner art by looking up a stroke pattern for each character and
 * working out the shadows afterwards. glyphs_for decodes and checks the text first, so
 * block_art_lines lays out a non-empty list of pointers into the constant font table. The strokes
 * go onto a grid of one ASCII byte per cell, where row and column find a cell directly, and are
 * then turned into multi-byte UTF-8 lines. make_block_art trims and joins those lines, while
 * art_columns measures finished art whatever its source. No state is kept between calls.
 */
#include "block_letters/block_letters.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

#include <textfx/utf8.hpp>

namespace quorvane {
namespace {

namespace utf8 = textfx::utf8;

// Each glyph as strokes only; the shadows are drawn by shadow_at. The eight
// letters of the default banner set the style: vertical strokes two blocks
// wide, horizontal ones one row high, rounded corners where a stroke is set
// in by one column, most letters six columns wide. Rows are of one width
// within a glyph.
constexpr BlockGlyph FONT[] = {
    {U'A', {" #### ",
            "##  ##",
            "######",
            "##  ##",
            "##  ##"}},
    {U'B', {"##### ",
            "##  ##",
            "##### ",
            "##  ##",
            "##### "}},
    {U'C', {" #####",
            "##    ",
            "##    ",
            "##    ",
            " #####"}},
    {U'D', {"##### ",
            "##  ##",
            "##  ##",
            "##  ##",
            "##### "}},
    {U'E', {"######",
            "##    ",
            "##### ",
            "##    ",
            "######"}},
    {U'F', {"######",
            "##    ",
            "##### ",
            "##    ",
            "##    "}},
    {U'G', {" #####",
            "##    ",
            "## ###",
            "##  ##",
            " #### "}},
    {U'H', {"##  ##",
            "##  ##",
            "######",
            "##  ##",
            "##  ##"}},
    {U'I', {"##",
            "##",
            "##",
            "##",
            "##"}},
    {U'J', {"    ##",
            "    ##",
            "    ##",
            "##  ##",
            " #### "}},
    {U'K', {"##  ##",
            "## ## ",
            "####  ",
            "## ## ",
            "##  ##"}},
    {U'L', {"##    ",
            "##    ",
            "##    ",
            "##    ",
            "######"}},
    {U'M', {"##    ##",
            "###  ###",
            "########",
            "## ## ##",
            "##    ##"}},
    {U'N', {"##  ##",
            "### ##",
            "######",
            "## ###",
            "##  ##"}},
    {U'O', {" #### ",
            "##  ##",
            "##  ##",
            "##  ##",
            " #### "}},
    {U'P', {"##### ",
            "##  ##",
            "##### ",
            "##    ",
            "##    "}},
    {U'Q', {" ####  ",
            "##  ## ",
            "##  ## ",
            "## ### ",
            " ### ##"}},
    {U'R', {"##### ",
            "##  ##",
            "##### ",
            "##  ##",
            "##  ##"}},
    {U'S', {" #####",
            "##    ",
            " #### ",
            "    ##",
            "##### "}},
    {U'T', {"######",
            "  ##  ",
            "  ##  ",
            "  ##  ",
            "  ##  "}},
    {U'U', {"##  ##",
            "##  ##",
            "##  ##",
            "##  ##",
            " #### "}},
    {U'V', {"##  ##",
            "##  ##",
            "##  ##",
            " #### ",
            "  ##  "}},
    {U'W', {"##    ##",
            "##    ##",
            "## ## ##",
            "########",
            " ##  ## "}},
    {U'X', {"##  ##",
            " #### ",
            "  ##  ",
            " #### ",
            "##  ##"}},
    {U'Y', {"##  ##",
            "##  ##",
            " #### ",
            "  ##  ",
            "  ##  "}},
    {U'Z', {"######",
            "   ## ",
            "  ##  ",
            " ##   ",
            "######"}},
    {U'0', {" #### ",
            "##  ##",
            "## ###",
            "### ##",
            " #### "}},
    {U'1', {" ##",
            "###",
            " ##",
            " ##",
            " ##"}},
    {U'2', {"##### ",
            "    ##",
            " #### ",
            "##    ",
            "######"}},
    {U'3', {"##### ",
            "    ##",
            " #### ",
            "    ##",
            "##### "}},
    {U'4', {"##  ##",
            "##  ##",
            "######",
            "    ##",
            "    ##"}},
    {U'5', {"######",
            "##    ",
            "##### ",
            "    ##",
            "##### "}},
    {U'6', {" #####",
            "##    ",
            "##### ",
            "##  ##",
            " #### "}},
    {U'7', {"######",
            "    ##",
            "   ## ",
            "  ##  ",
            "  ##  "}},
    {U'8', {" #### ",
            "##  ##",
            " #### ",
            "##  ##",
            " #### "}},
    {U'9', {" #### ",
            "##  ##",
            " #####",
            "    ##",
            "##### "}},
    {U' ', {"  ",
            "  ",
            "  ",
            "  ",
            "  "}},
    {U'.', {"  ",
            "  ",
            "  ",
            "  ",
            "##"}},
    {U',', {"   ",
            "   ",
            "   ",
            " ##",
            "## "}},
    {U'!', {"##",
            "##",
            "##",
            "  ",
            "##"}},
    {U'?', {"##### ",
            "    ##",
            "  ### ",
            "      ",
            "  ##  "}},
    {U'-', {"     ",
            "     ",
            "#####",
            "     ",
            "     "}},
    {U'+', {"      ",
            "  ##  ",
            "######",
            "  ##  ",
            "      "}},
    {U'=', {"      ",
            "######",
            "      ",
            "######",
            "      "}},
    {U':', {"  ",
            "##",
            "  ",
            "##",
            "  "}},
    {U';', {"   ",
            " ##",
            "   ",
            " ##",
            "## "}},
    {U'\'', {"##",
             "##",
             "  ",
             "  ",
             "  "}},
    {U'"', {"## ##",
            "## ##",
            "     ",
            "     ",
            "     "}},
    {U'/', {"    ##",
            "   ## ",
            "  ##  ",
            " ##   ",
            "##    "}},
    {U'(', {"  ##",
            " ## ",
            " ## ",
            " ## ",
            "  ##"}},
    {U')', {"##  ",
            " ## ",
            " ## ",
            " ## ",
            "##  "}},
    {U'&', {" ###   ",
            "## ##  ",
            " ### ##",
            "## ### ",
            " ### ##"}},
    {U'@', {" ##### ",
            "##   ##",
            "## ####",
            "##     ",
            " ######"}},
    {U'#', {" ## ## ",
            "#######",
            " ## ## ",
            "#######",
            " ## ## "}},
    {U'_', {"      ",
            "      ",
            "      ",
            "      ",
            "######"}},
    {U'*', {"  ##  ",
            "######",
            " #### ",
            "##  ##",
            "      "}},
};

constexpr char STROKE = '#';
// Takes three bytes in UTF-8, as do the box-drawing characters of the shadows, so the size() of a
// finished line is not its width in columns.
constexpr std::string_view FULL_BLOCK = "█";

constexpr std::string_view EMPTY_TEXT_MESSAGE = "Please type some text to make art from.";
// Typed out by hand and not derived from FONT, so a glyph added to the table has to be added here
// as well.
constexpr std::string_view NO_GLYPH_MESSAGE_END =
    ".\n\nBlock letters exist for A-Z (lower case is drawn as upper case), 0-9, space and "
    ". , ! ? - + = : ; ' \" / ( ) & @ # _ *";

// The shadow at a cell without a stroke, from the strokes beside it: the
// stroke on its left casts the right-hand shadow (a vertical line), the
// stroke above it the lower shadow (a horizontal line), and the one above
// on the left decides whether the line goes on or turns. So a right-hand
// shadow starts at the top with a down-left corner, a lower shadow starts on
// the left with an up-right corner, the two meet in the bottom-right corner
// of a stroke, and where both start in one cell the corner opens down-right.
std::string_view shadow_at(bool stroke_left, bool stroke_above, bool stroke_above_left) {
    if (stroke_left && stroke_above) return "╔";
    if (stroke_left) return stroke_above_left ? "║" : "╗";
    if (stroke_above) return stroke_above_left ? "═" : "╚";
    return stroke_above_left ? "╝" : " ";
}

std::string hex_code(char32_t character) {
    constexpr std::string_view DIGITS = "0123456789ABCDEF";
    std::string digits;
    // Takes four bits at a time from the low end and puts each digit in front. The size test pads
    // to four digits, so 0xA becomes U+000A and zero becomes U+0000, while a larger value runs on
    // until its bits are used up, as in U+1F600.
    for (auto value = static_cast<std::uint32_t>(character); value != 0 || digits.size() < 4; value >>= 4) {
        digits.insert(digits.begin(), DIGITS[value & 0xFu]);
    }
    return "U+" + digits;
}

// Whether a character shows nothing of its own in a message box.
bool is_invisible(char32_t character) {
    // Control characters below the space, DEL and the C1 controls, the line and paragraph
    // separators, the zero-width characters and direction marks from U+200B to U+200F, and the
    // byte-order mark. The plain space is not among them.
    return character < 0x20 || (character >= 0x7F && character < 0xA0) || character == 0x2028 ||
           character == 0x2029 || (character >= 0x200B && character <= 0x200F) || character == 0xFEFF;
}

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

std::vector<char32_t> unknown_among(std::u32string_view characters) {
    std::vector<char32_t> unknown;
    for (const char32_t character : characters) {
        // Searching the result list drops repeats and keeps the order of first appearance. The
        // lookup treats a-z as upper case, so those letters do not land here; other characters are
        // reported as they were typed.
        if (find_block_glyph(character) == nullptr && std::ranges::find(unknown, character) == unknown.end()) {
            unknown.push_back(character);
        }
    }
    return unknown;
}

// The glyphs for the text, in order; throws BlockArtError.
std::vector<const BlockGlyph*> glyphs_for(std::string_view text) {
    const std::u32string characters = utf8::code_points(text);
    // all_of is true for an empty range, so this one test covers empty text as well as text of
    // spaces. Other blanks do not count: a lone tab passes here and is refused below as U+0009.
    if (std::ranges::all_of(characters, [](char32_t c) { return c == U' '; })) {
        throw BlockArtError(std::string(EMPTY_TEXT_MESSAGE));
    }
    // Counts code points, not bytes, and lets a text of exactly the maximum through. Coming before
    // the glyph check, it also bounds the text searched for unknown characters and the length of
    // the message naming them.
    if (characters.size() > MAX_BLOCK_TEXT_CHARACTERS) {
        throw BlockArtError("The text is too long: block art is made from at most " +
                            std::to_string(MAX_BLOCK_TEXT_CHARACTERS) + " characters, and this text has " +
                            std::to_string(characters.size()) + ".");
    }
    if (auto unknown = unknown_among(characters); !unknown.empty()) {
        // The names have to be built before the throw, which moves the list of unknown characters
        // into the exception.
        std::vector<std::string> names;
        for (const char32_t character : unknown) names.push_back(character_name(character));
        throw BlockArtError("There are no block letters for " + listed(names) + std::string(NO_GLYPH_MESSAGE_END),
                            std::move(unknown));
    }
    std::vector<const BlockGlyph*> glyphs;
    glyphs.reserve(characters.size());
    // The lookup cannot return null here, since unknown_among has just run it on the same
    // characters. Callers dereference the pointers without a check and rely on that.
    for (const char32_t character : characters) glyphs.push_back(find_block_glyph(character));
    return glyphs;
}

}  // namespace

std::span<const BlockGlyph> block_font() noexcept { return FONT; }

const BlockGlyph* find_block_glyph(char32_t character) noexcept {
    // Folds ASCII letters only: 'g' is 0x67, and 0x67 - 0x61 + 0x41 gives 0x47, 'G'. An accented
    // lower-case letter stays as it is and finds no glyph.
    if (character >= U'a' && character <= U'z') character = character - U'a' + U'A';
    const auto found = std::ranges::find(FONT, character, &BlockGlyph::character);
    // Points into the static table, so the result stays valid for the whole run and must not be
    // freed.
    return found == std::end(FONT) ? nullptr : &*found;
}

// Applies neither the length limit nor the blank-text check of glyphs_for, so empty text simply
// gives an empty list.
std::vector<char32_t> characters_without_glyph(std::string_view text) { return unknown_among(utf8::code_points(text)); }

std::string character_name(char32_t character) {
    if (is_invisible(character)) return hex_code(character);
    // The string is built from a pointer and ends at the first NUL, which would leave nothing
    // between the quotes for U+0000; is_invisible has already sent that character the other way.
    return "\"" + std::string(utf8::encode(character).data()) + "\" (" + hex_code(character) + ")";
}

std::vector<std::string> block_art_lines(std::string_view text) {
    const std::vector<const BlockGlyph*> glyphs = glyphs_for(text);

    // The strokes of the whole line, each glyph followed by its shadow
    // column and the blank column before the next glyph; the row under the
    // strokes is for their lower shadow.
    std::size_t width = 0;
    for (const auto* glyph : glyphs) width += glyph->strokes[0].size() + 2;
    width -= 1;
    std::vector<std::string> strokes(BLOCK_ART_ROWS, std::string(width, ' '));
    std::size_t left = 0;
    for (const auto* glyph : glyphs) {
        for (std::size_t row = 0; row < glyph->strokes.size(); ++row) {
            // Replaces as many blanks as it writes characters, so the row keeps its width. The
            // offset moves on by the size of the glyph's first row, which is why all rows of a
            // glyph must be equally wide.
            strokes[row].replace(left, glyph->strokes[row].size(), glyph->strokes[row]);
        }
        left += glyph->strokes[0].size() + 2;
    }

    // Outside the line there are no strokes.
    const auto stroke = [&](std::size_t row, std::size_t column, bool above, bool on_the_left) {
        // Row and column are unsigned, so subtracting one at the top or left edge would wrap to a
        // huge index; these cells are answered before the lookup.
        if ((above && row == 0) || (on_the_left && column == 0)) return false;
        return strokes[row - (above ? 1 : 0)][column - (on_the_left ? 1 : 0)] == STROKE;
    };
    std::vector<std::string> lines(BLOCK_ART_ROWS);
    for (std::size_t row = 0; row < lines.size(); ++row) {
        for (std::size_t column = 0; column < width; ++column) {
            // Neighbours are read from the stroke grid, not from the lines being built, so a
            // shadow casts no shadow of its own. The separating column therefore stays blank,
            // because the shadow column on its left holds no strokes.
            lines[row] += stroke(row, column, false, false)
                              ? FULL_BLOCK
                              : shadow_at(stroke(row, column, false, true), stroke(row, column, true, false),
                                          stroke(row, column, true, true));
        }
    }
    return lines;
}

std::string make_block_art(std::string_view text) {
    const std::vector<std::string> lines = block_art_lines(text);
    std::string art;
    for (std::size_t row = 0; row < lines.size(); ++row) {
        if (row > 0) art += '\n';
        // For a row of blanks the search returns npos, and adding one wraps it to zero, so nothing
        // is appended. Looking for a single byte is sound in UTF-8, where no byte of a multi-byte
        // character equals a space.
        art.append(lines[row], 0, lines[row].find_last_not_of(' ') + 1);
    }
    // Rows left empty under short marks (' " -) go too, as the settings
    // drop them when the art is saved.
    art.erase(art.find_last_not_of('\n') + 1);
    return art;
}

std::size_t art_columns(std::string_view art) {
    std::size_t widest = 0;
    std::size_t columns = 0;
    for (std::size_t pos = 0; pos < art.size();) {
        const auto decoded = utf8::decode(art, pos);
        pos += decoded.length;
        // A line break resets the count and takes no column itself; every other code point counts
        // as one, whatever width a font gives it. Taking the maximum at each character includes a
        // last line without a break: "ab\nabcd" gives 4, and empty art gives 0.
        columns = decoded.code_point == U'\n' ? 0 : columns + 1;
        widest = std::max(widest, columns);
    }
    return widest;
}

}  // namespace quorvane
