/*
 * Creates the dialog for the tests, types, clicks and pumps messages, and reads back texts, boxes
 * and pixels. It all runs on one thread, so a modal box would hold up the test. Two helpers deal
 * with that: a recorder answers message boxes through a hook, and a closer polls from a thread
 * timer, which a modal box's own loop keeps running, and acts on the dialog it finds. Each
 * registers itself in a single global place, so it must be made before the click that opens the
 * box.
 */
#include "win32_fixture.h"

#include "ui/platform/win32/message_box_fit.h"

#include <algorithm>
#include <cstdint>

using platform::win32::Narrow;
using platform::win32::Widen;

// The length asked first may be larger than the text, so the string is cut to the number of
// characters really copied; that also removes the ending null.
std::string WindowText(HWND hwnd) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return Narrow(text);
}

BoxRecorder::BoxRecorder() {
    platform::win32::SetMessageBoxHook(
        [this](HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
            // Recorded before whileOpen runs, so that callback already finds the box in the list.
            shown.push_back({Narrow(text), Narrow(caption), type, false});
            if (whileOpen) whileOpen();
            if (!realBoxes) return IDOK;
            ModalCloser closer(owner);
            const int answer = platform::win32::MessageBoxFittedToLines(owner, text.c_str(), caption.c_str(), type);
            shown.back().onScreen = !closer.seen.empty();
            return answer;
        });
}

BoxRecorder::~BoxRecorder() {
    platform::win32::SetMessageBoxHook({});
}

namespace {
// A timer callback is given no pointer to its closer, so the one to poll is kept here.
ModalCloser* activeCloser = nullptr;
}

ModalCloser::ModalCloser(HWND mainWindow) : main_(mainWindow) {
    activeCloser = this;
    // Without a window the timer belongs to the thread, and its messages are dispatched by
    // whichever loop is running, a modal one included.
    timer_ = SetTimer(nullptr, 0, 20, &ModalCloser::OnTimer);
}

ModalCloser::~ModalCloser() {
    KillTimer(nullptr, timer_);
    activeCloser = nullptr;
}

void CALLBACK ModalCloser::OnTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (activeCloser != nullptr) activeCloser->Poll();
}

void ModalCloser::Poll() {
    struct Search {
        HWND main;
        HWND found = nullptr;
    } search{main_};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            wchar_t className[16] = {};
            GetClassNameW(hwnd, className, 16);
            // A dialog with a modal one over it is disabled, so the enabled one is the one on top.
            // Class #32770 is the system's for dialogs and message boxes.
            if (hwnd != s->main && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd) &&
                std::wstring(className) == L"#32770") {
                s->found = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr || search.found == last_) return;
    // Acted on once the system has made it the active window, as a user's keys and clicks would find it; after ten
    // seconds without, all the same, so that a test fails on what it checks rather than hangs.
    if (search.found != waiting_) {
        waiting_ = search.found;
        seenAt_ = GetTickCount64();
    }
    if (GetActiveWindow() != search.found && GetTickCount64() - seenAt_ < 10000) return;
    // Set before act is called: act may open a further dialog, whose loop enters Poll again, and
    // this window must not be handled a second time meanwhile.
    last_ = search.found;
    Seen record{WindowText(search.found), {}};
    for (HWND child = GetWindow(search.found, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t className[16] = {};
        GetClassNameW(child, className, 16);
        const std::string text = WindowText(child);
        const bool icon = (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON;
        if (std::wstring(className) == L"Static" && !icon && !text.empty()) record.texts.push_back(text);
    }
    seen.push_back(record);
    if (act) {
        act(search.found);
    } else {
        PostMessageW(search.found, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
}

void Win32DialogTest::SetUp() {
    dialog = std::make_unique<CmelvoraDlg>();
    dialog->Create();
    ASSERT_NE(dialog->Window(), nullptr);
    ASSERT_NE(Hwnd(), nullptr);
    // A new window is activated, and its first field focused, when the system gets round to it: under wine, after
    // the desktop process has seen the window, which takes seconds while the prefix is still being made.
    ASSERT_TRUE(WaitFor([this] { return GetActiveWindow() == Hwnd() && GetFocus() != nullptr; }))
        << "the dialog was not activated (active window " << GetActiveWindow() << ", focus " << GetFocus() << ")";
}

void Win32DialogTest::TearDown() {
    dialog.reset();
    Pump();
}

std::string Win32DialogTest::Text(int controlId) const {
    return WindowText(Control(controlId));
}

void Win32DialogTest::Type(int controlId, const std::string& text) {
    HWND edit = Control(controlId);
    // The old text is selected and deleted and the new one sent character by character, so the
    // field handles it like typing. An empty text leaves the field empty.
    SendMessageW(Hwnd(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(edit), TRUE);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, WM_CHAR, VK_BACK, 0);
    for (wchar_t c : Widen(text)) SendMessageW(edit, WM_CHAR, static_cast<WPARAM>(c), 0);
}

void Win32DialogTest::Click(int controlId) {
    // Sent, so it returns only when the command is done, a modal dialog included: a closer has to
    // be there first.
    SendMessageW(Control(controlId), BM_CLICK, 0, 0);
    Pump();
}

void Win32DialogTest::PressKey(WPARAM virtualKey) {
    HWND focus = GetFocus();
    // Posted, not sent, so that IsDialogMessageW in Pump gets to see the key. The top two bits of
    // the release, 3 << 30, say that the key was down and is going up.
    PostMessageW(focus != nullptr ? focus : Hwnd(), WM_KEYDOWN, virtualKey, 1);
    PostMessageW(focus != nullptr ? focus : Hwnd(), WM_KEYUP, virtualKey, 1 | (3u << 30));
    Pump();
}

void Win32DialogTest::Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (dialog && dialog->Window() != nullptr && Hwnd() != nullptr && IsDialogMessageW(Hwnd(), &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool Win32DialogTest::WaitFor(const std::function<bool()>& condition, DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        Pump();
        if (condition()) return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) return false;
        // Sleeps until a message comes, or at most 50 ms: some changes (the focus) come with no message here.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, 50)),
                                  QS_ALLINPUT);
    }
}

// Whether the control shows a pixel of each colour, read back from the screen.
std::pair<bool, bool> ShowsColours(HWND control, COLORREF first, COLORREF second) {
    RECT rect{};
    GetClientRect(control, &rect);
    const int width = rect.right, height = rect.bottom;
    HDC screen = GetDC(control);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    // A negative height puts the top row first; at 32 bits a pixel the rows have no padding, so
    // width * height values follow one another.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    // GDI may still hold the copy in its batch; the bits are read directly, so it must be finished
    // first.
    GdiFlush();
    bool a = false, b = false;
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    for (int i = 0; bits != nullptr && i < width * height; ++i) {
        const std::uint32_t p = pixels[i] & 0xFFFFFF;  // 0x00RRGGBB
        // The two formats order the bytes differently: the pixel 0x78A5D7 becomes RGB(120, 165,
        // 215), which a COLORREF stores as 0xD7A578.
        const COLORREF c = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        a = a || c == first;
        b = b || c == second;
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(control, screen);
    return {a, b};
}
