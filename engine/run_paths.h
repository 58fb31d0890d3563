#pragma once

#include "engine/run.h"

#include <cstdint>

// The ways a run can be played. All give the same totals, the same completion notifications and leave the generator
// in the same state; they differ in speed and in how often OnAttemptStarting comes.
enum class RunPath {
    // Attempt by attempt, OnAttemptStarting before each: the reference the others are held to.
    AttemptByAttempt,
    // Whole blocks of four draws per step, outcomes read from tables, OnAttemptStarting as snapshots.
    Folded,
    // Folded, and once a sample starts where an earlier one did, the rest of the run is copied from the repeat.
    FoldedWithPeriodShortcut,
};

// RunSimulation played by the given path.
bool RunSimulationBy(RunPath path, const SimSettings& settings, SimState& state, SampleTotals& totals,
                     SampleObserver& observer);

// The folded paths, for a run whose settings have been checked and whose totals are sized.
void PlayFoldedRun(const SimSettings& settings, SimState& state, SampleTotals& totals, SampleObserver& observer,
                   bool periodShortcut);

// Steps of the folded run between two progress snapshots.
inline constexpr std::int64_t kStepsPerSnapshot = 65536;
