#pragma once

namespace quorvane {

// Opens the settings dialog and returns when it is closed.
void show_config_dialog();

}  // namespace quorvane
