#pragma once

// Drives the real Win32 main dialog by control number, as a user would: types into edits with WM_CHAR, clicks with
// BM_CLICK, presses keys through the dialog manager, and reads the controls' own texts back.
#include "res/resource.h"
#include "ui/main_dialog.h"
#include "ui/platform/win32/win32_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Records every message box the program shows, through the backend's seam, and answers it with OK. A hook may
// look at the dialog while the box is "open"; with realBoxes the real MessageBoxW is shown and closed by a timer
// once it is on screen.
class BoxRecorder {
public:
    struct Shown {
        std::string text;
        std::string caption;
        UINT type = 0;
        bool onScreen = false;  // with realBoxes: the box was found visible before it was closed
    };

    BoxRecorder();
    ~BoxRecorder();
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    std::vector<Shown> shown;
    std::function<void()> whileOpen;
    bool realBoxes = false;
};

// Closes modal dialogs (the about box) that open while a test waits for a call to return: a thread timer finds the
// dialog, waits for it to be the active window, records its caption and texts, and then acts on it (by default its
// OK button).
class ModalCloser {
public:
    struct Seen {
        std::string caption;
        std::vector<std::string> texts;
    };

    explicit ModalCloser(HWND mainWindow);
    ~ModalCloser();
    ModalCloser(const ModalCloser&) = delete;
    ModalCloser& operator=(const ModalCloser&) = delete;

    std::vector<Seen> seen;
    std::function<void(HWND dialog)> act;

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
    void Poll();

    HWND main_;
    HWND last_ = nullptr;
    HWND waiting_ = nullptr;
    ULONGLONG seenAt_ = 0;
    UINT_PTR timer_ = 0;
};

class Win32DialogTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    HWND Hwnd() const { return platform::Win32WindowOf(*dialog)->Handle(); }
    HWND Control(int controlId) const { return GetDlgItem(Hwnd(), controlId); }

    // The control's own text, as the screen shows it.
    std::string Text(int controlId) const;
    bool Enabled(int controlId) const { return IsWindowEnabled(Control(controlId)) != FALSE; }
    bool Checked(int controlId) const { return SendMessageW(Control(controlId), BM_GETCHECK, 0, 0) == BST_CHECKED; }

    // Selects the field's text and types over it.
    void Type(int controlId, const std::string& text);
    void Click(int controlId);
    // A key pressed on the control that has the focus, through the dialog manager.
    void PressKey(WPARAM virtualKey);
    // Lets every message waiting for the dialog be handled.
    void Pump();
    // Handles messages as they come until the condition holds; false when it still does not after the timeout.
    // What the system does on its own time (activating a new window, giving it the focus) is waited for this way.
    bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = 10000);

    std::unique_ptr<CmelvoraDlg> dialog;
};

std::string WindowText(HWND hwnd);

// Whether the control shows a pixel of each colour, read back from the screen.
std::pair<bool, bool> ShowsColours(HWND control, COLORREF first, COLORREF second);
