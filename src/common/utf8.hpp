#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace quorvane::utf8 {

inline constexpr char32_t replacement_character = U'\uFFFD';

struct Decoded {
    char32_t code_point;
    std::size_t length;  // bytes consumed, at least 1
    bool valid = true;   // false where the bytes are not well-formed UTF-8
};

// Decodes the code point that starts at text[pos] (pos < text.size()). A byte
// sequence that is not well-formed UTF-8 (overlong forms, surrogates and
// values above U+10FFFF included) is marked invalid and yields U+FFFD and consumes its longest
// valid-looking prefix (at least one byte), so every fault costs exactly one
// character and decoding always moves forward.
[[nodiscard]] constexpr Decoded decode(std::string_view text, std::size_t pos) noexcept {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        return {lead, 1};
    }
    std::size_t length = 0;
    char32_t value = 0;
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

// The UTF-8 bytes of a code point, NUL-terminated; invalid code points give
// the bytes of U+FFFD.
[[nodiscard]] constexpr std::array<char, 5> encode(char32_t cp) noexcept {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        cp = replacement_character;
    }
    std::array<char, 5> out{};
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
    } else if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out[0] = static_cast<char>(0xF0 | (cp >> 18));
        out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

// The text as well-formed UTF-8: every byte sequence that is not becomes
// U+FFFD, so a toolkit that refuses invalid text still shows the rest.
[[nodiscard]] inline std::string with_replacement_characters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const Decoded decoded = decode(text, pos);
        if (decoded.valid) {
            out.append(text.substr(pos, decoded.length));
        } else {
            out += encode(replacement_character).data();
        }
        pos += decoded.length;
    }
    return out;
}

// A piece of someone's input to quote in a message: at most `max_characters`
// code points, then an ellipsis when there was more, with control characters
// (which could end or break the message) and invalid bytes as U+FFFD.
[[nodiscard]] inline std::string excerpt(std::string_view text, std::size_t max_characters = 40) {
    std::string out;
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) {
        if (count == max_characters) return out + "\u2026";
        const Decoded decoded = decode(text, pos);
        const bool control = decoded.code_point < 0x20 || (decoded.code_point >= 0x7F && decoded.code_point < 0xA0);
        if (decoded.valid && !control) {
            out.append(text.substr(pos, decoded.length));
        } else {
            out += encode(replacement_character).data();
        }
        pos += decoded.length;
    }
    return out;
}

}  // namespace quorvane::utf8
