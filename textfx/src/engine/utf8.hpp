#pragma once

// UTF-8 in and out. Text is handled as code points; frames are UTF-8.

#include <string>
#include <string_view>

namespace textfx {

inline constexpr char32_t REPLACEMENT_CHARACTER = U'\uFFFD';

// Code points of `text`; a malformed sequence becomes one U+FFFD.
[[nodiscard]] std::u32string decode_utf8(std::string_view text);

// Writes `code_point` to `out` (at least 4 bytes) and returns the byte count.
// Values that are not Unicode scalar values are written as U+FFFD.
int encode_utf8(char32_t code_point, char* out);

}  // namespace textfx
