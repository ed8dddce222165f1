#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/rgb.hpp"

namespace quorvane {

// The 35 effect names in catalogue order (ascending code-point order).
extern const std::vector<std::string> DEFAULT_EFFECTS;

// The built-in banner: one word in block letters with a double-line shadow.
extern const std::string DEFAULT_ASCII_ART;

// The user's settings. Records are built whole and never changed afterwards.
struct Config {
    std::string ascii_art = DEFAULT_ASCII_ART;
    std::vector<std::string> enabled_effects = DEFAULT_EFFECTS;
    int font_size = 18;
    RGB background_color{0, 0, 0};
    int target_fps = 120;

    friend bool operator==(const Config&, const Config&) = default;

    // The record as a JSON object, keys in field order.
    [[nodiscard]] nlohmann::ordered_json to_dict() const;

    // Builds a record from a parsed file. Throws ConfigError when the value is
    // not an object, holds an unknown key, or a value of the wrong type or size.
    static Config from_dict(const nlohmann::json& data);
};

struct ConfigError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The file's exact text for a record, with the given line break between lines.
[[nodiscard]] std::string serialize_config(const Config& config, std::string_view line_break);

// Parses file contents into a record; throws ConfigError on any fault.
[[nodiscard]] Config parse_config(std::string_view file_contents);

// Full path of config.json; creates its folder on every call (throws
// std::filesystem::filesystem_error when that fails).
[[nodiscard]] std::filesystem::path get_config_path();

// The file's record, or the defaults: missing file silently, any other fault
// with the warning line on standard output.
[[nodiscard]] Config load_config();

// Replaces the file atomically; throws with a clear message on failure and
// leaves the previous file intact.
void save_config(const Config& config);

}  // namespace quorvane
