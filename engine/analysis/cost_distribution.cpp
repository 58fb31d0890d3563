#include "engine/analysis/cost_distribution.h"

#include "engine/analysis/goal_analysis.h"
#include "engine/analysis/goal_chain.h"
#include "engine/analysis/rounded_pass.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

using Knot = CostDistribution::Knot;
using Curve = CostDistribution::Curve;
using Grid = CostDistribution::Grid;

// What the planning of the next pass needs of the last one.
struct PassSummary {
    double width;
    std::uint64_t work;
    std::uint64_t blockWork;
    std::uint64_t covered;  // the amount it covered
};

std::uint64_t CoveredBy(const Curve& c) { return c.grid.AmountAt(c.lastBucket); }

// The last knot at or below the bucket, or null before the first.
const Knot* KnotAtOrBelow(const std::vector<Knot>& knots, std::uint64_t bucket) {
    const auto after = std::upper_bound(knots.begin(), knots.end(), bucket,
                                        [](std::uint64_t b, const Knot& k) { return b < k.bucket; });
    return after == knots.begin() ? nullptr : &*std::prev(after);
}

// The least the curve holds at the bucket: the share of the last knot at or below it.
double LeastAt(const std::vector<Knot>& knots, std::uint64_t bucket) {
    const Knot* below = KnotAtOrBelow(knots, bucket);
    return below ? below->share : 0.0;
}

// The most the curve can hold at the bucket: a knot's share at its own bucket, less than a step more after it.
double MostAt(const std::vector<Knot>& knots, std::uint64_t bucket) {
    const Knot* below = KnotAtOrBelow(knots, bucket);
    if (!below) return KnotStep(0.0);
    return below->bucket == bucket ? below->share : below->share + KnotStep(below->share);
}

// The rings of a pass hold as many buckets as the charges span, each rounded up to a power of two; a width below
// this would make them larger than kRingBytes.
constexpr std::uint64_t kRingBytes = 64u << 20;
std::uint64_t NarrowestWidth(const GoalChain& chain) {
    std::uint64_t charges = 0;
    for (const ChainState& s : chain.states) charges += static_cast<std::uint64_t>(s.charge);
    // Two chains, eight bytes a bucket, and a ring at most twice its step and a block.
    const std::uint64_t fixed = 2 * 2 * sizeof(double) * 1025 * chain.states.size();
    const std::uint64_t room = kRingBytes > fixed ? kRingBytes - fixed : 1;
    return std::max<std::uint64_t>(1, 2 * 2 * sizeof(double) * charges / room + 1);
}

// A share's bracket on one pass's curves. Rounded down, a sample's cost is at most its true cost, so the
// rounded-down chain finishes within any amount at least as often; rounded up, at most as often.
ShareBracket ShareOn(const Curve& c, std::uint64_t mesos) {
    const std::uint64_t bucket = c.grid.BucketOf(mesos);
    ShareBracket s;
    s.low = std::max(0.0, LeastAt(c.up, std::min(bucket, c.lastBucket)) - c.slack);
    if (bucket > c.lastBucket) {
        s.high = 1.0;
    } else {
        s.high = std::min(1.0, MostAt(c.down, bucket) + c.slack);
    }
    return s;
}

AmountBracket PercentileOn(const Curve& c, double share) {
    AmountBracket a;
    // The lowest amount where the upper curve may reach the share.
    if (share > KnotStep(0.0) + c.slack) {
        // A knot's share plus its step grows with the share, so the knots below the share come first.
        auto k = std::partition_point(c.down.begin(), c.down.end(), [&](const Knot& knot) {
            return knot.share + KnotStep(knot.share) + c.slack < share;
        });
        // Before that knot the curve stays below the share. At a knot it is the knot's share; only in the buckets
        // after it, up to the next knot, may it have grown by up to a step. On a grid where every bucket the
        // samples can end in gets a knot (an exact grid of large charges), the percentile is then exact.
        std::uint64_t bucket = c.lastBucket;
        for (; k != c.down.end(); ++k) {
            if (k->share + c.slack >= share) {
                bucket = k->bucket;
                break;
            }
            const auto next = std::next(k);
            if (next == c.down.end() || next->bucket > k->bucket + 1) {
                bucket = k->bucket + 1;
                break;
            }
        }
        a.low = c.grid.AmountAt(std::min(bucket, c.lastBucket));
    }
    // The lowest amount where the lower curve surely has.
    const auto k =
        std::partition_point(c.up.begin(), c.up.end(), [&](const Knot& knot) { return knot.share - c.slack < share; });
    if (k == c.up.end()) {
        a.bounded = false;
        a.high = c.grid.AmountAt(c.lastBucket);
    } else {
        a.high = c.grid.AmountAt(k->bucket);
    }
    return a;
}

// Every pass brackets the truth on its own, so a percentile takes the narrowest of all passes.
AmountBracket PercentileOver(const std::vector<Curve>& curves, double share) {
    AmountBracket a;
    a.bounded = false;
    std::uint64_t covered = 0;
    for (const Curve& c : curves) {
        const AmountBracket on = PercentileOn(c, share);
        a.low = std::max(a.low, on.low);
        if (on.bounded) {
            a.high = a.bounded ? std::min(a.high, on.high) : on.high;
            a.bounded = true;
        }
        covered = std::max(covered, c.grid.AmountAt(c.lastBucket));
    }
    if (!a.bounded) a.high = std::max(a.low, covered);
    return a;
}

// How far the curves are from the percentiles' goal: 1 or less when every reported percentile's bracket is within
// the relative width, else roughly the factor the width should shrink by (a bracket grows with the width).
double GoalShortfall(const std::vector<Curve>& curves, const CostDistributionOptions& options) {
    double shortfall = 0.0;
    for (const double p : kReportedPercentiles) {
        const AmountBracket a = PercentileOver(curves, p);
        if (!a.bounded) return std::numeric_limits<double>::infinity();
        const double allowed = options.relativeWidth * static_cast<double>(a.low);
        const double wide = static_cast<double>(a.high - a.low);
        shortfall = std::max(shortfall, allowed > 0.0 ? wide / allowed : (wide > 0.0 ? 1e9 : 0.0));
    }
    return shortfall;
}

}  // namespace

CostDistribution::CostDistribution(std::vector<Curve> curves, bool meetsGoal)
    : curves_(std::move(curves)), meetsGoal_(meetsGoal) {}

std::uint64_t CostDistribution::Grid::BucketOf(std::uint64_t mesos) const {
    return static_cast<std::uint64_t>(static_cast<unsigned __int128>(mesos) * den / num);
}

// The true cost of a sample whose rounded cost is this bucket lies at or above it (rounded down) or at or below
// it (rounded up), and is a whole number of mesos: rounding the bucket's amount down keeps both true.
std::uint64_t CostDistribution::Grid::AmountAt(std::uint64_t bucket) const {
    const unsigned __int128 amount = static_cast<unsigned __int128>(bucket) * num / den;
    return amount > std::numeric_limits<std::uint64_t>::max() ? std::numeric_limits<std::uint64_t>::max()
                                                               : static_cast<std::uint64_t>(amount);
}

namespace {

std::uint64_t Times(std::uint64_t attempts, std::uint64_t charge) {
    const unsigned __int128 amount = static_cast<unsigned __int128>(attempts) * charge;
    return amount > std::numeric_limits<std::uint64_t>::max() ? std::numeric_limits<std::uint64_t>::max()
                                                               : static_cast<std::uint64_t>(amount);
}

}  // namespace

CostDistribution::CostDistribution(AttemptCountDistribution attempts, std::uint64_t charge, double relativeWidth)
    : attempts_(std::move(attempts)), attemptCharge_(charge) {
    meetsGoal_ = true;
    for (const double p : kReportedPercentiles) {
        const AmountBracket a = Percentile(p);
        if (!a.bounded || static_cast<double>(a.high - a.low) > relativeWidth * static_cast<double>(a.low)) {
            meetsGoal_ = false;
        }
    }
}

std::uint64_t CostDistribution::CoveredUpTo() const {
    if (attemptCharge_ > 0) return Times(attempts_.Reach(), attemptCharge_);
    std::uint64_t covered = 0;
    for (const Curve& c : curves_) covered = std::max(covered, c.grid.AmountAt(c.lastBucket));
    return covered;
}

double CostDistribution::UnfinishedShare() const {
    if (attemptCharge_ > 0) return attempts_.UnfinishedAtReach();
    double finished = 0.0;
    for (const Curve& c : curves_) finished = std::max(finished, c.up.empty() ? 0.0 : c.up.back().share - c.slack);
    return std::max(0.0, 1.0 - finished);
}

ShareBracket CostDistribution::ShareWithin(std::uint64_t mesos) const {
    if (attemptCharge_ > 0) {
        const AttemptCountDistribution::Share s = attempts_.FinishedWithin(mesos / attemptCharge_);
        return {s.low, s.high};
    }
    ShareBracket s{0.0, 1.0};
    for (const Curve& c : curves_) {
        const ShareBracket on = ShareOn(c, mesos);
        s.low = std::max(s.low, on.low);
        s.high = std::min(s.high, on.high);
    }
    return s;
}

AmountBracket CostDistribution::Percentile(double share) const {
    if (attemptCharge_ > 0) {
        const AttemptCountDistribution::Attempts a = attempts_.Percentile(share);
        return {Times(a.low, attemptCharge_), Times(a.high, attemptCharge_), a.bounded};
    }
    return PercentileOver(curves_, share);
}

CostDistribution ComputeCostDistribution(const SimSettings& settings, const CostDistributionOptions& options) {
    const GoalChain chain = BuildGoalChain(settings);
    if (chain.states.empty()) return CostDistribution({Curve{Grid{}, 0, {{0, 1.0}}, {{0, 1.0}}, 0.0}}, true);

    // Every attempt at the same charge (a superior item): the attempts tell the mesos.
    const bool oneCharge = std::all_of(chain.states.begin(), chain.states.end(),
                                       [&](const ChainState& s) { return s.charge == chain.states[0].charge; });
    if (oneCharge) {
        return CostDistribution(AttemptCountDistribution(chain), static_cast<std::uint64_t>(chain.states[0].charge),
                                options.relativeWidth);
    }

    const GoalAnalysis analysis = AnalyzeGoal(settings);
    const double attempts = analysis.means.attempts;
    const std::uint64_t narrowest = NarrowestWidth(chain);
    // On a grid of the charges' greatest common divisor nothing is rounded at all.
    std::uint64_t common = 0;
    for (const ChainState& s : chain.states) common = std::gcd(common, static_cast<std::uint64_t>(s.charge));
    std::uint64_t left = options.workLimit;
    std::vector<Curve> curves;

    // A bracket is about as wide as the attempts of a sample at charges the grid rounds, times the width. The
    // finer passes take a whole fraction of the charge most attempts are made at for their width, so that those
    // attempts round not at all: at 0 to 22 a fifth to a quarter of them.
    std::uint64_t busiestCharge = 0;
    {
        std::vector<std::pair<std::uint64_t, double>> attemptsByCharge;
        for (const StarFigures& star : analysis.perStar) {
            const auto state = std::find_if(chain.states.begin(), chain.states.end(),
                                            [&](const ChainState& s) { return s.star == star.star; });
            if (state == chain.states.end()) continue;
            const auto charge = static_cast<std::uint64_t>(state->charge);
            const auto same = std::find_if(attemptsByCharge.begin(), attemptsByCharge.end(),
                                           [&](const auto& entry) { return entry.first == charge; });
            if (same != attemptsByCharge.end()) {
                same->second += star.attempts;
            } else {
                attemptsByCharge.emplace_back(charge, star.attempts);
            }
        }
        double most = 0.0;
        for (const auto& [charge, attempts] : attemptsByCharge) {
            if (attempts > most) {
                most = attempts;
                busiestCharge = charge;
            }
        }
    }
    // The grid of a finer pass no wider than `width`.
    const auto gridFor = [&](double width) {
        if (busiestCharge > 0 && width >= 1.0 && width < static_cast<double>(busiestCharge)) {
            return Grid{busiestCharge, static_cast<std::uint64_t>(std::ceil(static_cast<double>(busiestCharge) / width))};
        }
        return Grid{std::max<std::uint64_t>(1, static_cast<std::uint64_t>(width)), 1};
    };

    // A coarse pass first, of some ten thousand buckets, over all but half the share width: it gives every
    // share far out in the tail, shows how far the amounts reach, and how wide its brackets are.
    const double reach = analysis.means.mesos + 10.0 * analysis.means.mesosStdDev;
    std::uint64_t width = std::max(narrowest, static_cast<std::uint64_t>(reach / 10000.0));
    // Past the largest charge every attempt takes one bucket up, so a coarser grid gains nothing.
    std::uint64_t largest = 1;
    for (const ChainState& s : chain.states) largest = std::max(largest, static_cast<std::uint64_t>(s.charge));
    width = std::min(width, largest);
    // The exact grid, when it is no finer than the first pass's, is both cheaper and exact.
    if (common >= width) width = common;
    if (options.firstWidth > 0) width = options.firstWidth;
    const auto bucketsUpTo = [](double amount, Grid grid) {
        return static_cast<std::uint64_t>(amount / grid.Mesos()) + 1;
    };
    // On the exact grid no finer pass follows, so the first pass may take all the work.
    const auto firstShare = [&] { return width == common ? left : left / 4; };
    PassResult first = PlayRoundedPass(chain, Grid{width, 1}, attempts, 1.0 - options.shareWidth / 2.0, firstShare(),
                                bucketsUpTo(reach, Grid{width, 1}), options.stop);
    while (!first.finished && left > first.work && width < largest && !options.stop.stop_requested()) {
        left -= first.work;
        width = std::min(largest, width * 4);
        first = PlayRoundedPass(chain, Grid{width, 1}, attempts, 1.0 - options.shareWidth / 2.0, firstShare(),
                         bucketsUpTo(reach, Grid{width, 1}), options.stop);
    }
    left -= std::min(left, first.work);
    PassSummary last{first.curve.grid.Mesos(), first.work, first.blockWork, CoveredBy(first.curve)};
    curves.push_back(std::move(first.curve));
    double shortfall = GoalShortfall(curves, options);

    // Finer passes only as far as the highest reported percentile needs. A grid as coarse as the first pass's, on
    // which cheap charges round to nothing, tells poorly how wide the brackets grow with the width. So a pass at
    // about sixteen times the width the mean charge per attempt suggests measures it first, at a sixteenth of the
    // last pass's work, unless the first pass was already that fine.
    constexpr double kHighest = kReportedPercentiles[std::size(kReportedPercentiles) - 1];
    const double stop = std::min(1.0 - options.shareWidth / 2.0, kHighest + (1.0 - kHighest) / 8.0);
    const double perAttempt = analysis.means.attempts > 0.0 ? analysis.means.mesos / analysis.means.attempts : 1.0;
    const auto play = [&](Grid grid) {
        PassResult pass = PlayRoundedPass(chain, grid, attempts, stop, left, bucketsUpTo(static_cast<double>(last.covered), grid),
                                          options.stop);
        left -= std::min(left, pass.work);
        // A pass the work ran out on still brackets every amount it covered.
        const bool finished = pass.finished;
        last = {pass.curve.grid.Mesos(), pass.work, pass.blockWork, CoveredBy(pass.curve)};
        curves.push_back(std::move(pass.curve));
        if (finished) shortfall = GoalShortfall(curves, options);
        return finished;
    };
    // The narrowest grid the work left allows: the buckets' work grows as the grid narrows, the blocks' stays.
    const auto affordable = [&] {
        if (left <= last.blockWork) return std::numeric_limits<double>::infinity();
        return static_cast<double>(last.work - last.blockWork) * last.width /
               static_cast<double>(left - last.blockWork);
    };
    if (options.stop.stop_requested()) return CostDistribution(std::move(curves), false);
    if (shortfall > 1.0 && left > 0) {
        // No coarser than a fiftieth of the mean charge, or the probe would tell as poorly as the first pass. A goal
        // that coarse (brackets of a percent, as the table of choices wants) takes no probe: a grid of 0.7 of the
        // wanted width times the mean charge meets it for every goal tried, and a last pass narrows it if not.
        const double wanted = 16.0 * options.relativeWidth / 2.0;
        const double probe = (wanted >= 0.02 ? 0.7 * options.relativeWidth : wanted) * perAttempt;
        const double w = std::max({static_cast<double>(narrowest), probe, affordable()});
        if (w < last.width / 4.0 && !play(gridFor(w))) return CostDistribution(std::move(curves), false);
    }
    for (int round = 0; round < 2 && shortfall > 1.0 && left > 0 && !options.stop.stop_requested(); ++round) {
        // Aim a little finer than the estimate, or at the exact grid when that is coarser; never finer than the
        // work left allows.
        const double wanted = last.width / (shortfall * 1.1);
        const double next = std::max({static_cast<double>(narrowest), wanted, affordable()});
        const auto exactGrid = static_cast<double>(common);
        if (exactGrid >= next && exactGrid < last.width && exactGrid >= affordable()) {
            if (!play(Grid{common, 1})) break;
            continue;
        }
        if (next >= last.width) break;
        if (!play(gridFor(next))) break;
    }
    return CostDistribution(std::move(curves), shortfall <= 1.0);
}
