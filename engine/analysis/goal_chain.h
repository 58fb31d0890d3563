#pragma once

#include "engine/settings.h"

#include <cstdint>
#include <vector>

// A goal as a Markov chain. Every attempt depends only on the star and the drop streak before it, so the states
// are the (star, drop streak) pairs a sample can reach from the start star, and each has at most three outcomes
// with exact probabilities: the roll spreads evenly over its 2^60 block values, so an outcome's chance is the count
// of block values that give it (from RollThreshold) over 2^60.

// One outcome of an attempt from a state. `next` is a state index, or kTargetState once the target is reached. Its
// chance is exactly `count` block values out of kChainScale (2^60); `probability` is that chance rounded to a double,
// for the computations that bound their own error.
struct ChainOutcome {
    std::int32_t next = 0;
    std::uint64_t count = 0;
    double probability = 0.0;
};

inline constexpr std::uint64_t kChainScale = std::uint64_t{1} << 60;

inline constexpr std::int32_t kTargetState = -1;

struct ChainState {
    std::int32_t star = 0;
    std::int32_t dropStreak = 0;  // 0, -1 or -2
    std::int32_t charge = 0;      // the mesos charged for the attempt made from this state
    bool guaranteed = false;      // a chance time or a 100% event success: no roll
    bool chanceTime = false;      // counted as a chance time (streak -2)
    // Success, destruction and failure, in that order; absent outcomes have probability 0 and next == kTargetState.
    ChainOutcome success;
    ChainOutcome destruction;
    ChainOutcome failure;
};

struct GoalChain {
    // The states reachable from (start star, 0), the start first. Empty when the start star is the target.
    std::vector<ChainState> states;
    // The state a destroyed item restarts from, or -1 when no reachable attempt can destroy the item.
    std::int32_t restartState = -1;
};

// The chain of a goal. The settings must pass ValidateSettings; the sample count is not read.
GoalChain BuildGoalChain(const SimSettings& settings);

// Exact chances of an ordinary attempt with these ranges (a roll below successRange succeeds, one below
// destroyLimit destroys the item), as the counts of block values that give each roll, out of kChainScale.
struct RollChances {
    std::uint64_t success = 0;
    std::uint64_t destruction = 0;
    std::uint64_t failure = 0;
};
RollChances ChancesOfRanges(std::int32_t successRange, std::int32_t destroyLimit);
