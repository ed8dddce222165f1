#include "common/log_file.hpp"

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <ostream>
#include <string>
#include <vector>

#include "common/program_files.hpp"
#include "platform/files.hpp"

namespace quorvane {
namespace {

namespace fs = std::filesystem;

// A line longer than this is cut, so the log stays small whatever it is told.
constexpr std::size_t MAX_LINE_BYTES = 2000;
// Trimming rewrites the whole file, so it is done rarely: when the log holds
// twice its lines, it goes back to its newest LOG_FILE_MAX_LINES.
constexpr std::size_t TRIM_AT_LINES = 2 * LOG_FILE_MAX_LINES;
// The most bytes TRIM_AT_LINES lines can take (time stamp and line break
// included); only that much of the file's end is ever read.
constexpr std::uintmax_t MAX_LOG_BYTES = TRIM_AT_LINES * (MAX_LINE_BYTES + 64);

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The log's last lines, rewritten in one piece when it has grown past
// TRIM_AT_LINES.
void trim(const fs::path& path, std::string_view tail) {
    const std::vector<std::string_view> lines = split_lines(tail);
    if (lines.size() <= TRIM_AT_LINES) return;
    std::string text;
    for (std::size_t i = lines.size() - LOG_FILE_MAX_LINES; i < lines.size(); ++i) {
        text += lines[i];
        text += TEXT_FILE_LINE_BREAK;
    }
    try {
        file_io::replace_file(path, text);
    } catch (const FileError&) {
        // The next append tries again.
    }
}

}  // namespace

std::string log_time_stamp(std::time_t time) {
    std::tm local{};
    std::tm universal{};
#ifdef _WIN32
    localtime_s(&local, &time);
    gmtime_s(&universal, &time);
#else
    localtime_r(&time, &local);
    gmtime_r(&time, &universal);
#endif
    // The offset from UTC, from the two broken-down times (the year changes at
    // most one day apart), since %z is not an offset on every system.
    int day_difference = local.tm_yday - universal.tm_yday;
    if (local.tm_year != universal.tm_year) day_difference = local.tm_year > universal.tm_year ? 1 : -1;
    const int offset_minutes =
        (day_difference * 24 + local.tm_hour - universal.tm_hour) * 60 + local.tm_min - universal.tm_min;
    const int magnitude = offset_minutes < 0 ? -offset_minutes : offset_minutes;
    std::array<char, 40> text{};
    std::snprintf(text.data(), text.size(), "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  offset_minutes < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
    return text.data();
}

fs::path get_log_path() { return program_files_folder() / "quorvane.log"; }

void append_to_log(std::string_view line) noexcept {
    try {
        const fs::path path = get_log_path();
        std::error_code ignored;
        fs::create_directories(path.parent_path(), ignored);
        // One log line per line of the message, so the count stays honest,
        // each with the time it was written.
        const std::string stamp = log_time_stamp(std::time(nullptr)) + " ";
        std::string text;
        for (const std::string_view part : split_lines(line)) {
            text += stamp;
            text += part.substr(0, MAX_LINE_BYTES);
            text += TEXT_FILE_LINE_BREAK;
        }
        file_io::append_to_own_file(path, text, MAX_LOG_BYTES, [&](std::string_view tail) { trim(path, tail); });
    } catch (...) {
        // The log is a courtesy; whatever stops it must not stop the program.
    }
}

void report_line(std::ostream& stream, std::string_view line) {
    stream << line << std::endl;
    append_to_log(line);
}

}  // namespace quorvane
