#pragma once

// The window side of a Dialog in the Win32 backend: private to the backend and its tests.
#include "res/dialog_template.h"
#include "ui/platform/dialog.h"
#include "ui/platform/win32/win32_api.h"
#include "ui/platform/win32/win32_system_menu.h"

#include <chrono>
#include <string>
#include <vector>

namespace platform {

class DialogWindow {
public:
    DialogWindow(Dialog& owner, const res::DialogTemplate& dialogTemplate);
    ~DialogWindow();
    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;

    struct Control {
        const res::ControlTemplate* definition = nullptr;
        HWND hwnd = nullptr;
        // The latest text of a static control or button, or the source that writes it; edits keep theirs in the
        // window.
        mutable std::string text;
        mutable const TextSource* source = nullptr;
        bool dirty = false;
    };

    // Runs the dialog modally with DialogBoxIndirectParamW; returns its result.
    int RunModal();
    // Creates the dialog with CreateDialogIndirectParamW and shows it; the caller's message loop drives it.
    void CreateModeless();
    void End(int result);

    HWND Handle() const { return hwnd_; }
    bool Ended() const { return ended_; }
    int Result() const { return result_; }

    Control* Find(int controlId);
    const Control* Find(int controlId) const;

    void SetText(Control& control, std::string_view text);
    void SetText(Control& control, const TextSource& source);
    std::string Text(const Control& control) const;
    // Puts every text set since the last flush into its control; paintNow repaints those controls at once without
    // taking any input.
    void FlushTexts(bool paintNow);

    SystemMenu* Menu();
    // Asks the dialog manager to do what it does by default with the message being handled.
    void PassToDefault() { passToDefault_ = true; }
    HDC PaintDc() const { return paintDc_; }
    void SetPaintDc(HDC dc) { paintDc_ = dc; }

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

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK KeyFilter(int code, WPARAM wParam, LPARAM lParam);
    INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Attach(HWND hwnd);
    void PushText(Control& control);
    void TextChanged(Control& control);

    Dialog& owner_;
    const res::DialogTemplate& template_;
    std::vector<WORD> templateWords_;
    HWND hwnd_ = nullptr;
    bool modal_ = false;
    bool ended_ = false;
    int result_ = 0;
    bool passToDefault_ = false;
    HDC paintDc_ = nullptr;
    std::vector<Control> controls_;
    std::vector<int> indexById_;  // control number -> index into controls_, -1 for none
    Win32SystemMenu menu_{nullptr};

    int handlerDepth_ = 0;
    unsigned writesSinceClockCheck_ = 0;
    bool anyDirty_ = false;
    std::chrono::steady_clock::time_point lastPaint_{};
};

}  // namespace platform
