#pragma once

// The program's short log file, quorvane.log beside the settings: the same
// warning and error lines that go to standard output and standard error,
// for systems where a program without a console has nowhere to show them.

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <string_view>

namespace quorvane {

// The log keeps this many of its newest lines.
inline constexpr std::size_t LOG_FILE_MAX_LINES = 300;

// Full path of quorvane.log (in the settings folder; not created here).
[[nodiscard]] std::filesystem::path get_log_path();

// Appends one line to the log and drops its oldest lines beyond
// LOG_FILE_MAX_LINES. Logging never fails the caller: a log that cannot be
// written is passed over.
void append_to_log(std::string_view line) noexcept;

// Writes the line and a line break to the stream, flushed, and appends it to
// the log.
void report_line(std::ostream& stream, std::string_view line);

}  // namespace quorvane
