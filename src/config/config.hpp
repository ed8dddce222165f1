#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/rgb.hpp"

namespace quorvane {

// The 35 effect names in catalogue order (ascending code-point order).
extern const std::vector<std::string> DEFAULT_EFFECTS;

// The built-in banner: one word in block letters with a double-line shadow,
// six lines separated by "\n", UTF-8.
extern const std::string DEFAULT_ASCII_ART;

// The line break of the settings file on this system.
#ifdef _WIN32
inline constexpr std::string_view CONFIG_FILE_LINE_BREAK = "\r\n";
#else
inline constexpr std::string_view CONFIG_FILE_LINE_BREAK = "\n";
#endif

// The user's settings. Records are built whole and never changed afterwards.
// Strings hold UTF-8. Values are not range-checked: consumers clamp.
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
// Throws ConfigError when a string of the record is not valid UTF-8.
[[nodiscard]] std::string serialize_config(const Config& config, std::string_view line_break);

// Parses file contents into a record; throws ConfigError on any fault
// (byte-order mark, bytes that are not UTF-8, JSON syntax, shape or types).
[[nodiscard]] Config parse_config(std::string_view file_contents);

// Settings files larger than this are refused: the art is text.
inline constexpr std::uintmax_t MAX_CONFIG_FILE_BYTES = 16 * 1024 * 1024;

// The settings folder (not created here). Throws ConfigError when no home
// folder can be found.
[[nodiscard]] std::filesystem::path get_config_folder();

// Full path of config.json; creates its folder on every call (throws
// std::filesystem::filesystem_error when that fails, ConfigError when no
// home folder can be found).
[[nodiscard]] std::filesystem::path get_config_path();

// A loaded record and, where the file could not be used, why not.
struct LoadedConfig {
    Config config;
    // No value when the file loaded or does not exist; otherwise the reason,
    // and `config` holds the defaults.
    std::optional<std::string> problem;
    // The settings file's path; empty when no home folder was found.
    std::filesystem::path file;
};

// Reads the file without reporting anything; never throws.
[[nodiscard]] LoadedConfig read_config_file();

// read_config_file, with the warning line on standard output (and in the log
// file) when the file could not be used.
LoadedConfig load_config_with_status();

// The file's record, or the defaults: missing file silently, any other fault
// with the warning line on standard output and in the log file.
[[nodiscard]] Config load_config();

// What a save does with the file it replaces.
enum class PreviousFile {
    keep_when_unreadable,  // kept beside the new one only when it does not load
    keep,                  // always kept (its contents were not all shown to the user)
};

// Replaces the file atomically, through a symbolic link to its target, with
// the old file's permissions; throws ConfigError with a message naming the
// file on failure, and then everything is as it was before. A record whose
// file the loader would refuse (too large) is refused before anything is
// written. A previous file that does not load (or any, with
// PreviousFile::keep) is kept beside it first ("config.json.unreadable",
// numbered when that exists); its new path is returned, no value when nothing
// was kept.
std::optional<std::filesystem::path> save_config(const Config& config,
                                                 PreviousFile previous = PreviousFile::keep_when_unreadable);

}  // namespace quorvane
