#include "engine/run.h"

#include "engine/attempt.h"
#include "engine/physical_memory.h"
#include "engine/rate_table.h"

#include <stdexcept>

bool SampleTotalsFit(std::int64_t sampleCount, std::uint64_t extraBytesPerSample, const MemoryLimits& limits) {
    if (sampleCount < 0) return false;
    const std::uint64_t limit = SmallestMemoryLimit(limits);
    if (limit == 0) return true;  // unknown: leave it to the allocator
    const std::uint64_t allowed = limit / 2;
    const auto count = static_cast<std::uint64_t>(sampleCount);
    // Divided, not multiplied, so that no figure can overflow.
    return extraBytesPerSample <= allowed && count <= allowed / (kBytesPerSample + extraBytesPerSample);
}

bool ValidateSettings(const SimSettings& s) {
    // Written so that a bonus that is not a number fails both of its comparisons.
    return s.targetStar >= s.startStar && s.targetStar <= s.starLimit && s.sampleCount >= 1 && s.itemLevel >= 1 &&
           s.itemLevel <= 200 && s.starCatchBonus >= 0.0 && s.starCatchBonus <= 10.0 && s.startStar >= 0 &&
           s.startStar <= s.starLimit;
}

namespace {

void SizeTotals(SampleTotals& totals, std::int32_t sampleCount) {
    if (!SampleTotalsFit(sampleCount, 0, QueryMemoryLimits())) throw SampleTotalsTooLarge(sampleCount);
    const auto n = static_cast<std::size_t>(sampleCount);
    totals.mesos.assign(n, 0);
    totals.failures.assign(n, 0);
    totals.destructions.assign(n, 0);
    totals.chanceTimes.assign(n, 0);
}

void EmptyTotals(SampleTotals& totals) {
    totals.mesos = {};
    totals.failures = {};
    totals.destructions = {};
    totals.chanceTimes = {};
}

}  // namespace

bool RunSimulation(const SimSettings& settings, SimState& state, SampleTotals& totals, SampleObserver& observer) {
    state.sampleIndex = 0;
    if (!ValidateSettings(settings)) return false;
    // The rate table holds 25 stars per kind; a superior item below level 80 has a star limit of its level and could
    // otherwise send attempts past the table's end.
    if (settings.targetStar > kStarsPerKind) throw std::invalid_argument("target star beyond the rate table");

    try {
        SizeTotals(totals, settings.sampleCount);
    } catch (...) {
        EmptyTotals(totals);
        throw;
    }
    const AttemptPlan plan(settings);
    const std::int32_t afterDestruction = plan.StarAfterDestruction();

    for (; state.sampleIndex < settings.sampleCount; ++state.sampleIndex) {
        // Held as pointers the observer cannot reach, so they need no reloading after each notification.
        const SampleCounters sample = CountersOf(totals, state.sampleIndex);
        const std::int32_t sampleNumber = state.sampleIndex + 1;
        state.currentStar = settings.startStar;
        *sample.mesos = 0;
        *sample.failures = 0;
        *sample.destructions = 0;
        *sample.chanceTimes = 0;
        state.dropStreak = 0;
        std::int32_t attemptCount = 0;
        while (state.currentStar < settings.targetStar) {
            observer.OnAttemptStarting(attemptCount, sampleNumber, state.currentStar, settings.starLimit);
            ++attemptCount;
            PlayAttempt(plan.At(state.currentStar), afterDestruction, state, sample);
        }
        observer.OnSampleCompleted(attemptCount, settings.targetStar, sampleNumber, state.currentStar,
                                   settings.starLimit);
    }
    observer.OnRunCompleted(totals);
    EmptyTotals(totals);
    return true;
}
