#pragma once

// The settings dialog's rules, free of any widget: what the widgets start
// with, and how their values become a checked settings record. The window
// only copies values between these plain types and its widgets.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/rgb.hpp"
#include "config/config.hpp"
#include "config/limits.hpp"

namespace quorvane {

inline constexpr std::string_view INVALID_FONT_SIZE_MESSAGE = "Invalid font size. Must be a positive integer.";
inline constexpr std::string_view FONT_SIZE_TOO_LARGE_MESSAGE = "Invalid font size. Must be at most 400.";
inline constexpr std::string_view INVALID_FPS_MESSAGE = "Invalid FPS. Must be a positive integer.";
inline constexpr std::string_view FPS_TOO_LARGE_MESSAGE = "Invalid FPS. Must be at most 240.";
inline constexpr std::string_view NO_EFFECT_MESSAGE = "Please select at least one effect.";
inline constexpr std::string_view NO_ART_MESSAGE = "Please enter some ASCII art.";

// One check box of the effect grid.
struct EffectChoice {
    std::string name;
    bool enabled = false;

    friend bool operator==(const EffectChoice&, const EffectChoice&) = default;
};

// What the widgets hold: the art box, the check boxes in catalogue order,
// the texts of the two entries and the colour picker's colour.
struct FormValues {
    std::string art_text;
    std::vector<EffectChoice> effects;
    std::string font_text;
    std::string fps_text;
    RGB background;

    friend bool operator==(const FormValues&, const FormValues&) = default;
};

// Why a form could not become a record; the message is shown to the user.
struct FormError {
    std::string message;

    friend bool operator==(const FormError&, const FormError&) = default;
};

using FormResult = std::variant<Config, FormError>;

// The widget values for a loaded record: one check box per catalogue name, on
// when the record enables that exact name (names outside the catalogue get
// none), the numbers in decimal, the art unchanged and the colour held to
// 0-255, which is all a colour picker can show.
[[nodiscard]] FormValues form_values_from(const Config& config, const std::vector<std::string>& catalogue_names);

// What the art box shows of an art: the toolkit's text box takes a NUL for
// the end of the text, so each is shown as the visible symbol U+2400, and
// `exact` tells whether the text is the art itself.
struct ArtBoxText {
    std::string text;
    bool exact = true;

    friend bool operator==(const ArtBoxText&, const ArtBoxText&) = default;
};

[[nodiscard]] ArtBoxText art_box_text(std::string_view art);

// The names whose check box is on, in the order of the check boxes.
[[nodiscard]] std::vector<std::string> enabled_effect_names(const std::vector<EffectChoice>& effects);

// Why an entry's text is not a usable number.
enum class NumberFault {
    not_positive_integer,  // not a whole number greater than 0
    above_maximum,         // a whole number greater than 0, but too large
};

// The entry's number: a whole number greater than 0 and at most `maximum`,
// in decimal digits with an optional sign and white space ignored at both
// ends. Any number of digits is read, so a huge number is reported as too
// large rather than as no number at all.
[[nodiscard]] std::variant<int, NumberFault> parse_entry_number(std::string_view text, int maximum);

// The text without the spaces, tabs and line breaks at its end.
[[nodiscard]] std::string without_trailing_whitespace(std::string_view text);

// Checks the form in a fixed order (font size, frame rate, effects, art) and
// stops at the first failure. The numbers must lie within
// MAX_FONT_POINT_SIZE and MAX_TARGET_FPS. A valid form gives a new record
// with every field taken from the form.
[[nodiscard]] FormResult build_config(const FormValues& values);

}  // namespace quorvane
