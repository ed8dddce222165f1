#pragma once

// UTF-8 in and out. Text is handled as code points; frames are UTF-8.

#include <string>
#include <string_view>

namespace textfx {

inline constexpr char32_t REPLACEMENT_CHARACTER = U'\uFFFD';

// Code points of `text`; a malformed sequence becomes one U+FFFD.
[[nodiscard]] std::u32string decode_utf8(std::string_view text);

// Writes `code_point` to `out` (at least 4 bytes) and returns the byte count.
// Values that are not Unicode scalar values are written as U+FFFD. (Inline:
// every character of every frame passes here.)
inline int encode_utf8(char32_t cp, char* out) {
    if (cp >= 0xD800 && (cp <= 0xDFFF || cp > 0x10FFFF)) cp = REPLACEMENT_CHARACTER;
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

}  // namespace textfx
