// The Windows twin of dialog_run_bench: how much a run costs in the Win32 window compared with the engine alone.
// The real dialog plays the same settings and seed as the engine with an observer that does nothing; the clock
// stops when the completion notice is asked for. Prints attempts per second of both and the ratio of their times
// (best of several rounds each). Google Benchmark is not built for Windows, so this is a plain program.
#include "bench/engine_run_timing.h"
#include "engine/simulation.h"
#include "res/resource.h"
#include "ui/main_dialog.h"
#include "ui/platform/win32/win32_window.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using bench::Clock;
using bench::EngineSeconds;

struct Scenario {
    const char* name;
    const wchar_t* samples;
    const wchar_t* start;
    const wchar_t* target;
    int guardButton;  // 0 for none
};

Clock::time_point noticeAt{};

// Plays one run through the window: a click on the start button, as the dialog manager delivers it.
double DialogSeconds(CmelvoraDlg& dialog, std::uint32_t seed) {
    HWND start = GetDlgItem(dialog.Window()->Handle(), res::IDC_START);
    SeedRandom(seed);
    const Clock::time_point begin = Clock::now();
    SendMessageW(start, BM_CLICK, 0, 0);
    return std::chrono::duration<double>(noticeAt - begin).count();
}

}  // namespace

int main() {
    platform::win32::SetMessageBoxHook([](HWND, const std::wstring&, const std::wstring&, UINT) {
        noticeAt = Clock::now();
        return IDOK;
    });
    const Scenario scenarios[] = {
        {"level 150 normal, 0 to 22 stars, 1000 samples", L"1000", L"0", L"22", 0},
        {"level 150 normal, 12 to 17 stars guarded from 12, 10000 samples", L"10000", L"12", L"17", res::IDC_GUARD_12},
        {"level 150 normal, 0 to 22 stars, 10000 samples", L"10000", L"0", L"22", 0},
    };
    constexpr int kRounds = 5;
    std::printf("%-68s %14s %14s %7s\n", "scenario", "engine att/s", "window att/s", "ratio");
    for (const Scenario& scenario : scenarios) {
        CmelvoraDlg dialog;
        dialog.Create();
        HWND hwnd = dialog.Window()->Handle();
        SetDlgItemTextW(hwnd, res::IDC_SAMPLES, scenario.samples);
        SetDlgItemTextW(hwnd, res::IDC_START_STAR, scenario.start);
        SetDlgItemTextW(hwnd, res::IDC_TARGET_STAR, scenario.target);
        if (scenario.guardButton != 0) SendMessageW(GetDlgItem(hwnd, scenario.guardButton), BM_CLICK, 0, 0);
        DialogSeconds(dialog, 1);  // exchanges the fields into the settings and warms up

        double bestDialog = 1e9;
        double bestEngine = 1e9;
        std::int64_t attempts = 0;
        for (int round = 0; round < kRounds; ++round) {
            bestDialog = std::min(bestDialog, DialogSeconds(dialog, 12345));
            const SimSettings settings = dialog.Settings();
            bestEngine = std::min(bestEngine, EngineSeconds(settings, 12345, attempts));
        }
        std::printf("%-68s %14.0f %14.0f %7.2f\n", scenario.name, static_cast<double>(attempts) / bestEngine,
                    static_cast<double>(attempts) / bestDialog, bestDialog / bestEngine);
        std::fflush(stdout);
    }
    return 0;
}
