#pragma once

#include "engine/analysis/goal_chain.h"

#include <vector>

// Expectations over a goal's chain of the form E_s[ exp(sum over the sample's attempts of a per-state exponent) times
// a value the sample ends with ]: with the exponent theta times the charge, the moment generating function of the
// mesos spent, which Chernoff bounds and the exponential tail of a goal with many restarts need. The expectation from
// every state is the least non-negative solution of y = G (P y + r), G = diag(exp(exponent)), P the moves between
// states and r what ends a sample there; it is bracketed with proof rather than estimated (docs/exact-analysis.md,
// "Tilted expectations").

struct TiltedEnds {
    double target = 1.0;           // the value of a sample that reaches the target
    bool destructionEnds = false;  // false: a destroyed item restarts, as in the goal; true: the sample ends there
    double destruction = 0.0;      // with destructionEnds, the value of a sample that ends in a destruction
    // A non-negative value added at every attempt from a state (empty: none), before its exponential: the end values
    // of the attempt's own state, as the excess of one expectation over another needs.
    std::vector<double> perAttempt{};
};

struct TiltedBounds {
    // False when no finite bound could be proven: the expectation may be infinite (the exponent grows faster along
    // the chain's loops than their chances shrink).
    bool finite = false;
    std::vector<double> low;  // per state
    std::vector<double> high;
};

TiltedBounds TiltedExpectation(const GoalChain& chain, const std::vector<double>& exponent, const TiltedEnds& ends);

// The exponent theta * charge for every state.
std::vector<double> ChargeExponent(const GoalChain& chain, double theta);
