#pragma once

#include "engine/analysis/goal_chain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

// The far tail of a goal whose item is destroyed again and again. A destroyed item always restarts from one state, so
// from there the cost H is a cycle that ends in a destruction (its measure a^D, of mass q) followed by an independent
// copy of H, or a cycle that reaches the target. With R the root of E[exp(R C); destroyed] = 1 over one cycle C, the
// renewal equation V(x) = P(H > x) = a^F(x, inf) + integral of V(x - y) a^D(dy) carries two envelopes
//   a exp(-R x) - eps_low <= V(x) <= b exp(-R x) + eps_up   for every x >= X0,
// once they hold on one window [X0, X1] and the cycles longer than X1 - X0 are negligible. The goal's own cost from
// its start then lies between the same envelopes scaled by E_start[exp(R C); destroyed]. docs/exact-analysis.md,
// "The far tail of a goal with many restarts", gives the proof and every term.

struct TailWindow {
    std::uint64_t from = 0;  // X0
    std::uint64_t to = 0;    // X1
};

class RestartTail {
public:
    // Null when the goal has no restart state, or no part of the tail could be proven (then the passes go on).
    // `meanRestarts` is the goal's expected number of destructions, `meanCost` the mean cost from the start (both
    // approximate, for planning); `negligible` what the cycles longer than the window may add to a share.
    static std::optional<RestartTail> Make(const GoalChain& chain, double meanCost, double negligible);

    std::int32_t RestartState() const { return restart_; }
    // The window on which the envelopes are read off the restart state's own curve.
    TailWindow Window() const { return window_; }
    // R, proven to lie in [RateLow(), RateHigh()].
    double RateLow() const { return rateLow_; }
    double RateHigh() const { return rateHigh_; }

    // The envelope constants from the restart state's share bracket on the window: `vLow(z)` and `vHigh(z)` bound
    // V(z) = 1 - F_restart(z), for z on a grid of points from Window().from to Window().to (ascending, z.front() =
    // from, z.back() = to).
    template <typename Low, typename High>
    void ReadEnvelope(const std::vector<std::uint64_t>& z, Low vLow, High vHigh);
    bool HasEnvelope() const { return envelopeHigh_ > 0.0; }
    // How far apart the two envelopes are, relative: b / a - 1.
    double Spread() const;

    // The share of the goal's samples (from its start) not finished within x, for x > Window().to: [low, high].
    struct Unfinished {
        double low = 0.0;
        double high = 1.0;
    };
    Unfinished UnfinishedBeyond(std::uint64_t mesos) const;
    // What the tail says of the least amount within which all but `left` of the samples finish: at most `high`
    // (once the upper bound has fallen to `left`, from Window().to on), and at least `low` when even the lower bound
    // is above `left` at Window().to (else the amount may lie below the window, where the passes answer).
    struct Amount {
        std::optional<std::uint64_t> low;
        std::optional<std::uint64_t> high;
    };
    Amount AmountLeaving(double left) const;

private:
    RestartTail() = default;

    std::int32_t restart_ = -1;
    TailWindow window_;
    double rateLow_ = 0.0, rateHigh_ = 0.0;
    double finishLow_ = 0.0;  // the chance that a cycle from the restart state reaches the target, at least
    // From the start: E[exp(R C); destroyed] of its first stretch, and what its stretches longer than the window's
    // lower end may add (bounds of the Chernoff kind, each at the window's lower end).
    double startWeightLow_ = 0.0, startWeightHigh_ = 0.0;
    double startDestroyed_ = 1.0;  // the chance of the first stretch ending in a destruction, at most
    // Tail terms of the cycle from the restart state and of the start's first stretch, as Chernoff bounds
    // c exp(-theta u): what they are needed for, at the window.
    double cycleBeyond_ = 0.0;      // T(X1) + T^D(X1 - X0): the cycles longer than the window
    double cycleTiltedBeyond_ = 0.0;  // M^D(X1 - X0)
    // The start's first stretch: P(longer than u) <= startTailScale exp(-startTailRate u), and its tilted tail
    // M_S(u) <= startTiltedScale exp(-startTiltedRate u).
    double startTailScale_ = 0.0, startTailRate_ = 0.0;
    double startTiltedScale_ = 0.0, startTiltedRate_ = 0.0;
    double envelopeLow_ = 0.0, envelopeHigh_ = 0.0;  // a and b
    double epsLow_ = 0.0, epsUp_ = 0.0;
    bool startIsRestart_ = false;
};

template <typename Low, typename High>
void RestartTail::ReadEnvelope(const std::vector<std::uint64_t>& z, Low vLow, High vHigh) {
    // Between two points V falls and exp(R z) grows: on [z_k, z_k+1] the product lies between exp(R z_k) V(z_k+1)
    // and exp(R z_k+1) V(z_k).
    double a = 0.0, b = 0.0;
    for (std::size_t k = 0; k + 1 < z.size(); ++k) {
        const double lowHere = std::exp(rateLow_ * static_cast<double>(z[k])) * vLow(z[k + 1]);
        const double highHere = std::exp(rateHigh_ * static_cast<double>(z[k + 1])) * vHigh(z[k]);
        a = k == 0 ? lowHere : std::min(a, lowHere);
        b = std::max(b, highHere);
    }
    envelopeLow_ = std::max(0.0, a);
    envelopeHigh_ = b;
    const double toCycle = 1.0 / finishLow_;
    epsUp_ = cycleBeyond_ * toCycle;
    epsLow_ = envelopeLow_ * std::exp(-rateLow_ * static_cast<double>(window_.to)) * cycleTiltedBeyond_ * toCycle;
}
