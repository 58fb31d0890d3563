#pragma once

// An independent answer for small goals: every path of attempts up to a depth, played from the rules themselves
// (rate table, charges, the roll's thresholds) with exact rational weights, so what the analysis computes from its
// chain can be checked against a computation that shares none of its code. Paths that end in the same state with
// the same mesos and destructions are merged, which keeps the enumeration small and changes no weight.

#include "engine/rate_table.h"
#include "engine/roll_threshold.h"
#include "engine/rules.h"
#include "engine/settings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <tuple>
#include <vector>

// A non-negative integer of any size, in 32-bit limbs, least significant first: only what the weights need.
class BigWhole {
public:
    BigWhole() = default;
    explicit BigWhole(std::uint64_t value) {
        while (value > 0) {
            limbs_.push_back(static_cast<std::uint32_t>(value));
            value >>= 32;
        }
    }
    bool IsZero() const { return limbs_.empty(); }
    BigWhole& operator+=(const BigWhole& other) {
        std::uint64_t carry = 0;
        limbs_.resize(std::max(limbs_.size(), other.limbs_.size()), 0);
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            const std::uint64_t sum =
                std::uint64_t{limbs_[i]} + (i < other.limbs_.size() ? other.limbs_[i] : 0) + carry;
            limbs_[i] = static_cast<std::uint32_t>(sum);
            carry = sum >> 32;
        }
        if (carry > 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
        return *this;
    }
    BigWhole Times(std::uint64_t factor) const {
        BigWhole product;
        if (factor == 0 || IsZero()) return product;
        const std::uint32_t parts[2] = {static_cast<std::uint32_t>(factor), static_cast<std::uint32_t>(factor >> 32)};
        product.limbs_.assign(limbs_.size() + 3, 0);
        for (std::size_t p = 0; p < 2; ++p) {
            std::uint64_t carry = 0;
            for (std::size_t i = 0; i < limbs_.size(); ++i) {
                const std::uint64_t cell = std::uint64_t{limbs_[i]} * parts[p] + product.limbs_[i + p] + carry;
                product.limbs_[i + p] = static_cast<std::uint32_t>(cell);
                carry = cell >> 32;
            }
            for (std::size_t k = limbs_.size() + p; carry > 0; ++k) {
                const std::uint64_t cell = std::uint64_t{product.limbs_[k]} + carry;
                product.limbs_[k] = static_cast<std::uint32_t>(cell);
                carry = cell >> 32;
            }
        }
        while (!product.limbs_.empty() && product.limbs_.back() == 0) product.limbs_.pop_back();
        return product;
    }
    // The value divided by 2^bits, as the nearest double (good to a few units in the last place).
    double Scaled(int bits) const {
        // The top three limbs hold more than a double's 53 bits; the rest cannot change the rounded result much.
        double value = 0.0;
        const std::size_t n = limbs_.size();
        const std::size_t low = n > 3 ? n - 3 : 0;
        for (std::size_t i = n; i-- > low;) value = value * 4294967296.0 + limbs_[i];
        return std::ldexp(value, static_cast<int>(32 * low) - bits);
    }
    bool operator<(const BigWhole& other) const {
        if (limbs_.size() != other.limbs_.size()) return limbs_.size() < other.limbs_.size();
        for (std::size_t i = limbs_.size(); i-- > 0;) {
            if (limbs_[i] != other.limbs_[i]) return limbs_[i] < other.limbs_[i];
        }
        return false;
    }

private:
    std::vector<std::uint32_t> limbs_;
};

// What the paths that reached the target within the depth add up to, each weight over 2^(60 * attempts).
struct FinishedPaths {
    double probability = 0.0;
    double mesos = 0.0;         // sum of probability x mesos
    double mesosSquared = 0.0;  // sum of probability x mesos^2
    double attempts = 0.0, failures = 0.0, destructions = 0.0, chanceTimes = 0.0;
    std::map<std::int32_t, double> byDestructions;  // of finishing with 0, 1, 2, 3 or more destructions
    std::map<std::int64_t, double> byMesos;         // only with mesos kept apart: finishing with exactly these mesos
    double unfinished = 0.0;                        // probability of the paths still under way at the depth
    std::int64_t largestMesos = 0;                  // the most any path has spent within the depth
    // With mesos kept apart, the least any path still under way has spent: every path that finishes within this
    // amount has finished within the depth.
    std::int64_t leastUnfinishedMesos = 0;
};

// One attempt's outcomes from a star and streak, from the rules themselves.
struct Outcome {
    std::int32_t star, streak;
    std::uint64_t count;  // of the 2^60 block values
    std::int32_t charge;
    bool failed, destroyed, chanceTime;
};
inline std::vector<Outcome> OutcomesOf(const SimSettings& s, std::int32_t n, std::int32_t streak) {
    constexpr std::uint64_t kAll = kBlockValues;
    const bool normal = s.itemKind == ItemKind::Normal;
    const bool chance = streak == -2;
    const bool event = normal && s.event100 && n < 20 && n % 5 == 0;
    if (chance || event) return {{n + 1, 0, kAll, AttemptCharge(n, true, s), false, false, chance}};
    const std::int32_t charge = AttemptCharge(n, false, s);
    const RateEntry& rate = RateFor(s.itemKind, n);
    const auto success = static_cast<std::int32_t>(rate.successPercent * 1000.0 + s.starCatchBonus * 1000.0);
    const bool guarded = normal && s.firstGuardedStar <= n && n <= 16;
    const std::int32_t destroy = guarded ? 0 : (100000 - success) * rate.destroyFactor / 100;
    const std::uint64_t successEnd = RollThreshold(success);
    const std::uint64_t destroyEnd = destroy > 0 ? RollThreshold(success + destroy) : successEnd;
    const bool keeps = normal ? (n <= 5 || n % 5 == 0) : n == 0;
    std::vector<Outcome> outcomes;
    if (successEnd > 0) outcomes.push_back({n + 1, 0, successEnd, charge, false, false, false});
    if (destroyEnd > successEnd) {
        outcomes.push_back({normal ? 12 : 0, 0, destroyEnd - successEnd, charge, false, true, false});
    }
    if (destroyEnd < kAll) {
        outcomes.push_back(
            {keeps ? n : n - 1, keeps ? streak : streak - 1, kAll - destroyEnd, charge, true, false, false});
    }
    return outcomes;
}

// Plays every path from the start star for up to `depth` attempts. With `byMesos`, paths that spent different
// mesos are kept apart and the finished ones listed by their mesos (the enumeration then grows fast with depth);
// without, they are merged with the sums of their mesos and squared mesos carried exactly.
inline FinishedPaths EnumeratePaths(const SimSettings& s, int depth, bool byMesos = false) {
    constexpr int kBitsPerAttempt = 60;
    struct Key {
        std::int32_t star, streak, destructions;
        std::int64_t mesos;  // 0 unless kept apart
        bool operator<(const Key& o) const {
            return std::tie(star, streak, destructions, mesos) < std::tie(o.star, o.streak, o.destructions, o.mesos);
        }
    };
    // The weight, and the weight times the paths' mesos, squared mesos, failures, chance times and destructions.
    // Paths are told apart by at most three destructions (three standing for three or more).
    struct Weights {
        BigWhole weight, mesos, squared, failures, chanceTimes, destructions;
        std::int64_t largest = 0;
    };
    FinishedPaths result;
    if (s.startStar == s.targetStar) {
        result.probability = 1.0;
        result.byMesos[0] = 1.0;
        result.byDestructions[0] = 1.0;
        return result;
    }
    std::map<Key, Weights> paths;
    paths[{s.startStar, 0, 0, 0}].weight = BigWhole(1);
    for (int attempt = 1; attempt <= depth && !paths.empty(); ++attempt) {
        std::map<Key, Weights> next;
        const int bits = kBitsPerAttempt * attempt;
        for (const auto& [key, w] : paths) {
            for (const Outcome& o : OutcomesOf(s, key.star, key.streak)) {
                const auto c = static_cast<std::uint64_t>(o.charge);
                // Sums after adding the charge to every path: m + cW, q + 2cm + c^2 W; then times the outcome's count.
                BigWhole mesos = w.mesos;
                mesos += w.weight.Times(c);
                BigWhole squared = w.squared;
                squared += w.mesos.Times(2 * c);
                squared += w.weight.Times(c).Times(c);
                Weights grown{w.weight.Times(o.count),   mesos.Times(o.count),         squared.Times(o.count),
                              w.failures.Times(o.count), w.chanceTimes.Times(o.count), w.destructions.Times(o.count),
                              w.largest + o.charge};
                if (o.failed) grown.failures += grown.weight;
                if (o.chanceTime) grown.chanceTimes += grown.weight;
                if (o.destroyed) grown.destructions += grown.weight;
                const std::int32_t destructions = std::min(3, key.destructions + (o.destroyed ? 1 : 0));
                const std::int64_t keptMesos = byMesos ? key.mesos + o.charge : 0;
                result.largestMesos = std::max(result.largestMesos, grown.largest);
                if (o.star == s.targetStar) {
                    const double p = grown.weight.Scaled(bits);
                    result.probability += p;
                    result.mesos += grown.mesos.Scaled(bits);
                    result.mesosSquared += grown.squared.Scaled(bits);
                    result.attempts += p * attempt;
                    result.failures += grown.failures.Scaled(bits);
                    result.chanceTimes += grown.chanceTimes.Scaled(bits);
                    result.destructions += grown.destructions.Scaled(bits);
                    result.byDestructions[destructions] += p;
                    if (byMesos) result.byMesos[keptMesos] += p;
                    continue;
                }
                Weights& into = next[{o.star, o.streak, destructions, keptMesos}];
                into.weight += grown.weight;
                into.mesos += grown.mesos;
                into.squared += grown.squared;
                into.failures += grown.failures;
                into.chanceTimes += grown.chanceTimes;
                into.destructions += grown.destructions;
                into.largest = std::max(into.largest, grown.largest);
            }
        }
        paths = std::move(next);
    }
    const int bits = kBitsPerAttempt * depth;
    result.leastUnfinishedMesos = paths.empty() ? std::numeric_limits<std::int64_t>::max() : paths.begin()->first.mesos;
    for (const auto& [key, w] : paths) {
        result.unfinished += w.weight.Scaled(bits);
        result.leastUnfinishedMesos = std::min(result.leastUnfinishedMesos, key.mesos);
    }
    return result;
}

// The ways that reach the target spending at most `mesos`, from the rules: every way that spends at most that much,
// cheapest first, ways that meet at one star, streak, amount and number of attempts merged. Their weight is an
// integer over 2^(60 k) after k attempts: the finished ways by k.
inline std::map<int, BigWhole> FinishedWithinByRules(const SimSettings& s, std::int64_t mesos) {
    std::map<int, BigWhole> finished;
    if (s.startStar == s.targetStar) {
        finished[0] = BigWhole(1);
        return finished;
    }
    std::map<std::tuple<std::int64_t, std::int32_t, std::int32_t, int>, BigWhole> open;
    open[{0, s.startStar, 0, 0}] = BigWhole(1);
    while (!open.empty()) {
        const auto node = open.extract(open.begin());
        const auto [spent, star, streak, attempts] = node.key();
        for (const Outcome& o : OutcomesOf(s, star, streak)) {
            const std::int64_t total = spent + o.charge;
            if (total > mesos) continue;
            const BigWhole next = node.mapped().Times(o.count);
            if (o.star == s.targetStar) {
                finished[attempts + 1] += next;
            } else {
                open[{total, o.star, o.streak, attempts + 1}] += next;
            }
        }
    }
    return finished;
}

// Their share, as a double.
inline double ShareWithinByRules(const SimSettings& s, std::int64_t mesos) {
    double share = 0.0;
    for (const auto& [attempts, weight] : FinishedWithinByRules(s, mesos)) share += weight.Scaled(60 * attempts);
    return share;
}

// Whether their share is at least numerator / denominator, exactly: every weight brought to the most attempts.
inline bool ShareWithinByRulesReaches(const SimSettings& s, std::int64_t mesos, std::uint64_t numerator,
                                      std::uint64_t denominator) {
    const std::map<int, BigWhole> finished = FinishedWithinByRules(s, mesos);
    const int most = finished.empty() ? 0 : finished.rbegin()->first;
    const auto raised = [](BigWhole w, int times) {
        for (int k = 0; k < times; ++k) w = w.Times(std::uint64_t{1} << 30).Times(std::uint64_t{1} << 30);
        return w;
    };
    BigWhole sum;
    for (const auto& [attempts, weight] : finished) sum += raised(weight, most - attempts);
    return !(sum.Times(denominator) < raised(BigWhole(numerator), most));
}
