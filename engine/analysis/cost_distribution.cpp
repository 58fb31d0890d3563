#include "engine/analysis/cost_distribution.h"

#include "engine/analysis/goal_analysis.h"
#include "engine/analysis/goal_chain.h"

#include <Eigen/Dense>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

// The curves are kept as the points where they grew by this step: between two points a curve lies less than one
// step above the earlier one.
constexpr double kKnotStep = 1.0 / 1048576.0;
// Every floating-point operation of the pass rounds by at most this much of a mass no larger than 1, and the
// transitions never let an error grow, so the errors add up to at most this much per operation.
constexpr double kErrorPerWork = 4.0 * std::numeric_limits<double>::epsilon();
// Mass below this in one state over one block is dropped (and counted into the bracket).
constexpr double kNegligibleMass = 1e-24;

using Knot = CostDistribution::Knot;
using Curve = CostDistribution::Curve;

struct Move {
    std::int32_t next;  // kTargetState: finished
    double probability;
};

struct PassResult {
    Curve curve;
    bool finished = false;  // the rounded-up chain finished all but the wanted share
    std::uint64_t work = 0;
};

// target += p * source over one stretch. The two never overlap (a move goes at least a block ahead, or to another
// state's ring); saying so lets the compiler vectorise the loop.
void AddScaled(double* __restrict target, const double* __restrict source, double p, std::uint64_t length) {
    for (std::uint64_t k = 0; k < length; ++k) target[k] += p * source[k];
}

void AddKnot(std::vector<Knot>& knots, double& lastShare, std::uint64_t bucket, double share) {
    if (share >= lastShare + kKnotStep) {
        knots.push_back({bucket, share});
        lastShare = share;
    }
}

// Plays both rounded chains forward over the buckets of width `width` until the rounded-up chain has finished all
// but `unfinishedShare`, or the work runs out.
PassResult PlayPass(const GoalChain& chain, std::uint64_t width, double stopShare, std::uint64_t workLimit) {
    const std::size_t n = chain.states.size();
    std::vector<std::vector<Move>> moves(n);
    std::vector<std::uint64_t> downStep(n), upStep(n);
    std::uint64_t longest = 1;
    for (std::size_t i = 0; i < n; ++i) {
        const ChainState& s = chain.states[i];
        for (const ChainOutcome& o : {s.success, s.destruction, s.failure}) {
            if (o.probability > 0.0) moves[i].push_back({o.next, o.probability});
        }
        const auto charge = static_cast<std::uint64_t>(s.charge);
        downStep[i] = charge / width;
        upStep[i] = (charge + width - 1) / width;
        longest = std::max(longest, upStep[i]);
    }

    // A charge below the width rounds down to nothing, so the rounded-down chain can move between such states
    // within one bucket. Where that mass comes out (a state with a charge of a bucket or more, or the target) is
    // worked out once: exits = (I - Q_zz)^-1 Q_z,out.
    std::vector<std::size_t> free, paid;
    std::vector<std::int32_t> slotInFree(n, -1);
    for (std::size_t i = 0; i < n; ++i) {
        if (downStep[i] == 0) {
            slotInFree[i] = static_cast<std::int32_t>(free.size());
            free.push_back(i);
        } else {
            paid.push_back(i);
        }
    }
    const auto z = static_cast<Eigen::Index>(free.size());
    Eigen::MatrixXd exits;  // rows: free states; columns: states 0..n-1, then the target
    if (z > 0) {
        Eigen::MatrixXd a = Eigen::MatrixXd::Identity(z, z);
        Eigen::MatrixXd out = Eigen::MatrixXd::Zero(z, static_cast<Eigen::Index>(n) + 1);
        for (Eigen::Index r = 0; r < z; ++r) {
            for (const Move& m : moves[free[static_cast<std::size_t>(r)]]) {
                if (m.next != kTargetState && slotInFree[static_cast<std::size_t>(m.next)] >= 0) {
                    a(r, slotInFree[static_cast<std::size_t>(m.next)]) -= m.probability;
                } else {
                    out(r, m.next == kTargetState ? static_cast<Eigen::Index>(n) : m.next) += m.probability;
                }
            }
        }
        exits = a.partialPivLu().solve(out);
    }

    // Each state's mass over the buckets ahead, one ring per state (the target's last). Every charge moves mass at
    // least its own number of buckets ahead, so a block of buckets no longer than the smallest step of the states
    // that may hold mass in it gets nothing from itself: each move is then one sweep over the block, from one ring
    // into another, which the compiler vectorises.
    constexpr std::uint64_t kLongestBlock = 1024;
    const std::uint64_t ring = std::bit_ceil(longest + kLongestBlock + 1);
    const std::uint64_t mask = ring - 1;
    // A charge that is a whole number of buckets rounds the same both ways: when every one is, the two chains are
    // the same and one is played for both.
    const bool exact = std::equal(downStep.begin(), downStep.end(), upStep.begin());

    struct Chain {
        std::vector<double> mass;
        std::vector<std::uint64_t> lastWritten;  // the last bucket any mass was put in, per state
        std::vector<bool> reached;               // whether any mass was ever put in the state
        double share = 0.0;
        double knot = 0.0;
    };
    const auto makeChain = [&] {
        Chain c{std::vector<double>(ring * (n + 1), 0.0), std::vector<std::uint64_t>(n, 0),
                std::vector<bool>(n, false)};
        c.mass[0] = 1.0;
        c.reached[0] = true;
        return c;
    };
    Chain down = makeChain();
    Chain up = exact ? Chain{} : makeChain();
    const auto ringAt = [&](Chain& c, std::int32_t state, std::uint64_t bucket) {
        return &c.mass[(state == kTargetState ? n : static_cast<std::size_t>(state)) * ring + (bucket & mask)];
    };
    // Whether the state may hold mass from this bucket on.
    const auto live = [&](const Chain& c, std::size_t i, std::uint64_t bucket) {
        return c.reached[i] && c.lastWritten[i] >= bucket;
    };
    const auto blockFor = [&](const Chain& c, const std::vector<std::uint64_t>& step, std::uint64_t b) {
        std::uint64_t block = kLongestBlock;
        for (std::size_t i = 0; i < n; ++i) {
            if (live(c, i, b)) block = std::min(block, step[i]);
        }
        return std::max<std::uint64_t>(block, 1);
    };
    std::uint64_t work = 0;
    double dropped = 0.0;
    // Moves the mass of buckets [b, b + block) of every live state with a step of one or more.
    const auto playBlock = [&](Chain& c, const std::vector<std::uint64_t>& step, std::uint64_t b, std::uint64_t block) {
        for (std::size_t i = 0; i < n; ++i) {
            if (step[i] == 0 || !live(c, i, b)) continue;
            // A state whose mass here has dwindled to nothing (a cheap star long left behind, whose failures keep
            // it where it is) would otherwise stay live and keep the blocks short: its last crumbs are dropped,
            // and the bracket widened by them.
            double held = 0.0;
            for (std::uint64_t k = 0; k < block; ++k) held += c.mass[i * ring + ((b + k) & mask)];
            if (held < kNegligibleMass) {
                for (std::uint64_t k = 0; k < block; ++k) c.mass[i * ring + ((b + k) & mask)] = 0.0;
                dropped += held;
                continue;
            }
            for (std::uint64_t done = 0; done < block;) {
                // One stretch that wraps around neither the source ring nor any destination ring.
                const std::uint64_t from = (b + done) & mask;
                const std::uint64_t to = (b + done + step[i]) & mask;
                const std::uint64_t length = std::min({block - done, ring - from, ring - to});
                double* source = &c.mass[i * ring + from];
                for (const Move& move : moves[i]) {
                    double* target = ringAt(c, move.next, b + done + step[i]);
                    AddScaled(target, source, move.probability, length);
                    if (move.next != kTargetState) {
                        const auto j = static_cast<std::size_t>(move.next);
                        c.lastWritten[j] =
                            std::max(c.reached[j] ? c.lastWritten[j] : 0, b + done + length - 1 + step[i]);
                        c.reached[j] = true;
                    }
                }
                std::fill(source, source + length, 0.0);
                done += length;
                work += length * moves[i].size();
            }
        }
    };
    // The rounded-down chain's mass in states whose charge rounds to nothing, at bucket b, moved on to where it
    // leaves them.
    const auto playFree = [&](std::uint64_t b) {
        for (Eigen::Index k = 0; k < z; ++k) {
            const std::size_t i = free[static_cast<std::size_t>(k)];
            double& here = down.mass[i * ring + (b & mask)];
            const double m = here;
            if (m == 0.0) continue;
            here = 0.0;
            for (std::size_t j = 0; j <= n; ++j) {
                if (j < n && slotInFree[j] >= 0) continue;
                const double out = exits(k, static_cast<Eigen::Index>(j));
                if (out == 0.0) continue;
                down.mass[j * ring + (b & mask)] += m * out;
                if (j < n) {
                    down.lastWritten[j] = std::max(down.reached[j] ? down.lastWritten[j] : 0, b);
                    down.reached[j] = true;
                }
            }
            work += n;
        }
    };

    PassResult r;
    r.curve.width = width;
    for (std::uint64_t b = 0;;) {
        std::uint64_t block = blockFor(down, downStep, b);
        if (!exact) block = std::min(block, blockFor(up, upStep, b));
        if (block == 1) playFree(b);
        playBlock(down, downStep, b, block);
        if (!exact) playBlock(up, upStep, b, block);
        bool stop = false;
        for (std::uint64_t k = b; k < b + block && !stop; ++k) {
            double& downDone = *ringAt(down, kTargetState, k);
            down.share += downDone;
            downDone = 0.0;
            if (exact) {
                up.share = down.share;
            } else {
                double& upDone = *ringAt(up, kTargetState, k);
                up.share += upDone;
                upDone = 0.0;
            }
            AddKnot(r.curve.down, down.knot, k, down.share);
            AddKnot(r.curve.up, up.knot, k, up.share);
            r.finished = up.share >= stopShare;
            if (r.finished || work + n >= workLimit) {
                r.curve.lastBucket = k;
                stop = true;
            }
        }
        work += block;
        if (stop) break;
        b += block;
    }
    r.work = work;
    const double downShare = down.share, upShare = up.share;
    // The last point of each curve is where the pass stopped.
    r.curve.down.push_back({r.curve.lastBucket, downShare});
    r.curve.up.push_back({r.curve.lastBucket, upShare});
    r.curve.slack = 1e-12 + dropped + static_cast<double>(r.work) * 4.0 * kErrorPerWork;
    return r;
}

// The last knot at or below the bucket: the curve's share there is at least this (and less than one step more).
double ShareAt(const std::vector<Knot>& knots, std::uint64_t bucket) {
    const auto after = std::upper_bound(knots.begin(), knots.end(), bucket,
                                        [](std::uint64_t b, const Knot& k) { return b < k.bucket; });
    return after == knots.begin() ? 0.0 : std::prev(after)->share;
}

// The two rings of a pass hold as many buckets as the largest charge spans; a width below this would make them
// larger than kRingBytes.
constexpr std::uint64_t kRingBytes = 64u << 20;
std::uint64_t NarrowestWidth(const GoalChain& chain) {
    std::uint64_t largest = 1;
    for (const ChainState& s : chain.states) largest = std::max(largest, static_cast<std::uint64_t>(s.charge));
    const std::uint64_t bytesPerBucket = 2 * sizeof(double) * (chain.states.size() + 1);
    // Rounded up to a power of two, the ring may double: count for that.
    return std::max<std::uint64_t>(1, 2 * largest * bytesPerBucket / kRingBytes + 1);
}

// A share's bracket on one pass's curves. Rounded down, a sample's cost is at most its true cost, so the
// rounded-down chain finishes within any amount at least as often; rounded up, at most as often.
ShareBracket ShareOn(const Curve& c, std::uint64_t mesos) {
    const std::uint64_t bucket = mesos / c.width;
    ShareBracket s;
    s.low = std::max(0.0, ShareAt(c.up, std::min(bucket, c.lastBucket)) - c.slack);
    s.high = bucket > c.lastBucket ? 1.0 : std::min(1.0, ShareAt(c.down, bucket) + kKnotStep + c.slack);
    return s;
}

AmountBracket PercentileOn(const Curve& c, double share) {
    AmountBracket a;
    // The lowest amount where the upper curve may reach the share.
    if (share > kKnotStep + c.slack) {
        const auto k = std::find_if(c.down.begin(), c.down.end(),
                                    [&](const Knot& knot) { return knot.share + kKnotStep + c.slack >= share; });
        a.low = (k == c.down.end() ? c.lastBucket : k->bucket) * c.width;
    }
    // The lowest amount where the lower curve surely has.
    const auto k =
        std::find_if(c.up.begin(), c.up.end(), [&](const Knot& knot) { return knot.share - c.slack >= share; });
    if (k == c.up.end()) {
        a.bounded = false;
        a.high = c.lastBucket * c.width;
    } else {
        a.high = k->bucket * c.width;
    }
    return a;
}

// How far the curves are from the percentiles' goal: 1 or less when every reported percentile's bracket is within
// the relative width, else roughly the factor the width should shrink by (a bracket grows with the width).
double GoalShortfall(const CostDistribution& d, const CostDistributionOptions& options) {
    double shortfall = 0.0;
    for (const double p : kReportedPercentiles) {
        const AmountBracket a = d.Percentile(p);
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

std::uint64_t CostDistribution::GridWidth() const {
    std::uint64_t width = std::numeric_limits<std::uint64_t>::max();
    for (const Curve& c : curves_) width = std::min(width, c.width);
    return curves_.empty() ? 1 : width;
}

std::uint64_t CostDistribution::CoveredUpTo() const {
    std::uint64_t covered = 0;
    for (const Curve& c : curves_) covered = std::max(covered, c.lastBucket * c.width);
    return covered;
}

double CostDistribution::UnfinishedShare() const {
    double finished = 0.0;
    for (const Curve& c : curves_) finished = std::max(finished, c.up.empty() ? 0.0 : c.up.back().share - c.slack);
    return std::max(0.0, 1.0 - finished);
}

ShareBracket CostDistribution::ShareWithin(std::uint64_t mesos) const {
    ShareBracket s{0.0, 1.0};
    for (const Curve& c : curves_) {
        const ShareBracket on = ShareOn(c, mesos);
        s.low = std::max(s.low, on.low);
        s.high = std::min(s.high, on.high);
    }
    return s;
}

AmountBracket CostDistribution::Percentile(double share) const {
    AmountBracket a;
    a.bounded = false;
    for (const Curve& c : curves_) {
        const AmountBracket on = PercentileOn(c, share);
        a.low = std::max(a.low, on.low);
        if (on.bounded) {
            a.high = a.bounded ? std::min(a.high, on.high) : on.high;
            a.bounded = true;
        }
    }
    if (!a.bounded) a.high = std::max(a.low, CoveredUpTo());
    return a;
}

CostDistribution ComputeCostDistribution(const SimSettings& settings, const CostDistributionOptions& options) {
    const GoalChain chain = BuildGoalChain(settings);
    if (chain.states.empty()) return CostDistribution({Curve{1, 0, {{0, 1.0}}, {{0, 1.0}}, 0.0}}, true);

    const GoalAnalysis analysis = AnalyzeGoal(settings);
    const std::uint64_t narrowest = NarrowestWidth(chain);
    // On a grid of the charges' greatest common divisor nothing is rounded at all.
    std::uint64_t common = 0;
    for (const ChainState& s : chain.states) common = std::gcd(common, static_cast<std::uint64_t>(s.charge));
    std::uint64_t left = options.workLimit;
    std::vector<Curve> curves;

    // A coarse pass first, of some twenty thousand buckets, over all but half the share width: it gives every
    // share far out in the tail, shows how far the amounts reach, and how wide its brackets are. They narrow in
    // proportion to the width, and the work grows in inverse proportion.
    const double reach = analysis.means.mesos + 10.0 * analysis.means.mesosStdDev;
    std::uint64_t width = std::max(narrowest, static_cast<std::uint64_t>(reach / 20000.0));
    // Past the largest charge every attempt takes one bucket up, so a coarser grid gains nothing.
    std::uint64_t largest = 1;
    for (const ChainState& s : chain.states) largest = std::max(largest, static_cast<std::uint64_t>(s.charge));
    width = std::min(width, largest);
    // The exact grid, when it is no finer than the first pass's, is both cheaper and exact.
    if (common >= width) width = common;
    PassResult last = PlayPass(chain, width, 1.0 - options.shareWidth / 2.0, left / 4);
    while (!last.finished && left > last.work && width < largest) {
        left -= last.work;
        width = std::min(largest, width * 4);
        last = PlayPass(chain, width, 1.0 - options.shareWidth / 2.0, left / 4);
    }
    left -= std::min(left, last.work);
    curves.push_back(last.curve);
    double shortfall = GoalShortfall(CostDistribution(curves, false), options);

    // Finer passes only as far as the highest reported percentile needs.
    constexpr double kHighest = kReportedPercentiles[std::size(kReportedPercentiles) - 1];
    const double stop = std::min(1.0 - options.shareWidth / 2.0, kHighest + (1.0 - kHighest) / 8.0);
    for (int round = 0; round < 3 && shortfall > 1.0 && left > 0; ++round) {
        // Aim a little finer than the estimate, or at the exact grid when that is coarser; never finer than the
        // work left allows.
        const double lastWidth = static_cast<double>(last.curve.width);
        const double affordable = static_cast<double>(last.work) * lastWidth / static_cast<double>(left);
        const double wanted = lastWidth / (shortfall * 1.25);
        auto next = static_cast<std::uint64_t>(std::max({static_cast<double>(narrowest), wanted, affordable}));
        if (common >= next && common < last.curve.width && static_cast<double>(common) >= affordable) next = common;
        if (next >= last.curve.width) break;
        PassResult pass = PlayPass(chain, next, stop, left);
        left -= std::min(left, pass.work);
        // A pass the work ran out on still brackets every amount it covered.
        curves.push_back(pass.curve);
        if (!pass.finished) break;
        last = std::move(pass);
        shortfall = GoalShortfall(CostDistribution(curves, false), options);
    }
    return CostDistribution(std::move(curves), shortfall <= 1.0);
}
