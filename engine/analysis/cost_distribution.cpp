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

// The curves are kept as the points where they grew by a step: between two points a curve lies less than one step
// above the earlier one. The step is 2^-18 of share, and 2^-12 of the share not yet finished in the far tail, so
// that the highest percentiles, where the curve rises slowly, stay as sharp as the median.
double KnotStep(double share) { return std::clamp((1.0 - share) * 0x1p-12, 0x1p-30, 0x1p-18); }
// The unit roundoff of double arithmetic.
constexpr double kUnit = std::numeric_limits<double>::epsilon() / 2.0;
// Mass below this in one state over one block is dropped (and counted into the bracket).
constexpr double kNegligibleMass = 1e-24;

using Knot = CostDistribution::Knot;
using Curve = CostDistribution::Curve;
using Grid = CostDistribution::Grid;

struct PassResult {
    Curve curve;
    bool finished = false;  // the rounded-up chain finished all but the wanted share
    std::uint64_t work = 0;
    // The part of the work spent on blocks rather than buckets: about as many blocks play the same amounts on any
    // grid fine enough that no charge is a bucket or less, while the buckets grow as the grid narrows.
    std::uint64_t blockWork = 0;
};

// One way into a state: the mass of `from` times `probability`, charged `from`'s step.
struct Inflow {
    std::uint32_t from;
    double probability;
};

// out = (add ? out : 0) + sum of p[m] * source[m] over one stretch, for up to four sources. The sources lie at least
// a block behind the stretch, or in other rings, so nothing overlaps; saying so lets the compiler vectorise the
// loop. Gathering every way into a state in one sweep writes each bucket once, where spreading each state's mass
// to its outcomes would read and write every destination once per move.
template <int kSources, bool kAdd>
void Gather(double* __restrict out, const double* __restrict s0, const double* __restrict s1,
            const double* __restrict s2, const double* __restrict s3, const double* p, std::uint64_t length) {
    const double p0 = p[0], p1 = kSources > 1 ? p[1] : 0.0, p2 = kSources > 2 ? p[2] : 0.0,
                 p3 = kSources > 3 ? p[3] : 0.0;
    for (std::uint64_t k = 0; k < length; ++k) {
        double sum = p0 * s0[k];
        if constexpr (kSources > 1) sum += p1 * s1[k];
        if constexpr (kSources > 2) sum += p2 * s2[k];
        if constexpr (kSources > 3) sum += p3 * s3[k];
        if constexpr (kAdd) {
            out[k] += sum;
        } else {
            out[k] = sum;
        }
    }
}

template <bool kAdd>
void GatherSome(double* out, const double* const* source, const double* p, std::size_t count,
                std::uint64_t length) {
    switch (count) {
        case 1: Gather<1, kAdd>(out, source[0], nullptr, nullptr, nullptr, p, length); break;
        case 2: Gather<2, kAdd>(out, source[0], source[1], nullptr, nullptr, p, length); break;
        case 3: Gather<3, kAdd>(out, source[0], source[1], source[2], nullptr, p, length); break;
        default: Gather<4, kAdd>(out, source[0], source[1], source[2], source[3], p, length); break;
    }
}

// The sum of a stretch, in four running sums so that the additions do not wait on each other.
double SumOf(const double* x, std::uint64_t length) {
    double s[4] = {};
    std::uint64_t k = 0;
    for (; k + 4 <= length; k += 4) {
        for (int m = 0; m < 4; ++m) s[m] += x[k + m];
    }
    for (; k < length; ++k) s[0] += x[k];
    return (s[0] + s[1]) + (s[2] + s[3]);
}

void AddKnot(std::vector<Knot>& knots, double& nextKnot, std::uint64_t bucket, double share) {
    if (share >= nextKnot) {
        knots.push_back({bucket, share});
        nextKnot = share + KnotStep(share);
    }
}

constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();

// One rounded chain over the buckets: each state's mass in a ring of its own, which holds the buckets from its step
// behind the block being played to the block's end (the states it leads to read it a step behind), so that the
// rings of cheap states stay short and the whole chain close to the processor.
struct RoundedChain {
    RoundedChain(std::size_t states, std::uint64_t longestBlock, const std::vector<std::uint64_t>& steps)
        : step(steps), offset(states + 1, 0), ring(states), mask(states), last(states, kNever),
          zeroFrom(states, 0), reach(states, kNever) {
        for (std::size_t j = 0; j < states; ++j) {
            ring[j] = std::bit_ceil(step[j] + longestBlock + 1);
            mask[j] = ring[j] - 1;
            offset[j + 1] = offset[j] + ring[j];
        }
        mass.assign(offset[states], 0.0);
    }

    double* At(std::size_t state, std::uint64_t bucket) { return &mass[offset[state] + (bucket & mask[state])]; }
    // How many buckets from this one on lie in the ring before it wraps around.
    std::uint64_t Unwrapped(std::size_t state, std::uint64_t bucket) const {
        return ring[state] - (bucket & mask[state]);
    }
    bool Holds(std::size_t state) const { return last[state] != kNever; }

    const std::vector<std::uint64_t>& step;
    std::vector<std::uint64_t> offset, ring, mask;
    std::vector<double> mass;
    // The last bucket of a block that held mass, per state (kNever: none yet). Past it the state's ring holds zeros.
    std::vector<std::uint64_t> last;
    // Since when the state's ring has been written with nothing but zeros; a ring of zeros need not be written.
    std::vector<std::uint64_t> zeroFrom;
    // The last bucket in which each state may hold mass, as planned for the block being played.
    std::vector<std::uint64_t> reach;
    double share = 0.0;               // finished so far
    double nextKnot = KnotStep(0.0);  // the share at which the next knot is due
};

// Plays both rounded chains forward over the buckets of the grid until the rounded-up chain has finished
// `stopShare` of the samples, or the work runs out. `meanAttempts` (the goal's exact mean) bounds the sum of all
// values a chain computes, which the rounding allowance needs.
PassResult PlayPass(const GoalChain& chain, Grid grid, double meanAttempts, double stopShare,
                    std::uint64_t workLimit, std::uint64_t expectedBuckets) {
    const std::size_t n = chain.states.size();
    std::vector<std::uint64_t> downStep(n), upStep(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto charge = static_cast<std::uint64_t>(chain.states[i].charge);
        // charge * den stays within 64 bits: a charge is below 2^31 and den below 2^32.
        downStep[i] = charge * grid.den / grid.num;
        upStep[i] = (charge * grid.den + grid.num - 1) / grid.num;
    }
    // The ways into every state, the target's last (index n); two outcomes that lead to the same state are one way.
    std::vector<std::vector<Inflow>> into(n + 1);
    for (std::size_t i = 0; i < n; ++i) {
        const ChainState& s = chain.states[i];
        for (const ChainOutcome& o : {s.success, s.destruction, s.failure}) {
            if (o.probability <= 0.0) continue;
            std::vector<Inflow>& ways = into[o.next == kTargetState ? n : static_cast<std::size_t>(o.next)];
            const auto same = std::find_if(ways.begin(), ways.end(), [&](const Inflow& w) { return w.from == i; });
            if (same != ways.end()) {
                same->probability += o.probability;
            } else {
                ways.push_back({static_cast<std::uint32_t>(i), o.probability});
            }
        }
    }

    // A charge below the width rounds down to nothing, so the rounded-down chain can move between such states
    // within one bucket. Where that mass comes out (a state with a charge of a bucket or more, or the target) is
    // worked out once, exits = (I - Q_zz)^-1 Q_z,out, and the rounded-down chain is played without those states:
    // a way into one of them becomes ways into where it comes out, charged the step of the state it left.
    std::vector<std::size_t> free;
    std::vector<std::int32_t> slotInFree(n, -1);
    for (std::size_t i = 0; i < n; ++i) {
        if (downStep[i] == 0) {
            slotInFree[i] = static_cast<std::int32_t>(free.size());
            free.push_back(i);
        }
    }
    const auto z = static_cast<Eigen::Index>(free.size());
    std::vector<std::vector<Inflow>> downInto = into;
    // Where the start puts its mass in the rounded-down chain, in the first bucket: the start itself, or where it
    // comes out of the free states.
    std::vector<double> startDown(n + 1, 0.0);
    startDown[0] = 1.0;
    // Each way through the free states is off by at most this share of the mass it carries.
    double throughFreeError = 0.0;
    if (z > 0) {
        Eigen::MatrixXd a = Eigen::MatrixXd::Identity(z, z);
        Eigen::MatrixXd out = Eigen::MatrixXd::Zero(z, static_cast<Eigen::Index>(n) + 1);
        for (std::size_t j = 0; j <= n; ++j) {
            for (const Inflow& w : into[j]) {
                const std::int32_t r = slotInFree[w.from];
                if (r < 0) continue;
                if (j < n && slotInFree[j] >= 0) {
                    a(r, slotInFree[j]) -= w.probability;
                } else {
                    out(r, static_cast<Eigen::Index>(j)) += w.probability;
                }
            }
        }
        const Eigen::PartialPivLU<Eigen::MatrixXd> lu = a.partialPivLu();
        const Eigen::MatrixXd exits = lu.solve(out);  // rows: free states; columns: states 0..n-1, then the target
        // How far the computed exits may be from the true ones: A^-1 times the residual, where A^-1 >= 0 counts
        // the steps among free states, plus the rounding of the residual itself; then the rounding of the sums
        // over the free states below.
        const double steps = lu.solve(Eigen::VectorXd::Ones(z)).cwiseAbs().maxCoeff();
        const double residual = (a * exits - out).rowwise().lpNorm<1>().maxCoeff();
        const double scale = a.rowwise().lpNorm<1>().maxCoeff() * exits.rowwise().lpNorm<1>().maxCoeff() +
                             out.rowwise().lpNorm<1>().maxCoeff();
        throughFreeError = 2.0 * steps * (residual + static_cast<double>(z + n + 2) * 2.0 * kUnit * scale) +
                           static_cast<double>(z + 2) * 2.0 * kUnit * exits.rowwise().lpNorm<1>().maxCoeff();

        // The paid states' ways into the free ones, by free state.
        std::vector<std::vector<Inflow>> intoFree(static_cast<std::size_t>(z));
        for (std::size_t j = 0; j < n; ++j) {
            if (slotInFree[j] < 0) continue;
            for (const Inflow& w : into[j]) {
                if (slotInFree[w.from] < 0) intoFree[static_cast<std::size_t>(slotInFree[j])].push_back(w);
            }
        }
        for (std::size_t j = 0; j <= n; ++j) {
            std::vector<Inflow>& ways = downInto[j];
            if (j < n && slotInFree[j] >= 0) {
                ways.clear();
                continue;
            }
            std::erase_if(ways, [&](const Inflow& w) { return slotInFree[w.from] >= 0; });
            for (Eigen::Index f = 0; f < z; ++f) {
                const double share = exits(f, static_cast<Eigen::Index>(j));
                if (share == 0.0) continue;
                for (const Inflow& w : intoFree[static_cast<std::size_t>(f)]) {
                    const auto same =
                        std::find_if(ways.begin(), ways.end(), [&](const Inflow& v) { return v.from == w.from; });
                    if (same != ways.end()) {
                        same->probability += w.probability * share;
                    } else {
                        ways.push_back({w.from, w.probability * share});
                    }
                }
            }
        }
        if (slotInFree[0] >= 0) {
            startDown[0] = 0.0;
            for (std::size_t j = 0; j <= n; ++j) {
                if (j == n || slotInFree[j] < 0) startDown[j] = exits(slotInFree[0], static_cast<Eigen::Index>(j));
            }
        }
    }
    std::size_t edges = 0;
    for (const std::vector<Inflow>& ways : into) edges += ways.size();

    // Every charge of a bucket or more moves mass at least that many buckets ahead, so a block of buckets no longer
    // than the smallest step of the states that may hold mass in it takes everything from buckets already played.
    constexpr std::uint64_t kLongestBlock = 512;
    // A charge that is a whole number of buckets rounds the same both ways: when every one is, the two chains are
    // the same and one is played for both.
    const bool exact = std::equal(downStep.begin(), downStep.end(), upStep.begin());
    RoundedChain down(n, kLongestBlock, downStep);
    RoundedChain up(exact ? 0 : n, kLongestBlock, upStep);
    std::vector<double> doneDown(kLongestBlock), doneUp(kLongestBlock);

    std::vector<const double*> sources;
    std::vector<double> weights;
    std::vector<std::size_t> from;
    std::uint64_t work = 0;
    // What the bracket must allow for besides the rounding of the charges: the mass dropped, and the rounding of
    // the arithmetic. A bucket of a state gathered from K ways in is off by at most K units of roundoff of its
    // value (the terms are never negative); the chain's moves never let an error grow, since no state passes on
    // more mass than it holds; so every computed value adds at most that much of itself to the error of the
    // finished share. The values of a state summed over its buckets are the attempts expected from it, so all
    // values of a chain add up to at most the mean number of attempts, and the finished mass to at most 1.
    double dropped = 0.0;
    std::vector<double> startUp(n + 1, 0.0);
    startUp[0] = 1.0;
    // The last bucket in which each state may hold mass, from what its ways in held so far; and the longest block
    // from bucket b that takes nothing from itself.
    const auto plan = [&](RoundedChain& c, const std::vector<std::vector<Inflow>>& ways,
                          const std::vector<double>& start, std::uint64_t b) {
        std::uint64_t block = kLongestBlock;
        for (std::size_t j = 0; j < n; ++j) {
            std::uint64_t r = c.Holds(j) ? c.last[j] : 0;
            bool any = c.Holds(j) || (b == 0 && start[j] != 0.0);
            for (const Inflow& w : ways[j]) {
                if (!c.Holds(w.from)) continue;
                r = std::max(r, c.last[w.from] + c.step[w.from]);
                any = true;
            }
            c.reach[j] = any ? r : kNever;
            if (any && r >= b) block = std::min(block, c.step[j]);
        }
        return std::max<std::uint64_t>(block, 1);
    };
    // Plays buckets [b, b + block) of every state and of the finished mass.
    const auto playBlock = [&](RoundedChain& c, const std::vector<std::vector<Inflow>>& ways,
                               const std::vector<double>& start, std::uint64_t b, std::uint64_t block, double* done) {
        const auto mayHold = [&](std::size_t j) { return c.reach[j] != kNever && c.reach[j] >= b; };
        if (block == 1) {
            // One bucket (a state whose charge is one bucket or none may hold mass): every state is gathered from
            // buckets already played, with none of the bookkeeping a longer block pays off.
            for (std::size_t j = 0; j <= n; ++j) {
                double sum = 0.0;
                for (const Inflow& w : ways[j]) sum += w.probability * *c.At(w.from, b - c.step[w.from]);
                *(j == n ? done : c.At(j, b)) = sum;
            }
            work += edges + n;
        }
        // States nothing can arrive in get zeros first (until their whole ring is zeros and may be left alone),
        // since a state whose step is shorter than the block may be read past the buckets already played.
        for (std::size_t j = 0; j < n && block > 1; ++j) {
            if (mayHold(j)) continue;
            if (c.zeroFrom[j] == kNever) c.zeroFrom[j] = b;
            if (b - c.zeroFrom[j] < c.ring[j]) {
                for (std::uint64_t k = 0; k < block; ++k) *c.At(j, b + k) = 0.0;
                work += block;
            }
        }
        for (std::size_t j = 0; j <= n && block > 1; ++j) {
            const bool isTarget = j == n;
            if (!isTarget && !mayHold(j)) continue;
            // The ways in whose source held mass in the buckets they take from.
            from.clear();
            weights.clear();
            for (const Inflow& w : ways[j]) {
                if (!c.Holds(w.from) || c.last[w.from] + c.step[w.from] < b) continue;
                from.push_back(w.from);
                weights.push_back(w.probability);
            }
            for (std::uint64_t at = 0; at < block;) {
                // One stretch that wraps around no ring.
                std::uint64_t length = block - at;
                if (!isTarget) length = std::min(length, c.Unwrapped(j, b + at));
                for (const std::size_t i : from) length = std::min(length, c.Unwrapped(i, b + at - c.step[i]));
                double* out = isTarget ? done + at : c.At(j, b + at);
                sources.clear();
                for (const std::size_t i : from) sources.push_back(c.At(i, b + at - c.step[i]));
                if (sources.empty()) {
                    std::fill(out, out + length, 0.0);
                } else {
                    for (std::size_t m = 0; m < sources.size(); m += 4) {
                        const std::size_t count = std::min<std::size_t>(4, sources.size() - m);
                        if (m == 0) {
                            GatherSome<false>(out, &sources[m], &weights[m], count, length);
                        } else {
                            GatherSome<true>(out, &sources[m], &weights[m], count, length);
                        }
                    }
                }
                work += length * std::max<std::size_t>(1, sources.size());
                at += length;
            }
        }
        if (b == 0) {
            // Every sample starts in the start state.
            for (std::size_t j = 0; j < n; ++j) *c.At(j, 0) += start[j];
            done[0] += start[n];
        }
        // Which states now hold mass. A state whose mass here has dwindled to nothing (a cheap star long left
        // behind, whose failures keep it where it is) would otherwise keep the blocks short: its last crumbs are
        // dropped, and the bracket widened by them.
        for (std::size_t j = 0; j < n; ++j) {
            if (block > 1 && !mayHold(j)) continue;  // zeros already
            // A block that starts or ends with mass to speak of holds some: only a doubtful one is summed.
            if (*c.At(j, b) > kNegligibleMass || *c.At(j, b + block - 1) > kNegligibleMass) {
                c.last[j] = b + block - 1;
                c.zeroFrom[j] = kNever;
                continue;
            }
            double held = 0.0;
            for (std::uint64_t at = 0; at < block;) {
                const std::uint64_t length = std::min(block - at, c.Unwrapped(j, b + at));
                held += SumOf(c.At(j, b + at), length);
                at += length;
            }
            if (held == 0.0) {
                if (c.zeroFrom[j] == kNever) c.zeroFrom[j] = b;
            } else if (held < kNegligibleMass) {
                for (std::uint64_t k = 0; k < block; ++k) *c.At(j, b + k) = 0.0;
                dropped += held;
                if (c.zeroFrom[j] == kNever) c.zeroFrom[j] = b;
            } else {
                c.last[j] = b + block - 1;
                c.zeroFrom[j] = kNever;
            }
        }
    };

    PassResult r;
    r.curve.grid = grid;
    // A curve has at most a point per bucket, and about 2^20 in its body and a hundred thousand in its far tail;
    // room for them is set aside at once, so that a long pass never copies them.
    const std::uint64_t points = std::min<std::uint64_t>(expectedBuckets, (1u << 20) + (1u << 17)) + 16;
    r.curve.down.reserve(points);
    r.curve.up.reserve(points);
    for (std::uint64_t b = 0;;) {
        std::uint64_t block = plan(down, downInto, startDown, b);
        if (!exact) block = std::min(block, plan(up, into, startUp, b));
        playBlock(down, downInto, startDown, b, block, doneDown.data());
        if (!exact) playBlock(up, into, startUp, b, block, doneUp.data());
        // The finished shares bucket by bucket, in locals the compiler keeps in registers.
        const bool outOfWork = work + n >= workLimit;
        double downShare = down.share, upShare = up.share;
        bool stop = false;
        for (std::uint64_t k = 0; k < block; ++k) {
            downShare += doneDown[k];
            upShare = exact ? downShare : upShare + doneUp[k];
            if (downShare >= down.nextKnot) AddKnot(r.curve.down, down.nextKnot, b + k, downShare);
            if (upShare >= up.nextKnot) AddKnot(r.curve.up, up.nextKnot, b + k, upShare);
            if (upShare >= stopShare || outOfWork) {
                r.finished = upShare >= stopShare;
                r.curve.lastBucket = b + k;
                stop = true;
                break;
            }
        }
        down.share = downShare;
        up.share = upShare;
        // Planning and playing a block costs some visits of every state and way in besides its buckets.
        work += block + 32 * (n + edges);
        r.blockWork += 32 * (n + edges);
        if (stop) break;
        b += block;
    }
    r.work = work;
    // The last point of each curve is where the pass stopped.
    r.curve.down.push_back({r.curve.lastBucket, down.share});
    r.curve.up.push_back({r.curve.lastBucket, up.share});
    std::size_t ways = 1;
    for (const std::vector<Inflow>& w : into) ways = std::max(ways, w.size());
    for (const std::vector<Inflow>& w : downInto) ways = std::max(ways, w.size());
    // The exits add one more term to a bucket; the finished share (at most 1) is a running sum over the buckets;
    // a sum of blocks (SumOf) is within a hair of the true one.
    const double terms = static_cast<double>(ways + 2);
    const double gamma = terms * kUnit / (1.0 - terms * kUnit);
    const double processed = (exact ? 1.0 : 2.0) * 1.001 * (meanAttempts + 1.0);
    r.curve.slack = 1e-15 + dropped * (1.0 + 1e-9) + gamma * processed +
                    static_cast<double>(r.curve.lastBucket + 1) * 2.0 * kUnit + throughFreeError * processed;
    return r;
}

// What the planning of the next pass needs of the last one.
struct PassSummary {
    double width;
    std::uint64_t work;
    std::uint64_t blockWork;
    std::uint64_t covered;  // the amount it covered
};

std::uint64_t CoveredBy(const Curve& c) { return c.grid.AmountAt(c.lastBucket); }

// The last knot at or below the bucket: the curve's share there is at least this (and less than one step more).
double ShareAt(const std::vector<Knot>& knots, std::uint64_t bucket) {
    const auto after = std::upper_bound(knots.begin(), knots.end(), bucket,
                                        [](std::uint64_t b, const Knot& k) { return b < k.bucket; });
    return after == knots.begin() ? 0.0 : std::prev(after)->share;
}

// The most the curve can hold at the bucket: a knot's share at its own bucket, less than a step more after it.
double MostAt(const std::vector<Knot>& knots, std::uint64_t bucket) {
    const auto after = std::upper_bound(knots.begin(), knots.end(), bucket,
                                        [](std::uint64_t b, const Knot& k) { return b < k.bucket; });
    if (after == knots.begin()) return KnotStep(0.0);
    const Knot& below = *std::prev(after);
    return below.bucket == bucket ? below.share : below.share + KnotStep(below.share);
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
    s.low = std::max(0.0, ShareAt(c.up, std::min(bucket, c.lastBucket)) - c.slack);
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
    PassResult first = PlayPass(chain, Grid{width, 1}, attempts, 1.0 - options.shareWidth / 2.0, firstShare(),
                                bucketsUpTo(reach, Grid{width, 1}));
    while (!first.finished && left > first.work && width < largest) {
        left -= first.work;
        width = std::min(largest, width * 4);
        first = PlayPass(chain, Grid{width, 1}, attempts, 1.0 - options.shareWidth / 2.0, firstShare(),
                         bucketsUpTo(reach, Grid{width, 1}));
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
        PassResult pass = PlayPass(chain, grid, attempts, stop, left, bucketsUpTo(static_cast<double>(last.covered), grid));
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
    if (shortfall > 1.0 && left > 0) {
        // No coarser than a fiftieth of the mean charge, or the probe would tell as poorly as the first pass. A goal
        // that coarse (brackets of a percent, as the table of choices wants) takes no probe: a grid of 0.7 of the
        // wanted width times the mean charge meets it for every goal tried, and a last pass narrows it if not.
        const double wanted = 16.0 * options.relativeWidth / 2.0;
        const double probe = (wanted >= 0.02 ? 0.7 * options.relativeWidth : wanted) * perAttempt;
        const double w = std::max({static_cast<double>(narrowest), probe, affordable()});
        if (w < last.width / 4.0 && !play(gridFor(w))) return CostDistribution(std::move(curves), false);
    }
    for (int round = 0; round < 2 && shortfall > 1.0 && left > 0; ++round) {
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
