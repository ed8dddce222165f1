#pragma once

// The UTF-8 codec of the library and of everything that shows its text: the
// art an effect places and the art a renderer draws must split into the
// same characters, so there is exactly one decoder.
//
// Malformed input follows the Unicode standard's "maximal subpart" rule:
// the longest start of a well-formed sequence (a lead byte and the
// continuation bytes that can still follow it) becomes one U+FFFD, and
// every other byte that cannot start or continue a sequence becomes one
// U+FFFD of its own. So "\xE0\x80\x80" (an overlong form) is three
// replacement characters, and "\xE2\x96" cut short is one.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace textfx::utf8 {

inline constexpr char32_t replacement_character = U'\uFFFD';

struct Decoded {
    char32_t code_point;
    std::size_t length;  // bytes consumed, at least 1
    bool valid = true;   // false where the bytes are not well-formed UTF-8
};

// Decodes the character that starts at text[pos] (pos < text.size()). A
// malformed sequence yields U+FFFD, marked invalid, and consumes its maximal
// subpart (at least one byte), so decoding always moves forward.
[[nodiscard]] constexpr Decoded decode(std::string_view text, std::size_t pos) noexcept {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        return {lead, 1};
    }
    std::size_t length = 0;
    char32_t value = 0;
    // The second byte's range is narrower after some leads: that is what
    // rules out overlong forms, surrogates and values above U+10FFFF.
    unsigned char second_min = 0x80;
    unsigned char second_max = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0Fu;
        if (lead == 0xE0) second_min = 0xA0;  // no overlong forms
        if (lead == 0xED) second_max = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07u;
        if (lead == 0xF0) second_min = 0x90;  // no overlong forms
        if (lead == 0xF4) second_max = 0x8F;  // nothing above U+10FFFF
    } else {
        return {replacement_character, 1, false};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (pos + i >= text.size()) {
            return {replacement_character, i, false};
        }
        const unsigned char next = byte(pos + i);
        const unsigned char min = i == 1 ? second_min : 0x80;
        const unsigned char max = i == 1 ? second_max : 0xBF;
        if (next < min || next > max) {
            return {replacement_character, i, false};
        }
        value = (value << 6) | (next & 0x3Fu);
    }
    return {value, length};
}

// Writes the UTF-8 bytes of `cp` to `out` (room for 4 bytes) and returns
// their count. A value that is no Unicode scalar value (a surrogate, above
// U+10FFFF) is written as U+FFFD. Every character of every frame passes
// here, so it stays inline.
constexpr int encode(char32_t cp, char* out) noexcept {
    if (cp >= 0xD800 && (cp <= 0xDFFF || cp > 0x10FFFF)) cp = replacement_character;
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

// The UTF-8 bytes of a code point, NUL-terminated, as encode() writes them.
[[nodiscard]] constexpr std::array<char, 5> encode(char32_t cp) noexcept {
    std::array<char, 5> out{};
    (void)encode(cp, out.data());
    return out;
}

// The code points of a whole text, each fault decoded as in decode().
[[nodiscard]] inline std::u32string code_points(std::string_view text) {
    std::u32string points;
    points.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const Decoded decoded = decode(text, pos);
        points += decoded.code_point;
        pos += decoded.length;
    }
    return points;
}

}  // namespace textfx::utf8
