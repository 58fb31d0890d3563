#pragma once

// The runs both window benchmarks play, typed into the real dialog, and how they print what they measured.
#include "res/resource.h"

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

inline void PrintDialogRunHeader() {
    std::printf("%-68s %14s %14s %7s\n", "scenario", "engine att/s", "window att/s", "ratio");
}

inline void PrintDialogRunResult(const DialogRunScenario& scenario, std::int64_t attempts, double bestEngine,
                                 double bestDialog) {
    std::printf("%-68s %14.0f %14.0f %7.2f\n", scenario.name, static_cast<double>(attempts) / bestEngine,
                static_cast<double>(attempts) / bestDialog, bestDialog / bestEngine);
    std::fflush(stdout);
}

}  // namespace bench
