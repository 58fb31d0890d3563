#pragma once

#include "engine/analysis/goal_chain.h"
#include "engine/analysis/pass_curve.h"

#include <cstdint>
#include <limits>
#include <stop_token>

// One pass of a goal's chain over the buckets of a grid. Every attempt moves the sample's mass ahead by its charge,
// which is (k + f) buckets: the pass moves a share 1 - f of it k buckets and a share f of it k + 1 buckets. So each
// sample's grid cost is its true cost plus a sum of independent rounding steps, each of mean zero and within a bucket
// (rounding_noise.h bounds their sum), where rounding every charge one way would have added a bucket per attempt.
// Each state gathers all its ways in over a block of buckets in one sweep; the double arithmetic's rounding is
// bounded and carried in the curve's slack. docs/exact-analysis.md, "The pass over the amounts".

struct SplitPassRequest {
    Grid grid;
    // The state every sample starts in, and an upper bound of the attempts a sample makes from it on average (the
    // sum of all the values the pass computes, which bounds the arithmetic's rounding).
    std::int32_t startState = 0;
    double meanAttempts = 0.0;
    // The pass stops once this share has finished, at this bucket, or when the work runs out, whichever comes first.
    double stopShare = 1.0;
    std::uint64_t lastBucket = std::numeric_limits<std::uint64_t>::max();
    // A unit of work is one bucket of one way into a state.
    std::uint64_t workLimit = std::numeric_limits<std::uint64_t>::max();
    std::stop_token stop{};
};

struct SplitPassResult {
    PassCurve curve;
    bool finished = false;  // reached stopShare or lastBucket, rather than running out of work
    std::uint64_t work = 0;
};

// Every charge of a state the start can reach must be at least one bucket of the grid (SmallestCharge(chain,
// start) >= grid width).
SplitPassResult PlaySplitPass(const GoalChain& chain, const SplitPassRequest& request);

// The smallest charge of the states a sample from `startState` can reach (0 for a chain without states).
std::uint64_t SmallestCharge(const GoalChain& chain, std::int32_t startState = 0);
