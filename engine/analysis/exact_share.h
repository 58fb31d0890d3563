#pragma once

#include "engine/analysis/goal_chain.h"

#include <cstdint>
#include <optional>
#include <stop_token>

// The share of samples that reach the target spending at most `mesos`, exactly, compared with a share given as a
// fraction: for the few goals where a percentile's share is a jump of the curve to within the arithmetic's
// rounding (a success chance of exactly 95% before the roll's own thresholds, say, and the 95th percentile), which no
// floating bracket can decide. Every way of spending at most `mesos` is followed with exact weights (the counts over
// 2^60), ways that meet in one state at one amount merged; nullopt when that takes more than `limit` steps.
// Returns whether the share is at least numerator / denominator.
std::optional<bool> ShareWithinReaches(const GoalChain& chain, std::uint64_t mesos, std::uint64_t numerator,
                                       std::uint64_t denominator, std::uint64_t limit = 200000);

// The same share as a bracket two units of roundoff wide, for a budget next to such a jump, where a bracket of the
// passes spans the jump; nullopt as above.
struct ExactShare {
    double low = 0.0;
    double high = 0.0;
};
// Asked to stop, it gives up (nullopt) within a few thousand steps.
std::optional<ExactShare> ExactShareWithin(const GoalChain& chain, std::uint64_t mesos, std::uint64_t limit = 200000,
                                           std::stop_token stop = {});
