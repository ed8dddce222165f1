// The settings dialog's rules, without any window.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config_dialog/settings_form.hpp"

namespace quorvane {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Tests that pass this list expect effects back in exactly this order, so reordering or renaming
// an entry means changing their expected lists too.
const std::vector<std::string> CATALOGUE{"Beams", "Decrypt", "Matrix", "Rain", "Wipe"};

// Baseline that build_config must accept as it stands. Tests change only the fields they are
// about, so any error can be traced to that change. Two effects are enabled and the background
// keeps its default; expected values elsewhere rely on "ART", 18, 120 and on Beams and Matrix
// being the enabled pair.
FormValues valid_form() {
    return FormValues{
        .art_text = "ART",
        .effects = {{"Beams", true}, {"Decrypt", false}, {"Matrix", true}, {"Rain", false}, {"Wipe", false}},
        .font_text = "18",
        .fps_text = "120",
    };
}

// Stands for success, so that accepted and rejected forms can share one table and one string
// comparison. It must differ from every real error message.
constexpr std::string_view NO_ERROR = "(no error)";

// Uses get_if, which gives null when the result holds a Config, so a successful result yields the
// marker text instead of throwing.
std::string error_of(const FormResult& result) {
    const auto* error = std::get_if<FormError>(&result);
    return error ? error->message : std::string(NO_ERROR);
}

// Unwraps a result that is expected to be a success. An error is recorded as a test failure
// together with its message, and a default Config is returned so that the caller can go on;
// calling std::get directly would throw and hide the message.
Config record_of(const FormResult& result) {
    if (const auto* error = std::get_if<FormError>(&result)) {
        ADD_FAILURE() << "unexpected error: " << error->message;
        return {};
    }
    return std::get<Config>(result);
}

using NumberResult = std::variant<int, NumberFault>;

// The expected value is either the parsed number or the fault. Variants compare equal only when
// they hold the same alternative, so a number can never match a fault by accident.
struct NumberCase {
    std::string text;
    int maximum;
    NumberResult expected;
};

class EntryNumberTest : public ::testing::TestWithParam<NumberCase> {};

// The text is streamed into the failure output because many cases share this one body.
TEST_P(EntryNumberTest, ParsesWholeNumbersAboveZeroUpToTheMaximum) {
    EXPECT_EQ(parse_entry_number(GetParam().text, GetParam().maximum), GetParam().expected) << GetParam().text;
}

// Covers text that is not a whole number as well as zero and negative numbers, so "abc", "12.5",
// "-0" and "" all expect it.
constexpr auto NOT_POSITIVE = NumberFault::not_positive_integer;
constexpr auto TOO_LARGE = NumberFault::above_maximum;
// Largest value of a 32-bit int. As a maximum it leaves no headroom: 2147483647 must parse, while
// 2147483648 must be reported as too large rather than wrap round.
constexpr int INT_MAXIMUM = 2147483647;

// Size must not be judged by the length of the text: a long run of zeros before 400 still gives
// 400. The sign matters even when the digits do not fit an int, so "-99999999999" is not positive
// while "99999999999" is above the maximum. Whitespace around the number and a single leading plus
// are accepted, but a space inside, as in "2 4", is not.
INSTANTIATE_TEST_SUITE_P(
    Texts, EntryNumberTest,
    ::testing::Values(NumberCase{"0", 400, NOT_POSITIVE}, NumberCase{"-5", 400, NOT_POSITIVE},
                      NumberCase{"12.5", 400, NOT_POSITIVE}, NumberCase{"abc", 400, NOT_POSITIVE},
                      NumberCase{"", 400, NOT_POSITIVE}, NumberCase{"   ", 400, NOT_POSITIVE},
                      NumberCase{" 24 ", 400, 24}, NumberCase{"+24", 400, 24}, NumberCase{"\t24\r\n", 400, 24},
                      NumberCase{"0024", 400, 24}, NumberCase{"-0", 400, NOT_POSITIVE},
                      NumberCase{"+", 400, NOT_POSITIVE}, NumberCase{"2 4", 400, NOT_POSITIVE},
                      NumberCase{"24px", 400, NOT_POSITIVE}, NumberCase{"1e3", 400, NOT_POSITIVE},
                      NumberCase{"+-3", 400, NOT_POSITIVE}, NumberCase{"1", 1, 1}, NumberCase{"2", 1, TOO_LARGE},
                      NumberCase{"400", 400, 400}, NumberCase{"401", 400, TOO_LARGE},
                      NumberCase{"00000000000000000000400", 400, 400},
                      NumberCase{"-99999999999", 400, NOT_POSITIVE}, NumberCase{"99999999999", 400, TOO_LARGE},
                      NumberCase{"2147483647", INT_MAXIMUM, INT_MAXIMUM},
                      NumberCase{"2147483648", INT_MAXIMUM, TOO_LARGE},
                      NumberCase{"99999999999999999999999", INT_MAXIMUM, TOO_LARGE}));

// One field of a valid form made invalid, and the message that must follow.
struct ValidationCase {
    // Becomes the test's name through the lambda at the end of the table, so it must be unique
    // there and contain only characters allowed in a test name.
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*spoil)(FormValues&);
    // A view that does not own its text, which therefore has to outlive the test run.
    std::string_view message;
};

class ValidationTest : public ::testing::TestWithParam<ValidationCase> {};

// Only one message is reported per form, so cases that break several fields fix the order of the
// checks: font size, frame rate, effects, then art.
TEST_P(ValidationTest, ShowsTheFirstFailingCheck) {
    FormValues form = valid_form();
    GetParam().spoil(form);
    EXPECT_EQ(error_of(build_config(form)), GetParam().message);
}

// Each limit is tested on both sides: 400 passes and 401 fails for the font, 240 passes and 241
// fails for the frame rate. Art made only of whitespace counts as no art.
INSTANTIATE_TEST_SUITE_P(
    Forms, ValidationTest,
    ::testing::Values(
        ValidationCase{"font_zero", [](FormValues& f) { f.font_text = "0"; }, INVALID_FONT_SIZE_MESSAGE},
        ValidationCase{"font_negative", [](FormValues& f) { f.font_text = "-5"; }, INVALID_FONT_SIZE_MESSAGE},
        ValidationCase{"font_fraction", [](FormValues& f) { f.font_text = "12.5"; }, INVALID_FONT_SIZE_MESSAGE},
        ValidationCase{"font_letters", [](FormValues& f) { f.font_text = "abc"; }, INVALID_FONT_SIZE_MESSAGE},
        ValidationCase{"font_empty", [](FormValues& f) { f.font_text = ""; }, INVALID_FONT_SIZE_MESSAGE},
        ValidationCase{"fps_zero", [](FormValues& f) { f.fps_text = "0"; }, INVALID_FPS_MESSAGE},
        ValidationCase{"fps_negative", [](FormValues& f) { f.fps_text = "-5"; }, INVALID_FPS_MESSAGE},
        ValidationCase{"fps_fraction", [](FormValues& f) { f.fps_text = "12.5"; }, INVALID_FPS_MESSAGE},
        ValidationCase{"fps_letters", [](FormValues& f) { f.fps_text = "abc"; }, INVALID_FPS_MESSAGE},
        ValidationCase{"fps_empty", [](FormValues& f) { f.fps_text = ""; }, INVALID_FPS_MESSAGE},
        ValidationCase{"font_largest", [](FormValues& f) { f.font_text = "400"; }, NO_ERROR},
        ValidationCase{"font_too_large", [](FormValues& f) { f.font_text = "401"; }, FONT_SIZE_TOO_LARGE_MESSAGE},
        ValidationCase{"font_huge", [](FormValues& f) { f.font_text = "99999999999"; }, FONT_SIZE_TOO_LARGE_MESSAGE},
        ValidationCase{"fps_largest", [](FormValues& f) { f.fps_text = "240"; }, NO_ERROR},
        ValidationCase{"fps_too_large", [](FormValues& f) { f.fps_text = "241"; }, FPS_TOO_LARGE_MESSAGE},
        ValidationCase{"fps_huge", [](FormValues& f) { f.fps_text = " +99999999999 "; }, FPS_TOO_LARGE_MESSAGE},
        ValidationCase{"font_too_large_before_fps",
                       [](FormValues& f) {
                           // The font's upper limit is checked before the frame rate is even found
                           // to be unreadable, so both font checks come first.
                           f.font_text = "401";
                           f.fps_text = "abc";
                       },
                       FONT_SIZE_TOO_LARGE_MESSAGE},
        ValidationCase{"fps_too_large_before_effects",
                       [](FormValues& f) {
                           // The same holds one step later: the frame rate's upper limit takes
                           // precedence over the missing effects.
                           f.fps_text = "241";
                           for (auto& e : f.effects) e.enabled = false;
                       },
                       FPS_TOO_LARGE_MESSAGE},
        ValidationCase{"both_numbers",
                       [](FormValues& f) {
                           f.font_text = "abc";
                           f.fps_text = "0";
                       },
                       INVALID_FONT_SIZE_MESSAGE},
        ValidationCase{"fps_before_effects",
                       [](FormValues& f) {
                           f.fps_text = "x";
                           for (auto& e : f.effects) e.enabled = false;
                       },
                       INVALID_FPS_MESSAGE},
        ValidationCase{"no_effect",
                       [](FormValues& f) {
                           for (auto& e : f.effects) e.enabled = false;
                       },
                       NO_EFFECT_MESSAGE},
        ValidationCase{"effects_before_art",
                       [](FormValues& f) {
                           for (auto& e : f.effects) e.enabled = false;
                           f.art_text = "";
                       },
                       NO_EFFECT_MESSAGE},
        ValidationCase{"empty_art", [](FormValues& f) { f.art_text = ""; }, NO_ART_MESSAGE},
        ValidationCase{"blank_art", [](FormValues& f) { f.art_text = "  \n\t\n   \r\n"; }, NO_ART_MESSAGE}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(BuildConfigTest, AcceptsPaddedAndSignedNumbers) {
    FormValues form = valid_form();
    form.font_text = " 24 ";
    form.fps_text = "+24";
    const Config record = record_of(build_config(form));
    EXPECT_EQ(record.font_size, 24);
    EXPECT_EQ(record.target_fps, 24);
}

TEST(BuildConfigTest, RemovesWhitespaceAtTheEndOfTheArtOnly) {
    FormValues form = valid_form();
    // Everything after the closing bracket goes, tabs and newlines included. The leading blank
    // lines, the indentation and the two spaces ending the first drawn line must stay, since they
    // are part of the drawing.
    form.art_text = "\n\n   /\\_/\\  \n  ( o.o ) \t\n\n   \n";
    EXPECT_EQ(record_of(build_config(form)).ascii_art, "\n\n   /\\_/\\  \n  ( o.o )");
}

TEST(BuildConfigTest, TakesEveryFieldFromTheForm) {
    FormValues form = valid_form();
    // Differs from the default black, so a background that was never copied would show up.
    form.background = {12, 34, 56};
    EXPECT_EQ(record_of(build_config(form)), (Config{.ascii_art = "ART",
                                                     .enabled_effects = {"Beams", "Matrix"},
                                                     .font_size = 18,
                                                     .background_color = {12, 34, 56},
                                                     .target_fps = 120}));
}

TEST(BuildConfigTest, TheLimitMessagesNameTheLimitsInForce) {
    // The full stop is part of the search so that a limit of 400 is not satisfied by a message
    // that says 4000.
    EXPECT_THAT(std::string(FONT_SIZE_TOO_LARGE_MESSAGE), HasSubstr(std::to_string(MAX_FONT_POINT_SIZE) + "."));
    EXPECT_THAT(std::string(FPS_TOO_LARGE_MESSAGE), HasSubstr(std::to_string(MAX_TARGET_FPS) + "."));
}

TEST(FormValuesTest, DefaultsCheckEveryBoxAndShowTheDefaultNumbers) {
    const FormValues form = form_values_from(Config{}, DEFAULT_EFFECTS);
    EXPECT_EQ(form.art_text, DEFAULT_ASCII_ART);
    // Fatal on purpose: the loop below indexes form.effects by the size of DEFAULT_EFFECTS and
    // would read past the end of a shorter list.
    ASSERT_EQ(form.effects.size(), DEFAULT_EFFECTS.size());
    for (std::size_t i = 0; i < DEFAULT_EFFECTS.size(); ++i) {
        EXPECT_EQ(form.effects[i], (EffectChoice{DEFAULT_EFFECTS[i], true}));
    }
    EXPECT_EQ(form.font_text, "18");
    EXPECT_EQ(form.fps_text, "120");
    EXPECT_EQ(form.background, (RGB{0, 0, 0}));
}

TEST(FormValuesTest, TheColourComesWithinWhatAPickerShows) {
    EXPECT_EQ(form_values_from(Config{.background_color = {12, 34, 56}}, CATALOGUE).background, (RGB{12, 34, 56}));
    // Each channel is clamped to 0..255 on its own: -20 becomes 0, 300 becomes 255, and 255 stays.
    EXPECT_EQ(form_values_from(Config{.background_color = {-20, 300, 255}}, CATALOGUE).background,
              (RGB{0, 255, 255}));
}

TEST(FormValuesTest, UnknownNamesAreDroppedAndTheListComesBackInCatalogueOrder) {
    // "Sparkle" is not in the catalogue, "beams" fails because matching is case-sensitive, and
    // "Wipe" appears twice and ahead of "Beams".
    const Config loaded{.enabled_effects = {"Wipe", "Sparkle", "beams", "Beams", "Wipe"}};
    const FormValues form = form_values_from(loaded, CATALOGUE);
    EXPECT_THAT(form.effects, ElementsAre(EffectChoice{"Beams", true}, EffectChoice{"Decrypt", false},
                                          EffectChoice{"Matrix", false}, EffectChoice{"Rain", false},
                                          EffectChoice{"Wipe", true}));
    EXPECT_THAT(enabled_effect_names(form.effects), ElementsAre("Beams", "Wipe"));
    // Saving the loaded form gives the cleaned list, without the unknown names and the duplicate.
    EXPECT_THAT(record_of(build_config(form)).enabled_effects, ElementsAre("Beams", "Wipe"));
}

TEST(ArtBoxTextTest, ShowsEveryNulAsAVisibleSymbolAndSaysSo) {
    using namespace std::string_literals;
    const struct {
        std::string art;
        ArtBoxText shown;
    } cases[] = {
        {"", {"", true}},
        {"AB\n\u2588\u2557", {"AB\n\u2588\u2557", true}},
        {"A\0B"s, {"A\u2400B", false}},
        {"\0"s, {"\u2400", false}},
        {"\0\0x\n\0"s, {"\u2400\u2400x\n\u2400", false}},
        {"already \u2400 there", {"already \u2400 there", true}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(art_box_text(c.art), c.shown) << c.shown.text;
    }
}

}  // namespace
}  // namespace quorvane
