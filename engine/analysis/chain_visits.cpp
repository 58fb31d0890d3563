/*
 * Solves one dense linear system for the expected visits from a start state, which then serve as
 * weights for summing any per-attempt amount.
 */
#include "engine/analysis/chain_visits.h"

#include <Eigen/Dense>

std::vector<double> ExpectedVisits(const GoalChain& chain, std::int32_t startState) {
    const auto n = static_cast<Eigen::Index>(chain.states.size());
    // v^T (I - Q) = e_start^T, as (I - Q)^T v = e_start.
    Eigen::MatrixXd a = Eigen::MatrixXd::Identity(n, n);
    for (Eigen::Index i = 0; i < n; ++i) {
        const ChainState& s = chain.states[static_cast<std::size_t>(i)];
        for (const ChainOutcome* o : {&s.success, &s.destruction, &s.failure}) {
            // Row and column are swapped to build the transpose. Subtracting in place lets
            // outcomes with the same next state add up: a lone state staying with chance 0.75
            // keeps 0.25 on the diagonal, so 4 visits.
            if (o->count > 0 && o->next != kTargetState) a(o->next, i) -= o->probability;
        }
    }
    Eigen::VectorXd e = Eigen::VectorXd::Zero(n);
    e(startState) = 1.0;
    const Eigen::VectorXd v = a.partialPivLu().solve(e);
    return std::vector<double>(v.data(), v.data() + n);
}

double ExpectedSum(const std::vector<double>& visits, const std::vector<double>& perAttempt) {
    double sum = 0.0;
    for (std::size_t i = 0; i < visits.size(); ++i) sum += visits[i] * perAttempt[i];
    return sum;
}
