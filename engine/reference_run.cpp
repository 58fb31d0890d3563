#include "engine/reference_run.h"

#include "engine/attempt.h"
#include "engine/random.h"
#include "engine/rate_table.h"
#include "engine/sample_starts.h"

#include <bitset>
#include <limits>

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
