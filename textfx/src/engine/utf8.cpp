/*
 * Turns UTF-8 bytes into code points in one forward pass. The lead byte fixes the sequence length,
 * the first payload bits and the smallest value that length may carry; continuation bytes are then
 * folded in, and the finished value is checked once.
 */
#include "engine/utf8.hpp"

namespace textfx {

std::u32string decode_utf8(std::string_view text) {
    std::u32string result;
    result.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t cp = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            result.push_back(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, cp = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, cp = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, cp = lead & 0x07, minimum = 0x10000;
        } else {
            result.push_back(REPLACEMENT_CHARACTER);
            ++i;
            continue;
        }
        int taken = 1;
        // Stops before a byte that is no continuation, which is then decoded afresh as a lead: E2
        // 96 41 gives U+FFFD, then 'A'.
        while (taken < length && i + taken < text.size() &&
               (static_cast<unsigned char>(text[i + taken]) & 0xC0) == 0x80) {
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + taken]) & 0x3F);
            ++taken;
        }
        const bool whole = taken == length;
        // The minimum rejects overlong forms: C0 80 yields 0, below 0x80, so both bytes become one
        // U+FFFD.
        const bool valid = whole && cp >= minimum && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        result.push_back(valid ? cp : REPLACEMENT_CHARACTER);
        i += static_cast<std::size_t>(taken);
    }
    return result;
}

}  // namespace textfx
