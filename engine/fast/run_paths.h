#pragma once

// Playing a run: RunSimulation, which every caller uses, and the ways it can play, for the tests and benchmarks
// that hold them to each other.
#include "engine/run.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <thread>

// Plays every sample from the start star to the target star: attempt by attempt (engine/reference_run.h) for an
// observer that asks for every attempt, else folded, on every core. False, with nothing played, when the settings
// are refused; SampleTotalsTooLarge (a std::bad_alloc) when the totals do not fit in memory, also with nothing
// played; SampleTooLong when a sample cannot be played to its end. The generator ends where playing every attempt
// in order leaves it, so successive runs continue one sequence; after the run the totals hold no memory.
bool RunSimulation(const SimSettings& settings, SimState& state, SampleTotals& totals, SampleObserver& observer);

// The ways a run can be played. All give the same totals, the same completion notifications and leave the generator
// in the same state; they differ in speed and in how often OnAttemptStarting comes.
enum class RunPath {
    // Attempt by attempt, OnAttemptStarting before each: the reference the others are held to.
    AttemptByAttempt,
    // Whole blocks of four draws per step, outcomes read from tables, OnAttemptStarting as snapshots; one thread.
    Folded,
    // Folded, on one worker thread per core (at least two), stitched in order by the run's thread.
    FoldedThreads,
    // Folded on one thread, and once a sample starts where an earlier one did, the rest is copied from the repeat.
    FoldedWithPeriodShortcut,
    // Both: what RunSimulation plays for an observer that takes snapshots (threads only with more than one core).
    FoldedThreadsWithPeriodShortcut,
};

// Blocks per chunk handed to a thread: about a tenth of a millisecond of play, long enough that handing chunks out
// costs little beside playing them, short enough that little is played past the run's end. The run's thread sends a
// snapshot per chunk it stitches, about as often as the single thread does.
inline constexpr std::uint32_t kChunkBlocks = 1u << 16;

// Blocks a run plays on its own thread before the threads start, unless it is known to be long: about half a
// millisecond, so that a short run, which would be over before threads repaid their start (about a tenth of a
// millisecond), never starts them.
inline constexpr std::uint64_t kBlocksBeforeThreads = std::uint64_t{1} << 18;

// A run whose samples are expected to take this many blocks in all starts its threads at once. The expectation comes
// from the tables; the single thread's head start remains for shorter runs, since a few samples may well run long.
inline constexpr double kLongRunBlocks = 2.0 * kBlocksBeforeThreads;

// Starts one worker thread running `work`. A system that has no thread to give throws std::system_error, as
// std::jthread does; the run then plays on with the threads it has, down to its own alone.
using ThreadStarter = std::function<std::jthread(std::function<void(std::stop_token)> work)>;

// How the paths on threads cut a run; tests choose small figures, to stitch many chunks, and where threads take
// over. Without `blocksBeforeThreads`, the run's expected length chooses it; without `startThread`, std::jthread
// starts the workers (tests put in one that fails as a system out of threads does).
struct ThreadTuning {
    std::uint32_t chunkBlocks = kChunkBlocks;
    std::optional<std::uint64_t> blocksBeforeThreads;
    ThreadStarter startThread;
};

// RunSimulation played by the given path.
bool RunSimulationBy(RunPath path, const SimSettings& settings, SimState& state, SampleTotals& totals,
                     SampleObserver& observer, ThreadTuning tuning = {});

// The folded paths, for a run whose settings have been checked and whose totals are sized; with threads above 1
// the run goes on that many threads once its first blocks are played.
void PlayFoldedRun(const SimSettings& settings, SimState& state, SampleTotals& totals, SampleObserver& observer,
                   bool periodShortcut, int threads, ThreadTuning tuning);

// Steps of the folded run between two progress snapshots.
inline constexpr std::int64_t kStepsPerSnapshot = 65536;
