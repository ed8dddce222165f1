#include "config/config.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iostream>
#include <limits>
#include <optional>
#include <system_error>
#include <tuple>

#include <textfx/textfx.hpp>

#include "common/log_file.hpp"
#include "common/utf8.hpp"
#include "config/limits.hpp"
#include "platform/files.hpp"

namespace quorvane {

// Every effect of the library takes part by default.
const std::vector<std::string> DEFAULT_EFFECTS = [] {
    const auto names = textfx::effect_names();
    return std::vector<std::string>(names.begin(), names.end());
}();

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- the fields

// One setting: its key in the file and its field in the record.
template <auto Member>
struct Field {
    std::string_view key;

    [[nodiscard]] static constexpr auto& of(Config& config) { return config.*Member; }
    [[nodiscard]] static constexpr const auto& of(const Config& config) { return config.*Member; }
};

// Every setting, in the order of the record and of the file. The record's
// JSON, its reading and the file's exact text all walk this one list; what
// a value looks like in each follows from its type (the overloads below).
constexpr std::tuple FIELDS{
    Field<&Config::ascii_art>{"ascii_art"},
    Field<&Config::enabled_effects>{"enabled_effects"},
    Field<&Config::font_size>{"font_size"},
    Field<&Config::background_color>{"background_color"},
    Field<&Config::target_fps>{"target_fps"},
};

// Calls `visit(field, is_last)` for every field, in order.
template <typename Visit>
constexpr void for_each_field(Visit&& visit) {
    std::apply(
        [&](const auto&... field) {
            std::size_t index = 0;
            (visit(field, ++index == std::tuple_size_v<decltype(FIELDS)>), ...);
        },
        FIELDS);
}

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

void read_value(const nlohmann::json& value, std::string_view key, std::string& text) {
    if (!value.is_string()) {
        reject(key, "a string");
    }
    text = value.get<std::string>();
}

void read_value(const nlohmann::json& value, std::string_view key, int& number) { number = read_int(value, key); }

void read_value(const nlohmann::json& value, std::string_view key, RGB& color) {
    constexpr std::string_view expected = "an array of three integers";
    if (!value.is_array() || value.size() != 3) {
        reject(key, expected);
    }
    std::array<int, 3> components{};
    for (std::size_t i = 0; i < components.size(); ++i) {
        const auto number = as_int(value[i]);
        if (!number) {
            reject(key, expected);
        }
        components[i] = *number;
    }
    color = {components[0], components[1], components[2]};
}

void read_value(const nlohmann::json& value, std::string_view key, std::vector<std::string>& names) {
    constexpr std::string_view expected = "an array of strings";
    if (!value.is_array()) {
        reject(key, expected);
    }
    names.clear();
    names.reserve(value.size());
    for (const auto& element : value) {
        if (!element.is_string()) {
            reject(key, expected);
        }
        names.push_back(element.get<std::string>());
    }
}

// The value as the record's JSON holds it.
nlohmann::ordered_json json_value(const std::string& text) { return text; }
nlohmann::ordered_json json_value(const std::vector<std::string>& names) { return names; }
nlohmann::ordered_json json_value(int number) { return number; }
nlohmann::ordered_json json_value(const RGB& color) { return {color.r, color.g, color.b}; }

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

}  // namespace

nlohmann::ordered_json Config::to_dict() const {
    nlohmann::ordered_json dict = nlohmann::ordered_json::object();
    for_each_field([&](const auto& field, bool) { dict[field.key] = json_value(field.of(*this)); });
    return dict;
}

Config Config::from_dict(const nlohmann::json& data) {
    if (!data.is_object()) {
        throw ConfigError(std::string("expected a JSON object, found ") + data.type_name());
    }
    Config config;
    for (const auto& item : data.items()) {
        // Named, not structured bindings: lambdas may not capture those in C++20.
        const std::string& key = item.key();
        const nlohmann::json& value = item.value();
        bool known = false;
        for_each_field([&](const auto& field, bool) {
            if (known || key != field.key) return;
            read_value(value, field.key, field.of(config));
            known = true;
        });
        if (!known) {
            // A key can be any length; the message quotes enough to find it.
            throw ConfigError("unknown key \"" + utf8::excerpt(key) + "\"");
        }
    }
    return config;
}

Config held_to_limits(Config config) {
    config.font_size = std::clamp(config.font_size, MIN_FONT_POINT_SIZE, MAX_FONT_POINT_SIZE);
    config.target_fps = std::clamp(config.target_fps, MIN_TARGET_FPS, MAX_TARGET_FPS);
    config.background_color = config.background_color.clamped();
    return config;
}

namespace {

// The file's text for one value: strings as pure-ASCII JSON strings,
// numbers in decimal, lists one element a line, indented a level deeper
// than their key.
class FileWriter {
public:
    explicit FileWriter(std::string_view line_break) : _line_break(line_break) {}

    void write(const std::string& text, std::string_view key) { append_json_string(_out, text, key); }
    void write(const std::vector<std::string>& names, std::string_view) {
        list(names.size(), [&](std::size_t i) { append_json_string(_out, names[i], "an effect name"); });
    }
    void write(int number, std::string_view) { _out += std::to_string(number); }
    void write(const RGB& color, std::string_view) {
        const std::array<int, 3> components{color.r, color.g, color.b};
        list(components.size(), [&](std::size_t i) { _out += std::to_string(components[i]); });
    }

    void key(std::string_view name) {
        _out += "  \"";
        _out += name;
        _out += "\": ";
    }
    void end_line(bool comma) {
        if (comma) {
            _out += ',';
        }
        _out += _line_break;
    }
    void put(char c) { _out += c; }
    [[nodiscard]] std::string text() && { return std::move(_out); }

private:
    template <typename Element>
    void list(std::size_t count, Element&& element) {
        _out += '[';
        end_line(false);
        for (std::size_t i = 0; i < count; ++i) {
            _out += "    ";
            element(i);
            end_line(i + 1 < count);
        }
        _out += "  ]";
    }

    std::string_view _line_break;
    std::string _out;
};

}  // namespace

std::string serialize_config(const Config& config, std::string_view line_break) {
    FileWriter file(line_break);
    file.put('{');
    file.end_line(false);
    for_each_field([&](const auto& field, bool last) {
        file.key(field.key);
        file.write(field.of(config), field.key);
        file.end_line(!last);
    });
    file.put('}');
    return std::move(file).text();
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

fs::path get_config_folder() {
    try {
        return program_files_folder();
    } catch (const PlatformError& error) {
        throw ConfigError(error.what());
    }
}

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
        file_io::create_folders(folder);
        std::error_code error;
        if (fs::symlink_status(path, error).type() == fs::file_type::not_found) {
            return {.config = {}, .problem = std::nullopt, .file = path};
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

Config load_config() { return held_to_limits(load_config_with_status().config); }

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
    try {
        file_io::create_folders(folder);
    } catch (const FileError& error) {
        fail(error.what());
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
            } catch (const FileError& keep_error) {
                fail(std::string("the previous file could not be read, and ") + keep_error.what());
            }
        }
    }

    // The new text goes to a file beside the old one and replaces it in one
    // rename, so a failure at any step leaves the previous settings intact.
    try {
        file_io::replace_file(path, contents);
    } catch (const FileError& error) {
        const std::string failure = error.what();
        // The kept file goes back to how it was: a copy is removed, a file
        // moved aside (it could not be copied, on a full disk say) returns.
        if (kept) {
            try {
                file_io::undo_keep(*kept, target);
            } catch (const FileError&) {
                fail(failure, "The previous settings file is now " + file_io::path_text(kept->path) + ".");
            }
        }
        fail(failure);
    }
    return kept ? std::optional<fs::path>(kept->path) : std::nullopt;
}

}  // namespace quorvane
