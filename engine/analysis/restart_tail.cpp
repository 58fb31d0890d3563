#include "engine/analysis/restart_tail.h"

#include "engine/analysis/tilted_chain.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// E_state[exp(theta C) ...] over the stretch from `state` to its first destruction or the target, bounded: `low`
// false takes the upper bound. Infinity when no finite bound could be proven.
double Stretch(const GoalChain& chain, std::int32_t state, double theta, double destroyedValue, double finishedValue,
               bool low) {
    const TiltedBounds b = TiltedExpectation(chain, ChargeExponent(chain, theta),
                                             TiltedEnds{finishedValue, true, destroyedValue});
    if (!b.finite) return low ? 0.0 : std::numeric_limits<double>::infinity();
    return low ? b.low[static_cast<std::size_t>(state)] : b.high[static_cast<std::size_t>(state)];
}

// A Chernoff bound P(C > u) <= scale exp(-rate u) for the stretch from `state`, with theta chosen among multiples of
// `base` so that it is least at `at`.
struct Chernoff {
    double scale = std::numeric_limits<double>::infinity();
    double rate = 0.0;
    double At(double u) const { return std::min(1.0, scale * std::exp(-rate * u)); }
};

Chernoff StretchTail(const GoalChain& chain, std::int32_t state, double base, double destroyedValue, double at) {
    Chernoff best;
    for (double theta = 2.0 * base; theta < 1e6 * base; theta *= 2.0) {
        const double scale = Stretch(chain, state, theta, destroyedValue, 1.0, false);
        if (!std::isfinite(scale)) break;
        const Chernoff c{scale, theta};
        if (c.At(at) < best.At(at) || !std::isfinite(best.scale)) best = c;
    }
    return best;
}

}  // namespace

std::optional<RestartTail> RestartTail::Make(const GoalChain& chain, double meanCost, double negligible) {
    if (chain.restartState < 0 || chain.states.empty()) return std::nullopt;
    RestartTail t;
    t.restart_ = chain.restartState;
    t.startIsRestart_ = chain.restartState == 0;
    const std::int32_t r = t.restart_;

    // The chance that a cycle reaches the target before a destruction.
    t.finishLow_ = Stretch(chain, r, 0.0, 0.0, 1.0, true);
    if (!(t.finishLow_ > 0.0)) return std::nullopt;

    // R by bisection. E_r[exp(theta C); destroyed] - 1 is tiny beside 1 when restarts are many, so it is computed as
    // e_r(theta) - f_r, with f_r the chance of finishing and e = E[exp(theta C) - 1; destroyed], the solution of
    // e = G (P e + (1 - exp(-theta c)) d), d the chance of a destruction from each state: each side then keeps its
    // relative precision. e grows with theta from 0.
    const TiltedBounds destroyed = TiltedExpectation(chain, std::vector<double>(chain.states.size(), 0.0),
                                                     TiltedEnds{0.0, true, 1.0});
    if (!destroyed.finite) return std::nullopt;
    const auto excess = [&](double theta, std::int32_t state, bool low) {
        std::vector<double> source(chain.states.size());
        for (std::size_t i = 0; i < source.size(); ++i) {
            source[i] = -std::expm1(-theta * static_cast<double>(chain.states[i].charge)) *
                        (low ? destroyed.low[i] : destroyed.high[i]);
        }
        const TiltedBounds b =
            TiltedExpectation(chain, ChargeExponent(chain, theta), TiltedEnds{0.0, true, 0.0, std::move(source)});
        if (!b.finite) return low ? 0.0 : std::numeric_limits<double>::infinity();
        return low ? b.low[static_cast<std::size_t>(state)] : b.high[static_cast<std::size_t>(state)];
    };
    const double finishHigh = Stretch(chain, r, 0.0, 0.0, 1.0, false);
    double below = 0.0, above = 1.0 / std::max(1.0, meanCost);
    while (excess(above, r, true) <= finishHigh) {
        below = above;
        above *= 2.0;
        if (above > 1.0) return std::nullopt;
    }
    for (int step = 0; step < 200 && above - below > 1e-14 * above; ++step) {
        const double middle = below + (above - below) / 2.0;
        if (excess(middle, r, false) < t.finishLow_) {
            below = middle;
        } else if (excess(middle, r, true) > finishHigh) {
            above = middle;
        } else {
            break;  // the bounds straddle the root here: R is as well known as the arithmetic allows
        }
    }
    t.rateLow_ = below;
    t.rateHigh_ = above;
    if (!(below > 0.0)) return std::nullopt;

    // The window: long enough that the cycles longer than it are negligible even summed over every restart.
    const double guess = 40.0 / t.rateHigh_ * t.finishLow_;  // some forty mean cycles, to choose theta for
    const Chernoff cycle = StretchTail(chain, r, t.rateHigh_, 1.0, guess);
    if (!std::isfinite(cycle.scale)) return std::nullopt;
    const double length = std::log(2.0 * cycle.scale / (t.finishLow_ * negligible)) / cycle.rate;
    if (!(length > 0.0) || !std::isfinite(length)) return std::nullopt;
    t.window_.from = static_cast<std::uint64_t>(std::ceil(length));
    t.window_.to = 2 * t.window_.from;
    t.cycleBeyond_ = 2.0 * cycle.At(length);
    t.cycleTiltedBeyond_ =
        std::exp(-(cycle.rate - t.rateHigh_) * length) * Stretch(chain, r, cycle.rate, 1.0, 0.0, false);

    // From the start.
    t.startWeightLow_ = excess(t.rateLow_, 0, true) + destroyed.low[0];
    t.startWeightHigh_ = excess(t.rateHigh_, 0, false) + destroyed.high[0];
    t.startDestroyed_ = std::min(1.0, 1.0 - Stretch(chain, 0, 0.0, 0.0, 1.0, true));
    if (!t.startIsRestart_) {
        const Chernoff start = StretchTail(chain, 0, t.rateHigh_, 1.0, length);
        t.startTailScale_ = start.scale;
        t.startTailRate_ = start.rate;
        t.startTiltedScale_ = Stretch(chain, 0, start.rate, 1.0, 0.0, false);
        t.startTiltedRate_ = start.rate - t.rateHigh_;
        if (!std::isfinite(t.startTailScale_) || !std::isfinite(t.startTiltedScale_)) return std::nullopt;
    }
    return t;
}

double RestartTail::Spread() const {
    return envelopeLow_ > 0.0 ? envelopeHigh_ / envelopeLow_ - 1.0 : std::numeric_limits<double>::infinity();
}

RestartTail::Unfinished RestartTail::UnfinishedBeyond(std::uint64_t mesos) const {
    const double x = static_cast<double>(mesos);
    Unfinished u;
    if (startIsRestart_) {
        u.high = envelopeHigh_ * std::exp(-rateLow_ * x) + epsUp_;
        u.low = envelopeLow_ * std::exp(-rateHigh_ * x) - epsLow_;
    } else {
        const double beyond = x - static_cast<double>(window_.from);
        const double stretchTail = std::min(1.0, startTailScale_ * std::exp(-startTailRate_ * beyond));
        const double tiltedTail = startTiltedScale_ * std::exp(-startTiltedRate_ * beyond);
        u.high = envelopeHigh_ * std::exp(-rateLow_ * x) * startWeightHigh_ + epsUp_ * startDestroyed_ +
                 2.0 * stretchTail;
        u.low = envelopeLow_ * std::exp(-rateHigh_ * x) * std::max(0.0, startWeightLow_ - tiltedTail) -
                epsLow_ * startDestroyed_;
    }
    u.low = std::clamp(u.low, 0.0, 1.0);
    u.high = std::clamp(u.high, u.low, 1.0);
    return u;
}

RestartTail::Amount RestartTail::AmountLeaving(double left) const {
    Amount a;
    if (!HasEnvelope()) return a;
    // Both bounds fall with x: the least x from the window's end on where each has fallen to `left`, by bisection.
    const auto leastWhere = [&](bool surely) -> std::optional<std::uint64_t> {
        const auto fallen = [&](std::uint64_t x) {
            const Unfinished u = UnfinishedBeyond(x);
            return (surely ? u.high : u.low) <= left;
        };
        std::uint64_t lo = window_.to, hi = window_.to;
        if (fallen(lo)) return lo;
        for (std::uint64_t step = std::max<std::uint64_t>(1, window_.to);; step *= 2) {
            if (hi > std::numeric_limits<std::uint64_t>::max() - step) return std::nullopt;
            hi += step;
            if (fallen(hi)) break;
            lo = hi;
        }
        while (hi - lo > 1) {
            const std::uint64_t middle = lo + (hi - lo) / 2;
            (fallen(middle) ? hi : lo) = middle;
        }
        return hi;
    };
    a.high = leastWhere(true);
    if (UnfinishedBeyond(window_.to).low > left) a.low = leastWhere(false);
    return a;
}
