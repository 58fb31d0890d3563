#pragma once

// How long a run's samples can be expected to be, known from the tables before anything is played.
#include "engine/fast/folded_tables.h"

namespace folded {

// The mean number of blocks a sample plays: the expected time to reach the target in the chain whose states are the
// tables' states and whose moves are their steps, weighted by the share of values at each position. Infinity when
// the chain, as far as doubles tell, need not reach the target.
double ExpectedBlocksPerSample(const FoldedTables& tables);

}  // namespace folded
