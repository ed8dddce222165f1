#pragma once

// The settings dialog's rules, free of any widget: what the widgets start
// with, and how their values become a checked settings record. The window
// only copies values between these plain types and its widgets.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "config/config.hpp"

namespace quorvane {

inline constexpr std::string_view INVALID_FONT_SIZE_MESSAGE = "Invalid font size. Must be a positive integer.";
inline constexpr std::string_view INVALID_FPS_MESSAGE = "Invalid FPS. Must be a positive integer.";
inline constexpr std::string_view NO_EFFECT_MESSAGE = "Please select at least one effect.";
inline constexpr std::string_view NO_ART_MESSAGE = "Please enter some ASCII art.";

// One check box of the effect grid.
struct EffectChoice {
    std::string name;
    bool enabled = false;

    friend bool operator==(const EffectChoice&, const EffectChoice&) = default;
};

// What the widgets hold: the art box, the check boxes in catalogue order and
// the texts of the two entries.
struct FormValues {
    std::string art_text;
    std::vector<EffectChoice> effects;
    std::string font_text;
    std::string fps_text;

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
// none), the numbers in decimal and the art unchanged.
[[nodiscard]] FormValues form_values_from(const Config& config, const std::vector<std::string>& catalogue_names);

// The names whose check box is on, in the order of the check boxes.
[[nodiscard]] std::vector<std::string> enabled_effect_names(const std::vector<EffectChoice>& effects);

// A whole number greater than 0 in decimal digits with an optional sign and
// white space ignored at both ends. Values above the largest int
// (2147483647) are rejected like any other invalid text: no font or frame
// rate that large can be used, and it keeps the record's fields plain ints.
[[nodiscard]] std::optional<int> parse_positive_int(std::string_view text);

// The text without the spaces, tabs and line breaks at its end.
[[nodiscard]] std::string without_trailing_whitespace(std::string_view text);

// Checks the form in a fixed order (font size, frame rate, effects, art) and
// stops at the first failure. A valid form gives a new record that keeps the
// loaded record's background colour, which has no widget.
[[nodiscard]] FormResult build_config(const FormValues& values, const Config& loaded);

}  // namespace quorvane
