#pragma once

#include <span>
#include <string>
#include <vector>

namespace quorvane {

enum class Mode { settings_dialog, screensaver, preview_exit };

// Picks the mode from the arguments after the program's name. Arguments are
// lower-cased whole and compared whole: "/s" wins over "/c" over "/p"; no
// argument or none of these opens the settings.
[[nodiscard]] Mode choose_mode(std::span<const std::string> args);

// Runs the chosen mode and returns the process exit status. "/p" returns 0
// before anything else is touched. A failed screensaver run has already
// written its error line; it ends with status 1.
int program_main(std::span<const std::string> args);

}  // namespace quorvane
