#pragma once

// The engine alone, played with the same settings and seed as a window's run, for the figures the window must show.
// No toolkit here: every backend's window tests replay through it.
#include "engine/fast/run_paths.h"
#include "engine/simulation.h"
#include "texts/result_texts.h"

#include <cstdint>
#include <string>

namespace dialog_cases {

struct Replay : SampleObserver {
    SampleTotals totals;
    std::string lastProgress;
    void OnAttemptStarting(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    void OnSampleCompleted(std::int32_t attempts, std::int32_t target, std::int32_t sample, std::int32_t,
                           std::int32_t) override {
        lastProgress = SampleCompletedText(attempts, target, sample);
    }
    void OnRunCompleted(const SampleTotals& t) override { totals = t; }
};

inline Replay ReplayRun(SimSettings settings, std::uint32_t seed) {
    SeedRandom(seed);
    Replay replay;
    SimState state;
    SampleTotals totals;
    RunSimulation(settings, state, totals, replay);
    return replay;
}

}  // namespace dialog_cases
