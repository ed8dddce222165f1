#pragma once

// Where the program keeps its own files (the settings and the log) and how
// it writes their lines.

#include <filesystem>
#include <string_view>

namespace quorvane {

// The program's folder, "quorvane" in the user's settings folder: on Windows
// under the folder APPDATA names (the home folder when it is not set),
// elsewhere in ~/.config. Not created here. Throws PlatformError when no
// home folder can be found.
[[nodiscard]] std::filesystem::path program_files_folder();

// The line break of the program's text files on this system.
#ifdef _WIN32
inline constexpr std::string_view TEXT_FILE_LINE_BREAK = "\r\n";
#else
inline constexpr std::string_view TEXT_FILE_LINE_BREAK = "\n";
#endif

}  // namespace quorvane
