#pragma once

// The program's short log file, quorvane.log beside the settings: the same
// warning and error lines that go to standard output and standard error,
// for systems where a program without a console has nowhere to show them.

#include <cstddef>
#include <ctime>
#include <string>
#include <filesystem>
#include <iosfwd>
#include <string_view>

namespace quorvane {

// The log keeps at least this many of its newest lines, and at most twice as
// many.
inline constexpr std::size_t LOG_FILE_MAX_LINES = 300;

// Full path of quorvane.log (in the settings folder; not created here).
[[nodiscard]] std::filesystem::path get_log_path();

// The local date and time in ISO 8601 with the offset from UTC, as each log
// line starts: "2025-03-09T14:05:09+01:00".
[[nodiscard]] std::string log_time_stamp(std::time_t time);

// Appends one line (one per line of a longer message) to the log, each
// starting with log_time_stamp and a space, in the system's append mode;
// once the log holds twice LOG_FILE_MAX_LINES it is cut back to its newest
// LOG_FILE_MAX_LINES in one atomic replacement. Only a regular file of the
// user's own is written: a quorvane.log that is a symbolic link (or a second
// name of a file, a pipe, another user's file) is left alone and the line
// goes only to the console. Logging never fails the caller: a log that
// cannot be written is passed over.
void append_to_log(std::string_view line) noexcept;

// Writes the line and a line break to the stream, flushed, and appends it to
// the log.
void report_line(std::ostream& stream, std::string_view line);

}  // namespace quorvane
