#include "engine/analysis/exact_share.h"

#include <boost/multiprecision/cpp_int.hpp>

#include <cmath>
#include <map>
#include <utility>

namespace {

using boost::multiprecision::cpp_int;

// A weight w / 2^(60 k) after k attempts; ways merged in one state at one amount are brought to the larger k.
struct Weight {
    cpp_int numerator;
    std::uint32_t attempts = 0;
};

void Add(Weight& into, const Weight& w) {
    if (into.numerator == 0) {
        into = w;
        return;
    }
    if (into.attempts < w.attempts) {
        into.numerator <<= 60 * (w.attempts - into.attempts);
        into.attempts = w.attempts;
    }
    into.numerator += w.numerator << (60 * (into.attempts - w.attempts));
}

// Every way that reaches the target spending at most `mesos`: nullopt past `limit` steps.
std::optional<Weight> FollowWays(const GoalChain& chain, std::uint64_t mesos, std::uint64_t limit,
                                 const std::stop_token& stop = {}) {
    // The ways still under way, by amount spent and state: always expanding the cheapest first, every way into an
    // entry has arrived before it is expanded (every charge is positive).
    std::map<std::pair<std::uint64_t, std::int32_t>, Weight> open;
    open[{0, 0}] = Weight{cpp_int(1), 0};
    Weight finished;
    std::uint64_t steps = 0;
    while (!open.empty()) {
        if (++steps > limit || (steps % 1024 == 0 && stop.stop_requested())) return std::nullopt;
        const auto [key, weight] = *open.begin();
        open.erase(open.begin());
        const ChainState& s = chain.states[static_cast<std::size_t>(key.second)];
        const std::uint64_t spent = key.first + static_cast<std::uint64_t>(s.charge);
        if (spent > mesos) continue;  // this attempt alone passes the amount: none of its ways ends within it
        for (const ChainOutcome* o : {&s.success, &s.destruction, &s.failure}) {
            if (o->count == 0) continue;
            const Weight next{weight.numerator * o->count, weight.attempts + 1};
            if (o->next == kTargetState) {
                Add(finished, next);
            } else {
                Add(open[{spent, o->next}], next);
            }
        }
    }
    return finished;
}

// A weight as a share, within two units of roundoff: the top 64 bits of the numerator (dropping less than 2^-63 of
// it), rounded once more to a double.
ExactShare ShareOf(const Weight& w) {
    if (w.numerator == 0) return ExactShare{0.0, 0.0};
    const auto bits = static_cast<std::int64_t>(boost::multiprecision::msb(w.numerator)) + 1;
    const std::int64_t shift = std::max<std::int64_t>(0, bits - 64);
    const auto top = static_cast<std::uint64_t>(w.numerator >> static_cast<unsigned>(shift));
    const double share =
        std::ldexp(static_cast<double>(top), static_cast<int>(shift - 60 * static_cast<std::int64_t>(w.attempts)));
    if (share < 0x1p-1000) return ExactShare{0.0, 0x1p-1000};  // far below any printed digit, and no subnormals
    return ExactShare{share * (1.0 - 0x1p-51), std::min(1.0, share * (1.0 + 0x1p-51))};
}

}  // namespace

std::optional<bool> ShareWithinReaches(const GoalChain& chain, std::uint64_t mesos, std::uint64_t numerator,
                                       std::uint64_t denominator, std::uint64_t limit) {
    if (chain.states.empty()) return numerator <= denominator;
    const std::optional<Weight> finished = FollowWays(chain, mesos, limit);
    if (!finished) return std::nullopt;
    // finished / 2^(60 k) >= numerator / denominator.
    const cpp_int left = finished->numerator * denominator;
    const cpp_int right = cpp_int(numerator) << (60 * finished->attempts);
    return left >= right;
}

std::optional<ExactShare> ExactShareWithin(const GoalChain& chain, std::uint64_t mesos, std::uint64_t limit,
                                           std::stop_token stop) {
    if (chain.states.empty()) return ExactShare{1.0, 1.0};
    const std::optional<Weight> finished = FollowWays(chain, mesos, limit, stop);
    if (!finished) return std::nullopt;
    return ShareOf(*finished);
}
