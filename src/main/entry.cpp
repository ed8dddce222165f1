/*
 * Turns the command-line arguments into a mode, runs it and turns the outcome into the exit
 * status. A failed screensaver run gives 1 with no further message, while a std::exception from
 * the settings dialog is first reported on std::cerr.
 */
#include "main/entry.hpp"

#include <algorithm>
#include <cctype>
#include <exception>
#include <iostream>

#include "common/log_file.hpp"
#include "config_dialog/config_dialog.hpp"
#include "screensaver/run.hpp"

namespace quorvane {
namespace {

std::string lower_cased(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF, which bytes of a UTF-8 argument can be as plain char.
    std::ranges::transform(text, text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

Mode choose_mode(std::span<const std::string> args) {
    std::vector<std::string> lowered;
    lowered.reserve(args.size());
    for (const auto& arg : args) lowered.push_back(lower_cased(arg));
    // Presence counts, not position: "/p" followed by "/S" still picks the screensaver. "/c:77"
    // equals none of the options and falls through to the last return.
    const auto has = [&](std::string_view a, std::string_view b) {
        return std::ranges::any_of(lowered, [&](const std::string& x) { return x == a || x == b; });
    };
    if (lowered.empty()) return Mode::settings_dialog;
    if (has("/s", "-s")) return Mode::screensaver;
    if (has("/c", "-c")) return Mode::settings_dialog;
    if (has("/p", "-p")) return Mode::preview_exit;
    return Mode::settings_dialog;
}

int program_main(std::span<const std::string> args) {
    switch (choose_mode(args)) {
        case Mode::preview_exit:
            return 0;
        case Mode::screensaver:
            try {
                run_screensaver(true);
            } catch (...) {
                return 1;  // the run's guard has already reported it
            }
            return 0;
        case Mode::settings_dialog:
            try {
                show_config_dialog();
            } catch (const std::exception& e) {
                report_line(std::cerr, std::string("Settings error: ") + e.what());
                return 1;
            }
            return 0;
    }
    return 0;
}

}  // namespace quorvane
