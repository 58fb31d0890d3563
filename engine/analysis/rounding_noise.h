#pragma once

#include "engine/analysis/goal_chain.h"
#include "engine/analysis/pass_curve.h"

#include <cstdint>

// How far a sample's grid cost in a pass (split_pass.h) may lie from its true cost. Given the path, the difference
// is a sum of independent steps, one per attempt, each of mean zero, within a bucket w, and of variance f (1 - f) w^2
// for a charge of (k + f) buckets. Their total variance V is bounded for all paths at once by V <= kappa X + v0 (X
// the true cost), but for a share `Failure()` of the samples, by a Chernoff bound on E[exp(theta (V - kappa X))]
// over the chain; Bernstein's inequality then bounds the difference. So the pass's share F~ brackets the true one:
//   F(x) in [F~(x - t) - level - Failure(), F~(x + t) + level + Failure()],  t = Deviation(x, level),
// docs/exact-analysis.md, "How far the grid cost strays".
class RoundingNoise {
public:
    RoundingNoise() = default;
    // `typicalCost` is where the bound should be tightest (the median, say); it holds everywhere.
    RoundingNoise(const GoalChain& chain, std::int32_t startState, const Grid& grid, double typicalCost);

    // Every charge a whole number of buckets: the grid cost is the true cost.
    bool Exact() const { return exact_; }
    // The smallest t with exp(-t^2 / (2 (kappa x + v0 + w t / 3))) <= level: how far a sample of true cost at most
    // x strays beyond t (up), or one of true cost at least x (down, for t <= 2x), but for `level` of them.
    double Deviation(double mesos, double level) const;
    double Failure() const { return failure_; }

private:
    bool exact_ = true;
    double width_ = 0.0;  // w in mesos
    double kappa_ = 0.0;
    double v0_ = 0.0;
    double failure_ = 0.0;
};
