/*
 * Opens the cost table's message box for real and measures it from inside. A hook installed for
 * the one click passes the box to the fitting function, and a closer that runs during the box's
 * own message loop fills a struct with rectangles and widths, then presses OK. The checks come
 * after the click has returned and use those stored numbers, since the windows are gone by then.
 */
#include "win32_fixture.h"

// After the project headers: it brings <windows.h>.
#include "ui/platform/win32/message_box_fit.h"

namespace {

using platform::win32::Narrow;

// Screen coordinates become client coordinates of the parent; a RECT is passed as its two corner
// points, hence the count of 2.
RECT RectIn(HWND parent, HWND child) {
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The cost table's box, as the program shows it: every line on one line, the button under the text, all on screen.
TEST_F(Win32DialogTest, CostTableBoxShowsEveryLineWhole) {
    struct Seen {
        bool open = false;
        int textWidth = 0, longestLine = 0;
        RECT text{}, button{}, client{}, box{}, work{};
    } seen;
    platform::win32::SetMessageBoxHook(
        [&seen](HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
            ModalCloser closer(owner);
            closer.act = [&seen](HWND box) {
                seen.open = true;
                for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
                    wchar_t className[16] = {};
                    GetClassNameW(child, className, 16);
                    // A message box's icon is a static control too, so it is told apart by its
                    // style, not its class.
                    const bool icon = (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON;
                    if (_wcsicmp(className, L"Button") == 0) seen.button = RectIn(box, child);
                    if (_wcsicmp(className, L"Static") != 0 || icon || GetWindowTextLengthW(child) == 0) continue;
                    seen.text = RectIn(box, child);
                    RECT client{};
                    GetClientRect(child, &client);
                    seen.textWidth = client.right;
                    // The longest line as the text's own font draws it.
                    const std::wstring shown = platform::win32::Widen(WindowText(child));
                    HDC dc = GetDC(child);
                    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)));
                    RECT lines{};
                    // With DT_CALCRECT nothing is drawn and, as no word break is asked for, the
                    // rectangle grows to the longest line. DT_NOPREFIX makes an ampersand count as
                    // a character.
                    DrawTextW(dc, shown.c_str(), -1, &lines, DT_CALCRECT | DT_LEFT | DT_EXPANDTABS | DT_NOPREFIX);
                    SelectObject(dc, old);
                    ReleaseDC(child, dc);
                    seen.longestLine = lines.right;
                }
                GetClientRect(box, &seen.client);
                GetWindowRect(box, &seen.box);
                MONITORINFO monitor{sizeof(MONITORINFO), {}, {}, 0};
                GetMonitorInfoW(MonitorFromWindow(box, MONITOR_DEFAULTTONEAREST), &monitor);
                seen.work = monitor.rcWork;
                PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            };
            return platform::win32::MessageBoxFittedToLines(owner, text.c_str(), caption.c_str(), type);
        });
    Click(res::IDC_COST_TABLE);
    // The hook holds a reference to a local of this test, so it must not outlive it.
    platform::win32::SetMessageBoxHook({});

    ASSERT_TRUE(seen.open);
    EXPECT_GT(seen.longestLine, 0);
    EXPECT_GE(seen.textWidth, seen.longestLine) << "a line wraps";
    EXPECT_GE(seen.button.top, seen.text.bottom) << "the button is under the text";
    EXPECT_LE(seen.button.bottom, seen.client.bottom);
    EXPECT_LE(seen.text.right, seen.client.right);
    const int buttonCentre = (seen.button.left + seen.button.right) / 2;
    // The tolerance is an eighth of the client width: at 800 the centre may lie from 300 to 500.
    EXPECT_NEAR(buttonCentre, seen.client.right / 2, seen.client.right / 8) << "the button stays centred";
    EXPECT_GE(seen.box.left, seen.work.left);
    EXPECT_LE(seen.box.right, seen.work.right);
}

}  // namespace
