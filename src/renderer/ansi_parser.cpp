// The frame parser: ANSI frame text to cells.
//
// Frames are read in one pass. Only an ESC followed by "[" starts a control
// sequence, and the three sequences understood all have the shape
// ESC "[" run-of-digits-and-semicolons final-byte, so one scan of that run
// decides which of them (if any) matches; everything else is text.

#include "renderer/ansi_parser.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <optional>
#include <span>

#include "common/utf8.hpp"

namespace quorvane::ansi {
namespace {

constexpr char kEscape = '\x1b';

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Accumulates one decimal parameter, saturating at INT_MAX: a number too
// large to hold keeps its visible meaning (far off every canvas, a colour
// component out of range) instead of wrapping. Once past INT_MAX the value
// stops growing, so the 64-bit sum never overflows.
struct DecimalParameter {
    std::int64_t value = 0;
    bool has_digits = false;

    constexpr void push(char digit) {
        if (value <= INT_MAX) value = value * 10 + (digit - '0');
        has_digits = true;
    }
    [[nodiscard]] constexpr std::optional<int> number() const {
        return has_digits ? std::optional<int>(static_cast<int>(std::min<std::int64_t>(value, INT_MAX)))
                          : std::nullopt;
    }
};

// Reads a number of one to three digits followed by `stop` at `at` (before
// `end`) into `value`; the position behind `stop`, or nullptr when the text
// is not of that shape. Colour components come with one, two or three digits
// at random, so where four bytes can be read the count is worked out without
// a branch on it: a mispredicted branch per component would cost more than
// the rest of the parse.
inline const char* component(const char* at, const char* end, char stop, int& value) {
    if (at == nullptr) return nullptr;
    if (end - at >= 4) {
        const auto d0 = static_cast<unsigned>(static_cast<unsigned char>(at[0]) - '0');
        const auto d1 = static_cast<unsigned>(static_cast<unsigned char>(at[1]) - '0');
        const auto d2 = static_cast<unsigned>(static_cast<unsigned char>(at[2]) - '0');
        const unsigned first = d0 < 10;
        const unsigned second = first & (d1 < 10);
        const unsigned third = second & (d2 < 10);
        const unsigned length = first + second + third;
        const unsigned two = d0 * 10 + d1;
        const unsigned three = two * 10 + d2;
        // second and third are 0 or 1: arithmetic instead of a choice keeps
        // the compiler from branching.
        const unsigned number = d0 + second * (two - d0) + third * (three - two);
        if (length == 0 || at[length] != stop) return nullptr;
        value = static_cast<int>(number);
        return at + length + 1;
    }
    const char* digits = at;
    value = 0;
    while (at != end && at - digits < 3 && is_digit(*at)) value = value * 10 + (*at++ - '0');
    if (at == digits || at == end || *at != stop) return nullptr;
    return at + 1;
}

// Effects colour nearly every character with ESC[38;2;R;G;Bm or
// ESC[38;5;Nm. This reads exactly those two forms, with numbers of up to
// three digits, straight from the text; anything else (longer numbers, more
// parameters) is left to the general reading, which gives the same result.
// `pos` is at an ESC followed by "[". Returns the position behind the final
// "m", or npos.
inline std::size_t common_colour(std::string_view text, std::size_t pos, RGB& color, RGB (*from_palette)(int)) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* at = begin + pos;
    // ESC [ 3 8 ; kind ; and at least one more byte.
    if (end - at < 8 || at[2] != '3' || at[3] != '8' || at[4] != ';' || at[6] != ';') return std::string_view::npos;
    const char kind = at[5];
    at += 7;
    if (kind == '2') {
        int r = 0;
        int g = 0;
        int b = 0;
        at = component(component(component(at, end, ';', r), end, ';', g), end, 'm', b);
        if (at == nullptr) return std::string_view::npos;
        color = RGB{r, g, b};
        return static_cast<std::size_t>(at - begin);
    }
    if (kind == '5') {
        int n = 0;
        at = component(at, end, 'm', n);
        if (at == nullptr) return std::string_view::npos;
        color = from_palette(n);
        return static_cast<std::size_t>(at - begin);
    }
    return std::string_view::npos;
}

// Effects place the cursor with ESC[row;columnH. This reads that form with
// numbers of up to nine digits (no overflow possible) straight from the
// text; anything else is left to the general reading. `pos` is at an ESC
// followed by "[". Returns the position behind the "H", or npos.
inline std::size_t common_cursor(std::string_view text, std::size_t pos, std::int64_t& row, std::int64_t& col) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* at = begin + pos + 2;
    const auto number = [&](char stop, std::int64_t& value) {
        const char* digits = at;
        std::int64_t read = 0;
        while (at != end && at - digits < 9 && is_digit(*at)) read = read * 10 + (*at++ - '0');
        if (at == digits || at == end || *at != stop) return false;
        ++at;
        value = read;
        return true;
    };
    std::int64_t r = 0;
    std::int64_t c = 0;
    if (!number(';', r) || !number('H', c)) return std::string_view::npos;
    row = r - 1;
    col = c - 1;
    return static_cast<std::size_t>(at - begin);
}

RGB basic_colour(int index, bool bright = false) {
    static constexpr std::array<RGB, 8> normal{{{0, 0, 0},
                                                {170, 0, 0},
                                                {0, 170, 0},
                                                {170, 85, 0},
                                                {0, 0, 170},
                                                {170, 0, 170},
                                                {0, 170, 170},
                                                {170, 170, 170}}};
    static constexpr std::array<RGB, 8> brighter{{{85, 85, 85},
                                                  {255, 85, 85},
                                                  {85, 255, 85},
                                                  {255, 255, 85},
                                                  {85, 85, 255},
                                                  {255, 85, 255},
                                                  {85, 255, 255},
                                                  {255, 255, 255}}};
    if (index < 0 || index >= 8) {
        return DEFAULT_FOREGROUND;
    }
    return bright ? brighter[static_cast<std::size_t>(index)] : normal[static_cast<std::size_t>(index)];
}

RGB parse_colour_codes(std::span<const std::optional<int>> codes, RGB current_color) {
    if (codes.empty() || (codes.size() == 1 && !codes[0])) {
        return DEFAULT_FOREGROUND;
    }
    const std::size_t count = codes.size();
    std::size_t i = 0;
    while (i < count) {
        if (!codes[i]) {
            ++i;
            continue;
        }
        const int code = *codes[i];
        if (code == 0) {
            return DEFAULT_FOREGROUND;
        }
        if (code == 38 && i + 1 < count && codes[i + 1]) {
            const int kind = *codes[i + 1];
            if (kind == 2 && i + 4 < count) {
                if (codes[i + 2] && codes[i + 3] && codes[i + 4]) {
                    return RGB{*codes[i + 2], *codes[i + 3], *codes[i + 4]};
                }
                i += 5;
                continue;
            }
            if (kind == 5 && i + 2 < count) {
                if (codes[i + 2]) {
                    return palette_colour(*codes[i + 2]);
                }
                i += 3;
                continue;
            }
            // Otherwise the kind and what follows are read as codes of their own.
        }
        if (code >= 30 && code <= 37) {
            return basic_colour(code - 30);
        }
        if (code >= 90 && code <= 97) {
            return basic_colour(code - 90, true);
        }
        ++i;
    }
    return current_color;
}

template <typename CellSink>
void parse(std::string_view frame, int canvas_width, int canvas_height, CellSink&& sink) {
    // The cursor is wider than int: positions saturate at INT_MAX and every
    // character still advances the column, which must not overflow.
    std::int64_t row = 0;
    std::int64_t col = 0;
    RGB color = DEFAULT_FOREGROUND;
    std::vector<std::optional<int>> parameters;

    const std::size_t size = frame.size();
    std::size_t pos = 0;
    while (pos < size) {
        const char c = frame[pos];
        if (c == kEscape && pos + 1 < size && frame[pos + 1] == '[') {
            if (const std::size_t behind = common_colour(frame, pos, color, &palette_colour);
                behind != std::string_view::npos) {
                pos = behind;
                continue;
            }
            if (const std::size_t behind = common_cursor(frame, pos, row, col); behind != std::string_view::npos) {
                pos = behind;
                continue;
            }
            // Scan the parameter run once; the byte after it decides the kind.
            parameters.clear();
            DecimalParameter current;
            std::size_t end = pos + 2;
            for (; end < size; ++end) {
                const char p = frame[end];
                if (is_digit(p)) {
                    current.push(p);
                } else if (p == ';') {
                    parameters.push_back(current.number());
                    current = {};
                } else {
                    break;
                }
            }
            parameters.push_back(current.number());
            if (end < size) {
                const char final_byte = frame[end];
                if (final_byte == 'H' && parameters.size() == 2 && parameters[0] && parameters[1]) {
                    row = static_cast<std::int64_t>(*parameters[0]) - 1;
                    col = static_cast<std::int64_t>(*parameters[1]) - 1;
                    pos = end + 1;
                    continue;
                }
                if (final_byte == 'm') {
                    color = parse_colour_codes(parameters, color);
                    pos = end + 1;
                    continue;
                }
                if (is_ascii_letter(final_byte)) {
                    pos = end + 1;
                    continue;
                }
            }
            // No sequence matched: the ESC is an ordinary character.
        }
        if (c == '\n') {
            ++row;
            col = 0;
            ++pos;
            continue;
        }
        if (c == '\r') {
            col = 0;
            ++pos;
            continue;
        }
        if (c == ' ') {
            // Effects bridge short gaps with spaces: step over the whole run.
            std::size_t end = pos + 1;
            while (end < size && frame[end] == ' ') ++end;
            col += static_cast<std::int64_t>(end - pos);
            pos = end;
            continue;
        }
        char32_t ch = static_cast<unsigned char>(c);
        if (ch < 0x80) {
            ++pos;
        } else {
            const auto decoded = utf8::decode(frame, pos);
            ch = decoded.code_point;
            pos += decoded.length;
        }
        if (row >= 0 && row < canvas_height && col >= 0 && col < canvas_width) {
            sink(Cell{static_cast<int>(row), static_cast<int>(col), ch, color});
        }
        ++col;
    }
}

}  // namespace

std::vector<Cell> parse_cells(std::string_view frame, int canvas_width, int canvas_height) {
    std::vector<Cell> cells;
    parse_cells_into(frame, canvas_width, canvas_height, cells);
    return cells;
}

void parse_cells_into(std::string_view frame, int canvas_width, int canvas_height, std::vector<Cell>& cells) {
    parse(frame, canvas_width, canvas_height, [&cells](const Cell& cell) { cells.push_back(cell); });
}

CellMap parse_cell_map(std::string_view frame, int canvas_width, int canvas_height) {
    std::vector<Cell> cells;
    // Coloured frames spend some ten bytes per cell: reserving that much
    // saves most regrowth without overcommitting on sparse frames.
    cells.reserve(frame.size() / 8);
    parse_cells_into(frame, canvas_width, canvas_height, cells);
    return CellMap::from_cells(std::move(cells));
}

RGB palette_colour(int color_num) {
    if (color_num < 16) {
        return basic_colour(color_num % 8, color_num >= 8);
    }
    if (color_num < 232) {
        const int m = color_num - 16;
        return RGB{(m / 36) % 6 * 51, (m / 6) % 6 * 51, m % 6 * 51};
    }
    // The grey ramp continues past 255 for out-of-range numbers; the value
    // saturates instead of overflowing.
    const std::int64_t grey = std::min<std::int64_t>((static_cast<std::int64_t>(color_num) - 232) * 10 + 8, INT_MAX);
    return RGB{static_cast<int>(grey), static_cast<int>(grey), static_cast<int>(grey)};
}

}  // namespace quorvane::ansi
