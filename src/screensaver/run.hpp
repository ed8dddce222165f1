#pragma once

#include <optional>

#include "config/config.hpp"

namespace quorvane {

// One screensaver run: full screen over the whole desktop, or an ordinary
// window of 1280 x 720 at 100 %, scaled for its monitor (the dialog's
// preview). Without a record the run loads
// the settings file. Returns when the user ends the run; a failure is logged
// as "Screensaver error: ..." and rethrown.
void run_screensaver(bool fullscreen = true, const std::optional<Config>& config = std::nullopt);

}  // namespace quorvane
