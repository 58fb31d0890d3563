#include "engine/analysis/bounded_solve.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

using Eigen::MatrixXd;
using Eigen::VectorXd;

// A fixed-point solution keeps its largest component below 2^kHeadroom: a residual's terms are then below 2^(62 +
// kHeadroom), far inside WideInt's range, and the grid 2^-scale is some 2^-190 of the solution's size.
constexpr int kHeadroom = 190;
// Refinement gains some twenty bits a step on the deepest goals (the LU correction is good to about cond(A) times
// the roundoff); a step that does not halve the residual means the grid has stopped it.
constexpr int kMostSteps = 24;

// Upward and downward roundings of a double operation's result: a product or quotient of positive doubles is
// within half a unit of roundoff (2^-53) of the true one, so one factor of 1 + 2^-50 more than covers it.
constexpr double kUp = 1.0 + 0x1p-50;

// The scale that keeps the largest |component| below 2^kHeadroom.
int ScaleFor(double largest) {
    int exponent = 0;
    std::frexp(largest, &exponent);  // largest < 2^exponent
    return kHeadroom - std::max(exponent, 0);
}

// x += d rounded to the grid 2^-scale; false, with x unchanged, when d is not finite or larger than anything a
// solution holds (a correction that diverges), so the values never leave WideInt's range.
bool AddOnGrid(std::vector<WideInt>& x, const VectorXd& d, int scale) {
    const double largest = std::ldexp(1.0, kHeadroom + 4 - scale);
    for (Eigen::Index i = 0; i < d.size(); ++i) {
        if (!(std::abs(d(i)) < largest)) return false;
    }
    for (std::size_t i = 0; i < x.size(); ++i) x[i] += WideInt::NearestOfScaled(d(static_cast<Eigen::Index>(i)), scale);
    return true;
}

}  // namespace

struct ChainSolver::Factors {
    struct Edge {
        std::int32_t other;  // the next state (forward) or the state moved from (transposed)
        std::uint64_t count;
        bool destruction;
    };
    std::size_t n = 0;
    std::vector<std::vector<Edge>> out;  // the moves out of each state, the target left out
    std::vector<std::vector<Edge>> in;   // the moves into each state
    std::vector<std::uint64_t> finishCount;
    std::vector<std::vector<std::int32_t>> reach;      // the states reachable from each state, itself included
    std::vector<std::vector<std::int32_t>> reachedBy;  // the states from which each state is reachable
    Eigen::PartialPivLU<MatrixXd> lu;                  // of A, rounded to doubles
    std::optional<Eigen::PartialPivLU<MatrixXd>> cleanLu;
    MatrixXd clean;

    // 2^(60 + scale) r for the solution x = value / 2^scale; `rhsError` gains what rounding the right-hand side to
    // that grid lost.
    std::vector<WideInt> Residual(ChainSystemKind kind, const BoundedRhs& rhs, const std::vector<WideInt>& x, int scale,
                                  double& rhsError) const {
        std::vector<WideInt> r(n);
        const int shift = 60 + scale - rhs.scale;
        rhsError = rhs.error;
        if (shift < 0) rhsError += std::ldexp(1.0, -(60 + scale));
        for (std::size_t i = 0; i < n; ++i) {
            WideInt sum = rhs.value[i].FloorScaled(shift) - x[i].ShiftedLeft(60);
            if (kind == ChainSystemKind::Transposed) {
                for (const Edge& e : in[i]) sum += x[static_cast<std::size_t>(e.other)].TimesUnsigned(e.count);
            } else {
                for (const Edge& e : out[i]) {
                    if (kind == ChainSystemKind::Clean && e.destruction) continue;
                    sum += x[static_cast<std::size_t>(e.other)].TimesUnsigned(e.count);
                }
            }
            r[i] = sum;
        }
        return r;
    }

    VectorXd Correction(ChainSystemKind kind, const VectorXd& r) {
        switch (kind) {
            case ChainSystemKind::Forward:
                return lu.solve(r);
            case ChainSystemKind::Transposed:
                return lu.transpose().solve(r);
            case ChainSystemKind::Clean:
                if (!cleanLu) cleanLu.emplace(clean);
                return cleanLu->solve(r);
        }
        return r;
    }
};

ChainSolver::ChainSolver(const GoalChain& chain) : chain_(chain), factors_(std::make_unique<Factors>()) {
    Factors& f = *factors_;
    const std::size_t n = chain.states.size();
    f.n = n;
    f.out.resize(n);
    f.in.resize(n);
    f.finishCount.assign(n, 0);
    MatrixXd a = MatrixXd::Identity(static_cast<Eigen::Index>(n), static_cast<Eigen::Index>(n));
    f.clean = a;
    for (std::size_t i = 0; i < n; ++i) {
        const ChainState& s = chain.states[i];
        for (const ChainOutcome* o : {&s.success, &s.destruction, &s.failure}) {
            if (o->count == 0) continue;
            if (o->next == kTargetState) {
                f.finishCount[i] += o->count;
                continue;
            }
            const bool destruction = o == &s.destruction;
            f.out[i].push_back({o->next, o->count, destruction});
            f.in[static_cast<std::size_t>(o->next)].push_back({static_cast<std::int32_t>(i), o->count, destruction});
            const auto row = static_cast<Eigen::Index>(i);
            a(row, o->next) -= o->probability;
            if (!destruction) f.clean(row, o->next) -= o->probability;
        }
    }
    f.lu.compute(a);

    // Reachability, by a search from every state.
    f.reach.resize(n);
    f.reachedBy.resize(n);
    std::vector<char> seen(n);
    std::vector<std::int32_t> stack;
    for (std::size_t i = 0; i < n; ++i) {
        std::fill(seen.begin(), seen.end(), 0);
        stack.assign(1, static_cast<std::int32_t>(i));
        seen[i] = 1;
        while (!stack.empty()) {
            const std::int32_t j = stack.back();
            stack.pop_back();
            f.reach[i].push_back(j);
            f.reachedBy[static_cast<std::size_t>(j)].push_back(static_cast<std::int32_t>(i));
            for (const Factors::Edge& e : f.out[static_cast<std::size_t>(j)]) {
                if (!seen[static_cast<std::size_t>(e.other)]) {
                    seen[static_cast<std::size_t>(e.other)] = 1;
                    stack.push_back(e.other);
                }
            }
        }
    }

    // T from t^ = the expected attempts, refined until |s|max is small; until then no bound holds.
    attemptsBound_ = std::numeric_limits<double>::infinity();
    BoundedRhs ones{std::vector<WideInt>(n, WideInt(1)), 0, 0.0};
    const VectorXd t = f.lu.solve(VectorXd::Ones(static_cast<Eigen::Index>(n)));
    const double most = t.cwiseAbs().maxCoeff();
    if (!std::isfinite(most)) return;
    const int scale = ScaleFor(most);
    std::vector<WideInt> x(n);
    if (!AddOnGrid(x, t, scale)) return;
    for (int step = 0; step < kMostSteps; ++step) {
        double ignored = 0.0;
        const std::vector<WideInt> r = f.Residual(ChainSystemKind::Forward, ones, x, scale, ignored);
        double largest = 0.0;
        VectorXd rd(static_cast<Eigen::Index>(n));
        for (std::size_t i = 0; i < n; ++i) {
            largest = std::max(largest, r[i].Abs().UpperDouble(60 + scale));
            rd(static_cast<Eigen::Index>(i)) = r[i].ToDouble(60 + scale);
        }
        if (largest < 0x1p-20) {
            double bound = 0.0;
            for (const WideInt& v : x) bound = std::max(bound, v.UpperDouble(scale));
            attemptsBound_ = bound / ((1.0 - largest) / kUp) * kUp;
            return;
        }
        if (!AddOnGrid(x, f.lu.solve(rd), scale)) return;
    }
}

ChainSolver::~ChainSolver() = default;

BoundedSolution ChainSolver::Solve(ChainSystemKind kind, const BoundedRhs& rhs, double target,
                                   const BoundedSolution* start) {
    Factors& f = *factors_;
    const std::size_t n = f.n;
    const auto rows = static_cast<Eigen::Index>(n);
    BoundedSolution s;
    if (start != nullptr) {
        s = *start;
    } else {
        VectorXd b(rows);
        for (std::size_t i = 0; i < n; ++i) b(static_cast<Eigen::Index>(i)) = rhs.value[i].ToDouble(rhs.scale);
        const VectorXd x = f.Correction(kind, b);
        const double largest = x.cwiseAbs().maxCoeff();
        s.value.assign(n, WideInt());
        if (!std::isfinite(largest)) return s;
        s.scale = ScaleFor(largest);
        if (!AddOnGrid(s.value, x, s.scale)) return s;
    }
    s.bounded = false;
    int previousWidth = std::numeric_limits<int>::max();
    for (int step = 0;; ++step) {
        double rhsError = 0.0;
        const std::vector<WideInt> r = f.Residual(kind, rhs, s.value, s.scale, rhsError);
        // Every bound below is at most T times the sum of all |r_i| + rhsError; the widest |r_i| bounds that cheaply.
        int width = 0;
        for (const WideInt& ri : r) width = std::max(width, ri.BitWidth());
        const bool zero = width == 0 && rhsError == 0.0;
        const double quick =
            attemptsBound_ * static_cast<double>(n) * (std::ldexp(1.0, width - 60 - s.scale) + rhsError) * kUp * kUp;
        const bool stalled = width > previousWidth - 1;
        if (zero || quick <= target || stalled || step == kMostSteps) {
            s.atGridLimit = zero || stalled;
            Bound(kind, r, s, rhsError);
            return s;
        }
        previousWidth = width;
        VectorXd rd(rows);
        for (std::size_t i = 0; i < n; ++i) rd(static_cast<Eigen::Index>(i)) = r[i].ToDouble(60 + s.scale);
        if (!AddOnGrid(s.value, f.Correction(kind, rd), s.scale)) return s;
    }
}

void ChainSolver::Bound(ChainSystemKind kind, const std::vector<WideInt>& r, BoundedSolution& s,
                        double rhsError) const {
    const Factors& f = *factors_;
    const std::size_t n = f.n;
    // rho_i >= |r_i| plus the error of the right-hand side, in absolute units.
    std::vector<double> rho(n);
    bool zero = rhsError == 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        zero = zero && r[i].IsZero();
        rho[i] = (r[i].Abs().UpperDouble(60 + s.scale) + rhsError) * kUp;
    }
    s.error.assign(n, WideInt());
    s.bounded = true;
    if (zero) return;
    // N_ij <= T, and N_ij = 0 unless j is reachable from i.
    for (std::size_t i = 0; i < n; ++i) {
        double sum = 0.0;
        if (kind == ChainSystemKind::Transposed) {
            // |v_i - v^_i| <= sum over i' reaching i of N_i'i |r_i'|; a sum of at most 75 positive terms is within
            // 75 units of roundoff.
            for (const std::int32_t j : f.reachedBy[i]) sum += rho[static_cast<std::size_t>(j)];
            sum *= 1.0 + 0x1p-44;
        } else {
            // |x_i - x^_i| <= sum over j of N_ij |r_j| <= t_i max |r_j| over the j reachable from i.
            for (const std::int32_t j : f.reach[i]) sum = std::max(sum, rho[static_cast<std::size_t>(j)]);
        }
        const double bound = sum * attemptsBound_ * kUp;
        // A bound past the solution's own size is no bound worth keeping; below it, the intervals built from the
        // solution stay far inside WideInt's range.
        if (!(std::isfinite(bound) && std::ldexp(bound, s.scale) < std::ldexp(1.0, kHeadroom))) {
            s.bounded = false;
            return;
        }
        if (bound > 0.0) s.error[i] = WideInt::FloorOfScaled(bound, s.scale) + WideInt(1);
    }
}

BoundedRhs ChainSolver::Charges() const {
    BoundedRhs b{{}, 0, 0.0};
    for (const ChainState& s : chain_.states) b.value.push_back(WideInt(s.charge));
    return b;
}

BoundedRhs ChainSolver::UnitAt(std::size_t state) const {
    BoundedRhs b{std::vector<WideInt>(factors_->n), 0, 0.0};
    b.value[state] = WideInt(1);
    return b;
}

BoundedRhs ChainSolver::CleanFinishes() const {
    BoundedRhs b{{}, 60, 0.0};
    for (const std::uint64_t count : factors_->finishCount) b.value.push_back(WideInt::FromUnsigned(count));
    return b;
}
