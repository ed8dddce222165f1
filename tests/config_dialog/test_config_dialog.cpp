// The real settings window under a display. Message boxes and the preview
// run are replaced (but for the many-previews test at the end), and HOME
// points at a fresh folder for every test, so the user's own settings are
// never read or touched.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "block_letters/block_letters.hpp"
#include "config_dialog/art_from_text.hpp"
#include "config_dialog/config_dialog_window.hpp"
#include "renderer/ansi_renderer.hpp"
#include "effects/catalogue.hpp"
#include "renderer/ansi_renderer.hpp"
#include "screensaver/screensaver.hpp"
#include "support/file_size_limit.hpp"


namespace quorvane {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Holds the toolkit session for the whole test run: gtest calls SetUp before the first test and
// TearDown after the last, so each dialog is made and destroyed while the session exists.
class WxEnvironment : public ::testing::Environment {
public:
    void SetUp() override { _session.emplace(); }
    void TearDown() override { _session.reset(); }

private:
    // Empty until SetUp, because the environment object itself is made during static
    // initialisation, before main has started.
    std::optional<WxSession> _session;
};

// gtest owns the environment it is given.
[[maybe_unused]] ::testing::Environment* const wx_environment =
    ::testing::AddGlobalTestEnvironment(std::make_unique<WxEnvironment>().release());

// Tests compare the complete message with this, so a wrong kind or title fails them as well as a
// wrong text.
Message error_box(const std::string& text) { return {MessageKind::error, "Error", text}; }

// The font the build packages beside the program.
const fs::path PACKAGED_FONT = fs::path(QUORVANE_BUILD_ROOT) / "assets" / "font.ttf";

// Reads in binary mode, so byte-order marks and line breaks compare byte for byte. A file that
// cannot be opened gives an empty string, not a failure.
std::string file_text(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Whether the server shows a top-level window of that title, asked over a
// connection of our own: what wxWidgets believes may not have reached the
// display yet. The test display has no window manager, so top-level windows
// are children of the root window.
std::optional<bool> viewable_on_display(const std::string& title) {
    // Declared first and so destroyed last: the connection closes on each way out, after the names
    // and the child list have been freed. The deleter is not called when the display could not be
    // opened.
    const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    if (!display) return std::nullopt;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // Zero means the query failed. The caller then gets nullopt, the same answer as for a title
    // that no window has.
    if (XQueryTree(display.get(), DefaultRootWindow(display.get()), &root, &parent, &children, &count) == 0) {
        return std::nullopt;
    }
    // Xlib allocates the list and the caller frees it. With no children the pointer stays null and
    // XFree is not called.
    const std::unique_ptr<Window, int (*)(void*)> owned_children(children, XFree);
    // Three answers are possible: nullopt while no window of that title has been seen, false when
    // it exists but is not on the screen, true when it is.
    std::optional<bool> viewable;
    for (unsigned int i = 0; i < count; ++i) {
        char* name = nullptr;
        // Windows without a name are common among the root's children and are skipped.
        if (XFetchName(display.get(), children[i], &name) == 0 || name == nullptr) continue;
        const std::unique_ptr<char, int (*)(void*)> owned_name(name, XFree);
        XWindowAttributes attributes{};
        if (title != name || XGetWindowAttributes(display.get(), children[i], &attributes) == 0) continue;
        // One viewable window is enough if several share the title. The first match turns nullopt
        // into false or true, and a later hidden one cannot undo a true.
        viewable = viewable.value_or(false) || attributes.map_state == IsViewable;
    }
    return viewable;
}

// Lets wxWidgets finish what it has queued, including destroying windows.
void settle() {
    // Handlers queued with CallAfter run here first. The true given to Yield makes a nested call
    // return quietly instead of asserting, which matters because settle also runs inside handlers,
    // such as those started by run_with.
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);  // also sends what waits for the display
    wxTheApp->ProcessIdle();
}

// The display maps and unmaps windows a moment after wxWidgets asks.
bool becomes_viewable(const std::string& title, bool wanted) {
    // Up to 100 tries 20 ms apart, so at least two seconds before giving up, while a quick display
    // lets it return on the first try.
    for (int attempt = 0; attempt < 100; ++attempt) {
        settle();
        // An optional equals a bool only when it holds that value, so a missing window counts
        // neither as shown nor as hidden.
        if (viewable_on_display(title) == wanted) return true;
        wxMilliSleep(20);
    }
    return false;
}

// Whether the window that has the keyboard focus ends up being `wanted`.
bool focus_settles_on(const wxWindow* wanted) {
    // The same patience as in becomes_viewable. Tests wait for this before they press a key, since
    // a key sent too early goes to whichever window has the focus at that moment.
    for (int attempt = 0; attempt < 100; ++attempt) {
        settle();
        if (wxWindow::FindFocus() == wanted) return true;
        wxMilliSleep(20);
    }
    return false;
}

// Presses a key through the X server, as a user would: it reaches whatever
// window the display gives the keyboard to.
void press_key(int key) {
    // Char sends both the press and the release. The settle after it lets the toolkit receive the
    // key and run its handlers before the caller checks the result.
    wxUIActionSimulator keyboard;
    keyboard.Char(key);
    settle();
}

// Hands the button's event straight to its handlers, without mouse or display. The handler has
// finished when this returns, so the caller can check its effects on the next line.
void click(ConfigDialog& dialog, const wxString& label) {
    auto* button = dynamic_cast<wxButton*>(wxWindow::FindWindowByLabel(label, dialog.root));
    // A failed ASSERT leaves this helper alone, not the calling test, but it still marks the test
    // as failed.
    ASSERT_NE(button, nullptr) << "no button " << label;
    // The id and the event object make it look like a real press, so a handler bound on the button
    // or on a parent window can recognise it.
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// Connects a dialog to recorders instead of real services. What the dialog wants to show is
// appended to messages, and a preview it starts calls the preview member, which a test replaces
// beforehand. Tests then compare the widgets, the recorded messages and the file at config_path.
class ConfigDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Remembers whether HOME was set at all, because TearDown must restore an unset variable
        // as unset and not as empty.
        if (const char* home = std::getenv("HOME")) _old_home = home;
        // The process id and the test's name keep test processes that run at the same time out of
        // each other's folders.
        _home = fs::temp_directory_path() / ("quorvane-dialog-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that ended early may have left a folder of this name, and its settings file would
        // change what the dialog opens with.
        fs::remove_all(_home);
        fs::create_directories(_home);
        ::setenv("HOME", _home.c_str(), 1);
        // The place where save_config and load_config keep the file under this HOME; tests use the
        // path to look at its raw bytes.
        config_path = _home / ".config" / "quorvane" / "config.json";
    }

    void TearDown() override {
        // Whatever is still queued runs while HOME points at the test's folder, so a late handler
        // cannot reach the user's own settings.
        settle();
        if (_old_home) {
            ::setenv("HOME", _old_home->c_str(), 1);
        } else {
            ::unsetenv("HOME");
        }
        fs::remove_all(_home);
    }

    // The services refer to this fixture, so the dialog must not outlive it. Tests keep it in a
    // local variable, which is gone before TearDown runs.
    std::unique_ptr<ConfigDialog> open_dialog() {
        _opened = nullptr;  // a box shown while the dialog is built comes before it is known
        auto dialog = std::make_unique<ConfigDialog>(DialogServices{
            .effect_names = DEFAULT_EFFECTS,
            .run_preview = [this](const Config& record) { preview(record); },
            .show_message =
                [this](const Message& message) {
                    // Returns at once where a real box would wait for the user, so a handler that
                    // shows a message simply carries on.
                    messages.push_back(message);
                    // The checks go from left to right: no dialog known yet, then a window already
                    // destroyed, and only then is the window asked whether it is shown.
                    dialog_shown_at_message.push_back(_opened != nullptr && _opened->root != nullptr &&
                                                      _opened->root->IsShown());
                },
            .art_font_file = PACKAGED_FONT,
        });
        // Stays set after the dialog is gone, which is why the next open_dialog clears it before
        // building another one.
        _opened = dialog.get();
        settle();
        return dialog;
    }

    // Runs the dialog's own event loop with an action queued in it; fails
    // instead of hanging when the window is not destroyed in time.
    static void run_with(ConfigDialog& dialog, std::function<void()> action) {
        // Ten seconds is the limit for the whole run. The timer's handler holds a reference to the
        // dialog, so the timer lives no longer than this call.
        wxTimer guard;
        guard.Bind(wxEVT_TIMER, [&dialog](wxTimerEvent&) {
            ADD_FAILURE() << "the dialog did not close";
            if (dialog.root != nullptr) dialog.root->Destroy();
        });
        guard.StartOnce(10000);
        // Queued, not called: the action runs once dialog.run() handles events, so a click that
        // closes the window does so from inside the loop, as in real use.
        wxTheApp->CallAfter(std::move(action));
        dialog.run();
        guard.Stop();
    }

    // Reads the widgets directly and leaves the texts unparsed, so \" 24 \" stays as typed. Two
    // such snapshots, before and after a step, show whether the step changed any of these inputs.
    static FormValues shown_values(const ConfigDialog& dialog) {
        FormValues values;
        values.art_text = dialog.art_text->GetValue().utf8_string();
        // Keeps the order of the check boxes, so the enabled names can be compared with an ordered
        // list.
        for (const auto& [name, box] : dialog.effect_vars) values.effects.push_back({name, box->GetValue()});
        values.font_text = dialog.font_var->GetValue().utf8_string();
        values.fps_text = dialog.fps_var->GetValue().utf8_string();
        const wxColour colour = dialog.background_picker->GetColour();
        values.background = {colour.Red(), colour.Green(), colour.Blue()};
        return values;
    }

    // Every box the dialog showed, in order; none of them blocks.
    std::vector<Message> messages;
    // Filled together with messages: one entry per box, telling whether the dialog's window was
    // shown when the box came up.
    std::vector<bool> dialog_shown_at_message;
    // A test that expects a preview replaces this; in any other test a preview is a failure. It is
    // looked up at each call, so it can be replaced after the dialog is open.
    std::function<void(const Config&)> preview = [](const Config&) { FAIL() << "no preview expected"; };
    fs::path config_path;

private:
    // Not owned: the test holds the dialog, and this is used only to ask whether its window is
    // shown.
    const ConfigDialog* _opened = nullptr;
    fs::path _home;
    // Empty when HOME was not set before the test.
    std::optional<std::string> _old_home;
};

TEST_F(ConfigDialogTest, OpensWithTheDefaultsWithoutAFile) {
    const auto dialog = open_dialog();
    ASSERT_NE(dialog->root, nullptr);
    EXPECT_TRUE(dialog->root->IsShown());
    EXPECT_EQ(dialog->root->GetTitle(), "Quorvane Settings");
    EXPECT_EQ(dialog->root->GetSize(), wxSize(800, 700));
    EXPECT_TRUE(dialog->root->HasFlag(wxRESIZE_BORDER));

    const FormValues shown = shown_values(*dialog);
    EXPECT_EQ(shown.art_text, DEFAULT_ASCII_ART);
    EXPECT_EQ(enabled_effect_names(shown.effects), DEFAULT_EFFECTS);
    EXPECT_EQ(shown.font_text, "18");
    EXPECT_EQ(shown.fps_text, "120");
    EXPECT_TRUE(dialog->art_text->GetFont().IsFixedWidth()) << "block art would not line up";
    EXPECT_EQ(dialog->art_text->GetFont().GetFaceName().utf8_string(), font_family_name(PACKAGED_FONT))
        << "the art box uses the program's own font";
    EXPECT_THAT(messages, IsEmpty());
    // Opening only reads; the defaults on screen do not reach the disk until Save.
    EXPECT_FALSE(fs::exists(config_path));
}

TEST_F(ConfigDialogTest, OpensWithTheFilesValues) {
    save_config(Config{.ascii_art = "  /\\\n /  \\\n/____\\",
                       .enabled_effects = {"NotAnEffect", "Wipe", "matrix", "Beams"},
                       .font_size = 24,
                       .target_fps = 60});
    const auto dialog = open_dialog();
    const FormValues shown = shown_values(*dialog);
    EXPECT_EQ(shown.art_text, "  /\\\n /  \\\n/____\\");
    // The file lists Wipe before Beams, but the names come back in check box order. \"matrix\"
    // ticks nothing because case matters, and \"NotAnEffect\" has no box to tick.
    EXPECT_THAT(enabled_effect_names(shown.effects), ElementsAre("Beams", "Wipe"));
    EXPECT_EQ(dialog->effect_vars.size(), DEFAULT_EFFECTS.size()) << "unknown names get no check box";
    EXPECT_EQ(shown.font_text, "24");
    EXPECT_EQ(shown.fps_text, "60");
}

TEST_F(ConfigDialogTest, AFileThatDoesNotLoadIsReportedAndKeptWhenSaving) {
    fs::create_directories(config_path.parent_path());
    // An old editor's byte-order mark and a font size written as a decimal.
    const std::string users_file = "\xEF\xBB\xBF{\"ascii_art\": \"MY ART\", \"font_size\": 18.0}";
    // The temporary stream closes at the end of this statement, so the complete file is on disk
    // before the dialog reads it.
    std::ofstream(config_path, std::ios::binary) << users_file;

    const auto dialog = open_dialog();
    // An ASSERT, because the lines below index the first message.
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0].kind, MessageKind::error);
    EXPECT_THAT(messages[0].text, HasSubstr("could not be read"));
    EXPECT_THAT(messages[0].text, HasSubstr(config_path.string())) << "names the file";
    EXPECT_THAT(messages[0].text, HasSubstr("byte-order mark")) << "the warning's own text";
    EXPECT_THAT(messages[0].text, HasSubstr("not the values in that file"));
    EXPECT_EQ(shown_values(*dialog).art_text, DEFAULT_ASCII_ART);
    EXPECT_EQ(file_text(config_path), users_file) << "opening changes nothing";

    run_with(*dialog, [&] { click(*dialog, "Save"); });
    ASSERT_EQ(messages.size(), 2U);
    EXPECT_EQ(messages[1].kind, MessageKind::information);
    EXPECT_THAT(messages[1].text, ::testing::StartsWith("Settings saved successfully!"));
    EXPECT_THAT(messages[1].text, HasSubstr("config.json.unreadable"));
    EXPECT_EQ(file_text(config_path.string() + ".unreadable"), users_file);
    // The saved file equals the plain defaults, so \"MY ART\" from the file that did not load has
    // not slipped into it.
    EXPECT_EQ(parse_config(file_text(config_path)), Config{});
}

TEST_F(ConfigDialogTest, ArtWithANulIsShownAndTheFileKeptWhenSaving) {
    // The length is given because a plain C string would end at the NUL and leave just \"MY\".
    const std::string art("MY\0ART", 6);
    save_config(Config{.ascii_art = art});
    const std::string users_file = file_text(config_path);

    const auto dialog = open_dialog();
    // The NUL is shown as U+2400, the visible symbol for it. The art on screen therefore differs
    // from the file's, which is why the user is told and the old file is kept.
    EXPECT_EQ(shown_values(*dialog).art_text, "MY\u2400ART");
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0].kind, MessageKind::error);
    EXPECT_THAT(messages[0].text, HasSubstr("NUL"));
    EXPECT_THAT(messages[0].text, HasSubstr("config.json.unreadable"));

    // ChangeValue sets the text without sending a text event, unlike SetValue.
    dialog->art_text->ChangeValue("NEW ART");
    run_with(*dialog, [&] { click(*dialog, "Save"); });
    ASSERT_EQ(messages.size(), 2U);
    EXPECT_EQ(messages[1].kind, MessageKind::information);
    EXPECT_THAT(messages[1].text, HasSubstr("kept as " + config_path.string() + ".unreadable"));
    EXPECT_EQ(file_text(config_path.string() + ".unreadable"), users_file);
    EXPECT_EQ(parse_config(file_text(config_path)).ascii_art, "NEW ART");
}

TEST_F(ConfigDialogTest, SelectAllAndSelectNoneSetEveryCheckBox) {
    // Starts with one ticked box among many, so Select All and Select None each have something to
    // change.
    save_config(Config{.enabled_effects = {"Matrix"}});
    const auto dialog = open_dialog();

    click(*dialog, "Select All");
    EXPECT_EQ(enabled_effect_names(shown_values(*dialog).effects), DEFAULT_EFFECTS);
    click(*dialog, "Select None");
    EXPECT_THAT(enabled_effect_names(shown_values(*dialog).effects), IsEmpty());
    click(*dialog, "Save");
    EXPECT_THAT(messages, ElementsAre(error_box("Please select at least one effect.")));
    // A refused save leaves the window in place; root would be null had it been destroyed.
    EXPECT_NE(dialog->root, nullptr);
}

TEST_F(ConfigDialogTest, SaveWritesTheFileFromTheWidgetsAndCloses) {
    save_config(Config{.enabled_effects = {"Wipe", "NotAnEffect", "Beams", "Matrix"},
                       .background_color = {200, 100, 50}});
    const auto dialog = open_dialog();
    // Blank lines and spaces at the very end go, but the empty first line and the spaces after the
    // inner \"##\" stay, since both belong to the drawing. What is left is \"\\n  ##  \\n ####\".
    dialog->art_text->ChangeValue("\n  ##  \n ####   \n\n  \t\n");
    // Spaces around a number and a leading plus sign are accepted: these two fields are saved as
    // 24 and 30.
    dialog->font_var->ChangeValue(" 24 ");
    dialog->fps_var->ChangeValue("+30");
    // The file enabled Wipe, Beams and Matrix plus an unknown name. Unticking Beams leaves Matrix
    // and Wipe, saved in check box order, and the unknown name is dropped.
    dialog->effect_vars.front().second->SetValue(false);  // "Beams"

    run_with(*dialog, [&] { click(*dialog, "Save"); });

    // The dialog clears root when its window is destroyed, which is how these tests tell that it
    // has closed.
    EXPECT_EQ(dialog->root, nullptr);
    EXPECT_THAT(messages, ElementsAre(Message{MessageKind::information, "Success", "Settings saved successfully!"}));
    const Config expected{.ascii_art = "\n  ##  \n ####",
                          .enabled_effects = {"Matrix", "Wipe"},
                          .font_size = 24,
                          .background_color = {200, 100, 50},
                          .target_fps = 30};
    // Compares bytes and not parsed values, so the layout of the file and its line breaks are
    // checked too.
    EXPECT_EQ(file_text(config_path), serialize_config(expected, CONFIG_FILE_LINE_BREAK));
}

TEST_F(ConfigDialogTest, CancelAndClosingWriteNothing) {
    save_config(Config{.font_size = 33});
    const std::string before = file_text(config_path);
    // Rewriting the file with the same bytes would pass a comparison of its text, but not one of
    // its time.
    const auto written_at = fs::last_write_time(config_path);

    for (const auto& close : std::vector<std::function<void(ConfigDialog&)>>{
             [](ConfigDialog& d) { click(d, "Cancel"); }, [](ConfigDialog& d) { d.root->Close(); }}) {
        const auto dialog = open_dialog();
        // Differs from the 33 in the file, so a write by mistake would show.
        dialog->font_var->ChangeValue("44");
        dialog->art_text->ChangeValue("changed");
        run_with(*dialog, [&] { close(*dialog); });
        EXPECT_EQ(dialog->root, nullptr);
    }
    EXPECT_EQ(file_text(config_path), before);
    EXPECT_EQ(fs::last_write_time(config_path), written_at);
    EXPECT_THAT(messages, IsEmpty());
}

TEST_F(ConfigDialogTest, EscapeCancelsWithoutWriting) {
    save_config(Config{.font_size = 33});
    const std::string before = file_text(config_path);
    const auto dialog = open_dialog();
    // The key travels through the X server, so the window must be on the display and have the
    // focus before it is pressed.
    ASSERT_TRUE(becomes_viewable("Quorvane Settings", true));
    dialog->font_var->ChangeValue("44");
    dialog->font_var->SetFocus();
    ASSERT_TRUE(focus_settles_on(dialog->font_var));

    // Pressed inside the dialog's own loop, because the key is expected to close the window.
    run_with(*dialog, [] { press_key(WXK_ESCAPE); });

    EXPECT_EQ(dialog->root, nullptr);
    EXPECT_EQ(file_text(config_path), before);
    EXPECT_THAT(messages, IsEmpty());
}

TEST_F(ConfigDialogTest, EnterInAFieldSavesAndInTheArtBoxStartsANewLine) {
    struct Case {
        const char* what;
        // A pointer to member, because the table is built before there is a dialog; each case
        // applies it to a dialog of its own.
        wxTextCtrl* ConfigDialog::*field;
        int key;
        bool saves;
    };
    const std::vector<Case> cases{
        {"Enter in Font Size", &ConfigDialog::font_var, WXK_RETURN, true},
        {"Enter in Target FPS", &ConfigDialog::fps_var, WXK_RETURN, true},
        {"keypad Enter in Target FPS", &ConfigDialog::fps_var, WXK_NUMPAD_ENTER, true},
        {"Enter in the art box", &ConfigDialog::art_text, WXK_RETURN, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A file saved by the case before would still be there, and the art box case at the end
        // checks that no file exists.
        fs::remove(config_path);
        messages.clear();
        const auto dialog = open_dialog();
        ASSERT_TRUE(becomes_viewable("Quorvane Settings", true));
        dialog->font_var->ChangeValue("44");
        wxTextCtrl* field = (*dialog).*c.field;
        field->SetFocus();
        // With the cursor at the end, Enter in the art box adds its line break after the last
        // character, which gives the default art plus \"\\n\".
        field->SetInsertionPointEnd();
        ASSERT_TRUE(focus_settles_on(field));

        if (c.saves) {
            run_with(*dialog, [&] { press_key(c.key); });
            EXPECT_EQ(dialog->root, nullptr);
            EXPECT_THAT(messages,
                        ElementsAre(Message{MessageKind::information, "Success", "Settings saved successfully!"}));
            EXPECT_EQ(load_config().font_size, 44);
        } else {
            // No run_with here, since the window is meant to stay open; the settle inside
            // press_key delivers the key.
            press_key(c.key);
            ASSERT_NE(dialog->root, nullptr);
            EXPECT_EQ(dialog->art_text->GetValue().utf8_string(), DEFAULT_ASCII_ART + "\n");
            EXPECT_THAT(messages, IsEmpty());
            EXPECT_FALSE(fs::exists(config_path));
        }
    }
}

TEST_F(ConfigDialogTest, EnterWithABadNumberShowsTheErrorAndKeepsTheDialog) {
    const auto dialog = open_dialog();
    ASSERT_TRUE(becomes_viewable("Quorvane Settings", true));
    // Above the limit of 240, so Enter reaches the same check as the Save button and is refused.
    dialog->fps_var->ChangeValue("999");
    dialog->fps_var->SetFocus();
    ASSERT_TRUE(focus_settles_on(dialog->fps_var));
    press_key(WXK_RETURN);
    EXPECT_THAT(messages, ElementsAre(error_box("Invalid FPS. Must be at most 240.")));
    ASSERT_NE(dialog->root, nullptr);
    EXPECT_TRUE(dialog->root->IsShown());
    EXPECT_FALSE(fs::exists(config_path));
}

TEST_F(ConfigDialogTest, EachNumberFieldShowsItsRangeBesideIt) {
    const auto dialog = open_dialog();
    const std::vector<std::pair<wxTextCtrl*, wxString>> fields{{dialog->font_var, "1-400"},
                                                               {dialog->fps_var, "1-240"}};
    for (const auto& [field, range] : fields) {
        SCOPED_TRACE(range.utf8_string());
        const wxWindow* label = wxWindow::FindWindowByLabel(range, dialog->root);
        ASSERT_NE(label, nullptr) << "no range text";
        // Screen coordinates, so the two can be compared even if they have different parent
        // windows.
        const wxRect field_bounds{field->GetScreenPosition(), field->GetSize()};
        const wxRect label_bounds{label->GetScreenPosition(), label->GetSize()};
        EXPECT_GT(label_bounds.GetLeft(), field_bounds.GetRight()) << "the range stands right of its field";
        EXPECT_LT(label_bounds.GetLeft() - field_bounds.GetRight(), 30) << "and next to it";
        // Takes the middle of the label's height and asks whether it falls within the field's
        // height, so the two may differ in height and still share a row.
        EXPECT_TRUE(field_bounds.Contains(field_bounds.GetLeft(), label_bounds.GetTop() + label_bounds.height / 2))
            << "on the field's row";
    }
}

// Plain rectangle arithmetic, so it needs neither the fixture nor a window. In the \"too tall\"
// case the height is cut from 1400 to 1040, and the width of 1600 is centred: x = (1920 - 1600) /
// 2 = 160.
TEST(FitInWorkArea, AWindowTooLargeForTheWorkAreaShrinksToItAndIsCentred) {
    struct Case {
        const char* what;
        wxRect window;
        wxRect work_area;
        wxRect expected;
    };
    // The work area's own origin counts: on the monitor that starts at x = -1920, a 1000-wide
    // window goes to -1920 + (1920 - 1000) / 2 = -1460. A window that already fits keeps its
    // position, even when it is not centred.
    const std::vector<Case> cases{
        {"fits: left where it is", {30, 40, 800, 700}, {0, 0, 1920, 1040}, {30, 40, 800, 700}},
        {"fits exactly", {0, 0, 1920, 1040}, {0, 0, 1920, 1040}, {0, 0, 1920, 1040}},
        {"too tall", {-1, -1, 1600, 1400}, {0, 0, 1920, 1040}, {160, 0, 1600, 1040}},
        {"too wide and tall", {5, 5, 1600, 1400}, {0, 0, 1280, 984}, {0, 0, 1280, 984}},
        {"a monitor left of the main one", {-1500, 10, 1000, 1200}, {-1920, 0, 1920, 1040}, {-1460, 0, 1000, 1040}},
        {"a monitor below, task bar at its top", {0, 1100, 800, 1400}, {0, 1120, 1920, 1040}, {560, 1120, 800, 1040}},
    };
    for (const auto& c : cases) EXPECT_EQ(fit_in_work_area(c.window, c.work_area), c.expected) << c.what;
}

TEST_F(ConfigDialogTest, TheColourPickerShowsTheFilesColourAndSaveWritesTheChoice) {
    save_config(Config{.background_color = {200, 100, 50}});
    const auto dialog = open_dialog();
    EXPECT_EQ(shown_values(*dialog).background, (RGB{200, 100, 50}));
    // Changed in the widget alone; the file keeps its old colour until Save reads the picker.
    dialog->background_picker->SetColour(wxColour(10, 20, 30));

    run_with(*dialog, [&] { click(*dialog, "Save"); });

    EXPECT_EQ(load_config().background_color, (RGB{10, 20, 30}));
}

TEST_F(ConfigDialogTest, CancelDiscardsAChangedColour) {
    save_config(Config{.background_color = {200, 100, 50}});
    const std::string before = file_text(config_path);
    const auto dialog = open_dialog();
    dialog->background_picker->SetColour(wxColour(10, 20, 30));
    run_with(*dialog, [&] { click(*dialog, "Cancel"); });
    EXPECT_EQ(file_text(config_path), before);
}

TEST_F(ConfigDialogTest, TooLargeNumbersAreRefusedWithTheirLimits) {
    const auto dialog = open_dialog();
    // The clicks in this test need no run_with, because a refused value must leave the window
    // open.
    dialog->font_var->ChangeValue("5000");
    click(*dialog, "Save");
    // The largest size allowed, so the font check passes and the FPS check is reached.
    dialog->font_var->ChangeValue("400");
    // Too large for a 32-bit integer, yet the user must still be told the limit of 240 and not
    // that this is no number.
    dialog->fps_var->ChangeValue("99999999999");
    click(*dialog, "Preview");
    EXPECT_THAT(messages, ElementsAre(error_box("Invalid font size. Must be at most 400."),
                                      error_box("Invalid FPS. Must be at most 240.")));
    EXPECT_TRUE(dialog->root->IsShown());
    EXPECT_FALSE(fs::exists(config_path));
}

TEST_F(ConfigDialogTest, AFailedSaveKeepsTheDialogOpenAndTheOldFile) {
    save_config(Config{.font_size = 33});
    const std::string before = file_text(config_path);
    const auto dialog = open_dialog();
    dialog->font_var->ChangeValue("44");
    // Taken before the failing save, to show afterwards that none of the user's edits were lost.
    const FormValues edited = shown_values(*dialog);

    // A file size limit makes every write of the new file fail.
    {
        // Lives for this one click; the block ends before the checks, so they and the test's own
        // output come after it.
        const testing::FileSizeLimit limit(16);
        click(*dialog, "Save");
    }
    settle();

    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0].kind, MessageKind::error);
    EXPECT_EQ(messages[0].title, "Error");
    EXPECT_THAT(messages[0].text, HasSubstr("not saved"));
    EXPECT_THAT(messages[0].text, HasSubstr("config.json")) << "the reason names the file";
    ASSERT_NE(dialog->root, nullptr);
    EXPECT_TRUE(dialog->root->IsShown());
    EXPECT_EQ(shown_values(*dialog), edited);
    // The old settings survive because a failed write must not have touched the file already in
    // place.
    EXPECT_EQ(file_text(config_path), before);
}

TEST_F(ConfigDialogTest, PreviewWithInvalidInputShowsTheErrorAndStaysVisible) {
    const auto dialog = open_dialog();
    // Both fields are wrong but a single message is expected: the font size is checked first and
    // checking stops at the first error.
    dialog->font_var->ChangeValue("12.5");
    dialog->fps_var->ChangeValue("abc");
    click(*dialog, "Preview");
    EXPECT_THAT(messages, ElementsAre(error_box("Invalid font size. Must be a positive integer.")));
    EXPECT_TRUE(dialog->root->IsShown());
}

TEST_F(ConfigDialogTest, PreviewRunsTheUnsavedValuesWhileTheDialogIsHidden) {
    save_config(Config{.background_color = {1, 2, 3}});
    const std::string before = file_text(config_path);
    const auto dialog = open_dialog();
    dialog->art_text->ChangeValue("HELLO  \n\n");
    dialog->font_var->ChangeValue("20");
    // Clears the boxes so that the one ticked next, the last, is the only effect in the preview's
    // record.
    click(*dialog, "Select None");
    dialog->effect_vars.back().second->SetValue(true);

    // The dialog must be on the display first; otherwise finding it hidden during the preview
    // would prove nothing.
    ASSERT_TRUE(becomes_viewable("Quorvane Settings", true));
    std::vector<std::pair<Config, bool>> runs;
    std::optional<bool> viewable_during_run;
    preview = [&](const Config& record) {
        // Records what wxWidgets believes, while the next line asks the display itself. The two
        // can differ for a moment after hiding.
        runs.emplace_back(record, dialog->root->IsShown());
        viewable_during_run = viewable_on_display("Quorvane Settings");
    };
    dialog->background_picker->SetColour(wxColour(90, 80, 70));
    const FormValues edited = shown_values(*dialog);
    click(*dialog, "Preview");

    ASSERT_EQ(runs.size(), 1U);
    // Must be false and not nullopt: the window still exists during the preview and is just not
    // mapped.
    EXPECT_EQ(viewable_during_run, false) << "the display still showed the dialog during the preview";
    EXPECT_TRUE(becomes_viewable("Quorvane Settings", true)) << "the dialog did not come back";
    EXPECT_EQ(runs[0].first, (Config{.ascii_art = "HELLO",
                                     .enabled_effects = {DEFAULT_EFFECTS.back()},
                                     .font_size = 20,
                                     .background_color = {90, 80, 70},
                                     .target_fps = 120}));
    EXPECT_FALSE(runs[0].second) << "the dialog was visible during the preview";
    EXPECT_TRUE(dialog->root->IsShown());
    EXPECT_EQ(shown_values(*dialog), edited);
    EXPECT_EQ(file_text(config_path), before);
    EXPECT_THAT(messages, IsEmpty());
}

TEST_F(ConfigDialogTest, AfterAPreviewTheKeyboardIsBackInTheControlThatHadIt) {
    const auto dialog = open_dialog();
    ASSERT_TRUE(becomes_viewable("Quorvane Settings", true));
    dialog->fps_var->SetFocus();
    dialog->fps_var->SetInsertionPointEnd();
    ASSERT_TRUE(focus_settles_on(dialog->fps_var));
    // A window of the preview's own takes the keyboard, as the real one does.
    preview = [](const Config&) {
        // A local frame, so it is destroyed when the callback ends, before the dialog takes the
        // keyboard back.
        wxFrame other(nullptr, wxID_ANY, "Preview stand-in");
        other.Show();
        other.Raise();
        // Gives the focus time to move to the other window; had it never left the dialog, the
        // check after the preview would show nothing about restoring it.
        focus_settles_on(&other);
    };

    click(*dialog, "Preview");

    EXPECT_TRUE(focus_settles_on(dialog->fps_var));
    press_key('5');
    // The field held the default 120 with the cursor at its end, so a 5 gives 1205. Had its text
    // come back selected, the key would have replaced it.
    EXPECT_EQ(dialog->fps_var->GetValue(), "1205") << "typing after the preview went elsewhere";
}

TEST_F(ConfigDialogTest, AFailedPreviewShowsTheDialogAgainAndTellsWhy) {
    const auto dialog = open_dialog();
    // The exception leaves through the run_preview service, so the dialog has to catch it, show
    // itself again and report the text.
    preview = [](const Config&) { throw std::runtime_error("No video device"); };
    click(*dialog, "Preview");
    EXPECT_TRUE(dialog->root->IsShown());
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0].title, "Error");
    EXPECT_THAT(messages[0].text, HasSubstr("No video device"));
    // Shows the order of steps: the window was already back when the message came up.
    EXPECT_THAT(dialog_shown_at_message, ElementsAre(true)) << "the box must not stand alone";
    EXPECT_FALSE(fs::exists(config_path));
}

// Positions inside the window, so rows and columns can be compared.
wxRect bounds(const wxWindow& window) { return {window.GetScreenPosition(), window.GetSize()}; }

TEST_F(ConfigDialogTest, LayoutFollowsTheRowsAndGrowsOnlyTheArtBox) {
    const auto dialog = open_dialog();
    ASSERT_EQ(dialog->effect_vars.size(), 35U);
    EXPECT_TRUE(dialog->art_text->HasFlag(wxTE_DONTWRAP));

    // Name n sits in row n / 5 and column n % 5; the columns share the width.
    const auto box = [&](std::size_t n) { return bounds(*dialog->effect_vars[n].second); };
    // n / 5 * 5 is the first box of the row and n % 5 the top box of the column. Box 13, for
    // example, must share its y with box 10 and its x with box 3.
    for (std::size_t n = 0; n < 35; ++n) {
        EXPECT_EQ(box(n).y, box(n / 5 * 5).y) << dialog->effect_vars[n].first;
        EXPECT_EQ(box(n).x, box(n % 5).x) << dialog->effect_vars[n].first;
    }
    for (std::size_t n = 1; n < 5; ++n) EXPECT_GT(box(n).x, box(n - 1).x);
    for (std::size_t n = 5; n < 35; n += 5) EXPECT_GT(box(n).y, box(n - 5).y);
    // Equal weights: every column gets its widest box plus the same share
    // of the spare width.
    std::vector<int> spare;
    // Stops before the last column, which has no neighbour on its right to measure to.
    for (std::size_t column = 0; column + 1 < 5; ++column) {
        int widest = 0;
        for (std::size_t n = column; n < 35; n += 5) widest = std::max(widest, box(n).width);
        // The distance between the left edges of two neighbouring columns, less the widest box and
        // 16 fixed pixels, is the column's share of the spare width.
        spare.push_back(box(column + 1).x - box(column).x - (widest + 16));
    }
    // Whole pixels cannot always be shared out evenly, so a difference of one is allowed.
    for (const int share : spare) EXPECT_NEAR(share, spare.front(), 1);
    // Without spare width the equal shares above would say nothing about how it is divided.
    EXPECT_GT(spare.front(), 0);

    auto* save = wxWindow::FindWindowByLabel("Save", dialog->root);
    auto* cancel = wxWindow::FindWindowByLabel("Cancel", dialog->root);
    auto* preview_button = wxWindow::FindWindowByLabel("Preview", dialog->root);
    ASSERT_TRUE(save && cancel && preview_button);
    // The client area without title bar and borders, moved to screen coordinates so that it
    // compares directly with bounds().
    const wxRect client{dialog->root->GetClientAreaOrigin() + dialog->root->GetScreenPosition(),
                        dialog->root->GetClientSize()};
    EXPECT_EQ(bounds(*preview_button).GetLeft(), client.GetLeft() + 10);
    EXPECT_EQ(bounds(*save).GetRight(), client.GetRight() - 10);
    // GetRight is the last pixel inside a rectangle, hence the extra 1: if Cancel ends at pixel
    // 100, the five empty ones are 101 to 105 and Save starts at 106.
    EXPECT_EQ(bounds(*cancel).GetRight() + 5 + 1, bounds(*save).GetLeft());
    EXPECT_EQ(bounds(*save).GetBottom(), client.GetBottom() - 10) << "the button row is cut off";
    auto* select_all = wxWindow::FindWindowByLabel("Select All", dialog->root);
    auto* select_none = wxWindow::FindWindowByLabel("Select None", dialog->root);
    ASSERT_TRUE(select_all && select_none);
    EXPECT_EQ(bounds(*select_all).GetRight(), client.GetRight() - 10);
    EXPECT_EQ(bounds(*select_none).GetRight() + 5 + 1, bounds(*select_all).GetLeft());
    EXPECT_EQ(select_all->GetSize().x, select_none->GetSize().x) << "both are 10 characters wide";

    // The settings' controls stand in one column, whatever their labels.
    EXPECT_EQ(bounds(*dialog->fps_var).x, bounds(*dialog->font_var).x);
    EXPECT_EQ(bounds(*dialog->background_picker).x, bounds(*dialog->font_var).x);
    EXPECT_GT(bounds(*dialog->fps_var).y, bounds(*dialog->font_var).y);
    EXPECT_GT(bounds(*dialog->background_picker).y, bounds(*dialog->fps_var).y);

    // Extra height goes to the art box alone.
    const wxRect art_before = bounds(*dialog->art_text);
    const wxRect grid_before = box(0);
    // The width stays at 800, so any change in the layout comes from the height.
    dialog->root->SetSize(800, 900);
    settle();
    dialog->root->Layout();
    // Measured and not taken to be 200, since the display decides what size the window really
    // gets.
    const int grown = dialog->root->GetClientSize().y - client.height;
    // If the window had not grown, the comparisons below would hold without showing anything.
    ASSERT_GT(grown, 0);
    EXPECT_EQ(bounds(*dialog->art_text).height, art_before.height + grown);
    EXPECT_EQ(bounds(*dialog->art_text).y, art_before.y);
    // The grid moves down by the full amount and keeps its height, so none of the extra space went
    // to it.
    EXPECT_EQ(box(0).y, grid_before.y + grown);
    EXPECT_EQ(box(0).height, grid_before.height);
}

// ---------------------------------------------------------------- make art

TEST_F(ConfigDialogTest, MakeArtFillsTheArtBoxWithTheTypedTextInBlockLetters) {
    const auto dialog = open_dialog();
    ASSERT_TRUE(becomes_viewable("Quorvane Settings", true));
    dialog->typed_text->SetFocus();
    ASSERT_TRUE(focus_settles_on(dialog->typed_text));
    wxUIActionSimulator keyboard;
    keyboard.Text("Hi, 42");
    settle();
    // Makes sure the keys arrived as typed before the art is judged, so a keyboard trouble is not
    // mistaken for wrong art.
    ASSERT_EQ(dialog->typed_text->GetValue(), "Hi, 42");
    click(*dialog, "Make art");
    // Typed in mixed case but compared with the art for capitals: small letters are drawn as
    // capital ones.
    EXPECT_EQ(shown_values(*dialog).art_text, make_block_art("HI, 42"));
    EXPECT_FALSE(dialog->art_width_warning->IsShown());
    EXPECT_THAT(messages, IsEmpty());

    // Enter in the line does the same.
    dialog->typed_text->ChangeValue("ok");
    // click() sends the button's event directly and does not itself move the focus, so this key
    // still goes to the typed line.
    press_key(WXK_RETURN);
    EXPECT_EQ(shown_values(*dialog).art_text, make_block_art("OK"));
    EXPECT_THAT(messages, IsEmpty());
    // Enter here must not act like Enter in the number fields, which saves and closes the dialog.
    EXPECT_TRUE(dialog->root != nullptr && dialog->root->IsShown());

    // Nothing is written until Save, and Save writes the made art.
    EXPECT_FALSE(fs::exists(config_path));
    run_with(*dialog, [&] { click(*dialog, "Save"); });
    EXPECT_EQ(load_config().ascii_art, make_block_art("OK"));
}

TEST_F(ConfigDialogTest, MakeArtRefusesTextItCannotDrawAndKeepsTheArt) {
    const auto dialog = open_dialog();
    dialog->art_text->ChangeValue("my own art");
    // Nothing typed and nothing but spaces are the same case to the user and get the same message.
    for (const std::string text : {"", "   "}) {
        dialog->typed_text->ChangeValue(wxString::FromUTF8(text));
        click(*dialog, "Make art");
    }
    dialog->typed_text->ChangeValue(wxString::FromUTF8("Straße №1"));
    click(*dialog, "Make art");
    // One message for each of the three refused clicks; an ASSERT, since they are indexed below.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], error_box("Please type some text to make art from."));
    EXPECT_EQ(messages[1], messages[0]);
    EXPECT_EQ(messages[2].title, "Error");
    // Names each character that cannot be drawn, in the order typed and with its code point, so
    // the user need not find them one at a time.
    EXPECT_THAT(messages[2].text, HasSubstr("no block letters for \"ß\" (U+00DF) and \"№\" (U+2116)"));
    EXPECT_EQ(shown_values(*dialog).art_text, "my own art");

    // Cancel discards made art as any other change.
    dialog->typed_text->ChangeValue("new");
    click(*dialog, "Make art");
    run_with(*dialog, [&] { click(*dialog, "Cancel"); });
    EXPECT_FALSE(fs::exists(config_path));
}

TEST_F(ConfigDialogTest, MakeArtWarnsWhenTheArtIsWiderThanAScreenButMakesIt) {
    const auto dialog = open_dialog();
    // The cell width depends on the font size, so it is taken from a renderer of the same 40
    // points that the field is set to next.
    const int cell_width = ANSIRenderer(40).char_width;
    dialog->font_var->ChangeValue("40");
    // Wider than 1920 pixels show at 40 points.
    const std::string text = "QUORVANE QUORVANE";
    dialog->typed_text->ChangeValue(text);
    click(*dialog, "Make art");
    const std::string art = make_block_art(text);
    EXPECT_EQ(shown_values(*dialog).art_text, art);
    // The warning is a line in the window and not a box, so making wide art does not interrupt the
    // user.
    EXPECT_THAT(messages, IsEmpty());
    ASSERT_TRUE(dialog->art_width_warning->IsShown());
    EXPECT_EQ(dialog->art_width_warning->GetLabel().utf8_string(), width_warning(art_columns(art), cell_width, 40));
    EXPECT_THAT(dialog->art_width_warning->GetLabel().utf8_string(),
                HasSubstr("This art is " + std::to_string(art_columns(art)) + " columns wide"));
    // The line sits between the text and the art box, which gave it room.
    EXPECT_GT(bounds(*dialog->art_width_warning).y, bounds(*dialog->typed_text).y);
    EXPECT_LT(bounds(*dialog->art_width_warning).GetBottom(), bounds(*dialog->art_text).y);

    // Art that fits takes the warning away.
    dialog->typed_text->ChangeValue("Hi");
    click(*dialog, "Make art");
    // The line is hidden again, not just emptied, so it takes no room from the art box.
    EXPECT_FALSE(dialog->art_width_warning->IsShown());
}

// Collects what the process writes to its standard error file while it
// exists, the toolkit's own complaints included.
class StandardErrorCapture {
public:
    // Redirects the file descriptor and not just a C++ stream, so what C libraries write is caught
    // as well. The old descriptor is kept in _saved for release().
    StandardErrorCapture() : _file(std::tmpfile(), std::fclose), _saved(::dup(STDERR_FILENO)) {
        if (_file == nullptr || _saved < 0) throw std::runtime_error("cannot capture standard error");
        // Text buffered before the capture still goes to the old place and is not counted as
        // captured.
        std::fflush(stderr);
        ::dup2(::fileno(_file.get()), STDERR_FILENO);
    }
    // Puts standard error back even when a test leaves early on a failed ASSERT and never calls
    // text().
    ~StandardErrorCapture() { release(); }
    // A copy would restore and close the same saved descriptor a second time.
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    // Ends the capture and returns what was written.
    std::string text() {
        // Restores standard error before reading, so the buffered rest is in the file and later
        // output, such as a failure report, goes to the real place.
        release();
        std::string text;
        // Both descriptors share one file position, which stands at the end after the writes.
        std::rewind(_file.get());
        for (int c = std::fgetc(_file.get()); c != EOF; c = std::fgetc(_file.get())) text += static_cast<char>(c);
        return text;
    }

private:
    // Safe to call twice: after the first call _saved is -1 and the rest is skipped. The flush
    // comes before the switch back, or the last captured text would end up on the real standard
    // error.
    void release() {
        if (_saved < 0) return;
        std::fflush(stderr);
        ::dup2(_saved, STDERR_FILENO);
        ::close(_saved);
        _saved = -1;
    }

    // A temporary file that the system removes when it is closed.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> _file;
    int _saved;
};

TEST_F(ConfigDialogTest, AtItsSmallestSizeEveryWidgetFits) {
    const auto dialog = open_dialog();
    ASSERT_TRUE(becomes_viewable("Quorvane Settings", true));
    // Starts once the window is on the display, so messages from opening it do not count and only
    // those from shrinking it do.
    StandardErrorCapture complaints;
    dialog->root->SetSize(1, 1);  // held to the smallest size
    // Ten rounds with 20 ms between them let the resize travel to the display and back, and let
    // late complaints be written before the capture ends.
    for (int pass = 0; pass < 10; ++pass) {
        settle();
        wxMilliSleep(20);
    }
    EXPECT_EQ(complaints.text(), "") << "the toolkit complained";
    auto* save = wxWindow::FindWindowByLabel("Save", dialog->root);
    ASSERT_NE(save, nullptr);
    EXPECT_LE(bounds(*save).GetBottom(), bounds(*dialog->root).GetBottom()) << "the buttons are cut off";
    EXPECT_GT(dialog->art_text->GetSize().y, 0);
}

// ---------------------------------------------------------------- many previews

// Resident memory of this process in KB. Under AddressSanitizer freed
// memory waits in a quarantine of up to 256 MB before it is reused, which
// would read as growth over fifty previews; this test binary keeps the
// quarantine small (see the end of the file).
long resident_kb() {
    // The first two numbers in statm are the total size and the resident part, both in pages.
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    // With pages of 4096 bytes this multiplies by 4, so 25600 resident pages give 102400 KB.
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Presses a key in the preview window, as a user would, from a thread of its
// own: after a random fraction of a second, and again every tenth of a
// second until the run has ended (a press before the window is there is
// lost). xdotool runs as a process of its own, so the X errors of a window
// that closes under it stay there.
class KeyPresser {
public:
    // The thread starts in the constructor and sleeps on the condition variable, not in a plain
    // sleep, so the destructor can wake it at once.
    explicit KeyPresser(std::chrono::milliseconds delay)
        : _thread([this, delay] {
              std::unique_lock lock(_mutex);
              // True means the stop came first: the preview ended within the delay and no key is
              // pressed.
              if (_stopped.wait_for(lock, delay, [this] { return _stop; })) return;
              while (!_stopped.wait_for(lock, std::chrono::milliseconds(100), [this] { return _stop; })) {
                  // Unlocked while xdotool runs, so the destructor can set _stop in the meantime;
                  // the loop sees it on its next wait.
                  lock.unlock();
                  const int status = std::system(
                      "xdotool search --onlyvisible --name '^Quorvane$' windowfocus key a >/dev/null 2>&1");
                  // The status is dropped on purpose, since the command fails whenever the preview
                  // window is not there.
                  static_cast<void>(status);
                  lock.lock();
              }
          }) {}
    ~KeyPresser() {
        {
            // Set under the lock, so the change cannot fall between the thread's look at _stop and
            // its going to sleep, where the wake-up would be lost.
            std::lock_guard lock(_mutex);
            _stop = true;
        }
        _stopped.notify_all();
        // Joined before the key is released below, so no further press can follow the release.
        _thread.join();
        // An xdotool that an X error ends between its press and its release
        // (the window closed under it) leaves the key down on the server,
        // and the next program to take the keyboard there sees it held.
        const int status = std::system("xdotool keyup a >/dev/null 2>&1");
        static_cast<void>(status);
    }
    KeyPresser(const KeyPresser&) = delete;
    KeyPresser& operator=(const KeyPresser&) = delete;

private:
    std::mutex _mutex;
    std::condition_variable _stopped;
    bool _stop = false;
    // Declared last and so started last: the mutex, the condition variable and the flag exist
    // before the thread uses them.
    std::thread _thread;
};

TEST_F(ConfigDialogTest, FiftyPreviewsEndedAtRandomMomentsLeaveNothingBehind) {
    if (std::system("command -v xdotool >/dev/null") != 0) GTEST_SKIP() << "needs xdotool";
    // Effect builds in flight, counted by a builder that outlives the test:
    // detached workers may call it after their preview has ended.
    struct Counts {
        std::atomic<int> started{0};
        std::atomic<int> finished{0};
    };
    // Shared and captured by value, so a worker still building after the test has returned has
    // valid counters to write to.
    const auto counts = std::make_shared<Counts>();
    const EffectBuilder counting = [counts, real = catalogue_builder()](std::string_view name, std::string_view art,
                                                                         int columns, int rows, std::uint64_t seed) {
        // Counted before the build and finished after it, so the two are equal only when no build
        // is in flight. The local object counts the end from its destructor, even if the real
        // builder throws.
        ++counts->started;
        struct Done {
            Counts& c;
            ~Done() { ++c.finished; }
        } done{*counts};
        return real(name, art, columns, rows, seed);
    };
    std::optional<std::string> failure;
    preview = [&](const Config& record) {
        // Caught here and not left to the dialog, so the reason appears in the test's result and
        // the loop stops at the first failure.
        try {
            Screensaver(record, ScreensaverServices{.effect_builder = counting}).run(false);
        } catch (const std::exception& e) {
            failure = e.what();
        }
    };
    const auto dialog = open_dialog();
    // Seeded anew on each run, so the moments at which previews end differ from one run to the
    // next.
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> delay_ms(0, 999);
    constexpr int kPreviews = 50;
    long resident_after_first_ten = 0;
    for (int i = 0; i < kPreviews && !failure; ++i) {
        {
            // Lives around the click, which returns when the preview has ended. Its destructor
            // then stops the presses before the dialog is checked and the next preview begins.
            const KeyPresser presser(std::chrono::milliseconds(delay_ms(random)));
            click(*dialog, "Preview");
        }
        ASSERT_NE(dialog->root, nullptr);
        EXPECT_TRUE(dialog->root->IsShown()) << "preview " << i;
        settle();
        // i == 9 is the tenth preview. What the first runs load once is in this figure, so it does
        // not count as growth later.
        if (i == 9) resident_after_first_ten = resident_kb();
    }
    EXPECT_EQ(failure, std::nullopt);
    EXPECT_THAT(messages, IsEmpty());

    // Every worker a preview left behind finishes its build.
    for (int wait = 0; wait < 600 && counts->finished != counts->started; ++wait) wxMilliSleep(100);
    EXPECT_EQ(counts->finished.load(), counts->started.load());
    const long resident_at_end = resident_kb();
    std::cout << "many previews: " << kPreviews << " previews, " << counts->started << " effect builds; resident "
              << resident_after_first_ten / 1024 << " MB after 10, " << resident_at_end / 1024 << " MB after "
              << kPreviews << std::endl;
    // A loose bound: the sanitizer's own bookkeeping grows too; a leak of
    // whole runs (windows, fonts, effects) would exceed it.
    EXPECT_LT(resident_at_end, resident_after_first_ten * 3 / 2);
}

}  // namespace
}  // namespace quorvane

#if defined(__SANITIZE_ADDRESS__)
// Read by AddressSanitizer at start-up; ASAN_OPTIONS still adds to it.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }
#endif
