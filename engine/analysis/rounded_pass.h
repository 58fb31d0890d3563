#pragma once

#include "engine/analysis/cost_distribution.h"
#include "engine/analysis/goal_chain.h"

#include <cstdint>
#include <stop_token>

// One pass of a goal's two rounded chains over the buckets of a grid: every charge rounded down to the grid in one,
// up in the other, so that their curves enclose the true one (cost_distribution.h says why). Each state gathers
// its ways in over a block of buckets in one sweep; charges that round to nothing are folded into the ways out of
// them; the rounding of the arithmetic is bounded and carried in the curve's slack.

// The step in share between two points a curve keeps: between them the curve lies less than a step above the
// earlier one.
double KnotStep(double share);

struct PassResult {
    CostDistribution::Curve curve;
    bool finished = false;  // the rounded-up chain finished all but the wanted share
    std::uint64_t work = 0;
    // The part of the work spent on blocks rather than buckets: about as many blocks play the same amounts on any
    // grid fine enough that no charge is a bucket or less, while the buckets grow as the grid narrows.
    std::uint64_t blockWork = 0;
};

// Plays both rounded chains forward over the buckets of the grid until the rounded-up chain has finished
// `stopShare` of the samples, or the work runs out. `meanAttempts` (the goal's exact mean) bounds the sum of all
// values a chain computes, which the rounding allowance needs; `expectedBuckets` sets aside room for the curves.
PassResult PlayRoundedPass(const GoalChain& chain, CostDistribution::Grid grid, double meanAttempts, double stopShare,
                           std::uint64_t workLimit, std::uint64_t expectedBuckets, const std::stop_token& stop = {});
