#pragma once

#include "engine/analysis/goal_chain.h"

#include <cstdint>
#include <vector>

// A goal's chain laid out for following every way forward in order of amount (lattice_share.h, queued_ways.h): each
// state's moves into other states in one array, and what reaches the target added up.
struct ChainMoves {
    struct Move {
        std::uint32_t next = 0;
        double chance = 0.0;
    };
    std::vector<Move> moves;
    std::vector<std::uint32_t> firstMove;  // state i's moves are moves[firstMove[i] .. firstMove[i + 1])
    std::vector<double> finishing;         // the chance that an attempt from state i reaches the target
    std::vector<std::uint32_t> inflow;     // the moves into each state
    // The least a way from each state can spend before it reaches the target (its restarts included), so that a way
    // which cannot finish within a budget any more is left at once.
    std::vector<std::uint64_t> leastToFinish;
    std::uint64_t smallestCharge = 0;

    // The ways' weights in doubles are within a factor (1 +- gamma) of the exact ones, gamma from the count of
    // roundings: per attempt, its chance rounded to a double, the product, and at most the most inflow of any state
    // additions where the ways into one state at one amount are merged (every term positive, so no cancellation);
    // plus the one rounding of the two chances that reach the target added, and `sums` more for the sums taken over
    // the table. A way within `mesos` makes at most mesos / smallest charge attempts.
    double Gamma(std::uint64_t mesos, double sums) const;
    // The same for ways of at most `attempts` attempts.
    double GammaOver(double attempts, double sums) const;
};

ChainMoves LayOutMoves(const GoalChain& chain);
