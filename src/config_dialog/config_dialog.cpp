#include "config_dialog/config_dialog.hpp"

#include <iostream>

namespace quorvane {

void show_config_dialog() {
    std::cerr << "The settings dialog is not available in this build yet; start the screensaver with /s.\n";
}

}  // namespace quorvane
