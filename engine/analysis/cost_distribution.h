#pragma once

#include "engine/settings.h"

#include <cstdint>
#include <vector>

// The distribution of the mesos one sample spends, with a bracket that is guaranteed rather than estimated.
//
// The amounts are put on a grid of width w. Along every path of the chain the true cost lies between the sum of
// its charges each rounded down to the grid and the sum each rounded up, so the chain with rounded-down charges
// finishes within any amount at least as often as the true one, and the chain with rounded-up charges at most as
// often. Both are played forward over the grid's buckets; the true cumulative share lies between their two curves.
// Where the pass stops, the mass not yet finished widens the bracket above the last amount covered.

// The true amount lies in [low, high].
struct AmountBracket {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    // Whether the amount is known at all: false past the amounts the pass covered (high is then the largest
    // amount covered, a lower bound only).
    bool bounded = true;
};

// The true share lies in [low, high].
struct ShareBracket {
    double low = 0.0;
    double high = 0.0;
};

struct CostDistributionOptions {
    // Wanted bracket width of a percentile, relative to the amount, and of a share.
    double relativeWidth = 0.001;
    double shareWidth = 0.0001;
    // The largest amount of work (bucket-state updates of both chains) before the pass stops and reports what it
    // reached; about 4 ns each on one core.
    std::uint64_t workLimit = 150'000'000;
};

class CostDistribution {
public:
    CostDistribution() = default;

    // The share of samples that reach the target spending at most `mesos`.
    ShareBracket ShareWithin(std::uint64_t mesos) const;
    // The smallest amount within which at least `share` (0 < share <= 1) of the samples reach the target, as --stats
    // takes a percentile (nearest rank).
    AmountBracket Percentile(double share) const;

    std::uint64_t GridWidth() const { return width_; }
    // Every amount up to this one lies on the covered part of the curve.
    std::uint64_t CoveredUpTo() const { return width_ * lastBucket_; }
    // The share that the rounded-up chain had not finished within CoveredUpTo(): above that amount the bracket is
    // [1 - UnfinishedShare(), 1].
    double UnfinishedShare() const { return 1.0 - (up_.empty() ? 1.0 : up_.back().share); }
    // Whether the goal's bracket widths were met for the percentiles of kReportedPercentiles and every share.
    bool MeetsGoal() const { return meetsGoal_; }

    // Filled by ComputeCostDistribution.
    struct Knot {
        std::uint64_t bucket;  // the rounded chain has finished this share within bucket * width
        double share;
    };
    CostDistribution(std::uint64_t width, std::uint64_t lastBucket, std::vector<Knot> down, std::vector<Knot> up,
                     double slack, bool meetsGoal);

private:
    double DownShareAt(std::uint64_t bucket) const;
    double UpShareAt(std::uint64_t bucket) const;

    std::uint64_t width_ = 1;
    std::uint64_t lastBucket_ = 0;
    // The two curves, as the points where their share grew by a step of kKnotStep or more: between knots a curve
    // lies within one step above the last knot.
    std::vector<Knot> down_;
    std::vector<Knot> up_;
    double slack_ = 0.0;  // the rounding of the double arithmetic and the knots' step, added to every bracket
    bool meetsGoal_ = false;
};

// The percentiles --stats and --exact print, as shares: median, 75th, 90th, 95th, 99th and 99.9th.
inline constexpr double kReportedPercentiles[] = {0.5, 0.75, 0.9, 0.95, 0.99, 0.999};

// The settings must pass ValidateSettings and the goal must end (AnalyzeGoal(settings).neverEnds is false). A start
// equal to the target gives the curve of a certain 0.
CostDistribution ComputeCostDistribution(const SimSettings& settings, const CostDistributionOptions& options = {});
