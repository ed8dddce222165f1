#include "config/log_file.hpp"

#include <ostream>
#include <string>
#include <vector>

#include "config/config.hpp"
#include "config/file_io.hpp"

namespace quorvane {
namespace {

namespace fs = std::filesystem;

// A line longer than this is cut, so the log stays small whatever it is told.
constexpr std::size_t MAX_LINE_BYTES = 2000;
// A log larger than its lines can make is not ours to extend: it starts afresh.
constexpr std::uintmax_t MAX_LOG_BYTES = LOG_FILE_MAX_LINES * (MAX_LINE_BYTES + 2);

std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace

fs::path get_log_path() { return get_config_folder() / "quorvane.log"; }

void append_to_log(std::string_view line) noexcept {
    try {
        const fs::path path = get_log_path();
        std::error_code ignored;
        fs::create_directories(path.parent_path(), ignored);
        std::vector<std::string> lines;
        try {
            lines = split_lines(file_io::read_file(path, MAX_LOG_BYTES));
        } catch (const ConfigError&) {
            // No log yet, or one that cannot be read: this line starts a new one.
        }
        // One log line per line of the message, so the count stays honest.
        for (const std::string& part : split_lines(line)) lines.push_back(part.substr(0, MAX_LINE_BYTES));
        const std::size_t first = lines.size() > LOG_FILE_MAX_LINES ? lines.size() - LOG_FILE_MAX_LINES : 0;
        std::string text;
        for (std::size_t i = first; i < lines.size(); ++i) {
            text += lines[i];
            text += CONFIG_FILE_LINE_BREAK;
        }
        (void)file_io::replace_file(path, text);
    } catch (...) {
        // The log is a courtesy; whatever stops it must not stop the program.
    }
}

void report_line(std::ostream& stream, std::string_view line) {
    stream << line << std::endl;
    append_to_log(line);
}

}  // namespace quorvane
