// Someone's input quoted in the program's messages: always well-formed
// UTF-8, control characters made visible, cut to a readable length.

#include <gtest/gtest.h>

#include <string>

#include "common/utf8.hpp"

namespace quorvane {
namespace {

TEST(MessageText, InvalidBytesBecomeReplacementCharacters) {
    // One U+FFFD where the codec finds one (its own tests hold every kind
    // of malformed input); well-formed text passes unchanged.
    EXPECT_EQ(utf8::with_replacement_characters("plain \u2588"), "plain \u2588");
    EXPECT_EQ(utf8::with_replacement_characters("caf\xE9 \xE2\x96!"), "caf\uFFFD \uFFFD!");
}

TEST(MessageText, QuotedInputIsCutToAReadableLength) {
    EXPECT_EQ(utf8::excerpt("short"), "short");
    EXPECT_EQ(utf8::excerpt(std::string(40, 'k')), std::string(40, 'k'));
    EXPECT_EQ(utf8::excerpt(std::string(200000, 'k')), std::string(40, 'k') + "\u2026");
    std::string blocks;
    for (int i = 0; i < 50; ++i) blocks += "\u2588";
    EXPECT_EQ(utf8::excerpt(blocks, 3), "\u2588\u2588\u2588\u2026") << "cut between characters, not bytes";
    EXPECT_EQ(utf8::excerpt(std::string("a\0b\nc\x1b", 6)), "a\uFFFDb\uFFFDc\uFFFD");
}

}  // namespace
}  // namespace quorvane
