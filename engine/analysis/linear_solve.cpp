/*
 * Turns a goal's chain into dense linear systems and solves them in doubles. The constructor fills
 * the matrices in one pass over the outcomes; each is factored at its first solve, and the factors
 * serve later right-hand sides. All solves feed one running residual, so the largest error seen
 * covers every answer given so far.
 */
#include "engine/analysis/linear_solve.h"

#include <Eigen/Dense>

#include <algorithm>

namespace {

using Eigen::MatrixXd;
using Eigen::VectorXd;

struct Solver {
    MatrixXd matrix;
    Eigen::PartialPivLU<MatrixXd> lu;
    bool ready = false;

    // The matrix stays beside its factors because both the refinement and the residual need the
    // original entries. `residual` is only ever raised, never reset.
    VectorXd Solve(const VectorXd& b, double& residual) {
        if (!ready) {
            lu.compute(matrix);
            ready = true;
        }
        VectorXd x = lu.solve(b);
        x += lu.solve(b - matrix * x);  // one step of refinement
        const double norm = matrix.cwiseAbs().rowwise().sum().maxCoeff();
        const double scale = norm * x.cwiseAbs().maxCoeff() + b.cwiseAbs().maxCoeff();
        // A zero scale means b and x are both zero, an exact solution, so 0 avoids dividing 0 by
        // 0.
        const double r = scale > 0.0 ? (matrix * x - b).cwiseAbs().maxCoeff() / scale : 0.0;
        residual = std::max(residual, r);
        return x;
    }
};

std::vector<double> ToVector(const VectorXd& x) {
    return std::vector<double>(x.data(), x.data() + x.size());
}

}  // namespace

struct ChainSystem::Factors {
    Solver forward;     // I - Q
    Solver transposed;  // (I - Q)^T
    Solver clean;       // I - Q without the destructions, which end the clean trial instead
    VectorXd cleanFinish;
};

ChainSystem::ChainSystem(const GoalChain& chain) : factors_(std::make_unique<Factors>()) {
    const auto n = static_cast<Eigen::Index>(chain.states.size());
    MatrixXd a = MatrixXd::Identity(n, n);
    MatrixXd clean = MatrixXd::Identity(n, n);
    factors_->cleanFinish = VectorXd::Zero(n);
    for (Eigen::Index i = 0; i < n; ++i) {
        const ChainState& s = chain.states[static_cast<std::size_t>(i)];
        for (const ChainOutcome* o : {&s.success, &s.destruction, &s.failure}) {
            if (o->probability <= 0.0) continue;
            if (o->next == kTargetState) {
                factors_->cleanFinish(i) += o->probability;
                continue;
            }
            // Subtracting adds up outcomes that share a next state. A state that finishes with
            // 0.25 and otherwise stays gets 1 - 0.75 = 0.25 on the diagonal, hence 4 expected
            // visits.
            a(i, o->next) -= o->probability;
            if (o != &s.destruction) clean(i, o->next) -= o->probability;
        }
    }
    // The transpose is taken before `a` is moved from.
    factors_->transposed.matrix = a.transpose();
    factors_->forward.matrix = std::move(a);
    factors_->clean.matrix = std::move(clean);
}

// Defined here, where Factors is complete, as unique_ptr needs to delete it.
ChainSystem::~ChainSystem() = default;

std::vector<double> ChainSystem::VisitsFrom(std::size_t from) {
    VectorXd e = VectorXd::Zero(factors_->transposed.matrix.rows());
    e(static_cast<Eigen::Index>(from)) = 1.0;
    return ToVector(factors_->transposed.Solve(e, residual_));
}

std::vector<double> ChainSystem::TotalsOf(const std::vector<double>& perAttempt) {
    const VectorXd b = Eigen::Map<const VectorXd>(perAttempt.data(), static_cast<Eigen::Index>(perAttempt.size()));
    return ToVector(factors_->forward.Solve(b, residual_));
}

std::vector<double> ChainSystem::FinishWithoutDestruction() {
    return ToVector(factors_->clean.Solve(factors_->cleanFinish, residual_));
}
