#include "engine/analysis/attempt_count.h"

#include "engine/analysis/roundoff.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The powers go on until this little of the samples may be left, or until a mass after that many attempts could be
// off by more than kWidestSpread of itself.
constexpr double kNegligibleLeft = 1e-13;
constexpr double kWidestSpread = 1e-4;
constexpr std::size_t kMostPowers = 62;

}  // namespace

namespace {

// The most attempts any sample can make when the chain has no loop (a certain goal, say), or 0 when it has one.
std::uint64_t LongestWay(const GoalChain& chain) {
    const std::size_t n = chain.states.size();
    // Depth-first, with each state's longest way to the target once known; a state met again while open is a loop.
    std::vector<int> mark(n, 0);  // 0 new, 1 open, 2 done
    std::vector<std::uint64_t> longest(n, 0);
    bool loop = false;
    const auto visit = [&](auto& self, std::size_t i) -> void {
        mark[i] = 1;
        const ChainState& s = chain.states[i];
        std::uint64_t most = 0;
        for (const ChainOutcome* o : {&s.success, &s.destruction, &s.failure}) {
            if (o->count == 0 || o->next == kTargetState) continue;
            const auto next = static_cast<std::size_t>(o->next);
            if (mark[next] == 1) loop = true;
            if (mark[next] == 0) self(self, next);
            most = std::max(most, longest[next]);
        }
        longest[i] = most + 1;
        mark[i] = 2;
    };
    visit(visit, 0);
    return loop ? 0 : longest[0];
}

// The fewest attempts any sample needs: the shortest way from the start to the target, breadth first.
std::uint64_t ShortestWay(const GoalChain& chain) {
    std::vector<std::uint64_t> depth(chain.states.size(), 0);
    std::vector<std::size_t> layer = {0};
    depth[0] = 1;
    for (std::uint64_t d = 1; !layer.empty(); ++d) {
        std::vector<std::size_t> next;
        for (const std::size_t i : layer) {
            const ChainState& s = chain.states[i];
            for (const ChainOutcome* o : {&s.success, &s.destruction, &s.failure}) {
                if (o->count == 0) continue;
                if (o->next == kTargetState) return d;
                const auto j = static_cast<std::size_t>(o->next);
                if (depth[j] == 0) {
                    depth[j] = d + 1;
                    next.push_back(j);
                }
            }
        }
        layer = std::move(next);
    }
    return 0;
}

}  // namespace

AttemptCountDistribution::AttemptCountDistribution(const GoalChain& chain)
    : n_(chain.states.size()), certainWithin_(LongestWay(chain)), fewest_(ShortestWay(chain)) {
    const double nu = static_cast<double>(n_ + 1) * kUnitRoundoff;
    perProduct_ = nu / (1.0 - nu);
    perAttempt_ = kUnitRoundoff + perProduct_;
    Vector q(n_ * n_, 0.0);
    for (std::size_t i = 0; i < n_; ++i) {
        const ChainState& s = chain.states[i];
        for (const ChainOutcome& o : {s.success, s.destruction, s.failure}) {
            if (o.probability > 0.0 && o.next != kTargetState) q[i * n_ + static_cast<std::size_t>(o.next)] += o.probability;
        }
    }
    start_.assign(n_, 0.0);
    start_[0] = 1.0;
    powers_.push_back(std::move(q));
    for (;;) {
        const std::size_t j = powers_.size() - 1;
        const std::uint64_t reach = std::uint64_t{1} << j;
        const Vector left = Times(start_, j);
        double mass = 0.0;
        for (const double m : left) mass += m;
        unfinishedAtReach_ = std::min(1.0, mass * (1.0 + Spread(reach)));
        if (unfinishedAtReach_ < kNegligibleLeft || j + 1 >= kMostPowers || Spread(reach * 2) > kWidestSpread) break;
        // Q^(2^(j+1)) = Q^(2^j) Q^(2^j).
        const Vector& p = powers_.back();
        Vector square(n_ * n_, 0.0);
        for (std::size_t r = 0; r < n_; ++r) {
            for (std::size_t k = 0; k < n_; ++k) {
                const double a = p[r * n_ + k];
                if (a == 0.0) continue;
                for (std::size_t c = 0; c < n_; ++c) square[r * n_ + c] += a * p[k * n_ + c];
            }
        }
        powers_.push_back(std::move(square));
    }
}

AttemptCountDistribution::Vector AttemptCountDistribution::Times(const Vector& v, std::size_t power) const {
    const Vector& p = powers_[power];
    Vector out(n_, 0.0);
    for (std::size_t k = 0; k < n_; ++k) {
        if (v[k] == 0.0) continue;
        for (std::size_t c = 0; c < n_; ++c) out[c] += v[k] * p[k * n_ + c];
    }
    return out;
}

// Q^(2^j) is off by at most (1 + u + gamma_n)^(2^j) of itself, and reaching k attempts takes at most one vector
// product per power besides; the sum of the mass left one more.
double AttemptCountDistribution::Spread(std::uint64_t attempts) const {
    return std::expm1(static_cast<double>(attempts) * perAttempt_ +
                      static_cast<double>(kMostPowers + 2) * perProduct_);
}

AttemptCountDistribution::Share AttemptCountDistribution::FinishedFrom(const Vector& left,
                                                                       std::uint64_t attempts) const {
    double mass = 0.0;
    for (const double m : left) mass += m;
    const double spread = Spread(attempts);
    if (!(spread < 1.0)) return {};
    // The true mass left lies within [mass / (1 + spread), mass / (1 - spread)], give or take what fell below the
    // smallest double (then the mass is no longer off by a share of itself): so no amount is ever certain to hold
    // every sample, as none is.
    constexpr double kUnderflow = 1e-290;
    const double below = std::max(0.0, 1.0 - mass / (1.0 - spread) - kUnderflow);
    return {std::min(below, std::nextafter(1.0, 0.0)), std::min(1.0, 1.0 - mass / (1.0 + spread) + kUnderflow)};
}

AttemptCountDistribution::Share AttemptCountDistribution::FinishedWithin(std::uint64_t attempts) const {
    if (powers_.empty()) return {};
    if (certainWithin_ > 0 && attempts >= certainWithin_) return {1.0, 1.0};
    if (attempts < fewest_) return {0.0, 0.0};
    if (attempts >= Reach()) return {1.0 - unfinishedAtReach_, 1.0};
    Vector v = start_;
    for (std::size_t j = 0; j < powers_.size(); ++j) {
        if ((attempts >> j) & 1) v = Times(v, j);
    }
    return FinishedFrom(v, attempts);
}

AttemptCountDistribution::Attempts AttemptCountDistribution::Percentile(double share) const {
    Attempts a;
    if (powers_.empty()) return a;
    // The most attempts after which the samples may, and after which they surely do not, all but finish: descend
    // the bits of k, keeping e_start Q^k.
    const auto lastBelow = [&](bool surely) {
        std::uint64_t k = 0;
        Vector v = start_;
        for (std::size_t j = powers_.size(); j-- > 0;) {
            Vector next = Times(v, j);
            const std::uint64_t attempts = k + (std::uint64_t{1} << j);
            const Share s = certainWithin_ > 0 && attempts >= certainWithin_ ? Share{1.0, 1.0}
                            : attempts < fewest_                                 ? Share{0.0, 0.0}
                                                                                 : FinishedFrom(next, attempts);
            if ((surely ? s.high : s.low) < share) {
                k += std::uint64_t{1} << j;
                v = std::move(next);
            }
        }
        return k;
    };
    // Below lowBelow + 1 attempts even the upper bound had not reached the share: the true percentile lies above.
    a.low = share <= FinishedWithin(0).high ? 0 : lastBelow(true) + 1;
    const std::uint64_t k = lastBelow(false) + 1;
    if (FinishedWithin(k).low < share) {
        a.bounded = false;
        a.high = Reach();
    } else {
        a.high = k;
    }
    a.low = std::min(a.low, a.high);
    return a;
}
