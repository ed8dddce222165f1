#pragma once

// A strict reader of effect frames, independent of the library: it accepts
// only cursor positioning with both numbers, 24-bit foreground colour, the
// reset, line feeds and UTF-8 characters, and builds the grid a viewer would
// see. Anything else is reported as a grammar error.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>
#include <string>
#include <string_view>
#include <utility>

namespace frame_test {

struct Shown {
    char32_t symbol = 0;
    std::uint32_t colour = 0;  // 0xRRGGBB
    friend bool operator==(const Shown&, const Shown&) = default;
};

// (row, column) -> what is shown there.
using Grid = std::map<std::pair<int, int>, Shown>;

struct ParsedFrame {
    Grid grid;
    std::string error;  // empty when the frame is in the grammar
};

inline std::optional<char32_t> next_code_point(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    int length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || at + static_cast<std::size_t>(length) > text.size()) return std::nullopt;
    char32_t cp = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (int i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
        if ((byte & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (byte & 0x3F);
    }
    at += static_cast<std::size_t>(length);
    return cp;
}

// The numbers of a sequence ESC [ n ; n ; ... <final>, or nothing when the
// text at `at` is not such a sequence.
struct Sequence {
    std::vector<int> numbers;
    char final = 0;
    std::size_t length = 0;
};

inline std::optional<Sequence> read_sequence(std::string_view text, std::size_t at) {
    if (text.substr(at, 2) != "\x1b[") return std::nullopt;
    Sequence sequence;
    std::size_t i = at + 2;
    for (;;) {
        std::size_t digits = 0;
        int value = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 6) {
            value = value * 10 + (text[i] - '0');
            ++i, ++digits;
        }
        if (digits == 0) return std::nullopt;
        sequence.numbers.push_back(value);
        if (i < text.size() && text[i] == ';') {
            ++i;
            continue;
        }
        break;
    }
    if (i >= text.size()) return std::nullopt;
    sequence.final = text[i];
    sequence.length = i + 1 - at;
    return sequence;
}

inline ParsedFrame parse_frame(std::string_view frame, int columns, int rows) {
    ParsedFrame result;
    int row = 0, column = 0;
    std::uint32_t current = 0xFFFFFF;
    std::size_t at = 0;
    while (at < frame.size()) {
        const char c = frame[at];
        if (c == '\x1b') {
            const auto sequence = read_sequence(frame, at);
            const auto& n = sequence ? sequence->numbers : std::vector<int>{};
            if (sequence && sequence->final == 'H' && n.size() == 2) {
                row = n[0] - 1;
                column = n[1] - 1;
            } else if (sequence && sequence->final == 'm' && n.size() == 5 && n[0] == 38 && n[1] == 2 &&
                       n[2] <= 255 && n[3] <= 255 && n[4] <= 255) {
                current = static_cast<std::uint32_t>(n[2] << 16 | n[3] << 8 | n[4]);
            } else if (sequence && sequence->final == 'm' && n.size() == 1 && n[0] == 0) {
                current = 0xFFFFFF;
            } else {
                result.error = "escape sequence outside the grammar at byte " + std::to_string(at);
                return result;
            }
            at += sequence->length;
            continue;
        }
        if (c == '\n') {
            ++row;
            column = 0;
            ++at;
            continue;
        }
        const auto cp = next_code_point(frame, at);
        if (!cp) {
            result.error = "malformed UTF-8 at byte " + std::to_string(at);
            return result;
        }
        if (*cp < 0x20 || *cp == 0x7F || (*cp >= 0x80 && *cp <= 0x9F)) {
            result.error = "control character " + std::to_string(static_cast<unsigned>(*cp));
            return result;
        }
        if (*cp != U' ' && row >= 0 && row < rows && column >= 0 && column < columns) {
            result.grid[{row, column}] = {*cp, current};
        }
        ++column;
    }
    return result;
}

}  // namespace frame_test
