#include "engine/run.h"

#include "engine/attempt.h"
#include "engine/fast/run_paths.h"
#include "engine/fast/sample_starts.h"
#include "engine/random.h"
#include "engine/rate_table.h"
#include "engine/setting_ranges.h"

#include <algorithm>
#include <bitset>
#include <limits>
#include <stdexcept>
#include <thread>
#include <vector>

bool SampleTotalsFit(std::int64_t sampleCount, std::uint64_t extraBytesPerSample, std::uint64_t limit) {
    if (sampleCount < 0) return false;
    if (limit == 0) return true;  // unknown: leave it to the allocator
    const std::uint64_t allowed = limit / 2;
    const auto count = static_cast<std::uint64_t>(sampleCount);
    // Divided, not multiplied, so that no figure can overflow.
    return extraBytesPerSample <= allowed && count <= allowed / (kBytesPerSample + extraBytesPerSample);
}

bool ValidateSettings(const SimSettings& s) {
    using namespace setting_ranges;
    // The rates cover 25 stars; a superior item below level 80 has its level for a limit, and a target past the
    // rates is refused.
    return TargetStar(s).Holds(s.targetStar) && kAnyStar.Holds(s.targetStar) && kSampleCount.Holds(s.sampleCount) &&
           kItemLevel.Holds(s.itemLevel) && kStarCatchBonus.Holds(s.starCatchBonus) && StartStar(s).Holds(s.startStar);
}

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

void PlayAttemptByAttempt(const SimSettings& settings, SimState& state, SampleTotals& totals,
                          SampleObserver& observer) {
    const AttemptPlan plan(settings);
    const std::int32_t afterDestruction = plan.StarAfterDestruction();
    SampleStarts starts(settings.sampleCount);
    std::uint64_t blocks = 0;  // rolls drawn so far in the run
    bool repeated = false;
    totals.distinctSamples = settings.sampleCount;

    for (; state.sampleIndex < settings.sampleCount; ++state.sampleIndex) {
        if (!repeated && starts.Add(blocks) >= 0) {
            repeated = true;
            totals.distinctSamples = state.sampleIndex;
        }
        totals.mesos.push_back(0);
        totals.failures.push_back(0);
        totals.destructions.push_back(0);
        totals.chanceTimes.push_back(0);
        // Held as pointers the observer cannot reach, so they need no reloading after each notification.
        const SampleCounters sample = CountersOf(totals, state.sampleIndex);
        const std::int32_t sampleNumber = state.sampleIndex + 1;
        state.currentStar = settings.startStar;
        state.dropStreak = 0;
        std::int32_t attemptCount = 0;
        // The star states met where the generator stands where the sample started (every 2^32 draws): meeting one
        // again means the sample replays itself for ever.
        const std::uint32_t sampleStart = RandomState();
        std::bitset<3 * kStarsPerKind> seenAtStart;
        while (state.currentStar < settings.targetStar) {
            if (RandomState() == sampleStart) [[unlikely]] {
                const std::size_t at = static_cast<std::size_t>(state.currentStar * 3 - state.dropStreak);
                if (seenAtStart.test(at)) throw SampleTooLong(sampleNumber, true);
                seenAtStart.set(at);
            }
            if (attemptCount == std::numeric_limits<std::int32_t>::max()) [[unlikely]] {
                throw SampleTooLong(sampleNumber, false);
            }
            observer.OnAttemptStarting(attemptCount, sampleNumber, state.currentStar, settings.starLimit);
            ++attemptCount;
            const StarRules& rules = plan.At(state.currentStar);
            if (!PlayGuaranteed(rules, state, sample)) {
                PlayRolled(rules, DrawRoll(), afterDestruction, state, sample);
                ++blocks;
            }
        }
        observer.OnSampleCompleted(attemptCount, settings.targetStar, sampleNumber, state.currentStar,
                                   settings.starLimit);
    }
    if (blocks == 0) {
        // Nothing was drawn: every sample started from the same generator state, yet none replays another.
        totals.distinctSamples = settings.sampleCount;
        totals.certain = true;
    }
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
