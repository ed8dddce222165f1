// The one UTF-8 codec, which the effects and the renderer both decode art
// and frames with: well-formed text round trips, and every kind of
// malformed input becomes replacement characters by the maximal-subpart
// rule, one per subpart.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <textfx/utf8.hpp>

namespace {

using namespace textfx;

constexpr char32_t R = utf8::replacement_character;

// The code points decode() finds in a text without a U+FFFD of its own,
// and where each starts.
struct Decoding {
    std::u32string points;
    std::vector<std::size_t> starts;
    friend bool operator==(const Decoding&, const Decoding&) = default;
};

Decoding decode_all(std::string_view text) {
    Decoding result;
    for (std::size_t pos = 0; pos < text.size();) {
        const utf8::Decoded decoded = utf8::decode(text, pos);
        EXPECT_GE(decoded.length, 1u);
        // The inputs hold no U+FFFD of their own: every one marks a fault.
        EXPECT_EQ(decoded.valid, decoded.code_point != R) << "at byte " << pos;
        result.points += decoded.code_point;
        result.starts.push_back(pos);
        pos += decoded.length;
    }
    return result;
}

TEST(Utf8, MalformedInputBecomesOneReplacementPerMaximalSubpart) {
    const struct {
        const char* what;
        std::string bytes;
        std::u32string decoded;
        std::vector<std::size_t> starts;
    } cases[] = {
        {"stray continuation byte", "A\x80" "B", U"A\uFFFDB", {0, 1, 2}},
        {"bytes that never start a sequence", "\xFE\xFF\xC0\xC1\xF5\xF8", std::u32string(6, R), {0, 1, 2, 3, 4, 5}},
        {"overlong two-byte form", "\xC0\xAF", U"\uFFFD\uFFFD", {0, 1}},
        {"overlong three-byte form", "\xE0\x80\x80", U"\uFFFD\uFFFD\uFFFD", {0, 1, 2}},
        {"overlong four-byte form", "\xF0\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", {0, 1, 2, 3}},
        {"encoded surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD", {0, 1, 2}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", {0, 1, 2, 3}},
        {"sequence cut by an ASCII byte", "\xE2\x96" "A", U"\uFFFDA", {0, 2}},
        {"sequence cut by a new lead byte", "\xE2\x96\xE2\x96\x88", U"\uFFFD\u2588", {0, 2}},
        {"four-byte sequence cut after three", "\xF0\x9F\x98" "x", U"\uFFFDx", {0, 3}},
        {"sequence cut at the end", "A\xF0\x9F\x98", U"A\uFFFD", {0, 1}},
        {"lone lead at the end", "\xC3", U"\uFFFD", {0}},
        {"continuation after a complete character", "\xC3\xA9\xA9", U"\u00E9\uFFFD", {0, 2}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decode_all(c.bytes), (Decoding{c.decoded, c.starts})) << c.what;
        EXPECT_EQ(utf8::code_points(c.bytes), c.decoded) << c.what;
    }
}

TEST(Utf8, WellFormedTextRoundTrips) {
    const std::u32string points = U"A\u007F\u0080\u00E9\u07FF\u0800\u2588\uD7FF\uE000\uFFFD\uFFFF\U00010000\U0001F600\U0010FFFF";
    std::string bytes;
    for (const char32_t cp : points) {
        char out[4];
        const int length = utf8::encode(cp, out);
        EXPECT_EQ(std::string(out, static_cast<std::size_t>(length)), utf8::encode(cp).data());
        bytes.append(out, static_cast<std::size_t>(length));
    }
    EXPECT_EQ(bytes.size(), 1u + 1 + 2 + 2 + 2 + 3 + 3 + 3 + 3 + 3 + 3 + 4 + 4 + 4);
    EXPECT_EQ(utf8::code_points(bytes), points);
    for (std::size_t pos = 0; pos < bytes.size();) {
        const utf8::Decoded decoded = utf8::decode(bytes, pos);
        EXPECT_TRUE(decoded.valid) << pos;
        pos += decoded.length;
    }
}

TEST(Utf8, ValuesThatAreNoCharacterAreWrittenAsReplacements) {
    for (const char32_t cp : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}, char32_t{0xFFFFFFFF}}) {
        EXPECT_STREQ(utf8::encode(cp).data(), "\xEF\xBF\xBD") << static_cast<unsigned>(cp);
    }
}

}  // namespace
