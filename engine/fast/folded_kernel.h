#pragma once

// The inner loop of a folded run, shared by the single thread and the worker threads.
#include "engine/fast/folded_tables.h"

#include <cstdint>

namespace folded {

// Where one path through the block stream stands, and what its sample has gathered so far; `packed` holds counts
// not yet moved into the tally.
struct Path {
    std::uint32_t g = 0;  // the generator where the next block starts
    unsigned state = 0;
    Tally tally;
    std::uint64_t packed = 0;
};

// A sample completed inside PlayPairs.
struct PairsCompletion {
    std::int64_t mesos = 0;
    // Its counts that the path's tally did not hold when the call began: for any but the call's first completion,
    // all of them, the start chain's included.
    std::uint64_t packed = 0;
    std::uint32_t blocks = 0;  // blocks the call had played up to and including the completing one
};

// The most completions one PlayPairs call records.
inline constexpr int kCompletionsPerCall = 64;

// Plays pairs of blocks while `pairs` (at least 1, at most kPairsPerUnpack) lasts, counting it down for every pair
// begun. A completed sample is recorded and play goes on from the next sample's start, until `capacity` (at least 1,
// at most kCompletionsPerCall) samples have completed. Returns the blocks played. After a completion the path's
// tally holds the mesos alone and `packed` every count of the sample under way. Kept out of line, in a function of
// its own, so that every value the loop carries stays in a register.
std::uint32_t PlayPairs(const FoldedTables& tables, Path& path, std::int64_t& pairs, PairsCompletion* completions,
                        int capacity, int& count);

// The whole tally of a recorded completion; `carried` is the path's tally when the call began.
inline Tally CompletedTally(const PairsCompletion& completion, const Tally& carried, bool firstOfCall) {
    Tally tally = firstOfCall ? carried : Tally{};
    tally.mesos = completion.mesos;
    std::uint64_t packed = completion.packed;
    Unpack(packed, tally);
    return tally;
}

// Plays one block; returns its step.
inline const Step& PlayBlock(const FoldedTables& tables, Path& path) {
    const Step& step = tables.Steps()[path.state * static_cast<unsigned>(tables.Positions()) + tables.Position(path.g)];
    path.tally.mesos += step.mesos;
    path.packed += step.counts;
    path.g = kDraw4.Apply(path.g);
    path.state = step.next;
    return step;
}

}  // namespace folded
