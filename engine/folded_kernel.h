#pragma once

// The inner loop of a folded run, shared by the single thread and the worker threads.
#include "engine/folded_tables.h"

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

enum class PairsEnd {
    Budget,             // every pair allowed was played
    CompletedOnFirst,   // the first block of a pair completed a sample, and the path stands after it
    CompletedOnSecond,  // the second block did
};

// Plays pairs of blocks while `pairs` (at least 1, at most kPairsPerUnpack) lasts, counting it down for every pair
// played without completing a sample. After a completion the path stands at the next sample's start state. Kept out of line, in a function of its own, so that every value the loop carries stays in a register.
PairsEnd PlayPairs(const FoldedTables& tables, Path& path, std::int64_t& pairs);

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
