#pragma once

// What a window backend implements: the whole of a port to another system, in one place.
//
// The toolkit-free layer (ui/platform/) writes every dialog once; a backend (ui/platform/qt/ on Linux,
// ui/platform/win32/ on Windows) fills in what only a toolkit can do, and the build compiles exactly one backend
// folder. A port to a third system writes these parts and nothing else:
//
//   1. A Backend (below), which TheBackend() returns: the application's start-up and event loop, the dialog
//      windows, message boxes and the save-file dialog, icons, the busy cursor, whether there is a display, and
//      calls posted to the UI thread from others.
//   2. A DialogWindow (dialog_window.h, its members under "What each backend does its own way"): one dialog's
//      window and controls, built from a template (res/dialog_template.h). It reports its toolkit's events through
//      the members under "For the backend's events": a click is DispatchCommand, a close or a system-menu choice is
//      SystemCommand, a key is PreTranslateKey first.
//   3. A Canvas (canvas.h) for the controls a dialog draws itself, and a WindowPainter (canvas.h) for the window's
//      own paint while it is minimised.
//   4. A SystemMenu (system_menu.h) and an Icon::Data (icon.h).
//
// What every backend would otherwise write alike lives in the toolkit-free layer and is not written again: the
// control table and its text cache (DialogWindow), the close rules (a close while a box is open over the window is
// dropped; closing is the cancel command), the alignment of a text on a canvas, and the application object
// (application.h). The dialogs call the free functions of icon.h, display.h, wait_cursor.h and dialog.h, which pass
// on to the backend.
#include "res/dialog_template.h"
#include "ui/platform/canvas.h"
#include "ui/platform/dialog.h"
#include "ui/platform/dialog_window.h"
#include "ui/platform/icon.h"
#include "ui/platform/system_menu.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct IconSize {
    int width = 0;
    int height = 0;
};

class Backend {
public:
    virtual ~Backend() = default;

    // The application.

    // Opens the window system unless the program already has (a test that made the toolkit's application object),
    // calls startUp, and when it returns true runs the event loop until the program ends; returns the program's
    // exit status. A window system that cannot be opened after all (a display named but not there) must not abort
    // the program: with a noWindowSystemText, print it on standard error and end the program with status 1.
    virtual int RunApplication(int argc, char** argv, const std::string& noWindowSystemText,
                               const std::function<bool()>& startUp) = 0;
    // What the whole application sets once before its first window: its name and version where the system shows
    // them, the dialogs' look.
    virtual void InitApplication(const std::string& name) = 0;
    // The organisation under which the system would keep settings; the program itself keeps none.
    virtual void SetOrganization(std::string_view name) = 0;
    // The icon a window shows unless it sets its own (never an empty one).
    virtual void SetApplicationIcon(const Icon& icon) = 0;
    // Whether a window can be shown at all: false only where the toolkit would abort for want of a display.
    virtual bool HasDisplay(int argc, char** argv) = 0;

    // Windows and boxes.

    // The window of a dialog, not yet shown; its owner calls Initialize next.
    virtual std::unique_ptr<DialogWindow> MakeDialogWindow(Dialog& owner,
                                                           const res::DialogTemplate& dialogTemplate) = 0;
    // A modal box with one OK button over the window (nullptr for none), in the dialogs' font; returns when closed.
    virtual void ShowMessageBox(DialogWindow* window, std::string_view title, std::string_view text,
                                MessageBoxIcon icon) = 0;
    // The system's save-file dialog over the window (nullptr for none), offering the one kind of file asked for and
    // asking before it overwrites; the chosen path in UTF-8, or nullopt for a cancel.
    virtual std::optional<std::string> ShowSaveFileDialog(DialogWindow* window, const SaveFileRequest& request) = 0;

    // Icons and the cursor.

    // The icon resource of this number with every size it comes in, or an empty icon.
    virtual Icon LoadIconResource(int id) = 0;
    // The size the system draws a window's icon at.
    virtual IconSize SystemIconSize() = 0;
    // The system's busy cursor over every window of the program until the matching EndWaitCursor; the two come in
    // pairs and may nest, and the cursor from before the outermost pair comes back.
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;

    // Work off the UI thread (background_work.h).

    // Called on the UI thread before the first PostToUiThread: sets up what receives the posts (nothing, if the
    // toolkit's queue needs no set-up).
    virtual void PrepareUiThreadPosts() = 0;
    // Callable from any thread: runs `call` once on the UI thread, from whichever event loop runs there (a modal
    // dialog's or a message box's included), soon after. False when the system would not take it (its queue full,
    // or no memory left even for the note): the call is then dropped.
    virtual bool PostToUiThread(std::function<void()> call) noexcept = 0;
};

// The backend the build compiled in; it lives as long as the program.
Backend& TheBackend();

}  // namespace platform
