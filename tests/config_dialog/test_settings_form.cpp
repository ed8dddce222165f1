// The settings dialog's rules, without any window.
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config_dialog/settings_form.hpp"

namespace quorvane {
namespace {

using ::testing::ElementsAre;

const std::vector<std::string> CATALOGUE{"Beams", "Decrypt", "Matrix", "Rain", "Wipe"};

FormValues valid_form() {
    return FormValues{
        .art_text = "ART",
        .effects = {{"Beams", true}, {"Decrypt", false}, {"Matrix", true}, {"Rain", false}, {"Wipe", false}},
        .font_text = "18",
        .fps_text = "120",
    };
}

std::string error_of(const FormResult& result) {
    const auto* error = std::get_if<FormError>(&result);
    return error ? error->message : "(no error)";
}

Config record_of(const FormResult& result) {
    if (const auto* error = std::get_if<FormError>(&result)) {
        ADD_FAILURE() << "unexpected error: " << error->message;
        return {};
    }
    return std::get<Config>(result);
}

struct NumberCase {
    std::string text;
    std::optional<int> expected;
};

class PositiveIntTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(PositiveIntTest, ParsesOnlyWholeNumbersAboveZero) {
    EXPECT_EQ(parse_positive_int(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PositiveIntTest,
    ::testing::Values(NumberCase{"0", std::nullopt}, NumberCase{"-5", std::nullopt},
                      NumberCase{"12.5", std::nullopt}, NumberCase{"abc", std::nullopt},
                      NumberCase{"", std::nullopt}, NumberCase{"   ", std::nullopt},
                      NumberCase{" 24 ", 24}, NumberCase{"+24", 24}, NumberCase{"\t24\r\n", 24},
                      NumberCase{"0024", 24}, NumberCase{"-0", std::nullopt}, NumberCase{"+", std::nullopt},
                      NumberCase{"2 4", std::nullopt}, NumberCase{"24px", std::nullopt},
                      NumberCase{"1e3", std::nullopt}, NumberCase{"+-3", std::nullopt},
                      NumberCase{"2147483647", 2147483647}, NumberCase{"2147483648", std::nullopt},
                      NumberCase{"99999999999999999999999", std::nullopt}));

// One field of a valid form made invalid, and the message that must follow.
struct ValidationCase {
    const char* what;
    void (*spoil)(FormValues&);
    std::string_view message;
};

class ValidationTest : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(ValidationTest, ShowsTheFirstFailingCheck) {
    FormValues form = valid_form();
    GetParam().spoil(form);
    EXPECT_EQ(error_of(build_config(form, Config{})), GetParam().message);
}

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
    const Config record = record_of(build_config(form, Config{}));
    EXPECT_EQ(record.font_size, 24);
    EXPECT_EQ(record.target_fps, 24);
}

TEST(BuildConfigTest, RemovesWhitespaceAtTheEndOfTheArtOnly) {
    FormValues form = valid_form();
    form.art_text = "\n\n   /\\_/\\  \n  ( o.o ) \t\n\n   \n";
    EXPECT_EQ(record_of(build_config(form, Config{})).ascii_art, "\n\n   /\\_/\\  \n  ( o.o )");
}

TEST(BuildConfigTest, KeepsTheLoadedBackgroundColourAndTakesTheRestFromTheForm) {
    const Config loaded{.ascii_art = "OLD", .font_size = 40, .background_color = {12, 34, 56}, .target_fps = 30};
    const Config record = record_of(build_config(valid_form(), loaded));
    EXPECT_EQ(record, (Config{.ascii_art = "ART",
                              .enabled_effects = {"Beams", "Matrix"},
                              .font_size = 18,
                              .background_color = {12, 34, 56},
                              .target_fps = 120}));
}

TEST(FormValuesTest, DefaultsCheckEveryBoxAndShowTheDefaultNumbers) {
    const FormValues form = form_values_from(Config{}, DEFAULT_EFFECTS);
    EXPECT_EQ(form.art_text, DEFAULT_ASCII_ART);
    ASSERT_EQ(form.effects.size(), DEFAULT_EFFECTS.size());
    for (std::size_t i = 0; i < DEFAULT_EFFECTS.size(); ++i) {
        EXPECT_EQ(form.effects[i], (EffectChoice{DEFAULT_EFFECTS[i], true}));
    }
    EXPECT_EQ(form.font_text, "18");
    EXPECT_EQ(form.fps_text, "120");
}

TEST(FormValuesTest, UnknownNamesAreDroppedAndTheListComesBackInCatalogueOrder) {
    const Config loaded{.enabled_effects = {"Wipe", "Sparkle", "beams", "Beams", "Wipe"}};
    const FormValues form = form_values_from(loaded, CATALOGUE);
    EXPECT_THAT(form.effects, ElementsAre(EffectChoice{"Beams", true}, EffectChoice{"Decrypt", false},
                                          EffectChoice{"Matrix", false}, EffectChoice{"Rain", false},
                                          EffectChoice{"Wipe", true}));
    EXPECT_THAT(enabled_effect_names(form.effects), ElementsAre("Beams", "Wipe"));
    EXPECT_THAT(record_of(build_config(form, loaded)).enabled_effects, ElementsAre("Beams", "Wipe"));
}

}  // namespace
}  // namespace quorvane
