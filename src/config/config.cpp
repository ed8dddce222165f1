#include "config/config.hpp"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>

#include "common/utf8.hpp"
#include "config/file_io.hpp"
#include "config/log_file.hpp"

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace quorvane {

const std::vector<std::string> DEFAULT_EFFECTS = {
    "Beams",      "BinaryPath",     "Blackhole", "BouncyBalls",     "Bubbles",   "Burn",
    "ColorShift", "Crumble",        "Decrypt",   "ErrorCorrect",    "Expand",    "Fireworks",
    "Highlight",  "LaserEtch",      "Matrix",    "MiddleOut",       "OrbittingVolley",
    "Overflow",   "Pour",           "Print",     "Rain",            "RandomSequence",
    "Rings",      "Scattered",      "Slice",     "Slide",           "Spotlights", "Spray",
    "Swarm",      "Sweep",          "SynthGrid", "Unstable",        "VHSTape",   "Waves",
    "Wipe",
};

namespace {

namespace fs = std::filesystem;

constexpr std::string_view KEY_ASCII_ART = "ascii_art";
constexpr std::string_view KEY_ENABLED_EFFECTS = "enabled_effects";
constexpr std::string_view KEY_FONT_SIZE = "font_size";
constexpr std::string_view KEY_BACKGROUND_COLOR = "background_color";
constexpr std::string_view KEY_TARGET_FPS = "target_fps";

// ---------------------------------------------------------------- UTF-8

// Offset of the first byte that is not part of well-formed UTF-8.
std::optional<std::size_t> find_invalid_utf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const utf8::Decoded decoded = utf8::decode(text, pos);
        if (!decoded.valid) {
            return pos;
        }
        pos += decoded.length;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- writing

void append_unicode_escape(std::string& out, unsigned unit) {
    constexpr std::string_view hex = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out += hex[(unit >> shift) & 0xFu];
    }
}

// A JSON string that is pure ASCII: everything outside printable ASCII as a
// short escape or \uXXXX (a UTF-16 surrogate pair above U+FFFF).
void append_json_string(std::string& out, std::string_view text, std::string_view what) {
    out += '"';
    std::size_t pos = 0;
    while (pos < text.size()) {
        const utf8::Decoded decoded = utf8::decode(text, pos);
        if (!decoded.valid) {
            throw ConfigError(std::string(what) + " is not valid UTF-8");
        }
        pos += decoded.length;
        const char32_t code = decoded.code_point;
        switch (code) {
            case U'"': out += "\\\""; break;
            case U'\\': out += "\\\\"; break;
            case U'\b': out += "\\b"; break;
            case U'\f': out += "\\f"; break;
            case U'\n': out += "\\n"; break;
            case U'\r': out += "\\r"; break;
            case U'\t': out += "\\t"; break;
            default:
                if (code >= 0x20 && code <= 0x7E) {
                    out += static_cast<char>(code);
                } else if (code <= 0xFFFF) {
                    append_unicode_escape(out, code);
                } else {
                    const char32_t offset = code - 0x10000;
                    append_unicode_escape(out, 0xD800 + (offset >> 10));
                    append_unicode_escape(out, 0xDC00 + (offset & 0x3FF));
                }
        }
    }
    out += '"';
}

// ---------------------------------------------------------------- reading

[[noreturn]] void reject(std::string_view key, std::string_view expected) {
    throw ConfigError(std::string(key) + " must be " + std::string(expected));
}

// The value as an int; no value when it is not a JSON integer or does not fit.
std::optional<int> as_int(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            return std::nullopt;
        }
        return static_cast<int>(number);
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
        return static_cast<int>(number);
    }
    return std::nullopt;
}

int read_int(const nlohmann::json& value, std::string_view key) {
    if (const auto number = as_int(value)) {
        return *number;
    }
    reject(key, value.is_number_integer() ? "an integer that fits in 32 bits" : "an integer");
}

RGB read_color(const nlohmann::json& value) {
    constexpr std::string_view expected = "an array of three integers";
    if (!value.is_array() || value.size() != 3) {
        reject(KEY_BACKGROUND_COLOR, expected);
    }
    std::array<int, 3> components{};
    for (std::size_t i = 0; i < components.size(); ++i) {
        const auto number = as_int(value[i]);
        if (!number) {
            reject(KEY_BACKGROUND_COLOR, expected);
        }
        components[i] = *number;
    }
    return {components[0], components[1], components[2]};
}

std::vector<std::string> read_effect_names(const nlohmann::json& value) {
    constexpr std::string_view expected = "an array of strings";
    if (!value.is_array()) {
        reject(KEY_ENABLED_EFFECTS, expected);
    }
    std::vector<std::string> names;
    names.reserve(value.size());
    for (const auto& element : value) {
        if (!element.is_string()) {
            reject(KEY_ENABLED_EFFECTS, expected);
        }
        names.push_back(element.get<std::string>());
    }
    return names;
}

// nlohmann's messages read "[json.exception.parse_error.101] parse error at
// line 1, column 6: syntax error while parsing value - unexpected end of
// input; expected ..."; the warning line keeps the position and the detail.
std::string describe_parse_error(const nlohmann::json::exception& error) {
    std::string_view message = error.what();
    if (const auto end_of_tag = message.find("] "); end_of_tag != std::string_view::npos) {
        message.remove_prefix(end_of_tag + 2);
    }
    const auto end_of_position = message.find(": ");
    const auto start_of_detail = message.find(" - ");
    if (!message.starts_with("parse error at ") || end_of_position == std::string_view::npos ||
        start_of_detail == std::string_view::npos || start_of_detail < end_of_position) {
        return std::string(message);
    }
    std::string_view detail = message.substr(start_of_detail + 3);
    detail = detail.substr(0, detail.find("; "));
    return "JSON syntax error " + std::string(message.substr(12, end_of_position - 12)) + ": " + std::string(detail);
}

// ---------------------------------------------------------------- files

#ifdef _WIN32
std::optional<fs::path> environment_path(const wchar_t* name) {
    const wchar_t* value = _wgetenv(name);
    if (value == nullptr || *value == L'\0') {
        return std::nullopt;
    }
    return fs::path(value);
}

fs::path home_folder() {
    if (auto profile = environment_path(L"USERPROFILE")) {
        return *profile;
    }
    const auto drive = environment_path(L"HOMEDRIVE");
    const auto home_path = environment_path(L"HOMEPATH");
    if (drive && home_path) {
        return fs::path(drive->native() + home_path->native());
    }
    throw ConfigError("Could not find the user's home folder (USERPROFILE is not set)");
}

fs::path settings_folder() {
    if (auto app_data = environment_path(L"APPDATA")) {
        return *app_data / "quorvane";
    }
    return home_folder() / "quorvane";
}
#else
fs::path home_folder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return fs::path(home);
    }
    long buffer_size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(buffer_size > 0 ? static_cast<std::size_t>(buffer_size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && *found->pw_dir != '\0') {
        return fs::path(found->pw_dir);
    }
    throw ConfigError("Could not find the user's home folder (HOME is not set)");
}

fs::path settings_folder() {
    return home_folder() / ".config" / "quorvane";
}
#endif

// Creates the folder and its missing parents; an error message, empty on success.
std::string create_folder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        return "cannot create the folder " + file_io::path_text(folder) + " (" + error.message() + ")";
    }
    return {};
}

}  // namespace

nlohmann::ordered_json Config::to_dict() const {
    nlohmann::ordered_json dict = nlohmann::ordered_json::object();
    dict[KEY_ASCII_ART] = ascii_art;
    dict[KEY_ENABLED_EFFECTS] = enabled_effects;
    dict[KEY_FONT_SIZE] = font_size;
    dict[KEY_BACKGROUND_COLOR] = {background_color.r, background_color.g, background_color.b};
    dict[KEY_TARGET_FPS] = target_fps;
    return dict;
}

Config Config::from_dict(const nlohmann::json& data) {
    if (!data.is_object()) {
        throw ConfigError(std::string("expected a JSON object, found ") + data.type_name());
    }
    Config config;
    for (const auto& [key, value] : data.items()) {
        if (key == KEY_ASCII_ART) {
            if (!value.is_string()) {
                reject(key, "a string");
            }
            config.ascii_art = value.get<std::string>();
        } else if (key == KEY_ENABLED_EFFECTS) {
            config.enabled_effects = read_effect_names(value);
        } else if (key == KEY_FONT_SIZE) {
            config.font_size = read_int(value, key);
        } else if (key == KEY_BACKGROUND_COLOR) {
            config.background_color = read_color(value);
        } else if (key == KEY_TARGET_FPS) {
            config.target_fps = read_int(value, key);
        } else {
            // A key can be any length; the message quotes enough to find it.
            throw ConfigError("unknown key \"" + utf8::excerpt(key) + "\"");
        }
    }
    return config;
}

std::string serialize_config(const Config& config, std::string_view line_break) {
    std::string out;
    const auto key = [&](std::string_view name) {
        out += "  \"";
        out += name;
        out += "\": ";
    };
    const auto end_line = [&](bool comma) {
        if (comma) {
            out += ',';
        }
        out += line_break;
    };

    out += '{';
    end_line(false);

    key(KEY_ASCII_ART);
    append_json_string(out, config.ascii_art, KEY_ASCII_ART);
    end_line(true);

    key(KEY_ENABLED_EFFECTS);
    out += '[';
    end_line(false);
    for (std::size_t i = 0; i < config.enabled_effects.size(); ++i) {
        out += "    ";
        append_json_string(out, config.enabled_effects[i], "an effect name");
        end_line(i + 1 < config.enabled_effects.size());
    }
    out += "  ]";
    end_line(true);

    key(KEY_FONT_SIZE);
    out += std::to_string(config.font_size);
    end_line(true);

    key(KEY_BACKGROUND_COLOR);
    out += '[';
    end_line(false);
    const std::array<int, 3> components{config.background_color.r, config.background_color.g,
                                        config.background_color.b};
    for (std::size_t i = 0; i < components.size(); ++i) {
        out += "    ";
        out += std::to_string(components[i]);
        end_line(i + 1 < components.size());
    }
    out += "  ]";
    end_line(true);

    key(KEY_TARGET_FPS);
    out += std::to_string(config.target_fps);
    end_line(false);

    out += '}';
    return out;
}

Config parse_config(std::string_view file_contents) {
    if (file_contents.starts_with("\xEF\xBB\xBF")) {
        throw ConfigError("the file starts with a byte-order mark");
    }
    if (file_contents.empty()) {
        throw ConfigError("the file is empty");
    }
    // JSON text never holds a raw NUL (inside a string it is escaped), so
    // one marks a damaged file; the parser would stop reading there and
    // pass over whatever follows.
    if (const auto nul = file_contents.find('\0'); nul != std::string_view::npos) {
        throw ConfigError("NUL byte at byte " + std::to_string(nul));
    }
    if (const auto offset = find_invalid_utf8(file_contents)) {
        throw ConfigError("invalid UTF-8 at byte " + std::to_string(*offset));
    }
    nlohmann::json data;
    try {
        data = nlohmann::json::parse(file_contents);
    } catch (const nlohmann::json::exception& error) {
        throw ConfigError(describe_parse_error(error));
    }
    return Config::from_dict(data);
}

fs::path get_config_folder() { return settings_folder(); }

fs::path get_config_path() {
    const fs::path folder = get_config_folder();
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        throw fs::filesystem_error("Could not create the settings folder", folder, error);
    }
    return folder / "config.json";
}

LoadedConfig read_config_file() {
    fs::path path;
    try {
        const fs::path folder = get_config_folder();
        path = folder / "config.json";
        if (const std::string failure = create_folder(folder); !failure.empty()) {
            throw ConfigError(failure);
        }
        std::error_code error;
        if (fs::symlink_status(path, error).type() == fs::file_type::not_found) {
            return {.file = path};
        }
        return {parse_config(file_io::read_file(path, MAX_CONFIG_FILE_BYTES)), std::nullopt, path};
    } catch (const std::exception& error) {
        // Whatever stops the loading (out of memory included) is reported
        // like a broken file, never passed on as a silent end of the program.
        return {Config{}, std::string(error.what()), path};
    }
}

LoadedConfig load_config_with_status() {
    LoadedConfig loaded = read_config_file();
    if (loaded.problem) {
        report_line(std::cout, "Warning: Could not load config (" + *loaded.problem + "), using defaults");
    }
    return loaded;
}

Config load_config() { return load_config_with_status().config; }

namespace {

// "17.9 MB", for a size in a message.
std::string megabytes(std::uintmax_t bytes) {
    const auto tenths = (bytes * 10 + 512 * 1024) / (1024 * 1024);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
}

// Refuses, before anything is written, a text the loader would not take
// back: "saved successfully" must mean the next start uses these settings.
void check_loads_back(const Config& config, const std::string& contents) {
    if (contents.size() > MAX_CONFIG_FILE_BYTES) {
        throw ConfigError("the settings file would be " + megabytes(contents.size()) + ", more than the " +
                          megabytes(MAX_CONFIG_FILE_BYTES) +
                          " a settings file may hold (each character outside ASCII takes six bytes or more "
                          "there); please use shorter art");
    }
    if (parse_config(contents) != config) throw ConfigError("the settings would not load back as they are");
}

}  // namespace

std::optional<fs::path> save_config(const Config& config, PreviousFile previous) {
    const fs::path folder = get_config_folder();
    const fs::path path = folder / "config.json";
    const auto fail = [&](const std::string& reason, std::string_view outcome = "The settings file was left as it was.") {
        throw ConfigError("Could not save settings to " + file_io::path_text(path) + ": " + reason + ". " +
                          std::string(outcome));
    };

    // Built and checked first, so a record that cannot be written never
    // touches the disk.
    std::string contents;
    try {
        contents = serialize_config(config, CONFIG_FILE_LINE_BREAK);
        check_loads_back(config, contents);
    } catch (const ConfigError& error) {
        fail(error.what());
    }
    if (const std::string failure = create_folder(folder); !failure.empty()) {
        fail(failure);
    }

    // A file that does not load may still be the user's only copy of their
    // art (edited by hand, or written by a newer version): it is kept.
    std::optional<file_io::KeptFile> kept;
    const fs::path target = file_io::follow_links(path);
    std::error_code error;
    if (fs::symlink_status(target, error).type() != fs::file_type::not_found) {
        bool keep = previous == PreviousFile::keep;
        if (!keep) {
            try {
                (void)parse_config(file_io::read_file(target, MAX_CONFIG_FILE_BYTES));
            } catch (const std::exception&) {
                keep = true;
            }
        }
        if (keep) {
            try {
                kept = file_io::keep_beside(target, "unreadable");
            } catch (const ConfigError& keep_error) {
                fail(std::string("the previous file could not be read, and ") + keep_error.what());
            }
        }
    }

    // The new text goes to a file beside the old one and replaces it in one
    // rename, so a failure at any step leaves the previous settings intact.
    if (const std::string failure = file_io::replace_file(path, contents); !failure.empty()) {
        // The kept file goes back to how it was: a copy is removed, a file
        // moved aside (it could not be copied, on a full disk say) returns.
        if (kept && !file_io::undo_keep(*kept, target)) {
            fail(failure, "The previous settings file is now " + file_io::path_text(kept->path) + ".");
        }
        fail(failure);
    }
    return kept ? std::optional<fs::path>(kept->path) : std::nullopt;
}

}  // namespace quorvane
