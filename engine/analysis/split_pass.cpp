#include "engine/analysis/split_pass.h"

#include "engine/analysis/roundoff.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>

namespace {

// A block is at most this many buckets; every ring keeps a mirror of its first kLongestBlock + 1 slots after its
// end, so that the kLongestBlock + 1 buckets a way reads never wrap around.
constexpr std::uint64_t kLongestBlock = 512;
constexpr std::uint64_t kMirror = kLongestBlock + 1;
// A state whose mass over a block is below this lets it go (into the slack): a cheap star long left behind, whose
// failures keep it where it is, would otherwise keep the blocks short for ever.
constexpr double kNegligibleMass = 1e-24;
constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();

// One way into a state: from `from`, a share `near` moved `step` buckets ahead and a share `far` moved step + 1.
struct Way {
    std::uint32_t from;
    double near;
    double far;
};

// out[m] = (add ? out[m] : 0) + sum over the ways of far * s[m] + near * s[m + 1], for up to four ways, where s
// starts a bucket before the one `near` takes from. The sources lie behind the block or in other rings, so nothing
// overlaps, which lets the compiler vectorise the loop.
template <int kWays, bool kAdd>
[[gnu::always_inline]] inline void Gather(double* __restrict out, const double* const* source, const Way* const* way,
                                          std::uint64_t length) {
    const double* __restrict s0 = source[0];
    const double* __restrict s1 = kWays > 1 ? source[1] : s0;
    const double* __restrict s2 = kWays > 2 ? source[2] : s0;
    const double* __restrict s3 = kWays > 3 ? source[3] : s0;
    const double f0 = way[0]->far, n0 = way[0]->near;
    const double f1 = kWays > 1 ? way[1]->far : 0.0, n1 = kWays > 1 ? way[1]->near : 0.0;
    const double f2 = kWays > 2 ? way[2]->far : 0.0, n2 = kWays > 2 ? way[2]->near : 0.0;
    const double f3 = kWays > 3 ? way[3]->far : 0.0, n3 = kWays > 3 ? way[3]->near : 0.0;
    for (std::uint64_t m = 0; m < length; ++m) {
        double sum = f0 * s0[m] + n0 * s0[m + 1];
        if constexpr (kWays > 1) sum += f1 * s1[m] + n1 * s1[m + 1];
        if constexpr (kWays > 2) sum += f2 * s2[m] + n2 * s2[m + 1];
        if constexpr (kWays > 3) sum += f3 * s3[m] + n3 * s3[m + 1];
        if constexpr (kAdd) {
            out[m] += sum;
        } else {
            out[m] = sum;
        }
    }
}

// Every way into one state, four at a time. The same arithmetic in the same order whatever the vector width, and
// no fused multiply-add, so every processor computes the same bits.
[[gnu::always_inline]] inline void GatherAll(double* out, const double* const* source, const Way* const* way,
                                             std::size_t count, std::uint64_t length) {
    for (std::size_t m = 0; m < count; m += 4) {
        const std::size_t group = std::min<std::size_t>(4, count - m);
        if (m == 0) {
            switch (group) {
                case 1: Gather<1, false>(out, source + m, way + m, length); break;
                case 2: Gather<2, false>(out, source + m, way + m, length); break;
                case 3: Gather<3, false>(out, source + m, way + m, length); break;
                default: Gather<4, false>(out, source + m, way + m, length); break;
            }
        } else {
            switch (group) {
                case 1: Gather<1, true>(out, source + m, way + m, length); break;
                case 2: Gather<2, true>(out, source + m, way + m, length); break;
                case 3: Gather<3, true>(out, source + m, way + m, length); break;
                default: Gather<4, true>(out, source + m, way + m, length); break;
            }
        }
    }
}

void GatherPlain(double* out, const double* const* source, const Way* const* way, std::size_t count,
                 std::uint64_t length) {
    GatherAll(out, source, way, count, length);
}

// Twice as wide a vector where the processor has one (AVX2, without FMA).
[[gnu::target("avx2")]] void GatherWide(double* out, const double* const* source, const Way* const* way,
                                        std::size_t count, std::uint64_t length) {
    GatherAll(out, source, way, count, length);
}

using GatherFunction = void (*)(double*, const double* const*, const Way* const*, std::size_t, std::uint64_t);

GatherFunction ChooseGather() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? GatherWide : GatherPlain;
}

// The pass itself, in its stages: the ways into every state (GatherWays), one ring of buckets per state (the
// constructor), which states may hold mass and how long the next block may be (PlanBlock), the block's buckets of
// every state and of the finished mass (PlayBlock), crumbs let go (TrimBlock), and the knots of the finished share.
class SplitPass {
public:
    SplitPass(const GoalChain& chain, const SplitPassRequest& request);
    SplitPassResult Play();

private:
    void GatherWays();
    std::uint64_t PlanBlock(std::uint64_t b);
    void PlayBlock(std::uint64_t b, std::uint64_t block);
    void TrimBlock(std::uint64_t b, std::uint64_t block);
    void Store(std::size_t state, std::uint64_t b, const double* values, std::uint64_t block);

    double* Slot(std::size_t state, std::uint64_t bucket) { return &mass_[offset_[state] + (bucket & mask_[state])]; }
    bool Holds(std::size_t state) const { return last_[state] != kNever; }

    const GoalChain& chain_;
    const SplitPassRequest& request_;
    const std::size_t n_;
    std::vector<std::uint64_t> step_;          // whole buckets of each state's charge
    std::vector<std::vector<Way>> into_;       // ways into each state; the target's last (index n_)
    std::size_t widest_ = 1;                   // the most ways into one state
    std::vector<std::uint64_t> offset_, mask_;  // each state's ring within mass_
    std::vector<double> mass_;
    std::vector<std::uint64_t> last_;      // the last bucket each state held mass in (kNever: none yet)
    std::vector<std::uint64_t> zeroFrom_;  // since when each state's ring has held nothing but zeros
    std::vector<bool> mayHold_;            // whether each state may hold mass in the block being played
    std::vector<double> block_;            // one state's buckets of the block being played
    std::vector<double> done_;             // the mass finishing in each bucket of the block
    std::vector<const double*> sources_;
    std::vector<const Way*> ways_;
    double dropped_ = 0.0;
    std::uint64_t work_ = 0;
};

SplitPass::SplitPass(const GoalChain& chain, const SplitPassRequest& request)
    : chain_(chain), request_(request), n_(chain.states.size()), step_(n_), into_(n_ + 1), offset_(n_ + 1, 0),
      mask_(n_), last_(n_, kNever), zeroFrom_(n_, 0), mayHold_(n_, false), block_(kLongestBlock),
      done_(kLongestBlock) {
    // A state the start cannot reach never holds mass, and its step is never read.
    for (std::size_t i = 0; i < n_; ++i) {
        step_[i] = std::max<std::uint64_t>(1, request.grid.WholeBuckets(static_cast<std::uint64_t>(chain.states[i].charge)));
    }
    assert(request.grid.Mesos() <= static_cast<double>(SmallestCharge(chain, request.startState)));
    GatherWays();
    // A ring holds the buckets from a step and one behind the block being played to the block's end: the states
    // its ways lead to read it that far behind. Rings of cheap states stay short, and the whole chain close to the
    // processor.
    for (std::size_t j = 0; j < n_; ++j) {
        const std::uint64_t ring = std::bit_ceil(step_[j] + 1 + kLongestBlock);
        mask_[j] = ring - 1;
        offset_[j + 1] = offset_[j] + ring + kMirror;
    }
    mass_.assign(offset_[n_], 0.0);
}

// The ways into every state; two outcomes of one state that lead to the same state are one way.
void SplitPass::GatherWays() {
    for (std::size_t i = 0; i < n_; ++i) {
        const ChainState& s = chain_.states[i];
        const double fraction = request_.grid.Fraction(static_cast<std::uint64_t>(s.charge));
        for (const ChainOutcome* o : {&s.success, &s.destruction, &s.failure}) {
            if (o->count == 0) continue;
            std::vector<Way>& ways = into_[o->next == kTargetState ? n_ : static_cast<std::size_t>(o->next)];
            const double near = o->probability * (1.0 - fraction);
            const double far = o->probability * fraction;
            const auto same = std::find_if(ways.begin(), ways.end(), [&](const Way& w) { return w.from == i; });
            if (same != ways.end()) {
                same->near += near;
                same->far += far;
            } else {
                ways.push_back({static_cast<std::uint32_t>(i), near, far});
            }
        }
    }
    for (const std::vector<Way>& ways : into_) widest_ = std::max(widest_, ways.size());
}

// Which states may hold mass in the block from bucket b on, and how long the block may be: no state that may hold
// mass in it may be read by another within it, and a way reads its source a step and up to one bucket behind.
std::uint64_t SplitPass::PlanBlock(std::uint64_t b) {
    std::uint64_t block = kLongestBlock;
    for (std::size_t j = 0; j < n_; ++j) {
        bool may = b == 0 && j == static_cast<std::size_t>(request_.startState);
        if (Holds(j) && last_[j] + 1 >= b) may = true;
        for (const Way& w : into_[j]) {
            if (Holds(w.from) && last_[w.from] + step_[w.from] + 1 >= b) may = true;
        }
        mayHold_[j] = may;
        if (may) block = std::min(block, step_[j]);
    }
    return block;
}

// Writes a state's buckets [b, b + block) into its ring, and into the ring's mirror where they land in its first
// slots.
void SplitPass::Store(std::size_t state, std::uint64_t b, const double* values, std::uint64_t block) {
    const std::uint64_t ring = mask_[state] + 1;
    double* base = &mass_[offset_[state]];
    for (std::uint64_t at = 0; at < block;) {
        const std::uint64_t slot = (b + at) & mask_[state];
        const std::uint64_t length = std::min(block - at, ring - slot);
        std::memcpy(base + slot, values + at, length * sizeof(double));
        if (slot < kMirror) {
            std::memcpy(base + ring + slot, values + at, std::min(length, kMirror - slot) * sizeof(double));
        }
        at += length;
    }
}

void SplitPass::PlayBlock(std::uint64_t b, std::uint64_t block) {
    for (std::size_t j = 0; j <= n_; ++j) {
        const bool target = j == n_;
        if (!target && !mayHold_[j]) {
            // Nothing can arrive: zeros, until the whole ring is zeros and may be left alone.
            if (zeroFrom_[j] == kNever) zeroFrom_[j] = b;
            if (b - zeroFrom_[j] <= mask_[j] + kMirror) {
                std::fill(block_.begin(), block_.begin() + static_cast<std::ptrdiff_t>(block), 0.0);
                Store(j, b, block_.data(), block);
                work_ += block;
            }
            continue;
        }
        // The ways in whose source held mass in the buckets they read: from a step and one behind b on.
        sources_.clear();
        ways_.clear();
        for (const Way& w : into_[j]) {
            if (!Holds(w.from) || last_[w.from] + step_[w.from] + 1 < b) continue;
            // A mirrored ring never wraps within the block and the bucket before it.
            sources_.push_back(Slot(w.from, b - step_[w.from] - 1));
            ways_.push_back(&w);
        }
        double* out = target ? done_.data() : block_.data();
        if (sources_.empty()) {
            std::fill(out, out + block, 0.0);
        } else {
            static const GatherFunction gather = ChooseGather();
            gather(out, sources_.data(), ways_.data(), sources_.size(), block);
        }
        work_ += block * std::max<std::size_t>(1, sources_.size());
        if (!target) {
            if (b == 0 && j == static_cast<std::size_t>(request_.startState)) out[0] += 1.0;  // every sample starts here
            Store(j, b, out, block);
        }
    }
}

// Which states now hold mass; a state whose mass over the block has dwindled to crumbs lets them go.
void SplitPass::TrimBlock(std::uint64_t b, std::uint64_t block) {
    for (std::size_t j = 0; j < n_; ++j) {
        if (!mayHold_[j]) continue;
        if (*Slot(j, b) > kNegligibleMass || *Slot(j, b + block - 1) > kNegligibleMass) {
            last_[j] = b + block - 1;
            zeroFrom_[j] = kNever;
            continue;
        }
        double held = 0.0;
        for (std::uint64_t k = 0; k < block; ++k) held += *Slot(j, b + k);
        if (held >= kNegligibleMass) {
            last_[j] = b + block - 1;
            zeroFrom_[j] = kNever;
            continue;
        }
        if (held > 0.0) {
            std::fill(block_.begin(), block_.begin() + static_cast<std::ptrdiff_t>(block), 0.0);
            Store(j, b, block_.data(), block);
            dropped_ += held;
        }
        if (zeroFrom_[j] == kNever) zeroFrom_[j] = b;
    }
}

SplitPassResult SplitPass::Play() {
    SplitPassResult r;
    r.curve.grid = request_.grid;
    double share = 0.0;
    double nextKnot = KnotStep(0.0);
    const std::uint64_t blockWork = 8 * (n_ + 1) + 2 * widest_ * n_;
    for (std::uint64_t b = 0;;) {
        std::uint64_t block = PlanBlock(b);
        if (request_.lastBucket - b < block) block = request_.lastBucket - b + 1;
        PlayBlock(b, block);
        TrimBlock(b, block);
        work_ += blockWork;
        const bool outOfWork = work_ >= request_.workLimit || request_.stop.stop_requested();
        bool ended = false;
        for (std::uint64_t k = 0; k < block; ++k) {
            share += done_[k];
            if (share >= nextKnot) {
                r.curve.knots.push_back({b + k, share});
                nextKnot = share + KnotStep(share);
            }
            if (share >= request_.stopShare || b + k == request_.lastBucket || (outOfWork && k + 1 == block)) {
                r.finished = !outOfWork || share >= request_.stopShare || b + k == request_.lastBucket;
                r.curve.lastBucket = b + k;
                ended = true;
                break;
            }
        }
        if (ended) break;
        b += block;
    }
    // The last point of the curve is where the pass stopped.
    if (r.curve.knots.empty() || r.curve.knots.back().bucket != r.curve.lastBucket) {
        r.curve.knots.push_back({r.curve.lastBucket, share});
    }
    r.work = work_;
    // Every bucket of a state is a sum of at most 2 * widest_ terms none of which is negative, each a mass times a
    // weight that carries three roundings of its own (the chance's to a double, the fraction's, their product's),
    // so it is off by at most gamma of itself; the moves never let an error grow, since no state passes on more mass
    // than it holds; so every computed value adds at most gamma of itself to the error of the finished share, and
    // the values of a state summed over its buckets are the visits to it, which all add up to the mean number of
    // attempts. The finished share is a running sum, off by at most a unit of roundoff per bucket.
    const double terms = static_cast<double>(2 * widest_ + 4);
    const double gamma = RoundingGamma(terms);
    r.curve.slack = gamma * (request_.meanAttempts + 1.0) + dropped_ * (1.0 + 1e-9) +
                    static_cast<double>(r.curve.lastBucket + 1) * 2.0 * kUnitRoundoff;
    return r;
}

}  // namespace

std::uint64_t SmallestCharge(const GoalChain& chain, std::int32_t startState) {
    if (chain.states.empty()) return 0;
    std::vector<bool> reached(chain.states.size(), false);
    std::vector<std::int32_t> pending = {startState};
    reached[static_cast<std::size_t>(startState)] = true;
    std::uint64_t smallest = 0;
    while (!pending.empty()) {
        const ChainState& s = chain.states[static_cast<std::size_t>(pending.back())];
        pending.pop_back();
        const auto charge = static_cast<std::uint64_t>(s.charge);
        if (smallest == 0 || charge < smallest) smallest = charge;
        for (const ChainOutcome* o : {&s.success, &s.destruction, &s.failure}) {
            if (o->count == 0 || o->next == kTargetState || reached[static_cast<std::size_t>(o->next)]) continue;
            reached[static_cast<std::size_t>(o->next)] = true;
            pending.push_back(o->next);
        }
    }
    return smallest;
}

SplitPassResult PlaySplitPass(const GoalChain& chain, const SplitPassRequest& request) {
    if (chain.states.empty()) {
        SplitPassResult r;
        r.curve.grid = request.grid;
        r.curve.knots = {{0, 1.0}};
        r.finished = true;
        return r;
    }
    SplitPass pass(chain, request);
    return pass.Play();
}
