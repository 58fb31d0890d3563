#include "engine/fast/run_paths.h"

#include "engine/rate_table.h"
#include "engine/reference_run.h"

#include <algorithm>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Room for every sample, which the run appends as it completes them. Nothing is written ahead: memory is touched
// first where the samples are stored, which on threads overlaps with the play.
void ReserveTotals(SampleTotals& totals, std::int32_t sampleCount, std::uint64_t memoryLimit) {
    if (!SampleTotalsFit(sampleCount, 0, memoryLimit)) throw SampleTotalsTooLarge(sampleCount);
    const auto n = static_cast<std::size_t>(sampleCount);
    for (auto* counts : {&totals.failures, &totals.destructions, &totals.chanceTimes}) {
        counts->clear();
        counts->reserve(n);
    }
    totals.mesos.clear();
    totals.mesos.reserve(n);
    totals.distinctSamples = 0;
    totals.certain = false;
}

// Gives the arrays' memory back: assigning an empty list would keep it.
void ReleaseTotals(SampleTotals& totals) {
    std::vector<std::int64_t>().swap(totals.mesos);
    std::vector<std::int32_t>().swap(totals.failures);
    std::vector<std::int32_t>().swap(totals.destructions);
    std::vector<std::int32_t>().swap(totals.chanceTimes);
    totals.distinctSamples = 0;
    totals.certain = false;
}

int Cores() {
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace

bool RunSimulation(const SimSettings& settings, SimState& state, SampleTotals& totals, SampleObserver& observer) {
    const RunPath path = observer.Notifications() == AttemptNotifications::EveryAttempt
                             ? RunPath::AttemptByAttempt
                             : RunPath::FoldedThreadsWithPeriodShortcut;
    return RunSimulationBy(path, settings, state, totals, observer);
}

bool RunSimulationBy(RunPath path, const SimSettings& settings, SimState& state, SampleTotals& totals,
                     SampleObserver& observer, ThreadTuning tuning) {
    state.sampleIndex = 0;
    if (!ValidateSettings(settings)) return false;
    // The rate table holds 25 stars per kind; a superior item below level 80 has a star limit of its level and could
    // otherwise send attempts past the table's end.
    if (settings.targetStar > kStarsPerKind) throw std::invalid_argument("target star beyond the rate table");

    try {
        ReserveTotals(totals, settings.sampleCount, observer.MemoryLimit());
        switch (path) {
            case RunPath::AttemptByAttempt:
                PlayAttemptByAttempt(settings, state, totals, observer);
                break;
            case RunPath::Folded:
                PlayFoldedRun(settings, state, totals, observer, false, 1, tuning);
                break;
            case RunPath::FoldedThreads:
                PlayFoldedRun(settings, state, totals, observer, false, std::max(2, Cores()), tuning);
                break;
            case RunPath::FoldedWithPeriodShortcut:
                PlayFoldedRun(settings, state, totals, observer, true, 1, tuning);
                break;
            case RunPath::FoldedThreadsWithPeriodShortcut:
                PlayFoldedRun(settings, state, totals, observer, true, Cores(), tuning);
                break;
        }
    } catch (...) {
        ReleaseTotals(totals);
        throw;
    }
    observer.OnRunCompleted(totals);
    ReleaseTotals(totals);
    return true;
}
