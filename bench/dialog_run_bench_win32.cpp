// The Windows twin of dialog_run_bench: how much a run costs in the Win32 window compared with the engine alone.
// The real dialog plays the same settings and seed as the engine with an observer that does nothing; the clock
// stops when the completion notice is asked for. Prints attempts per second of both and the ratio of their times
// (best of several rounds each). Google Benchmark is not built for Windows, so this is a plain program.
#include "bench/dialog_run_scenarios.h"
#include "bench/engine_run_timing.h"
#include "engine/simulation.h"
#include "res/resource.h"
#include "ui/main_dialog.h"
#include "ui/platform/win32/win32_window.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

namespace {

using bench::Clock;
using bench::EngineSeconds;

Clock::time_point noticeAt{};

// Plays one run through the window: a click on the start button, as the dialog manager delivers it.
double DialogSeconds(CmelvoraDlg& dialog, std::uint32_t seed) {
    HWND start = GetDlgItem(platform::Win32WindowOf(dialog)->Handle(), res::IDC_START);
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
    bench::PrintDialogRunHeader();
    for (const bench::DialogRunScenario& scenario : bench::kDialogRunScenarios) {
        CmelvoraDlg dialog;
        dialog.Create();
        HWND hwnd = platform::Win32WindowOf(dialog)->Handle();
        const auto type = [&](int field, const char* text) {
            SetDlgItemTextW(hwnd, field, std::wstring(text, text + std::strlen(text)).c_str());  // ASCII digits
        };
        type(res::IDC_SAMPLES, scenario.samples);
        type(res::IDC_START_STAR, scenario.start);
        type(res::IDC_TARGET_STAR, scenario.target);
        if (scenario.guardButton != 0) SendMessageW(GetDlgItem(hwnd, scenario.guardButton), BM_CLICK, 0, 0);
        DialogSeconds(dialog, 1);  // exchanges the fields into the settings and warms up

        double bestDialog = 1e9;
        double bestEngine = 1e9;
        std::int64_t attempts = 0;
        for (int round = 0; round < bench::kDialogRunRounds; ++round) {
            bestDialog = std::min(bestDialog, DialogSeconds(dialog, 12345));
            const SimSettings settings = dialog.Settings();
            bestEngine = std::min(bestEngine, EngineSeconds(settings, 12345, attempts));
        }
        bench::PrintDialogRunResult(scenario, attempts, bestEngine, bestDialog);
    }
    return 0;
}
