#pragma once

// What a run is to its callers: what it reports while it plays, what it refuses and how it fails. RunSimulation
// (engine/fast/run_paths.h) plays it.
#include "engine/settings.h"

#include <cstdint>
#include <new>
#include <stdexcept>

// How often an observer hears of attempts.
enum class AttemptNotifications {
    // OnAttemptStarting before every attempt: the run plays attempt by attempt.
    EveryAttempt,
    // OnAttemptStarting as progress snapshots only: each carries the exact arguments of some attempt of the run, and
    // they come often (every hundred thousand attempts or so: thousands of times a second). The run plays at full
    // speed in between, on worker threads when the machine has more than one core; the notifications all come on the
    // thread that called RunSimulation.
    // OnSampleCompleted and OnRunCompleted still come for every sample and run, in order, exactly as ever.
    Snapshots,
};

// What a run reports while it plays. Called synchronously on the run's thread; an observer reads the settings, the
// state and the totals but never changes them. While a run plays, the totals hold the samples completed so far;
// OnRunCompleted sees every sample.
class SampleObserver {
public:
    virtual ~SampleObserver() = default;
    virtual AttemptNotifications Notifications() const { return AttemptNotifications::EveryAttempt; }
    // The tightest limit on the memory this process may use, in bytes, or 0 when none is known. The engine does not
    // ask the system itself: whoever runs it answers here, and the run refuses totals that would not fit in it.
    virtual std::uint64_t MemoryLimit() const { return 0; }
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

// Thrown by RunSimulation when a sample cannot be played to its end. Either the sample never ends: the generator
// repeats after 2^32 draws, and a sample longer than that came back to a generator state and star state it had
// already been in, so it would replay the same attempts for ever. Or its attempt count no longer fits the 32 bits
// the notifications and the totals count in. Samples that long take more than 2^31 attempts; the samples before it
// have been played, the totals are emptied and OnRunCompleted is not sent.
class SampleTooLong : public std::runtime_error {
public:
    SampleTooLong(std::int32_t sampleNumber, bool endless)
        : std::runtime_error(endless ? "a sample repeats its generator and star state and never ends"
                                     : "a sample takes more attempts than 32 bits count"),
          sampleNumber_(sampleNumber),
          endless_(endless) {}
    std::int32_t SampleNumber() const { return sampleNumber_; }
    bool Endless() const { return endless_; }

private:
    std::int32_t sampleNumber_;
    bool endless_;
};

// The totals of one sample: one 64-bit and three 32-bit elements.
inline constexpr std::uint64_t kTotalsBytesPerSample = sizeof(std::int64_t) + 3 * sizeof(std::int32_t);
// What a run holds per sample: its totals, and where each sample started and how many attempts it made, which the
// fast run keeps to find and copy repeated samples.
inline constexpr std::uint64_t kBytesPerSample = kTotalsBytesPerSample + sizeof(std::uint32_t) + sizeof(std::int32_t);

// Whether a run of this many samples may start: the totals, and the `extraBytesPerSample` the caller keeps beside
// them (a sorted copy, say), must take at most half of `memoryLimit`, the tightest limit on the process's memory in
// bytes, since an oversized allocation on an overcommitting system only fails later, by killing the process. With no
// limit known (0) it is left to the allocator.
bool SampleTotalsFit(std::int64_t sampleCount, std::uint64_t extraBytesPerSample, std::uint64_t memoryLimit);

// True when the settings admit a run or a cost table.
bool ValidateSettings(const SimSettings& settings);
