#pragma once

#include "engine/analysis/attempt_count.h"
#include "engine/settings.h"

#include <cstdint>
#include <stop_token>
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
    // The largest amount of work before the passes stop and report what they reached: about half a second on one
    // core. A unit is one bucket of one way into a state (a third of a nanosecond or so); a block of buckets costs
    // some thousands besides.
    std::uint64_t workLimit = 1'600'000'000;
    // The grid of the first, coarse pass; 0 lets the goal choose it. A first pass coarser than the cheap charges
    // moves them within a bucket, which the tests reach through this.
    std::uint64_t firstWidth = 0;
    // Asked to stop (a window closed while it computes): the computation returns soon with an unfinished answer,
    // which the caller throws away.
    std::stop_token stop{};
};

class CostDistribution {
public:
    CostDistribution() = default;

    // The share of samples that reach the target spending at most `mesos`.
    ShareBracket ShareWithin(std::uint64_t mesos) const;
    // The smallest amount within which at least `share` (0 < share <= 1) of the samples reach the target, as --stats
    // takes a percentile (nearest rank).
    AmountBracket Percentile(double share) const;

    // The largest amount the curves cover: past it a share's bracket is [1 - UnfinishedShare(), 1].
    std::uint64_t CoveredUpTo() const;
    // The share the rounded-up chain had not finished within CoveredUpTo().
    double UnfinishedShare() const;
    // Whether every percentile of kReportedPercentiles came within the options' relative width. A share's bracket
    // is as wide as the mass the two curves disagree on there: next to an amount that many samples spend exactly (no
    // failure at all, say) it may be wider than the goal, and ShareWithin says so.
    bool MeetsGoal() const { return meetsGoal_; }

    // One pass of both chains over a grid: the two curves, as the points where their share grew by a step (between
    // points a curve lies within one step above the last point), and the slack that covers the rounding of the
    // double arithmetic. Every pass brackets the truth on its own, so the answers take the narrowest of all passes.
    struct Knot {
        std::uint64_t bucket;  // the rounded chain has finished this share within the bucket's amount
        double share;
    };
    // A grid of buckets num / den mesos wide. A width that is a whole fraction of a charge charges it a whole
    // number of buckets, exactly, while every other charge rounds.
    struct Grid {
        std::uint64_t num = 1;
        std::uint64_t den = 1;
        double Mesos() const { return static_cast<double>(num) / static_cast<double>(den); }
        // The bucket an amount lies in, and the amount where a bucket starts (rounded down to whole mesos).
        std::uint64_t BucketOf(std::uint64_t mesos) const;
        std::uint64_t AmountAt(std::uint64_t bucket) const;
    };
    struct Curve {
        Grid grid;
        std::uint64_t lastBucket = 0;
        std::vector<Knot> down;
        std::vector<Knot> up;
        double slack = 0.0;
    };
    CostDistribution(std::vector<Curve> curves, bool meetsGoal);
    // A goal whose every attempt costs `charge`: the mesos are the charge times the attempts.
    CostDistribution(AttemptCountDistribution attempts, std::uint64_t charge, double relativeWidth);

private:
    std::vector<Curve> curves_;
    AttemptCountDistribution attempts_;
    std::uint64_t attemptCharge_ = 0;  // 0: the curves answer
    bool meetsGoal_ = false;
};

// The percentiles --stats and --exact print, as shares: median, 75th, 90th, 95th, 99th and 99.9th.
inline constexpr double kReportedPercentiles[] = {0.5, 0.75, 0.9, 0.95, 0.99, 0.999};

// The settings must pass ValidateSettings and the goal must end (AnalyzeGoal(settings).neverEnds is false). A start
// equal to the target gives the curve of a certain 0.
CostDistribution ComputeCostDistribution(const SimSettings& settings, const CostDistributionOptions& options = {});
