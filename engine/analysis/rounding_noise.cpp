#include "engine/analysis/rounding_noise.h"

#include "engine/analysis/chain_visits.h"
#include "engine/analysis/tilted_chain.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The share of samples whose variance may exceed the bound: far below what any bracket can show.
constexpr double kFailure = 1e-9;

}  // namespace

RoundingNoise::RoundingNoise(const GoalChain& chain, std::int32_t startState, const Grid& grid, double typicalCost)
    : width_(grid.Mesos()), failure_(0.0) {
    const std::size_t n = chain.states.size();
    std::vector<double> variance(n), charge(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<std::uint64_t>(chain.states[i].charge);
        const double f = grid.Fraction(c);
        variance[i] = f * (1.0 - f) * width_ * width_;
        charge[i] = static_cast<double>(c);
        if (!grid.Exact(c)) exact_ = false;
    }
    if (exact_) return;
    failure_ = kFailure;

    // The mean variance per meso spent, from the expected visits: kappa is tried at a few multiples of it, theta
    // searched on a logarithmic scale, and the pair kept whose bound is lowest at the typical cost.
    const std::vector<double> visits = ExpectedVisits(chain, startState);
    double meanVariance = 0.0, meanCost = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        meanVariance += visits[i] * variance[i];
        meanCost += visits[i] * charge[i];
    }
    const double ratio = meanVariance / meanCost;
    const double logFailure = std::log(1.0 / kFailure);
    double best = std::numeric_limits<double>::infinity();
    std::vector<double> exponent(n);
    const auto v0For = [&](double kappa, double theta) {
        for (std::size_t i = 0; i < n; ++i) exponent[i] = theta * (variance[i] - kappa * charge[i]);
        const TiltedBounds b = TiltedExpectation(chain, exponent, TiltedEnds{});
        if (!b.finite) return std::numeric_limits<double>::infinity();
        return (std::log(b.high[static_cast<std::size_t>(startState)]) + logFailure) / theta;
    };
    for (const double multiple : {1.03, 1.1, 1.25, 1.5, 2.0, 3.0, 5.0}) {
        const double kappa = multiple * ratio;
        // Golden-section search of log theta, from a theta that makes one attempt's variance tiny in the exponent to
        // one that makes it large.
        const double scale = 1.0 / (width_ * width_);
        double a = std::log(1e-7 * scale), b = std::log(30.0 * scale);
        constexpr double kGolden = 0.6180339887498949;
        double c = b - kGolden * (b - a), d = a + kGolden * (b - a);
        double fc = v0For(kappa, std::exp(c)), fd = v0For(kappa, std::exp(d));
        for (int step = 0; step < 18; ++step) {
            if (fc <= fd) {
                b = d;
                d = c;
                fd = fc;
                c = b - kGolden * (b - a);
                fc = v0For(kappa, std::exp(c));
            } else {
                a = c;
                c = d;
                fc = fd;
                d = a + kGolden * (b - a);
                fd = v0For(kappa, std::exp(d));
            }
        }
        const double v0 = std::max(0.0, std::min(fc, fd));
        if (std::isfinite(v0) && kappa * typicalCost + v0 < best) {
            best = kappa * typicalCost + v0;
            kappa_ = kappa;
            v0_ = v0;
        }
    }
    if (!std::isfinite(best)) {
        // No bound could be proven: every sample may stray by as many buckets as it makes attempts, which the
        // caller's bracket then shows.
        kappa_ = std::numeric_limits<double>::infinity();
        v0_ = std::numeric_limits<double>::infinity();
    }
}

double RoundingNoise::Deviation(double mesos, double level) const {
    if (exact_) return 0.0;
    const double l = std::log(1.0 / level);
    const double linear = l * width_ / 3.0;
    const double variance = kappa_ * std::max(0.0, mesos) + v0_;
    if (!std::isfinite(variance)) return std::numeric_limits<double>::infinity();
    return linear + std::sqrt(linear * linear + 2.0 * l * variance);
}
