#pragma once

#include "engine/analysis/goal_chain.h"

#include <memory>
#include <vector>

// The linear systems of a goal's chain, A = I - Q with Q the moves between its states, solved by LU decomposition
// with partial pivoting, one step of iterative refinement, and the residual of every solution kept.
class ChainSystem {
public:
    explicit ChainSystem(const GoalChain& chain);
    ~ChainSystem();

    // The expected visits to every state, starting from state `from`: the solution of A^T v = e_from.
    std::vector<double> VisitsFrom(std::size_t from);
    // The expected sum of `perAttempt` over the attempts still to come, from every state: A x = perAttempt.
    std::vector<double> TotalsOf(const std::vector<double>& perAttempt);
    // The chance of reaching the target before any destruction, from every state.
    std::vector<double> FinishWithoutDestruction();

    // The largest |Ax - b| / (|A| |x| + |b|) (maximum norms) of the solutions so far.
    double LargestResidual() const { return residual_; }

private:
    struct Factors;
    std::unique_ptr<Factors> factors_;
    double residual_ = 0.0;
};
