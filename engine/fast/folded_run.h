#pragma once

// The parts of a folded run that the single thread and the worker threads share.
#include "engine/fast/folded_tables.h"
#include "engine/fast/run_paths.h"
#include "engine/run.h"
#include "engine/sample_starts.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace folded {

// The most attempts, failures and the like a sample may count: its totals and notifications are 32 bits wide.
inline constexpr std::int64_t kMaxCount = std::numeric_limits<std::int32_t>::max();

// Appends the next sample's totals.
void Store(SampleTotals& totals, const Tally& tally);

// Where the run stands between the threads and the single thread.
struct RunPosition {
    std::uint32_t runStart = 0;
    std::uint32_t generator = 0;  // at the start of the sample at state.sampleIndex
    std::uint64_t blocks = 0;     // the same place in blocks since the run's start
    std::int32_t repeatOf = -1;
};

// Plays samples on up to `threads` threads, the caller's among them, from the sample at state.sampleIndex, which
// starts where `run` says; the workers come from `startThread` (std::jthread when empty), and those the system
// refuses are done without. Returns true when a sample starts where an earlier one did and the shortcut is to copy
// the rest; false when every sample is played, or when the rest is left to the single thread (no worker could
// start, chunks that do not merge, or a very long sample), with `run` at the start of the next sample to play.
bool PlayOnThreads(const FoldedTables& tables, const SimSettings& settings, SimState& state, SampleTotals& totals,
                   SampleObserver& observer, bool periodShortcut, int threads, std::uint32_t chunkBlocks,
                   const ThreadStarter& startThread, SampleStarts& starts, std::vector<std::int32_t>& attempts,
                   RunPosition& run);

}  // namespace folded
