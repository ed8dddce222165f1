#pragma once

// UTF-8 for the program: the effect library's codec (one decoder for the
// art the effects place and the art the renderer draws) and the text the
// program makes of someone's input for its messages.

#include <cstddef>
#include <string>
#include <string_view>

#include <textfx/utf8.hpp>

namespace quorvane::utf8 {

using textfx::utf8::code_points;
using textfx::utf8::decode;
using textfx::utf8::Decoded;
using textfx::utf8::encode;
using textfx::utf8::replacement_character;

// The text as well-formed UTF-8: every byte sequence that is not becomes
// U+FFFD, so a toolkit that refuses invalid text still shows the rest.
[[nodiscard]] std::string with_replacement_characters(std::string_view text);

// A piece of someone's input to quote in a message: at most `max_characters`
// code points, then an ellipsis when there was more, with control characters
// (which could end or break the message) and invalid bytes as U+FFFD.
[[nodiscard]] std::string excerpt(std::string_view text, std::size_t max_characters = 40);

}  // namespace quorvane::utf8
