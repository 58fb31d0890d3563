// Every dialog and the tallest message box fit the screen they are run for, frame and task bar included: ctest runs
// this at 96 dots per inch for a 1366x768 screen and in a prefix of 144 dots per inch (150%) for a 1920x1080 one
// (MELVORA_SCREEN names the screen).
#include "engine/analysis/goal_analysis.h"
#include "engine/fast/run_paths.h"
#include "engine/run.h"
#include "texts/exact_texts.h"
#include "ui/about_dialog.h"
#include "ui/analysis_dialog.h"
#include "ui/spread_dialog.h"
#include "win32_fixture.h"

// After the project headers: it brings <windows.h>.
#include "ui/platform/win32/message_box_fit.h"
#include "ui/platform/win32/win32_message_box.h"

#include <cstdlib>
#include <cstring>

namespace {

struct Screen {
    int width = 1366;
    int height = 768;
};

Screen TheScreen() {
    Screen screen;
    if (const char* named = std::getenv("MELVORA_SCREEN")) {
        if (const char* x = std::strchr(named, 'x')) {
            screen.width = std::atoi(named);
            screen.height = std::atoi(x + 1);
        }
    }
    return screen;
}

int SystemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// The window with its frame lies within the screen above a task bar of 48 pixels at 100%; every child lies within
// the window's client area.
void ExpectFits(HWND window, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_NE(window, nullptr);
    const Screen screen = TheScreen();
    const int dpi = SystemDpi();
    // The screen each scale is tested for: a prefix of another scale is not the one ctest set up.
    ASSERT_TRUE((dpi == 96 && screen.width == 1366) || (dpi == 144 && screen.width == 1920)) << dpi << " dpi";
    const int taskBar = MulDiv(48, dpi, 96);
    RECT frame{};
    GetWindowRect(window, &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    EXPECT_LE(width, screen.width) << "the window is " << width << "x" << height << " at " << dpi << " dpi";
    EXPECT_LE(height + taskBar, screen.height) << "the window is " << width << "x" << height << " at " << dpi << " dpi";
    RECT client{};
    GetClientRect(window, &client);
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT rect{};
        GetWindowRect(child, &rect);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
        EXPECT_TRUE(rect.left >= 0 && rect.top >= 0 && rect.right <= client.right && rect.bottom <= client.bottom)
            << "control " << GetDlgCtrlID(child);
    }
}

HWND HandleOf(const platform::Dialog& dialog) {
    return platform::Win32WindowOf(dialog)->Handle();
}

TEST(Win32DialogSize, EveryDialogFits) {
    CmelvoraDlg main;
    main.Create();
    ExpectFits(HandleOf(main), "main window");
    CAboutDlg about;
    about.Create();
    ExpectFits(HandleOf(about), "about box");

    SimSettings settings;
    settings.sampleCount = 50;
    settings.startStar = 10;
    settings.targetStar = 15;
    settings.starLimit = 25;
    struct Keep : SampleObserver {
        SampleTotals* into = nullptr;
        void OnAttemptStarting(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
        void OnSampleCompleted(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
        void OnRunCompleted(const SampleTotals& t) override { *into = t; }
    } keep;
    SampleTotals totals;
    keep.into = &totals;
    SimState state;
    SampleTotals running;
    ASSERT_TRUE(RunSimulation(settings, state, running, keep));
    CSpreadDlg spread(totals, settings.sampleCount, settings.sampleCount, settings);
    spread.Create();
    ExpectFits(HandleOf(spread), "spread dialog");

    CAnalysisDlg analysis(settings, AnalyzeGoal(settings));
    analysis.Create();
    ExpectFits(HandleOf(analysis), "analysis dialog");

    // The page of stars holds every star of the longest goal, 0 to 25: a line and 3 pixels a row, from 2 down.
    settings.itemLevel = 200;
    settings.startStar = 0;
    settings.targetStar = 25;
    const TextTable stars = StarTable(AnalyzeGoal(settings));
    ASSERT_EQ(stars.size(), 1u + 25u);
    HWND page = GetDlgItem(HandleOf(analysis), res::IDC_ANALYSIS_STARS);
    HDC dc = GetDC(page);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(page, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(page, dc);
    RECT area{};
    GetClientRect(page, &area);
    EXPECT_LE(2 + static_cast<int>(stars.size()) * (metrics.tmHeight + 3), area.bottom);
}

// The tallest message box: the cost table of a level-200 item to star 25, shown for real.
TEST_F(Win32DialogTest, TheTallestMessageBoxFits) {
    Type(res::IDC_LEVEL, "200");
    Type(res::IDC_TARGET_STAR, "25");
    bool seen = false;
    platform::win32::SetMessageBoxHook(
        [&](HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
            ModalCloser closer(owner);
            closer.act = [&](HWND box) {
                seen = true;
                ExpectFits(box, "cost table box");
                PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            };
            return platform::win32::MessageBoxFittedToLines(owner, text.c_str(), caption.c_str(), type);
        });
    Click(res::IDC_COST_TABLE);
    platform::win32::SetMessageBoxHook({});
    EXPECT_TRUE(seen);
}

}  // namespace
