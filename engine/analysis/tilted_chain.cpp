#include "engine/analysis/tilted_chain.h"

#include "engine/analysis/roundoff.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>

namespace {

// The chain as y = G (P y + r): P among the states, r what ends a sample in each, both from the chain's rounded
// chances (each within a unit of roundoff of the exact count over 2^60).
struct TiltedSystem {
    Eigen::MatrixXd p;
    Eigen::VectorXd r;
    Eigen::VectorXd g;
    std::vector<int> terms;  // the terms of each row's sum, for its rounding
};

TiltedSystem MakeSystem(const GoalChain& chain, const std::vector<double>& exponent, const TiltedEnds& ends) {
    const auto n = static_cast<Eigen::Index>(chain.states.size());
    TiltedSystem s{Eigen::MatrixXd::Zero(n, n), Eigen::VectorXd::Zero(n), Eigen::VectorXd::Zero(n),
                   std::vector<int>(static_cast<std::size_t>(n), 1)};
    for (Eigen::Index i = 0; i < n; ++i) {
        const ChainState& state = chain.states[static_cast<std::size_t>(i)];
        s.g(i) = std::exp(exponent[static_cast<std::size_t>(i)]);
        for (const ChainOutcome* o : {&state.success, &state.destruction, &state.failure}) {
            if (o->count == 0) continue;
            if (o == &state.destruction && ends.destructionEnds) {
                s.r(i) += o->probability * ends.destruction;
            } else if (o->next == kTargetState) {
                s.r(i) += o->probability * ends.target;
            } else {
                s.p(i, o->next) += o->probability;
            }
            ++s.terms[static_cast<std::size_t>(i)];
        }
        if (!ends.perAttempt.empty()) {
            s.r(i) += ends.perAttempt[static_cast<std::size_t>(i)];
            ++s.terms[static_cast<std::size_t>(i)];
        }
    }
    return s;
}

// F(y) = G (P y + r) for the exact chances and exponentials, bounded from above (up) or below from the rounded
// ones: each row is a sum of a few products of non-negative numbers, off by at most gamma of itself, and the
// chances, the ends and the exponential (a correctly rounded or faithful exp is within two units) add a few units.
Eigen::VectorXd Apply(const TiltedSystem& s, const Eigen::VectorXd& y, bool up) {
    Eigen::VectorXd f = (s.p * y + s.r).cwiseProduct(s.g);
    for (Eigen::Index i = 0; i < f.size(); ++i) {
        const double units = static_cast<double>(s.terms[static_cast<std::size_t>(i)] + 8);
        const double gamma = RoundingGamma(units);
        f(i) *= up ? 1.0 + gamma : 1.0 - gamma;
    }
    return f;
}

}  // namespace

std::vector<double> ChargeExponent(const GoalChain& chain, double theta) {
    std::vector<double> exponent;
    exponent.reserve(chain.states.size());
    for (const ChainState& s : chain.states) exponent.push_back(theta * static_cast<double>(s.charge));
    return exponent;
}

TiltedBounds TiltedExpectation(const GoalChain& chain, const std::vector<double>& exponent, const TiltedEnds& ends) {
    TiltedBounds bounds;
    const auto n = static_cast<Eigen::Index>(chain.states.size());
    if (n == 0) return bounds;
    const TiltedSystem s = MakeSystem(chain, exponent, ends);
    if (!s.g.allFinite()) return bounds;
    const Eigen::MatrixXd m = Eigen::MatrixXd::Identity(n, n) - s.g.asDiagonal() * s.p;
    const Eigen::PartialPivLU<Eigen::MatrixXd> lu(m);
    const Eigen::VectorXd y = lu.solve(s.g.cwiseProduct(s.r));
    // z = (I - G P)^-1 1, the tilted count of attempts: positive wherever the chain can go on.
    const Eigen::VectorXd z = lu.solve(Eigen::VectorXd::Ones(n));
    if (!y.allFinite() || !z.allFinite() || (z.array() < 1.0 - 1e-6).any()) return bounds;

    // u = y + eta z is a supersolution, F(u) < u, once eta covers the residual and the rounding: then the least
    // solution lies below it, and G P u < u with u > 0 proves the spectral radius of G P below 1, so the solution is
    // unique, and l = max(0, y - eta z) with l <= F(l) lies below it.
    double eta = 0.0;
    for (Eigen::Index i = 0; i < n; ++i) {
        const double units = static_cast<double>(s.terms[static_cast<std::size_t>(i)] + 8);
        eta = std::max(eta, 4.0 * units * kUnitRoundoff * (std::abs(y(i)) + 1e-300) / z(i));
    }
    for (int tries = 0; tries < 24; ++tries, eta *= 8.0) {
        const Eigen::VectorXd up = y + eta * z;
        const Eigen::VectorXd low = (y - eta * z).cwiseMax(0.0);
        // Strictly, so that G P u < u in every row.
        if ((Apply(s, up, true).array() >= up.array()).any()) continue;
        if ((Apply(s, low, false).array() < low.array()).any()) continue;
        bounds.finite = true;
        bounds.low.assign(low.data(), low.data() + n);
        bounds.high.assign(up.data(), up.data() + n);
        return bounds;
    }
    return bounds;
}
