#pragma once

#include "engine/memory_limits.h"
#include "engine/settings.h"

#include <cstdint>
#include <new>

// What a run reports while it plays. Called synchronously on the run's thread; an observer reads the settings, the
// state and the totals but never changes them.
class SampleObserver {
public:
    virtual ~SampleObserver() = default;
    virtual void OnAttemptStarting(std::int32_t attemptCount, std::int32_t sampleNumber, std::int32_t currentStar,
                                   std::int32_t starLimit) = 0;
    virtual void OnSampleCompleted(std::int32_t attemptCount, std::int32_t targetStar, std::int32_t sampleNumber,
                                   std::int32_t currentStar, std::int32_t starLimit) = 0;
    virtual void OnRunCompleted(const SampleTotals& totals) = 0;
};

// Thrown by RunSimulation, before anything is played, when the per-sample totals would not fit in memory.
class SampleTotalsTooLarge : public std::bad_alloc {
public:
    explicit SampleTotalsTooLarge(std::int32_t sampleCount) : sampleCount_(sampleCount) {}
    const char* what() const noexcept override { return "sample totals too large for memory"; }
    std::int32_t SampleCount() const { return sampleCount_; }

private:
    std::int32_t sampleCount_;
};

// What a run holds per sample: one 64-bit and three 32-bit elements of the totals.
inline constexpr std::uint64_t kBytesPerSample = sizeof(std::int64_t) + 3 * sizeof(std::int32_t);

// Whether a run of this many samples may start: the totals, and the `extraBytesPerSample` the caller keeps beside
// them (a sorted copy, say), must take at most half of the tightest memory limit, since an oversized allocation on
// an overcommitting system only fails later, by killing the process. With no limit known it is left to the allocator.
bool SampleTotalsFit(std::int64_t sampleCount, std::uint64_t extraBytesPerSample, const MemoryLimits& limits);

// True when the settings admit a run or a cost table.
bool ValidateSettings(const SimSettings& settings);

// Plays every sample from the start star to the target star. False, with nothing played, when the settings are
// refused; SampleTotalsTooLarge (a std::bad_alloc) when the totals do not fit in memory, also with nothing played.
bool RunSimulation(const SimSettings& settings, SimState& state, SampleTotals& totals, SampleObserver& observer);
