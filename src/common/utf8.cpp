/*
 * Rebuilds text one decoded character at a time, copying acceptable sequences unchanged and
 * writing U+FFFD in place of the others.
 */
#include "common/utf8.hpp"

namespace quorvane::utf8 {

std::string with_replacement_characters(std::string_view text) {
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

std::string excerpt(std::string_view text, std::size_t max_characters) {
    std::string out;
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) {
        // Reached only while input remains, so text of exactly the maximum length gets no
        // ellipsis: with a limit of 2, "ab" stays whole and "abc" becomes "ab" and the ellipsis.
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
