#pragma once

// The Win32 side of a Dialog's window: an in-memory template run by the system's dialog manager. Private to the
// backend and its tests.
#include "res/dialog_template.h"
#include "ui/platform/dialog_window.h"
#include "ui/platform/win32/win32_api.h"
#include "ui/platform/win32/win32_system_menu.h"

#include <vector>

namespace platform {

class Win32DialogWindow : public DialogWindow {
public:
    Win32DialogWindow(Dialog& owner, const res::DialogTemplate& dialogTemplate);
    ~Win32DialogWindow() override;

    // The dialog manager initialises the dialog when it creates the window (WM_INITDIALOG).
    void Initialize() override {}
    // Runs the dialog modally with DialogBoxIndirectParamW; returns its result.
    int RunModal() override;
    // Creates the dialog with CreateDialogIndirectParamW and shows it; the caller's message loop drives it.
    void Show() override;
    // Creates the dialog over the owner's window (an owned window: above it, minimised and closed with it), or
    // shows it again after End hid it.
    void ShowOwned(DialogWindow& owner) override;
    bool IsShown() const override { return hwnd_ != nullptr && !ended_ && IsWindowVisible(hwnd_); }
    void End(int result) override;
    void EnableControl(const Control& control, bool enable) override;
    bool IsControlEnabled(const Control& control) const override;
    void RedrawControl(const Control& control) override;
    void ShowAccessibleContent(const Control& control) override;
    void CheckRadio(const Control& control) override;
    bool IsChecked(const Control& control) const override;
    void FocusAndSelect(const Control& control) override;
    SystemMenu* Menu() override;
    void SetIcon(const Icon& icon, bool bigIcon) override;
    bool IsMinimized() const override;
    // Minimise, move, painting and the rest are the dialog manager's.
    void ToolkitSysCommand(unsigned, std::intptr_t) override { passToDefault_ = true; }
    void DefaultPaint() override { passToDefault_ = true; }
    std::unique_ptr<WindowPainter> BeginWindowPaint() override;

    HWND Handle() const { return hwnd_; }
    bool Ended() const { return ended_; }
    int Result() const { return result_; }

protected:
    std::string EditText(const Control& control) const override;
    void SetEditText(const Control& control, std::string_view text) override;
    void ShowText(const Control& control, bool paintNow) override;

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK KeyFilter(int code, WPARAM wParam, LPARAM lParam);
    INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
    // A key of this modeless dialog given to the dialog manager for it; true when it took the key.
    bool ModelessKey(const MSG& msg);
    void Attach(HWND hwnd);
    HWND HandleOf(const Control& control) const { return handles_[IndexOf(control)]; }
    // The tab strip's page names as its items, under every other control.
    void SetUpPages(HWND tabs, std::string_view names);
    // Shows the controls of one page of the tab strip (from 1) and hides the other pages'.
    void ShowPage(int page);
    // Ctrl+Tab and Ctrl+Shift+Tab (or Ctrl+Page Down and Up) turn the pages, wherever the focus is.
    bool TurnPage(const MSG& msg);

    std::vector<WORD> templateWords_;
    HWND hwnd_ = nullptr;
    std::vector<HWND> handles_;  // each control's window, at its index in the control table
    bool modal_ = false;
    bool owned_ = false;  // shown over an owner with ShowOwned: another dialog's loop runs it
    bool ended_ = false;
    int result_ = 0;
    bool passToDefault_ = false;
    Win32SystemMenu menu_{nullptr};
    HFONT crispFont_ = nullptr;  // the dialog's font unsmoothed, for the controls marked crisp
    HWND pages_ = nullptr;       // the tab strip, when the dialog has one
};

}  // namespace platform
