#pragma once

#include "engine/analysis/goal_chain.h"

#include <boost/multiprecision/cpp_int.hpp>

#include <vector>

// The exact solutions of a goal's linear systems in rational numbers, over the chain's exact counts: what a figure
// falls back on when its proven interval straddles a printed boundary (an exact whole number of mesos, say). Sparse
// elimination: a deep goal takes some 100 ms, a goal of a few states a few microseconds.
struct RationalSolutions {
    using Rational = boost::multiprecision::cpp_rational;
    std::vector<Rational> mesos;          // expected mesos still to spend, from each state
    std::vector<Rational> secondMoment;   // expected square of the mesos still to spend
    std::vector<Rational> visits;         // expected attempts at each state, from the start
    std::vector<Rational> restartVisits;  // the same from the restart state (empty without one)
    std::vector<Rational> clean;          // the chance of reaching the target with no destruction
};

// Every state of the chain must be able to reach the target.
RationalSolutions SolveChainExactly(const GoalChain& chain);
