#pragma once

// The window side of a Dialog, private to the platform layer. What every backend does the same way is here: the
// control table, the text cache that lets a handler set texts faster than the screen can show them, the handler
// scope and the close rules. A backend derives from it and does the rest with its toolkit (backend.h says what a
// backend writes).
#include "res/dialog_template.h"
#include "ui/platform/accessible_content.h"
#include "ui/platform/accessible_text.h"
#include "ui/platform/canvas.h"
#include "ui/platform/dialog.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class DialogWindow {
public:
    virtual ~DialogWindow();
    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;

    struct Control {
        const res::ControlTemplate* definition = nullptr;
        // The latest text of a static or button, or the source that writes it; an edit keeps its text in its
        // control.
        mutable std::string text;
        mutable const TextSource* source = nullptr;
        bool dirty = false;
        // What a screen reader reads for it.
        AccessibleText accessible;
        // For a control the dialog draws itself, what a screen reader reads instead: nullptr until the dialog says.
        std::shared_ptr<const AccessibleContent> content;
    };

    Control* Find(int controlId);
    const Control* Find(int controlId) const;

    void SetText(Control& control, std::string_view text);
    void SetText(Control& control, const TextSource& source);
    std::string Text(const Control& control) const;
    // Puts every text set since the last flush into its control; paintNow repaints those controls at once without
    // taking any input.
    void FlushTexts(bool paintNow);

    // Handlers run inside a scope: texts they set reach the screen when the outermost scope ends, and in between at
    // a steady rate, so a long synchronous handler still visibly moves.
    class HandlerScope {
    public:
        explicit HandlerScope(DialogWindow& window) : window_(window) { ++window_.handlerDepth_; }
        ~HandlerScope() {
            if (--window_.handlerDepth_ == 0) window_.FlushTexts(false);
        }
        HandlerScope(const HandlerScope&) = delete;
        HandlerScope& operator=(const HandlerScope&) = delete;

    private:
        DialogWindow& window_;
    };

    bool detached = false;  // set when the owning Dialog is going away
    int openBoxes = 0;      // message boxes shown over the window and not yet closed

    // What the dialog's window does with a system command that the message map passes on: closing is the cancel
    // command, which the dialog may handle; the rest is the toolkit's.
    void DefaultSysCommand(unsigned command, std::intptr_t param);

    // What each backend does its own way.

    // Called once the owner holds the window: the dialog initialises now, or when the window is first shown if
    // that is where the toolkit does it.
    virtual void Initialize() = 0;
    virtual int RunModal() = 0;
    // Shows the window without waiting; the caller's event loop drives it.
    virtual void Show() = 0;
    // Shows the window without waiting as a modeless dialog owned by another (Dialog::ShowModeless), or shows it
    // again, raised and active, after End hid it.
    virtual void ShowOwned(DialogWindow& owner) = 0;
    // Shown, and not ended or closed since.
    virtual bool IsShown() const = 0;
    virtual void End(int result) = 0;
    virtual void EnableControl(const Control& control, bool enable) = 0;
    virtual bool IsControlEnabled(const Control& control) const = 0;
    // Has a control the dialog draws itself drawn again, once the toolkit next paints.
    virtual void RedrawControl(const Control& control) = 0;
    // Gives screen readers the control's new content (control.content) and tells them it changed.
    virtual void ShowAccessibleContent(const Control& control) = 0;
    // Checks a radio button; the others of its group lose their check.
    virtual void CheckRadio(const Control& control) = 0;
    virtual bool IsChecked(const Control& control) const = 0;
    virtual void FocusAndSelect(const Control& control) = 0;
    // The window's system menu, or nullptr when there is none (yet).
    virtual SystemMenu* Menu() = 0;
    virtual void SetIcon(const Icon& icon, bool bigIcon) = 0;
    virtual bool IsMinimized() const = 0;
    // What the toolkit does with a system command other than close (minimise, move, ...) or a paint that the
    // message map passes on.
    virtual void ToolkitSysCommand(unsigned command, std::intptr_t param) = 0;
    virtual void DefaultPaint() = 0;
    // Draws on the window itself while it paints (the dialog's paint message), or nullptr outside a paint.
    virtual std::unique_ptr<WindowPainter> BeginWindowPaint() = 0;

protected:
    DialogWindow(Dialog& owner, const res::DialogTemplate& dialogTemplate);

    virtual std::string EditText(const Control& control) const = 0;
    virtual void SetEditText(const Control& control, std::string_view text) = 0;
    // Puts control.text into the control; paintNow repaints it at once, with no event processed.
    virtual void ShowText(const Control& control, bool paintNow) = 0;

    const res::DialogTemplate& Template() const { return template_; }
    // The controls in template order; a backend keeps its own per-control data at the same index.
    std::vector<Control>& Controls() { return controls_; }
    const std::vector<Control>& Controls() const { return controls_; }
    std::size_t IndexOf(const Control& control) const { return static_cast<std::size_t>(&control - controls_.data()); }

    // For the backend's events: they reach the owning dialog through these.
    bool InitDialog();
    void Dispatch(Message& message);
    void DispatchCommand(int controlId);
    // A system command from the window: its system menu, and the close button or Alt+F4 as SC_CLOSE. A close is
    // dropped while a box is open over the window (a close that waited in the queue behind a run must not end the
    // window under the notice the run shows, nor reach the notice itself; the window is disabled behind a box, so
    // the request goes as a click on it would) and once the dialog is going away.
    void SystemCommand(unsigned command, std::intptr_t param);
    // The dialog sees every key before the window does; true when it swallowed this one.
    bool PreTranslateKey(const KeyMessage& key);
    Icon QueryDragIcon();

private:
    void PushText(Control& control, bool paintNow);
    // Writes out a text that was given as a source.
    static void Materialize(const Control& control);
    // A static's text has changed: shows it now outside a handler, else marks it for the next flush.
    void TextChanged(Control& control);

    Dialog& owner_;
    const res::DialogTemplate& template_;
    std::vector<Control> controls_;
    std::vector<int> indexById_;  // control number -> index into controls_, -1 for none

    int handlerDepth_ = 0;
    unsigned writesSinceClockCheck_ = 0;
    bool anyDirty_ = false;
    std::chrono::steady_clock::time_point lastPaint_{};
};

}  // namespace platform
