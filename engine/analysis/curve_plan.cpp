// How the passes of a goal's cost curve are planned: which grids, how far each goes, and whether the exponential
// tail takes over from a window on. docs/exact-analysis.md, "Planning the passes".
#include "engine/analysis/chain_visits.h"
#include "engine/analysis/cost_distribution.h"
#include "engine/analysis/goal_chain.h"
#include "engine/analysis/split_pass.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>

namespace {

constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
// The level the planning aims its deviations at (the answers then try several).
constexpr double kPlanLevel = 1e-8;
// The work an exact grid may take on its own (some 0.1 s): beyond it, a rounding grid answers.
constexpr double kExactWork = 3e8;
// A pass keeps each state's buckets over its own charge: on a grid this fine or coarser they take at most this much.
constexpr double kRingBytes = 40.0 * 1024 * 1024;

class CurvePlan {
public:
    CurvePlan(const GoalChain& chain, const CostDistributionOptions& options);
    CostDistribution Run();

private:
    struct Start {
        std::int32_t state = 0;
        std::vector<double> visits;
        double meanCost = 0.0;
        double meanAttempts = 0.0;
        std::uint64_t smallestCharge = 0;
    };
    Start StartAt(std::int32_t state) const;
    Grid ChooseGrid(const Start& start, double deviation, double at, double reach) const;
    // Plays a pass from the start on the grid up to `lastAmount` (or until all but `leftOver` have finished).
    BracketedPass Play(const Start& start, const Grid& grid, double typicalCost, std::uint64_t lastAmount,
                       double leftOver);

    const GoalChain& chain_;
    const CostDistributionOptions& options_;
    std::uint64_t workLeft_;
    std::vector<BracketedPass> passes_;
};

CurvePlan::CurvePlan(const GoalChain& chain, const CostDistributionOptions& options)
    : chain_(chain), options_(options), workLeft_(options.workLimit) {}

CurvePlan::Start CurvePlan::StartAt(std::int32_t state) const {
    Start s;
    s.state = state;
    s.visits = ExpectedVisits(chain_, state);
    for (std::size_t i = 0; i < chain_.states.size(); ++i) {
        s.meanCost += s.visits[i] * chain_.states[i].charge;
        s.meanAttempts += s.visits[i];
    }
    s.smallestCharge = SmallestCharge(chain_, state);
    return s;
}

// The widest grid whose rounding strays by about `deviation` for a sample that costs `at`. A sample of cost x makes
// about x / meanCost times the mean attempts, and each attempt's rounding has a variance f (1 - f) w^2 for a charge
// of k + f buckets: so the grids whose fractions f lie near 0 or 1 for the charges most attempts are made at stray
// least, and among widths near the plain estimate the one that strays least for its width is kept, with the whole
// fractions of the busiest charges among the candidates. A grid of the charges' common divisor rounds nothing.
Grid CurvePlan::ChooseGrid(const Start& start, double deviation, double at, double reach) const {
    const std::size_t n = chain_.states.size();
    const double level = std::log(1.0 / kPlanLevel);
    const double share = std::max(at, 1.0) / start.meanCost;
    const auto predicted = [&](const Grid& g) {
        double spread = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const double f = g.Fraction(static_cast<std::uint64_t>(chain_.states[i].charge));
            spread += start.visits[i] * f * (1.0 - f);
        }
        // The bound on the variance comes out above its mean by a margin; 1.6 is what the goals tried show.
        const double w = g.Mesos();
        return w * (level / 3.0 + std::sqrt(level * level / 9.0 + 2.0 * level * 1.6 * spread * share));
    };
    const double plain = deviation / (level / 3.0 + std::sqrt(level * level / 9.0 +
                                                                 2.0 * level * 1.6 * start.meanAttempts * share / 6.0));
    const auto largest = static_cast<double>(start.smallestCharge);
    // No grid so fine that the rings would pass their room: a ring holds its state's charge in buckets (rounded up
    // to a power of two, so twice that at most) and a block besides.
    double charges = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        if (start.visits[i] > 0.0) charges += static_cast<double>(chain_.states[i].charge);
    }
    const double blocks = static_cast<double>(n) * 2048.0 * sizeof(double);
    const double narrowest = std::min(largest, 2.0 * sizeof(double) * charges / std::max(1.0, kRingBytes - blocks));
    std::uint64_t common = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (start.visits[i] > 0.0) common = std::gcd(common, static_cast<std::uint64_t>(chain_.states[i].charge));
    }
    // A grid of the common divisor is exact: worth its extra buckets when it is no finer than a third of what
    // rounding would need, or when the whole reach takes a small part of the work on it.
    std::uint64_t ways = 1;
    for (std::size_t i = 0; i < n; ++i) ways += start.visits[i] > 0.0 ? 3 : 0;
    const double exactWork = reach / static_cast<double>(std::max<std::uint64_t>(1, common)) * static_cast<double>(ways);
    if (static_cast<double>(common) >= narrowest &&
        (static_cast<double>(common) >= std::min(largest, plain) / 3.0 || exactWork < kExactWork)) {
        return Grid{common, 1};
    }

    Grid best{static_cast<std::uint64_t>(std::ceil(std::clamp(plain, std::max(1.0, narrowest), largest))), 1};
    double bestWidth = predicted(best) <= deviation ? best.Mesos() : 0.0;
    const auto consider = [&](const Grid& g) {
        const double w = g.Mesos();
        if (w < 1.0 || w > largest || w <= bestWidth) return;
        if (predicted(g) <= deviation) {
            best = g;
            bestWidth = w;
        }
    };
    const double from = std::max({1.0, narrowest, 0.5 * plain}), to = std::min(largest, std::max(from, 3.0 * plain));
    if (from <= to) {
        const double step = std::max(1.0, (to - from) / 3000.0);
        for (double w = from; w <= to; w += step) consider(Grid{static_cast<std::uint64_t>(w), 1});
    }
    // Whole fractions of the busiest charges.
    std::vector<std::pair<double, std::uint64_t>> busiest;
    for (std::size_t i = 0; i < n; ++i) {
        busiest.emplace_back(start.visits[i], static_cast<std::uint64_t>(chain_.states[i].charge));
    }
    std::sort(busiest.rbegin(), busiest.rend());
    for (std::size_t k = 0; k < std::min<std::size_t>(6, busiest.size()); ++k) {
        const std::uint64_t charge = busiest[k].second;
        if (charge == 0) continue;
        for (std::uint64_t parts = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(charge / to));
             static_cast<double>(charge) / static_cast<double>(parts) >= from && parts < (1u << 30); ++parts) {
            consider(Grid{charge, parts});
        }
    }
    if (bestWidth == 0.0) best = Grid{static_cast<std::uint64_t>(std::ceil(std::min(largest, from))), 1};
    return best;
}

BracketedPass CurvePlan::Play(const Start& start, const Grid& grid, double typicalCost, std::uint64_t lastAmount,
                              double leftOver) {
    SplitPassRequest request;
    request.grid = grid;
    request.startState = start.state;
    request.meanAttempts = start.meanAttempts * 1.01 + 1.0;
    request.stopShare = 1.0 - leftOver;
    request.lastBucket = lastAmount == kLargest ? kLargest : grid.BucketOf(lastAmount) + 1;
    request.workLimit = workLeft_;
    request.stop = options_.stop;
    SplitPassResult r = PlaySplitPass(chain_, request);
    workLeft_ -= std::min(workLeft_, r.work);
    return BracketedPass{std::move(r.curve), RoundingNoise(chain_, start.state, grid, typicalCost)};
}

CostDistribution CurvePlan::Run() {
    const Start goal = StartAt(0);
    const double shareGoal = options_.shareWidth;
    const double widthGoal = options_.relativeWidth;

    // The exponential tail past a window, for a goal with many restarts: worth it when the window ends well before
    // the passes would have to reach.
    std::optional<RestartTail> tail;
    if (chain_.restartState >= 0) tail = RestartTail::Make(chain_, goal.meanCost, shareGoal * 1e-3);
    const double reachWithout = goal.meanCost * std::log(20.0 / shareGoal);
    const bool useTail = tail && static_cast<double>(tail->Window().to) < 0.5 * reachWithout;
    if (!useTail) tail.reset();

    // A first pass over the whole reach, at a width that meets the percentiles' goal in the upper tail, shows where
    // the samples' costs lie thickly.
    const double coarseDeviation = widthGoal * goal.meanCost * 0.5;
    const Grid coarse = ChooseGrid(goal, coarseDeviation, goal.meanCost, goal.meanCost * std::log(20.0 / shareGoal));
    const std::uint64_t reach = useTail ? tail->Window().to + tail->Window().to / 8 : kLargest;
    passes_.push_back(Play(goal, coarse, goal.meanCost, reach, shareGoal / 20.0));
    if (options_.stop.stop_requested()) return CostDistribution(std::move(passes_), std::nullopt, widthGoal);

    // Where the first pass's brackets are wider than the goals, a finer pass over that stretch: the share of a budget
    // wants the deviation below shareGoal over about twice the density; a percentile wants it below its relative
    // width of the amount.
    const BracketedPass& first = passes_.front();
    const std::uint64_t firstEnd = first.curve.grid.AmountAt(first.curve.lastBucket);
    double densest = 0.0, fineEnd = 0.0;
    const std::uint64_t spacing = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(4.0 * coarseDeviation));
    for (std::uint64_t x = spacing; x + spacing < firstEnd; x += spacing) {
        const double density =
            (first.curve.LeastAt(first.curve.grid.BucketOf(x + spacing)) - first.curve.LeastAt(first.curve.grid.BucketOf(x - spacing))) /
            (2.0 * static_cast<double>(spacing));
        densest = std::max(densest, density);
        const ShareBracket s = first.ShareWithin(x);
        if (s.high - s.low > shareGoal * 0.8) fineEnd = static_cast<double>(x + 2 * spacing);
    }
    const AmountBracket median = first.Percentile(0.5);
    // A percentile the first pass leaves wider than its goal is for the finer pass to cover too.
    for (const double p : kReportedPercentiles) {
        // Past the first pass's reach the tail answers, if anything does.
        const AmountBracket a = first.Percentile(p);
        if (!a.bounded || static_cast<double>(a.high - a.low) <= 0.9 * widthGoal * static_cast<double>(a.low)) continue;
        fineEnd = std::max(fineEnd, 1.02 * static_cast<double>(a.high));
    }
    // A share next to an amount that many samples spend exactly (no failure at all, say) has a bracket as wide as
    // those samples on any grid but the exact one: the density is taken no higher than a smooth curve of the same
    // spread could have, 2 / (interquartile range), so that such atoms do not drive the grid to the meso.
    const AmountBracket q1 = first.Percentile(0.25), q3 = first.Percentile(0.75);
    const double spread = static_cast<double>(q3.low) - static_cast<double>(q1.high);
    if (spread > 0.0) densest = std::min(densest, 2.0 / spread);
    // A short goal's shares lie close to their goal where its curve is steep and lumpy, and its pass is cheap: a
    // finer one there. A goal with the tail has shares far inside it, and its pass is the dearest.
    const double shareMargin = useTail ? 0.35 : 0.27;
    const double fineDeviation =
        std::min(densest > 0.0 ? shareMargin * shareGoal / densest : std::numeric_limits<double>::infinity(),
                 0.4 * widthGoal * static_cast<double>(median.low));
    if (fineEnd > 0.0 && fineDeviation < 0.8 * coarseDeviation && !options_.stop.stop_requested()) {
        const Grid fine = ChooseGrid(goal, fineDeviation, static_cast<double>(median.low), fineEnd);
        passes_.push_back(Play(goal, fine, static_cast<double>(median.low), static_cast<std::uint64_t>(fineEnd), 0.0));
    }

    if (useTail && !options_.stop.stop_requested()) {
        // The envelopes are read off the restart state's own curve over the window: narrow enough that the shares
        // past the window (at most what is unfinished there) stay within the goal.
        const Start restart = tail->RestartState() == 0 ? goal : StartAt(tail->RestartState());
        double finished = 0.0;
        for (const BracketedPass& p : passes_) finished = std::max(finished, p.ShareWithin(tail->Window().to).low);
        const double unfinished = std::max(1e-6, 1.0 - finished);
        // A percentile past the window comes from ln(b phi / (1 - p)) / R: its bracket is the spread over that
        // logarithm. A share past the window is off by at most the spread times what is unfinished there.
        double spreadGoal = 0.3 * shareGoal / unfinished;
        for (const double p : kReportedPercentiles) {
            if (1.0 - p < unfinished) spreadGoal = std::min(spreadGoal, 0.4 * widthGoal * std::log(1.0 / (1.0 - p)));
        }
        const double deviation = spreadGoal / (3.0 * tail->RateHigh());
        const Grid grid = ChooseGrid(restart, deviation, static_cast<double>(tail->Window().to),
                                     static_cast<double>(tail->Window().to));
        const std::uint64_t end = tail->Window().to + tail->Window().to / 8;
        BracketedPass pass = Play(restart, grid, static_cast<double>(tail->Window().to), end, 0.0);
        std::vector<std::uint64_t> z;
        // Between two points the envelope gives up a factor exp(R h): the points lie close enough for that to stay a
        // small part of the spread.
        const TailWindow w = tail->Window();
        const double points = std::clamp(static_cast<double>(w.to - w.from) * tail->RateHigh() * 20.0 / spreadGoal,
                                         100.0, 1e6);
        const auto count = static_cast<std::uint64_t>(points);
        for (std::uint64_t k = 0; k <= count; ++k) {
            z.push_back(w.from + static_cast<std::uint64_t>(static_cast<double>(w.to - w.from) * static_cast<double>(k) /
                                                            static_cast<double>(count)));
        }
        z.back() = w.to;
        tail->ReadEnvelope(z, [&](std::uint64_t x) { return 1.0 - pass.ShareWithin(x).high; },
                           [&](std::uint64_t x) { return 1.0 - pass.ShareWithin(x).low; });
        if (tail->RestartState() == 0) passes_.push_back(std::move(pass));
    }
    return CostDistribution(std::move(passes_), std::move(tail), widthGoal);
}

CostDistribution ComputeWithoutAtoms(const SimSettings& settings, const CostDistributionOptions& options) {
    const GoalChain chain = BuildGoalChain(settings);
    // No attempt charges anything (a superior item of the lowest levels): every sample spends 0, as with no attempt.
    const bool free =
        std::all_of(chain.states.begin(), chain.states.end(), [](const ChainState& s) { return s.charge == 0; });
    if (free) {
        BracketedPass certain;
        certain.curve.knots = {{0, 1.0}};
        return CostDistribution({certain}, std::nullopt, options.relativeWidth);
    }
    // Every attempt at the same charge (a superior item without the event's discount): the attempts tell the mesos.
    const bool oneCharge = std::all_of(chain.states.begin(), chain.states.end(),
                                       [&](const ChainState& s) { return s.charge == chain.states[0].charge; });
    if (oneCharge) {
        return CostDistribution(AttemptCountDistribution(chain), static_cast<std::uint64_t>(chain.states[0].charge),
                                options.relativeWidth);
    }
    CurvePlan plan(chain, options);
    return plan.Run();
}

}  // namespace

CostDistribution ComputeCostDistribution(const SimSettings& settings, const CostDistributionOptions& options) {
    CostDistribution d = ComputeWithoutAtoms(settings, options);
    d.KeepChain(std::make_shared<const GoalChain>(BuildGoalChain(settings)), options.relativeWidth, options.shareWidth);
    return d;
}
