#include "app/application.h"
#include "res/resource.h"
#include "win32_fixture.h"

namespace {

// What a thread timer saw of the modal main window while the application ran it.
struct Watch {
    HWND main = nullptr;
    int ticks = 0;
    int unfocusedTicks = 0;
    bool keysSent = false;
    bool visibleAfterEscape = false;
    std::string title;
    bool iconSet = false;
};
Watch* watch = nullptr;

HWND FindMainWindow() {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM param) -> BOOL {
            if (IsWindowVisible(hwnd) && GetDlgItem(hwnd, res::IDC_START) != nullptr) {
                *reinterpret_cast<HWND*>(param) = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Escape goes to the focused field through the modal loop's dialog manager and must leave the window open; the
// close then ends it, as a user would.
void CALLBACK Drive(HWND, UINT, UINT_PTR, DWORD) {
    if (watch->main == nullptr) {
        watch->main = FindMainWindow();
        if (watch->main == nullptr) return;
        watch->title = WindowText(watch->main);
        watch->iconSet = SendMessageW(watch->main, WM_GETICON, ICON_BIG, 0) != 0;
    }
    // The keys go to the focused field, which there is only once the system has activated the window.
    if (!watch->keysSent) {
        HWND focus = GetFocus();
        if (focus == nullptr || !IsChild(watch->main, focus)) {
            // Ten seconds without the focus: closed, so that the test fails rather than hangs.
            if (++watch->unfocusedTicks == 500) PostMessageW(watch->main, WM_SYSCOMMAND, SC_CLOSE, 0);
            return;
        }
        PostMessageW(focus, WM_KEYDOWN, VK_ESCAPE, 1);
        PostMessageW(focus, WM_KEYDOWN, VK_RETURN, 1);
        watch->keysSent = true;
        return;
    }
    if (++watch->ticks == 3) {
        watch->visibleAfterEscape = IsWindowVisible(watch->main) != FALSE;
        PostMessageW(watch->main, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
}

TEST(Application, RunsTheMainWindowModallyAndEndsWhenItCloses) {
    Watch seen;
    watch = &seen;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, &Drive);
    CmelvoraApp application;
    char name[] = "melvora";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(application.Run(1, argv), 0);
    KillTimer(nullptr, timer);
    watch = nullptr;
    ASSERT_NE(seen.main, nullptr);
    EXPECT_TRUE(seen.keysSent) << "the window's field never had the focus";
    EXPECT_EQ(seen.title, "멜보라 시뮬");
    EXPECT_TRUE(seen.iconSet);
    EXPECT_TRUE(seen.visibleAfterEscape) << "Escape and Enter do not end the main window";
    EXPECT_FALSE(IsWindow(seen.main));
    EXPECT_EQ(application.MainWindow(), nullptr);
}

}  // namespace
