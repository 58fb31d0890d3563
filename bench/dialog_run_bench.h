#pragma once

// How much a run costs in the window compared with the engine alone, written once for both window backends: the
// real dialog plays the same settings and seed as the engine with an observer that does nothing, and the clock
// stops when the completion notice appears. Prints attempts per second of both and the ratio of their times (best
// of several rounds each). Each backend's program gives only a driver that acts on its window as a user would.
#include "bench/engine_run_timing.h"
#include "engine/simulation.h"
#include "res/resource.h"
#include "ui/main_dialog.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>

namespace bench {

struct DialogRunScenario {
    const char* name;
    const char* samples;  // the fields' texts, as typed
    const char* start;
    const char* target;
    int guardButton;  // 0 for none
};

inline constexpr DialogRunScenario kDialogRunScenarios[] = {
    {"level 150 normal, 0 to 22 stars, 1000 samples", "1000", "0", "22", 0},
    {"level 150 normal, 12 to 17 stars guarded from 12, 10000 samples", "10000", "12", "17", res::IDC_GUARD_12},
    {"level 150 normal, 0 to 22 stars, 10000 samples", "10000", "0", "22", 0},
};

// Each side's best of this many rounds.
inline constexpr int kDialogRunRounds = 5;

// Plays one run through the window: a click on the start button, which returns once the run has ended and its
// notice has been closed.
template <class Driver>
double DialogSeconds(Driver& driver, CmelvoraDlg& dialog, std::uint32_t seed) {
    SeedRandom(seed);
    const Clock::time_point begin = Clock::now();
    driver.Click(dialog, res::IDC_START);
    return std::chrono::duration<double>(driver.NoticeAt() - begin).count();
}

// The driver types into a field (Type(dialog, controlId, text), ASCII), clicks a button (Click(dialog, controlId))
// and tells when the latest completion notice appeared (NoticeAt()).
template <class Driver>
void RunDialogBench(Driver& driver) {
    std::printf("%-68s %14s %14s %7s\n", "scenario", "engine att/s", "window att/s", "ratio");
    for (const DialogRunScenario& scenario : kDialogRunScenarios) {
        CmelvoraDlg dialog;
        dialog.Create();
        driver.Type(dialog, res::IDC_SAMPLES, scenario.samples);
        driver.Type(dialog, res::IDC_START_STAR, scenario.start);
        driver.Type(dialog, res::IDC_TARGET_STAR, scenario.target);
        if (scenario.guardButton != 0) driver.Click(dialog, scenario.guardButton);
        DialogSeconds(driver, dialog, 1);  // exchanges the fields into the settings and warms up

        double bestDialog = 1e9;
        double bestEngine = 1e9;
        std::int64_t attempts = 0;
        for (int round = 0; round < kDialogRunRounds; ++round) {
            bestDialog = std::min(bestDialog, DialogSeconds(driver, dialog, 12345));
            const SimSettings settings = dialog.Settings();
            bestEngine = std::min(bestEngine, EngineSeconds(settings, 12345, attempts));
        }
        std::printf("%-68s %14.0f %14.0f %7.2f\n", scenario.name, static_cast<double>(attempts) / bestEngine,
                    static_cast<double>(attempts) / bestDialog, bestDialog / bestEngine);
        std::fflush(stdout);
    }
}

}  // namespace bench
