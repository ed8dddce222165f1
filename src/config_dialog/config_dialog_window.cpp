#include "config_dialog/config_dialog_window.hpp"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/fontenum.h>
#include <wx/iconbndl.h>
#include <wx/init.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include "block_letters/block_letters.hpp"
#include "common/utf8.hpp"
#include "config/limits.hpp"
#include "config_dialog/art_from_text.hpp"
#include "platform/files.hpp"
#include "renderer/ansi_renderer.hpp"

#if defined(QUORVANE_GTK_SCROLL_BARS) && defined(__WXGTK3__)
#include <gtk/gtk.h>
#endif

// Windows and sizers are created with new and belong to their parent window
// or sizer, which deletes them; that is how wxWidgets hands out ownership.

namespace quorvane {
namespace {

constexpr int EFFECT_COLUMNS = 5;
constexpr char UNREADABLE_SETTINGS_MESSAGE_START[] = "Your settings file could not be read:\n";
constexpr char UNREADABLE_SETTINGS_MESSAGE_END[] =
    "\n\nThe dialog shows the default settings, not the values in that file. "
    "If you save, the file is kept beside the new one as config.json.unreadable.";
constexpr char ART_NOT_SHOWN_EXACTLY_MESSAGE[] =
    "Your ASCII art holds NUL characters, which the art box cannot hold; each is shown as \u2400. "
    "If you save, the current settings file is first kept beside the new one as config.json.unreadable.";
constexpr char ART_GENERATOR_ADDRESS[] = "https://patorjk.com/software/taag/";

wxString to_wx(const std::string& text) { return wxString::FromUTF8(text); }

std::string from_wx(const wxString& text) { return text.utf8_string(); }

// A file name as the system spells it: UTF-16 on Windows, UTF-8 bytes
// elsewhere, with no conversion through the current locale.
wxString to_wx(const std::filesystem::path& path) {
#ifdef _WIN32
    return {path.native()};
#else
    return wxString::FromUTF8(path.native());
#endif
}

wxColour to_wx(RGB colour) {
    const RGB shown = colour.clamped();
    return {static_cast<unsigned char>(shown.r), static_cast<unsigned char>(shown.g),
            static_cast<unsigned char>(shown.b)};
}

RGB from_wx(const wxColour& colour) { return {colour.Red(), colour.Green(), colour.Blue()}; }

// The toolkit's default family at the given size.
wxFont default_font(const wxWindow& window, int point_size, bool bold) {
    wxFont font = window.GetFont();
    font.SetPointSize(point_size);
    if (bold) font.MakeBold();
    return font;
}

// The program's own monospace font where it has one, so block art lines up
// the same on every system (the substitute for a missing font may not be
// fixed-width, or draw block rows that overlap); else Consolas where
// installed, as on the desktops art is made on; else the system's
// fixed-width font.
wxFont art_font(const std::optional<std::filesystem::path>& packaged_font_file) {
    constexpr int POINT_SIZE = 10;
    // A font that cannot be used leaves the art box with a system font; it
    // never keeps the dialog from opening.
    try {
        if (packaged_font_file) {
            const auto family = font_family_name(*packaged_font_file);
            if (family && wxFont::AddPrivateFont(to_wx(*packaged_font_file))) {
                wxFont font(wxFontInfo(POINT_SIZE).FaceName(to_wx(*family)));
                if (font.IsOk()) return font;
            }
        }
    } catch (const std::exception&) {
    }
    if (wxFontEnumerator::IsValidFacename("Consolas")) return wxFont(wxFontInfo(POINT_SIZE).FaceName("Consolas"));
    return wxFont(wxFontInfo(POINT_SIZE).Family(wxFONTFAMILY_TELETYPE));
}

// Enter in a field presses Save, as in any dialog, but where Enter has a
// meaning of its own: a new line in the art box, pressing the button that has
// the focus, or an entry that handles Enter itself.
bool enter_means_save(const wxWindow* focus) {
    if (focus == nullptr) return true;
    if (dynamic_cast<const wxAnyButton*>(focus) != nullptr) return false;
    if (const auto* text = dynamic_cast<const wxTextCtrl*>(focus)) {
        return !text->IsMultiLine() && !text->HasFlag(wxTE_PROCESS_ENTER);
    }
    return true;
}

// "1-400": the values a number field takes, shown beside it.
wxString range_text(int lowest, int highest) { return wxString::Format("%d-%d", lowest, highest); }

// Both scroll bars always stand beside the art box, as on Windows. GTK would
// otherwise show them only while the art overflows, and then as thin overlays
// that appear when the pointer moves over them.
void always_show_scroll_bars(wxTextCtrl& text) {
#if defined(QUORVANE_GTK_SCROLL_BARS) && defined(__WXGTK3__)
    // A multi-line text control's handle is its GtkScrolledWindow.
    auto* scrolled = GTK_SCROLLED_WINDOW(text.GetHandle());
    gtk_scrolled_window_set_overlay_scrolling(scrolled, FALSE);
    gtk_scrolled_window_set_policy(scrolled, GTK_POLICY_ALWAYS, GTK_POLICY_ALWAYS);
#else
    static_cast<void>(text);  // wxALWAYS_SHOW_SB does it on other toolkits
#endif
}

// The smallest size in which the toolkit can draw the art box with both its
// scroll bars: each bar at its shortest beside the other one, inside the
// box's border. Nothing where the toolkit sets no such limit.
wxSize smallest_size_with_scroll_bars(wxTextCtrl& text) {
#if defined(QUORVANE_GTK_SCROLL_BARS) && defined(__WXGTK3__)
    auto* scrolled = GTK_SCROLLED_WINDOW(text.GetHandle());
    GtkRequisition vertical{};
    GtkRequisition horizontal{};
    gtk_widget_get_preferred_size(gtk_scrolled_window_get_vscrollbar(scrolled), &vertical, nullptr);
    gtk_widget_get_preferred_size(gtk_scrolled_window_get_hscrollbar(scrolled), &horizontal, nullptr);
    return wxSize(horizontal.width + vertical.width, vertical.height + horizontal.height) + text.GetWindowBorderSize();
#else
    static_cast<void>(text);
    return {0, 0};
#endif
}

// The toolkit hands window changes such as hiding to the display only from
// its event loop, which stays idle while the preview runs on this thread;
// without this the dialog would stay on screen behind the preview. Only
// window events are processed, so no user input is handled out of turn.
void send_to_display() {
    if (auto* active = wxEventLoopBase::GetActive()) {
        active->YieldFor(wxEVT_CATEGORY_UI);
        return;
    }
    wxGUIEventLoop loop;
    const wxEventLoopActivator activate(&loop);
    loop.YieldFor(wxEVT_CATEGORY_UI);
}

// Adds one row to a column with its own space above and below; the spaces of
// neighbouring rows add up.
template <typename Item>
void add_row(wxBoxSizer& column, Item* item, int proportion, int flags, int above, int below) {
    if (above > 0) column.AddSpacer(above);
    column.Add(item, proportion, flags);
    if (below > 0) column.AddSpacer(below);
}

// Gives the buttons one common width that fits the given number of average
// characters besides each button's own padding (which rounds differently
// from label to label, hence the widest of them).
void set_width_in_characters(std::initializer_list<wxButton*> buttons, int characters) {
    int width = 0;
    for (auto* button : buttons) {
        const int padding = button->GetBestSize().x - button->GetTextExtent(button->GetLabel()).x;
        width = std::max(width, padding + characters * button->GetTextExtent("0").x);
    }
    for (auto* button : buttons) button->SetInitialSize(wxSize(width, -1));
}

// A single-line entry wide enough for the given number of average characters.
wxTextCtrl* entry_with_width(wxWindow* parent, int characters) {
    auto* entry = new wxTextCtrl(parent, wxID_ANY);
    entry->SetInitialSize(entry->GetSizeFromTextSize(characters * entry->GetTextExtent("0").x));
    return entry;
}

// The control that has the keyboard and, in a text control, its selection
// or insertion point, which GTK would otherwise replace by selecting all.
class KeyboardFocus {
public:
    KeyboardFocus() : _window(wxWindow::FindFocus()) {
        if (auto* text = dynamic_cast<wxTextCtrl*>(_window.get())) text->GetSelection(&_from, &_to);
    }

    void restore() const {
        if (!_window) return;
        _window->SetFocus();
        if (auto* text = dynamic_cast<wxTextCtrl*>(_window.get())) text->SetSelection(_from, _to);
    }

private:
    wxWeakRef<wxWindow> _window;
    long _from = 0;
    long _to = 0;
};

}  // namespace

wxRect fit_in_work_area(const wxRect& window, const wxRect& work_area) {
    if (window.width <= work_area.width && window.height <= work_area.height) return window;
    wxRect fitted(wxPoint(), window.GetSize());
    fitted.width = std::min(fitted.width, work_area.width);
    fitted.height = std::min(fitted.height, work_area.height);
    return fitted.CentreIn(work_area);
}

void show_message_box(const Message& message) {
    const long icon = message.kind == MessageKind::error ? wxICON_ERROR : wxICON_INFORMATION;
    // Text that is not UTF-8 would come out as an empty box.
    wxMessageBox(to_wx(utf8::with_replacement_characters(message.text)),
                 to_wx(utf8::with_replacement_characters(message.title)), wxOK | icon);
}

ConfigDialog::ConfigDialog(DialogServices services) : ConfigDialog(std::move(services), load_config_with_status()) {}

ConfigDialog::ConfigDialog(DialogServices services, LoadedConfig loaded)
    : config(std::move(loaded.config)),
      _services(std::move(services)),
      _load_problem(std::move(loaded.problem)),
      _settings_file(std::move(loaded.file)) {
    // 800 x 700 at 96 dots per inch, more on a screen scaled above 100 %, so
    // the window fits its scaled text there too.
    root = new wxFrame(nullptr, wxID_ANY, "Quorvane Settings", wxDefaultPosition,
                       wxWindow::FromDIP(wxSize(800, 700), nullptr));
#ifdef __WXMSW__
    // The program's icon, which its resource script names QUORVANE.
    root->SetIcons(wxIconBundle("QUORVANE", nullptr));
#endif
    root->Bind(wxEVT_DESTROY, &ConfigDialog::_on_window_destroyed, this);
    root->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { _cancel(); });
    root->Bind(wxEVT_CHAR_HOOK, &ConfigDialog::_on_key, this);
    _create_widgets();
    _load_current_config();
    _fit_in_work_area();
    root->Show();
    // The warning line has nowhere to show on a desktop: without this the
    // user would take the defaults for their settings and save over them.
    if (_load_problem) {
        _show_error(UNREADABLE_SETTINGS_MESSAGE_START + file_io::path_text(_settings_file) + "\n\n" +
                    *_load_problem + UNREADABLE_SETTINGS_MESSAGE_END);
    }
    if (!_art_shown_exactly) _show_error(ART_NOT_SHOWN_EXACTLY_MESSAGE);
}

ConfigDialog::~ConfigDialog() {
    if (root == nullptr) return;
    root->Unbind(wxEVT_DESTROY, &ConfigDialog::_on_window_destroyed, this);
    root->Hide();
    root->Destroy();
}

void ConfigDialog::run() {
    if (root == nullptr) return;
    wxGUIEventLoop loop;
    _loop = &loop;
    loop.Run();
    _loop = nullptr;
}

void ConfigDialog::_on_window_destroyed(wxWindowDestroyEvent& event) {
    event.Skip();
    if (event.GetEventObject() != root) return;  // a child window, passed up
    root = nullptr;
    art_text = font_var = fps_var = typed_text = nullptr;
    background_picker = nullptr;
    art_width_warning = nullptr;
    effect_vars.clear();
    if (_loop != nullptr && _loop->IsRunning()) _loop->ScheduleExit();
}

void ConfigDialog::_create_widgets() {
    auto* panel = new wxPanel(root);
    // Margins and spaces in pixels at 96 dots per inch, scaled with the
    // screen's DPI like the text they sit between.
    const auto dip = [panel](int pixels) { return panel->FromDIP(pixels); };
    auto* outer = new wxBoxSizer(wxVERTICAL);
    auto* main = new wxBoxSizer(wxVERTICAL);
    outer->Add(main, 1, wxEXPAND | wxALL, dip(10));

    auto* art_label = new wxStaticText(panel, wxID_ANY, "ASCII Art:");
    art_label->SetFont(default_font(*panel, 10, true));
    add_row(*main, art_label, 0, wxALIGN_LEFT, 0, dip(5));

    auto* hint = new wxStaticText(panel, wxID_ANY,
                                  wxString("Paste your ASCII art below. Generate at: ") + ART_GENERATOR_ADDRESS);
    hint->SetFont(default_font(*panel, 8, false));
    add_row(*main, hint, 0, wxALIGN_LEFT, 0, 0);

    // Or type a line and have it made in block letters; Enter in the line
    // does the same as the button.
    auto* make_art_row = new wxBoxSizer(wxHORIZONTAL);
    typed_text = new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    typed_text->SetHint("Or type a word here and make it into block letters");
    auto* make_art = new wxButton(panel, wxID_ANY, "Make art");
    make_art_row->Add(typed_text, 1, wxALIGN_CENTER_VERTICAL);
    make_art_row->AddSpacer(dip(5));
    make_art_row->Add(make_art, 0, wxALIGN_CENTER_VERTICAL);
    add_row(*main, make_art_row, 0, wxEXPAND, dip(5), 0);
    make_art->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { _make_art(); });
    typed_text->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { _make_art(); });
    // Takes no room until there is something to warn about.
    art_width_warning = new wxStaticText(panel, wxID_ANY, wxEmptyString);
    art_width_warning->SetForegroundColour(wxColour(0xB0, 0x40, 0x00));
    art_width_warning->Hide();
    add_row(*main, art_width_warning, 0, wxALIGN_LEFT, dip(3), 0);

    // No wrapping, so wide art keeps its shape and scrolls sideways instead.
    art_text = new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                              wxTE_MULTILINE | wxTE_DONTWRAP | wxHSCROLL | wxVSCROLL | wxALWAYS_SHOW_SB);
    art_text->SetFont(art_font(_services.art_font_file));
    always_show_scroll_bars(*art_text);
    const wxSize cell = art_text->GetTextExtent("0");
    art_text->SetInitialSize(art_text->GetSizeFromTextSize(80 * cell.x, 15 * cell.y));
    // 80 x 15 is what the box asks for, not what it insists on: where the
    // window is smaller (a title bar, large system fonts) the art box gives
    // way, so the rows below it stay on screen; never below what its scroll
    // bars need, though.
    wxSize smallest = art_text->GetSizeFromTextSize(20 * cell.x, 3 * cell.y);
    smallest.IncTo(smallest_size_with_scroll_bars(*art_text));
    art_text->SetMinSize(smallest);
    add_row(*main, art_text, 1, wxEXPAND, dip(5), dip(10));

    auto* header = new wxBoxSizer(wxHORIZONTAL);
    auto* effects_label = new wxStaticText(panel, wxID_ANY, "Enabled Effects:");
    effects_label->SetFont(default_font(*panel, 10, true));
    auto* select_all = new wxButton(panel, wxID_ANY, "Select All", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    auto* select_none = new wxButton(panel, wxID_ANY, "Select None", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    set_width_in_characters({select_all, select_none}, 10);
    header->Add(effects_label, 0, wxALIGN_CENTER_VERTICAL);
    header->AddStretchSpacer();
    header->Add(select_none, 0, wxALIGN_CENTER_VERTICAL);
    header->AddSpacer(dip(5));
    header->Add(select_all, 0, wxALIGN_CENTER_VERTICAL);
    add_row(*main, header, 0, wxEXPAND, dip(10), dip(5));
    select_all->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { _select_all_effects(); });
    select_none->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { _select_no_effects(); });

    // Name n goes to row n / 5, column n % 5: the sizer fills row by row.
    auto* grid = new wxFlexGridSizer(EFFECT_COLUMNS, 0, 0);
    for (int column = 0; column < EFFECT_COLUMNS; ++column) grid->AddGrowableCol(column, 1);
    for (const auto& name : _services.effect_names) {
        auto* box = new wxCheckBox(panel, wxID_ANY, to_wx(name));
        auto* cell_sizer = new wxBoxSizer(wxHORIZONTAL);
        cell_sizer->Add(box, 0, wxLEFT | wxRIGHT, dip(8));
        grid->Add(cell_sizer, 0, wxEXPAND | wxTOP | wxBOTTOM, dip(3));
        effect_vars.emplace_back(name, box);
    }
    // Empty cells up to a whole row keep five columns even with few effects.
    for (std::size_t cell = _services.effect_names.size(); cell == 0 || cell % EFFECT_COLUMNS != 0; ++cell) {
        grid->Add(0, 0);
    }
    add_row(*main, grid, 0, wxEXPAND, 0, dip(10));

    // Labels in one column and their controls in the next, so the controls
    // line up whatever the labels' widths.
    auto* settings = new wxStaticBoxSizer(wxVERTICAL, panel, "Settings");
    auto* settings_box = settings->GetStaticBox();
    // The number fields have their ranges beside them, so the user knows
    // them before an error box says so.
    auto* settings_grid = new wxFlexGridSizer(3, wxSize(dip(10), dip(4)));
    const auto add_setting_row = [&](const wxString& label_text, wxWindow* control, const wxString& range) {
        settings_grid->Add(new wxStaticText(settings_box, wxID_ANY, label_text), 0, wxALIGN_CENTER_VERTICAL);
        settings_grid->Add(control, 0, wxALIGN_CENTER_VERTICAL);
        settings_grid->Add(new wxStaticText(settings_box, wxID_ANY, range), 0, wxALIGN_CENTER_VERTICAL);
    };
    font_var = entry_with_width(settings_box, 10);
    fps_var = entry_with_width(settings_box, 10);
    background_picker = new wxColourPickerCtrl(settings_box, wxID_ANY, *wxBLACK);
    add_setting_row("Font Size:", font_var, range_text(MIN_FONT_POINT_SIZE, MAX_FONT_POINT_SIZE));
    add_setting_row("Target FPS:", fps_var, range_text(MIN_TARGET_FPS, MAX_TARGET_FPS));
    add_setting_row("Background:", background_picker, wxEmptyString);
    settings->Add(settings_grid, 0, wxEXPAND | wxALL, dip(10 + 2));
    add_row(*main, settings, 0, wxEXPAND, 0, dip(10));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* preview = new wxButton(panel, wxID_ANY, "Preview");
    auto* cancel = new wxButton(panel, wxID_ANY, "Cancel");
    auto* save = new wxButton(panel, wxID_ANY, "Save");
    buttons->Add(preview);
    buttons->AddStretchSpacer();
    buttons->Add(cancel);
    buttons->AddSpacer(dip(5));
    buttons->Add(save);
    add_row(*main, buttons, 0, wxEXPAND, dip(10), 0);
    preview->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { _preview(); });
    cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { _cancel(); });
    save->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { _save(); });
    // Drawn as the button Enter presses.
    root->SetDefaultItem(save);

    panel->SetSizer(outer);
    auto* frame_sizer = new wxBoxSizer(wxVERTICAL);
    frame_sizer->Add(panel, 1, wxEXPAND);
    root->SetSizer(frame_sizer);
    // Shrinking further would cut off the buttons.
    root->SetMinClientSize(frame_sizer->GetMinSize());

    const FormValues initial = form_values_from(config, _services.effect_names);
    for (std::size_t i = 0; i < effect_vars.size(); ++i) effect_vars[i].second->SetValue(initial.effects[i].enabled);
    font_var->ChangeValue(to_wx(initial.font_text));
    fps_var->ChangeValue(to_wx(initial.fps_text));
    background_picker->SetColour(to_wx(initial.background));
}

void ConfigDialog::_load_current_config() {
    art_text->Clear();
    const ArtBoxText shown = art_box_text(config.ascii_art);
    _art_shown_exactly = shown.exact;
    _show_art(shown.text);
}

void ConfigDialog::_show_art(const std::string& art) {
    art_text->ChangeValue(to_wx(art));
    art_text->SetInsertionPoint(0);
    art_text->ShowPosition(0);
}

// The art box gets the typed text in block letters; nothing is saved until
// Save. Text the font cannot make leaves the art box as it was.
void ConfigDialog::_make_art() {
    // The width is judged at the size in the entry, or the loaded one while
    // the entry holds no usable size.
    const auto entered = parse_entry_number(from_wx(font_var->GetValue()), MAX_FONT_POINT_SIZE);
    const int font_size = std::holds_alternative<int>(entered)
                              ? std::get<int>(entered)
                              : std::clamp(config.font_size, MIN_FONT_POINT_SIZE, MAX_FONT_POINT_SIZE);
    ArtFromText made;
    try {
        made = art_from_text(from_wx(typed_text->GetValue()), _cell_width_at(font_size), font_size);
    } catch (const BlockArtError& e) {
        _show_error(e.what());
        return;
    }
    _show_art(made.art);
    art_width_warning->SetLabel(to_wx(made.width_warning));
    art_width_warning->Show(!made.width_warning.empty());
    art_width_warning->GetParent()->Layout();
}

// The screensaver's own cell width, from its font at that size; the
// warning is left out where the font cannot be opened.
std::optional<int> ConfigDialog::_cell_width_at(int font_size) const {
    try {
        return ANSIRenderer(font_size, config.background_color).char_width;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void ConfigDialog::_select_all_effects() {
    for (const auto& [name, box] : effect_vars) box->SetValue(true);
}

void ConfigDialog::_select_no_effects() {
    for (const auto& [name, box] : effect_vars) box->SetValue(false);
}

FormValues ConfigDialog::_form_values() const {
    FormValues values;
    values.art_text = from_wx(art_text->GetValue());
    for (const auto& [name, box] : effect_vars) values.effects.push_back({name, box->GetValue()});
    values.font_text = from_wx(font_var->GetValue());
    values.fps_text = from_wx(fps_var->GetValue());
    values.background = from_wx(background_picker->GetColour());
    return values;
}

std::optional<Config> ConfigDialog::_validate_and_get_config() {
    auto result = build_config(_form_values());
    if (auto* error = std::get_if<FormError>(&result)) {
        _show_error(error->message);
        return std::nullopt;
    }
    return std::get<Config>(std::move(result));
}

void ConfigDialog::_save() {
    const auto record = _validate_and_get_config();
    if (!record) return;
    std::optional<std::filesystem::path> kept;
    try {
        // Art the box could not show as it is must not be lost by saving what it showed.
        kept = save_config(*record, _art_shown_exactly ? PreviousFile::keep_when_unreadable : PreviousFile::keep);
    } catch (const std::exception& e) {
        // The window stays open with every value, so the user can fix the
        // cause and save again.
        _show_error(std::string("The settings were not saved.\n\n") + e.what());
        return;
    }
    std::string text = "Settings saved successfully!";
    if (kept) {
        text += _art_shown_exactly ? "\n\nThe previous settings file could not be read; it was kept as "
                                   : "\n\nThe previous settings file was kept as ";
        text += file_io::path_text(*kept) + ".";
    }
    _services.show_message({MessageKind::information, "Success", text});
    if (root != nullptr) root->Destroy();
}

// Escape is Cancel and Enter in a field is Save, as in any dialog; every
// other key goes on to the control that has the focus.
void ConfigDialog::_on_key(wxKeyEvent& event) {
    if (!event.HasAnyModifiers()) {
        const int key = event.GetKeyCode();
        if (key == WXK_ESCAPE) {
            _cancel();
            return;
        }
        if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && enter_means_save(wxWindow::FindFocus())) {
            _save();
            return;
        }
    }
    event.Skip();
}

// 800 x 700 does not fit every screen (at 192 dots per inch it is 1600 x
// 1400 pixels): the window opens no larger than the work area of its monitor
// (the screen without the task bar) and inside it; the art box gives way.
void ConfigDialog::_fit_in_work_area() {
    const wxRect work_area = wxDisplay(root).GetClientArea();
    if (work_area.IsEmpty()) return;
    const wxRect wanted = root->GetRect();
    if (const wxRect fitted = fit_in_work_area(wanted, work_area); fitted != wanted) root->SetSize(fitted);
}

void ConfigDialog::_cancel() {
    if (root != nullptr) root->Destroy();
}

void ConfigDialog::_preview() {
    const auto record = _validate_and_get_config();
    if (!record) return;
    // The preview window takes the keyboard; it goes back where it was.
    const KeyboardFocus focus;
    root->Hide();
    send_to_display();
    std::optional<std::string> failure;
    try {
        _services.run_preview(*record);
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "unknown error";
    }
    root->Show();
    // Only a window on screen can take the focus.
    send_to_display();
    root->Raise();
    focus.restore();
    if (failure) _show_error("The preview failed.\n\n" + *failure);
}

void ConfigDialog::_show_error(const std::string& text) {
    _services.show_message({MessageKind::error, "Error", text});
}

WxSession::WxSession() : _argv{_program_name.data(), nullptr} {
    // wxEntryCleanup (or a failed wxEntryStart) deletes the application
    // object, so it is handed over as a raw pointer.
    wxApp::SetInstance(std::make_unique<wxApp>().release());
    if (!wxEntryStart(_argc, _argv.data())) {
        throw std::runtime_error("Could not start the window toolkit; is a display available?");
    }
    if (!wxTheApp->CallOnInit()) {
        wxEntryCleanup();
        throw std::runtime_error("Could not initialise the window toolkit");
    }
}

WxSession::~WxSession() {
    if (wxTheApp != nullptr) wxTheApp->OnExit();
    wxEntryCleanup();
}

}  // namespace quorvane
