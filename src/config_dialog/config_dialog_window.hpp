#pragma once

// The settings window on wxWidgets. The rules it applies live in
// settings_form.hpp; this file only builds the widgets and wires them up.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "config/config.hpp"
#include "config_dialog/settings_form.hpp"

namespace quorvane {

enum class MessageKind { error, information };

// One modal message box: the dialog waits until the user has dismissed it.
struct Message {
    MessageKind kind = MessageKind::error;
    std::string title;
    std::string text;

    friend bool operator==(const Message&, const Message&) = default;
};

using MessageShower = std::function<void(const Message&)>;

// Runs a windowed screensaver with the given record until the user ends it.
using PreviewRunner = std::function<void(const Config&)>;

// What the dialog needs from the rest of the program. show_config_dialog
// hands in the effect catalogue, the windowed screensaver and real message
// boxes; tests hand in their own, so no box can block them.
struct DialogServices {
    // The effects that get a check box, in catalogue order.
    std::vector<std::string> effect_names;
    PreviewRunner run_preview;
    MessageShower show_message;
};

// Shows the message as a modal wxWidgets message box.
void show_message_box(const Message& message);

// The settings window. Needs an initialised wxWidgets (WxSession). The window
// belongs to wxWidgets; this object watches it and destroys it when it goes
// first.
class ConfigDialog {
public:
    // Loads the settings file, then builds and shows the window filled with
    // its values.
    explicit ConfigDialog(DialogServices services);
    ~ConfigDialog();
    ConfigDialog(const ConfigDialog&) = delete;
    ConfigDialog& operator=(const ConfigDialog&) = delete;

    // Runs an event loop until the window has been destroyed.
    void run();

    // The record loaded when the dialog opened; the widgets start with its
    // values.
    const Config config;
    // The window; null once it has been destroyed.
    wxFrame* root = nullptr;
    // One check box per catalogue name, in catalogue order.
    std::vector<std::pair<std::string, wxCheckBox*>> effect_vars;
    wxTextCtrl* art_text = nullptr;
    wxTextCtrl* font_var = nullptr;
    wxTextCtrl* fps_var = nullptr;
    wxColourPickerCtrl* background_picker = nullptr;

private:
    ConfigDialog(DialogServices services, LoadedConfig loaded);
    void _create_widgets();
    void _load_current_config();
    void _select_all_effects();
    void _select_no_effects();
    void _save();
    void _cancel();
    void _preview();
    [[nodiscard]] std::optional<Config> _validate_and_get_config();
    [[nodiscard]] FormValues _form_values() const;
    void _show_error(const std::string& text);
    void _on_window_destroyed(wxWindowDestroyEvent& event);
    void _on_key(wxKeyEvent& event);

    DialogServices _services;
    // Why the settings file could not be loaded; no value when it was.
    std::optional<std::string> _load_problem;
    // The settings file's path, for messages.
    std::filesystem::path _settings_file;
    // Whether the art box holds the loaded art exactly (see art_box_text).
    bool _art_shown_exactly = true;
    wxEventLoopBase* _loop = nullptr;
};

// wxWidgets set up for a program whose own main() runs first: starts the
// toolkit on construction and cleans it up on destruction. Only one may exist
// at a time.
class WxSession {
public:
    WxSession();
    ~WxSession();
    WxSession(const WxSession&) = delete;
    WxSession& operator=(const WxSession&) = delete;

private:
    int _argc = 1;
    std::string _program_name = "quorvane";
    std::vector<char*> _argv;
};

}  // namespace quorvane
