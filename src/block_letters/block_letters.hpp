#pragma once

// Block letters in the style of the default banner, made from typed text:
// strokes of full blocks, five rows high, each casting a one-character
// double-line shadow along its right and lower edges. The font is data (one
// table of strokes per character); the shadows are worked out from the
// strokes of the whole line, so they run on unbroken wherever strokes meet.
// Needs nothing but the standard library and the UTF-8 codec.

#include <array>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvane {

// Lines of made art: five rows of strokes and the shadow row under them.
inline constexpr int BLOCK_STROKE_ROWS = 5;
inline constexpr int BLOCK_ART_ROWS = BLOCK_STROKE_ROWS + 1;

// Longer text is refused: its art would be thousands of columns wide, more
// than any screen shows, and slow every effect that plays it.
inline constexpr std::size_t MAX_BLOCK_TEXT_CHARACTERS = 1000;

// One character of the font: its strokes, '#' for a full block and ' ' for
// nothing, every row of one width. The made glyph is one column wider (the
// right-hand shadow) and one row higher (the lower shadow).
struct BlockGlyph {
    char32_t character;
    std::array<std::string_view, BLOCK_STROKE_ROWS> strokes;
};

// The font, upper case only: A-Z, 0-9, space and . , ! ? - + = : ; ' " / ( ) & @ # _ *
[[nodiscard]] std::span<const BlockGlyph> block_font() noexcept;

// The glyph for a character, lower-case letters drawn as upper case; null
// when the font has none.
[[nodiscard]] const BlockGlyph* find_block_glyph(char32_t character) noexcept;

// Why text could not be made into block art; what() is the message for the
// user.
class BlockArtError : public std::runtime_error {
public:
    // The characters without a glyph, each once, in order of first appearance
    // (bytes that are not UTF-8 as U+FFFD); empty for the other faults.
    std::vector<char32_t> unknown_characters;

    explicit BlockArtError(const std::string& message, std::vector<char32_t> unknown = {})
        : std::runtime_error(message), unknown_characters(std::move(unknown)) {}
};

// The characters of `text` (UTF-8) the font has no glyph for, each once, in
// order of first appearance; bytes that are not UTF-8 count as U+FFFD.
[[nodiscard]] std::vector<char32_t> characters_without_glyph(std::string_view text);

// How messages name a character: itself in quotes and its code point,
// ("é" (U+00E9)); one that shows nothing (a control character, a line break)
// by its code point alone.
[[nodiscard]] std::string character_name(char32_t character);

// The six lines of block art for `text` (UTF-8, one line), every line of the
// same width, trailing blanks kept. Glyphs stand one blank column apart.
// Throws BlockArtError when the text is empty or only spaces, longer than
// MAX_BLOCK_TEXT_CHARACTERS, or holds characters without a glyph (all of
// them named in the message).
[[nodiscard]] std::vector<std::string> block_art_lines(std::string_view text);

// The art for `text` as the settings keep art: block_art_lines joined by
// "\n", every line without its trailing blanks. Throws as block_art_lines.
[[nodiscard]] std::string make_block_art(std::string_view text);

// The width of art in columns: its longest line in characters.
[[nodiscard]] std::size_t art_columns(std::string_view art);

}  // namespace quorvane
