/*
 * Runs the settings dialog within a toolkit session and supplies the services it calls.
 */
#include "config_dialog/config_dialog.hpp"

#include "config_dialog/config_dialog_window.hpp"
#include "effects/catalogue.hpp"
#include "renderer/ansi_renderer.hpp"
#include "screensaver/run.hpp"

namespace quorvane {

void show_config_dialog() {
    // Declared first, so destroyed last: the dialog's destructor still needs the toolkit running.
    const WxSession session;
    ConfigDialog dialog({
        .effect_names = get_available_effect_names(),
        .run_preview = [](const Config& config) { run_screensaver(false, config); },
        .show_message = show_message_box,
        .art_font_file = get_bundled_font_path(),
    });
    dialog.run();
}

}  // namespace quorvane
