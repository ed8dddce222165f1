/*
 * Turns a settings record into plain widget values, and edited values back into a checked record.
 * Going out, fields are copied or formatted as text. Coming back, the two number texts are parsed,
 * the ticked names collected and the end of the art trimmed, giving either a record or the message
 * of the first check that failed. Nothing here keeps state between calls.
 */
#include "config_dialog/settings_form.hpp"

#include <algorithm>

namespace quorvane {
namespace {

constexpr std::string_view WHITESPACE = " \t\n\r\v\f";

// A plain comparison accepts ASCII digits alone and, unlike std::isdigit, is well defined for
// negative char values.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(WHITESPACE);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(WHITESPACE);
    return text.substr(first, last - first + 1);
}

}  // namespace

FormValues form_values_from(const Config& config, const std::vector<std::string>& catalogue_names) {
    FormValues values;
    values.art_text = config.ascii_art;
    values.effects.reserve(catalogue_names.size());
    for (const auto& name : catalogue_names) {
        // The record's own order and repeats are lost here: with a catalogue of A, B, a record
        // listing B, A, B comes back from build_config as A, B.
        const bool enabled = std::ranges::find(config.enabled_effects, name) != config.enabled_effects.end();
        values.effects.push_back({name, enabled});
    }
    values.font_text = std::to_string(config.font_size);
    values.fps_text = std::to_string(config.target_fps);
    values.background = config.background_color.clamped();
    return values;
}

ArtBoxText art_box_text(std::string_view art) {
    ArtBoxText shown;
    shown.text.reserve(art.size());
    for (const char c : art) {
        if (c == '\0') {
            shown.text += "\u2400";  // SYMBOL FOR NULL
            // Only a replaced NUL clears the flag; a U+2400 already in the art is copied through
            // and still counts as exact.
            shown.exact = false;
        } else {
            shown.text += c;
        }
    }
    return shown;
}

std::vector<std::string> enabled_effect_names(const std::vector<EffectChoice>& effects) {
    std::vector<std::string> names;
    for (const auto& effect : effects) {
        if (effect.enabled) names.push_back(effect.name);
    }
    return names;
}

std::variant<int, NumberFault> parse_entry_number(std::string_view text, int maximum) {
    std::string_view number = trimmed(text);
    bool negative = false;
    // At most one sign is taken off, so "+-5" and "- 5" fail the digit check below.
    if (!number.empty() && (number.front() == '+' || number.front() == '-')) {
        negative = number.front() == '-';
        number.remove_prefix(1);
    }
    // The empty test is needed because all_of is true for an empty range, as with a lone "+".
    if (number.empty() || !std::ranges::all_of(number, is_digit)) return NumberFault::not_positive_integer;

    // Read digit by digit, stopping to grow once past the maximum, so any
    // number of digits (leading zeros too) is read without overflow.
    long long value = 0;
    for (const char digit : number) {
        // With a maximum of 400, "4000" runs 4, 40, 400, 401, and further digits leave it at 401.
        value = std::min(value * 10 + (digit - '0'), static_cast<long long>(maximum) + 1);
    }
    // Tested before the maximum, so "-999" counts as not positive rather than too large.
    if (negative || value == 0) return NumberFault::not_positive_integer;
    if (value > maximum) return NumberFault::above_maximum;
    return static_cast<int>(value);
}

std::string without_trailing_whitespace(std::string_view text) {
    // White space at the start stays, since it positions the first line of the art; text of white
    // space alone becomes empty, which build_config rejects.
    const auto last = text.find_last_not_of(WHITESPACE);
    return std::string(last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1));
}

FormResult build_config(const FormValues& values) {
    const auto font_size = parse_entry_number(values.font_text, MAX_FONT_POINT_SIZE);
    if (const auto* fault = std::get_if<NumberFault>(&font_size)) {
        return FormError{std::string(*fault == NumberFault::above_maximum ? FONT_SIZE_TOO_LARGE_MESSAGE
                                                                          : INVALID_FONT_SIZE_MESSAGE)};
    }

    const auto target_fps = parse_entry_number(values.fps_text, MAX_TARGET_FPS);
    if (const auto* fault = std::get_if<NumberFault>(&target_fps)) {
        return FormError{
            std::string(*fault == NumberFault::above_maximum ? FPS_TOO_LARGE_MESSAGE : INVALID_FPS_MESSAGE)};
    }

    auto effects = enabled_effect_names(values.effects);
    if (effects.empty()) return FormError{std::string(NO_EFFECT_MESSAGE)};

    auto art = without_trailing_whitespace(values.art_text);
    if (art.empty()) return FormError{std::string(NO_ART_MESSAGE)};

    // Both std::get calls below are sure to find an int, because either fault has already
    // returned.
    return Config{
        .ascii_art = std::move(art),
        .enabled_effects = std::move(effects),
        .font_size = std::get<int>(font_size),
        .background_color = values.background,
        .target_fps = std::get<int>(target_fps),
    };
}

}  // namespace quorvane
