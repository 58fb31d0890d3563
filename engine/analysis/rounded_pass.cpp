#include "engine/analysis/rounded_pass.h"

#include <Eigen/Dense>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

// The curves are kept as the points where they grew by a step: between two points a curve lies less than one step
// above the earlier one. The step is 2^-18 of share, and 2^-12 of the share not yet finished in the far tail, so
// that the highest percentiles, where the curve rises slowly, stay as sharp as the median.
double KnotStep(double share) { return std::clamp((1.0 - share) * 0x1p-12, 0x1p-30, 0x1p-18); }

namespace {

// The unit roundoff of double arithmetic.
constexpr double kUnit = std::numeric_limits<double>::epsilon() / 2.0;
// Mass below this in one state over one block is dropped (and counted into the bracket).
constexpr double kNegligibleMass = 1e-24;

using Knot = CostDistribution::Knot;
using Grid = CostDistribution::Grid;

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

}  // namespace

// Plays both rounded chains forward over the buckets of the grid until the rounded-up chain has finished
// `stopShare` of the samples, or the work runs out. `meanAttempts` (the goal's exact mean) bounds the sum of all
// values a chain computes, which the rounding allowance needs.
PassResult PlayRoundedPass(const GoalChain& chain, Grid grid, double meanAttempts, double stopShare,
                    std::uint64_t workLimit, std::uint64_t expectedBuckets, const std::stop_token& stop) {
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
    std::vector<double> startUp = startDown;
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
        const bool outOfWork = work + n >= workLimit || stop.stop_requested();
        double downShare = down.share, upShare = up.share;
        bool ended = false;
        for (std::uint64_t k = 0; k < block; ++k) {
            downShare += doneDown[k];
            upShare = exact ? downShare : upShare + doneUp[k];
            AddKnot(r.curve.down, down.nextKnot, b + k, downShare);
            AddKnot(r.curve.up, up.nextKnot, b + k, upShare);
            if (upShare >= stopShare || outOfWork) {
                r.finished = upShare >= stopShare;
                r.curve.lastBucket = b + k;
                ended = true;
                break;
            }
        }
        down.share = downShare;
        up.share = upShare;
        // Planning and playing a block costs some visits of every state and way in besides its buckets.
        work += block + 32 * (n + edges);
        r.blockWork += 32 * (n + edges);
        if (ended) break;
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
