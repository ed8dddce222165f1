#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "block_letters/default_banner.hpp"
#include "common/program_files.hpp"
#include "common/rgb.hpp"

namespace quorvane {

// Every effect name of the library, in catalogue order (ascending code-point
// order): a new effect is on by default.
extern const std::vector<std::string> DEFAULT_EFFECTS;

// The line break of the settings file on this system.
inline constexpr std::string_view CONFIG_FILE_LINE_BREAK = TEXT_FILE_LINE_BREAK;

// The user's settings. Records are built whole and never changed afterwards.
// Strings hold UTF-8. A record is the file's as it stands, its numbers not
// range-checked; the screensaver takes it through held_to_limits once, and
// everything after trusts its ranges. The fields, their keys and their
// order in the file are described once, in config.cpp.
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

// How the config module fails: the message says what is wrong with the
// file or the record, or why a save did not happen.
struct ConfigError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The record as the screensaver uses it: the font size and the frame rate
// held to their ranges (limits.hpp) and each colour component to 0-255.
[[nodiscard]] Config held_to_limits(Config config);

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
// file) when the file could not be used. The record is the file's as it
// stands, for the settings dialog to show.
LoadedConfig load_config_with_status();

// The screensaver's settings: the file's record held to the limits, or the
// defaults: missing file silently, any other fault with the warning line on
// standard output and in the log file.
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
