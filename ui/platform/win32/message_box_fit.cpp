/*
 * Shows a system message box and widens it so that its lines do not wrap. MessageBoxW blocks until
 * it is answered, so a thread hook is set first and catches the box's activation; OnActivation
 * then calls FitMessageBoxToLines, which measures the text and resizes the text control, the
 * buttons and the box.
 */
#include "ui/platform/win32/message_box_fit.h"

#include <algorithm>
#include <string>

namespace platform::win32 {
namespace {

// Per thread, because the hook is installed for the calling thread and called on it.
thread_local HHOOK activationHook = nullptr;

std::wstring ClassOf(HWND hwnd) {
    wchar_t name[32] = {};
    GetClassNameW(hwnd, name, 32);
    return name;
}

// The box's text: its static that shows words rather than the icon.
HWND TextOf(HWND box) {
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        if (_wcsicmp(ClassOf(child).c_str(), L"Static") == 0 && (style & SS_TYPEMASK) != SS_ICON &&
            GetWindowTextLengthW(child) > 0) {
            return child;
        }
    }
    return nullptr;
}

// The box is laid out and about to show when it is first activated.
LRESULT CALLBACK OnActivation(int code, WPARAM wParam, LPARAM lParam) {
    // Kept for CallNextHookEx, since the variable is cleared below.
    const HHOOK hook = activationHook;
    if (code == HCBT_ACTIVATE) {
        const auto box = reinterpret_cast<HWND>(wParam);
        // The window class of system dialogs, which message boxes use too. The hook is removed
        // before fitting, so the box is fitted just once.
        if (ClassOf(box) == L"#32770") {
            UnhookWindowsHookEx(activationHook);
            activationHook = nullptr;
            FitMessageBoxToLines(box);
        }
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}

}  // namespace

void FitMessageBoxToLines(HWND box) {
    HWND text = TextOf(box);
    if (text == nullptr) return;
    std::wstring shown(static_cast<std::size_t>(GetWindowTextLengthW(text)) + 1, L'\0');
    shown.resize(static_cast<std::size_t>(GetWindowTextW(text, shown.data(), static_cast<int>(shown.size()))));

    // Every line at its own width, none wrapped.
    HDC dc = GetDC(text);
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(text, WM_GETFONT, 0, 0)));
    RECT lines{};
    // DT_CALCRECT measures without drawing, and without DT_WORDBREAK only the text's own breaks
    // start a line. DT_NOPREFIX counts an ampersand as a character.
    DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &lines,
              DT_CALCRECT | DT_LEFT | DT_EXPANDTABS | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    ReleaseDC(text, dc);

    RECT client{};
    GetClientRect(text, &client);
    RECT boxRect{};
    GetWindowRect(box, &boxRect);
    HMONITOR monitor = MonitorFromWindow(box, MONITOR_DEFAULTTONEAREST);
    MONITORINFO screen{sizeof(MONITORINFO), {}, {}, 0};
    GetMonitorInfoW(monitor, &screen);
    const int room = (screen.rcWork.right - screen.rcWork.left) - (boxRect.right - boxRect.left);
    const int widen = std::min(static_cast<int>(lines.right - client.right), room);
    if (widen <= 0) return;
    // The lines no longer wrap, so the text may take fewer of them; it never gets shorter than the icon beside it.
    const int heighten = static_cast<int>(std::max(lines.bottom, client.bottom) - client.bottom);

    RECT textRect{};
    GetWindowRect(text, &textRect);
    MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&textRect), 2);
    SetWindowPos(text, nullptr, 0, 0, textRect.right - textRect.left + widen, textRect.bottom - textRect.top + heighten,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The buttons stay centred under the text.
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (_wcsicmp(ClassOf(child).c_str(), L"Button") != 0) continue;
        RECT button{};
        GetWindowRect(child, &button);
        MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&button), 2);
        // Half the widening keeps the centring: a box 100 wider moves its buttons by 50.
        SetWindowPos(child, nullptr, button.left + widen / 2, button.top + heighten, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Grown about its centre, kept on the screen.
    const int left = std::clamp(static_cast<int>(boxRect.left - widen / 2), static_cast<int>(screen.rcWork.left),
                                static_cast<int>(screen.rcWork.right - (boxRect.right - boxRect.left + widen)));
    SetWindowPos(box, nullptr, left, boxRect.top, boxRect.right - boxRect.left + widen,
                 boxRect.bottom - boxRect.top + heighten, SWP_NOZORDER | SWP_NOACTIVATE);
}

int MessageBoxFittedToLines(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
    activationHook = SetWindowsHookExW(WH_CBT, &OnActivation, nullptr, GetCurrentThreadId());
    const int answer = MessageBoxW(owner, text, caption, type);
    // Still set if no dialog was activated, for instance when the box could not be created.
    if (activationHook != nullptr) {
        UnhookWindowsHookEx(activationHook);
        activationHook = nullptr;
    }
    return answer;
}

}  // namespace platform::win32
