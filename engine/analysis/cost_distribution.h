#pragma once

#include "engine/analysis/attempt_count.h"
#include "engine/analysis/goal_chain.h"
#include "engine/analysis/pass_curve.h"
#include "engine/analysis/restart_tail.h"
#include "engine/analysis/rounding_noise.h"
#include "engine/settings.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

// The distribution of the mesos one sample spends, as brackets that are proven rather than estimated: every share and
// every percentile the answers give holds the exact one. Three methods answer, each where it serves:
// - passes over the amounts (split_pass.h), each bracketing the true curve through its rounding noise
//   (rounding_noise.h); the answers take the narrowest bracket of all passes;
// - for a goal with many restarts, the exponential tail past a window (restart_tail.h);
// - for a goal whose every attempt costs the same, the attempts' own distribution (attempt_count.h).
// docs/exact-analysis.md tells the method, its error bounds and how the passes are planned.

// The true amount lies in [low, high].
struct AmountBracket {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    // Whether the amount is known at all: false past the amounts the curve reached (high is then the largest amount
    // covered, and the amount lies above it).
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
    // The most work the passes may do (a unit is one bucket of one way into a state, about a third of a nanosecond):
    // about a second of one core, far beyond what any goal needs; it only guards against a plan gone wrong.
    std::uint64_t workLimit = 3'000'000'000;
    // Asked to stop (a window closed while it computes): the computation returns soon with an unfinished answer,
    // which the caller throws away.
    std::stop_token stop{};
};

// One pass and what its grid costs may stray by: a bracket on its own.
struct BracketedPass {
    PassCurve curve;
    RoundingNoise noise;

    ShareBracket ShareWithin(std::uint64_t mesos) const;
    AmountBracket Percentile(double share) const;
};

class CostDistribution {
public:
    CostDistribution() = default;
    CostDistribution(std::vector<BracketedPass> passes, std::optional<RestartTail> tail, double relativeWidth);
    // A goal whose every attempt costs `charge`: the mesos are the charge times the attempts.
    CostDistribution(AttemptCountDistribution attempts, std::uint64_t charge, double relativeWidth);

    // The share of samples that reach the target spending at most `mesos`.
    ShareBracket ShareWithin(std::uint64_t mesos) const;
    // The same for a budget the player gives: where the bracket is wider than the share's goal next to an amount
    // that many samples spend exactly (a short goal's samples with no failure, say), the share is followed exactly
    // along every way when the goal is short enough (exact_share.h), or in order of amount with every amount exact
    // for the heavy ways and the light ones on a coarse lattice (queued_ways.h), or on the charges' own lattice
    // (lattice_share.h). Slower than ShareWithin (a tenth of a second): not for drawing, nor for a window's own
    // thread. Asked to stop, it returns ShareWithin's bracket soon.
    ShareBracket BudgetShare(std::uint64_t mesos, std::stop_token stop = {}) const;
    // The width a share's bracket is meant to keep within.
    double ShareGoal() const { return shareWidth_; }
    // The smallest amount within which at least `share` (0 < share <= 1) of the samples reach the target, as --stats
    // takes a percentile (nearest rank).
    AmountBracket Percentile(double share) const;

    // The largest amount the answers reach; past it a share is known to be at least 1 - UnfinishedShare().
    std::uint64_t CoveredUpTo() const;
    double UnfinishedShare() const;
    // Whether every percentile of kReportedPercentiles came within the relative width.
    bool MeetsGoal() const { return meetsGoal_; }

    // The goal's chain, for the exact share at an atom of mass that a percentile's share falls on (exact_share.h).
    void KeepChain(std::shared_ptr<const GoalChain> chain, double relativeWidth, double shareWidth);

private:
    AmountBracket OnAtom(AmountBracket bracket, double share) const;
    void CheckGoal(double relativeWidth);

    std::vector<BracketedPass> passes_;
    std::optional<RestartTail> tail_;
    AttemptCountDistribution attempts_;
    std::uint64_t attemptCharge_ = 0;  // 0: the passes and the tail answer
    std::shared_ptr<const GoalChain> chain_;
    std::uint64_t smallestCharge_ = 0;
    double relativeWidth_ = 0.001;
    double shareWidth_ = 0.0001;
    bool meetsGoal_ = false;
};

// The most memory the curve of any goal takes: the planner keeps every pass's grid coarse enough that its rings stay
// within 40 MiB, and a pass's points take some 10 MiB.
inline constexpr std::uint64_t kCurveMemory = 96ull << 20;
// Whether a curve may be computed within `memoryLimit`, the tightest limit on the process's memory in bytes (0:
// unknown): it must take at most half of it, as a run's totals do.
inline bool CurveFits(std::uint64_t memoryLimit) { return memoryLimit == 0 || kCurveMemory <= memoryLimit / 2; }
// How many curves may be computed at once within it (the choices' rows, side by side).
inline unsigned CurvesThatFit(std::uint64_t memoryLimit) {
    if (memoryLimit == 0) return 64;
    return static_cast<unsigned>(std::min<std::uint64_t>(64, memoryLimit / 2 / kCurveMemory));
}

// How many curves to compute side by side (the choices' rows): one per core, as many as fit within `memoryLimit`
// beside `kept` curves already held, one at least.
inline unsigned CurvesSideBySide(std::uint64_t memoryLimit, unsigned kept = 0) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned fit = CurvesThatFit(memoryLimit);
    return std::min(cores, fit > kept ? fit - kept : 1u);
}

// The percentiles --stats and --exact print, as shares: median, 75th, 90th, 95th, 99th and 99.9th.
inline constexpr double kReportedPercentiles[] = {0.5, 0.75, 0.9, 0.95, 0.99, 0.999};

// The settings must pass ValidateSettings and the goal must end (AnalyzeGoal(settings).neverEnds is false). A start
// equal to the target gives the curve of a certain 0.
CostDistribution ComputeCostDistribution(const SimSettings& settings, const CostDistributionOptions& options = {});
