#pragma once

#include "engine/analysis/goal_chain.h"
#include "engine/analysis/wide_int.h"

#include <cstddef>
#include <memory>
#include <vector>

// The linear systems of a goal's chain, solved to a proven bound (docs/exact-analysis.md, "The exact means").
//
// A = I - Q, Q the moves between the chain's states with their exact chances count / 2^60. When every state can
// reach the target, A is a nonsingular M-matrix and N = A^-1 = I + Q + Q^2 + ... >= 0: N_ij is the expected number
// of attempts made from state j by a sample now in state i. A solution x^ of A x = b with residual r = b - A x^
// is then off by N r, so |x - x^| <= N |r| componentwise, and N_ij <= t_i <= T, where t = N 1 are the expected
// attempts from each state and T their largest. T itself is bounded from its own computed solution t^ and residual
// s: t = t^ + N s <= max t^ + |s|max t, so T <= max t^ / (1 - |s|max) once |s|max < 1.
//
// Every solution is held as exact fixed-point values (WideInt counts of 2^-scale), so its residual is computed
// exactly, in integers: 2^(60 + scale) r_i = 2^(60 + scale) b_i - 2^60 X_i + sum of count * X_next. Iterative
// refinement (a correction from the LU factors in double, added to the fixed-point values) shrinks the residual
// until the bound meets the wanted precision, or until the grid of 2^-scale stops it (a residual of 0 proves the
// solution exact).
enum class ChainSystemKind {
    Forward,     // A x = b: expected totals still to come from each state
    Transposed,  // A^T v = b: expected visits to each state
    Clean,       // A' y = b, A' = I - Q without the destructions (which end a clean trial instead); N' <= N
};

// A right-hand side held exactly as value_i / 2^scale, standing for a true one within `error` of it in every
// component.
struct BoundedRhs {
    std::vector<WideInt> value;
    int scale = 0;
    double error = 0.0;
};

// A solution: component i is value_i / 2^scale, and the true one lies within error_i / 2^scale of it.
struct BoundedSolution {
    std::vector<WideInt> value;
    std::vector<WideInt> error;
    int scale = 0;
    bool bounded = false;      // false when no bound could be proven (then no figure is decided from it)
    bool atGridLimit = false;  // refined until the grid stopped it: refining again gains nothing
};

class ChainSolver {
public:
    // Every state of the chain must be able to reach the target.
    explicit ChainSolver(const GoalChain& chain);
    ~ChainSolver();

    // The proven bound T on the expected attempts from any state; infinite when none could be proven.
    double AttemptsBound() const { return attemptsBound_; }

    // Solves, or goes on refining `start` (a solution of the same system and right-hand side), until every error is
    // at most `target` (absolute) or the grid stops the refinement; `target` 0 refines to the grid's limit.
    BoundedSolution Solve(ChainSystemKind kind, const BoundedRhs& rhs, double target,
                          const BoundedSolution* start = nullptr);

    // The exact right-hand sides the analysis uses.
    BoundedRhs Charges() const;                  // the mesos charged for each state's attempt
    BoundedRhs UnitAt(std::size_t state) const;  // e_state
    BoundedRhs CleanFinishes() const;            // the chance of reaching the target at once, from each state

private:
    struct Factors;
    // Sets the proven error of every component of s from its exact residual r.
    void Bound(ChainSystemKind kind, const std::vector<WideInt>& r, BoundedSolution& s, double rhsError) const;

    const GoalChain& chain_;
    std::unique_ptr<Factors> factors_;
    double attemptsBound_ = 0.0;
};
