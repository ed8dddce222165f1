#pragma once

// The folders the system gives a program: where its executable lies and
// where it may keep the user's settings. folders_posix.cpp and
// folders_win32.cpp answer for their systems.

#include <filesystem>
#include <optional>

namespace quorvane {

// The folder that holds the running executable, or nothing when the system
// cannot tell.
[[nodiscard]] std::optional<std::filesystem::path> executable_folder();

// Where programs keep the user's settings, one folder of their own each
// (not created here): the folder APPDATA names on Windows, or the user's
// home folder when it is not set; "~/.config" elsewhere. Throws
// PlatformError when no home folder can be found.
[[nodiscard]] std::filesystem::path user_settings_root();

}  // namespace quorvane
