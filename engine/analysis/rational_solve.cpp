/*
 * Solves a chain's linear systems in exact fractions, so no result carries rounding. Outcome
 * counts become sparse rows, each matrix is eliminated once, and the kept factors then solve
 * right-hand sides by a forward and a backward sweep. The expected spending must come first, since
 * the right-hand side of its second moment is built from it.
 */
#include "engine/analysis/rational_solve.h"

#include <map>
#include <utility>

namespace {

using Rational = RationalSolutions::Rational;
using Integer = boost::multiprecision::cpp_int;

// Gaussian elimination of a sparse matrix in the order of its rows, kept so that it solves any right-hand side.
// The matrices here are nonsingular M-matrices: every pivot on the diagonal stays positive, so none is chosen.
class SparseElimination {
public:
    // Clears the columns from left to right. When row k serves as pivot row, earlier steps have
    // already erased its entries left of the diagonal.
    explicit SparseElimination(std::vector<std::map<std::size_t, Rational>> rows)
        : upper_(std::move(rows)), lower_(upper_.size()) {
        const std::size_t n = upper_.size();
        // The rows that have an entry in each column below the diagonal, kept as entries are added.
        std::vector<std::vector<std::size_t>> below(n);
        for (std::size_t i = 0; i < n; ++i) {
            for (const auto& [j, value] : upper_[i]) {
                if (j < i) below[j].push_back(i);
            }
        }
        for (std::size_t k = 0; k < n; ++k) {
            const Rational& pivot = upper_[k].at(k);
            // New entries go only to columns after k, so this list does not grow while it is
            // walked.
            for (const std::size_t i : below[k]) {
                const auto entry = upper_[i].find(k);
                if (entry == upper_[i].end()) continue;
                // A copy, since the entry it comes from is erased next.
                const Rational factor = entry->second / pivot;
                upper_[i].erase(entry);
                for (const auto& [j, value] : upper_[k]) {
                    if (j <= k) continue;
                    auto [slot, added] = upper_[i].try_emplace(j, 0);
                    slot->second -= factor * value;
                    // An entry newly created left of row i's diagonal must be listed, or its
                    // column's turn would miss it.
                    if (added && j < i) below[j].push_back(i);
                }
                lower_[k].emplace_back(i, factor);
            }
        }
    }

    // Replays the elimination on b, then substitutes from the last row up; b is a copy and becomes
    // the solution in place.
    std::vector<Rational> Solve(std::vector<Rational> b) const {
        const std::size_t n = b.size();
        for (std::size_t k = 0; k < n; ++k) {
            // A zero changes no later row; unit right-hand sides hold many.
            if (b[k] == 0) continue;
            for (const auto& [i, factor] : lower_[k]) b[i] -= factor * b[k];
        }
        for (std::size_t k = n; k-- > 0;) {
            Rational sum = b[k];
            for (const auto& [j, value] : upper_[k]) {
                // Rows after k are already solved, so b[j] is a solution value here.
                if (j > k) sum -= value * b[j];
            }
            b[k] = sum / upper_[k].at(k);
        }
        return b;
    }

private:
    // After construction, row i of upper_ starts at its diagonal, and lower_[k] lists the later
    // rows that had a multiple of row k subtracted, with the factor. upper_ is declared first
    // because lower_ takes its size from it.
    std::vector<std::map<std::size_t, Rational>> upper_;
    std::vector<std::vector<std::pair<std::size_t, Rational>>> lower_;
};

// Counts are in units of 2^-60: a count of 2^59 is exactly 1/2.
Rational Chance(std::uint64_t count) {
    return Rational(Integer(count), Integer(1) << 60);
}

}  // namespace

RationalSolutions SolveChainExactly(const GoalChain& chain) {
    const std::size_t n = chain.states.size();
    std::vector<std::map<std::size_t, Rational>> a(n), transposed(n), clean(n);
    std::vector<Rational> charges(n), finishes(n, Rational(0));
    for (std::size_t i = 0; i < n; ++i) {
        // This also guarantees the diagonal entry that the elimination looks up as its pivot.
        a[i][i] += 1;
        transposed[i][i] += 1;
        clean[i][i] += 1;
        const ChainState& s = chain.states[i];
        charges[i] = s.charge;
        for (const ChainOutcome* o : {&s.success, &s.destruction, &s.failure}) {
            if (o->count == 0) continue;
            if (o->next == kTargetState) {
                finishes[i] += Chance(o->count);
                continue;
            }
            const auto j = static_cast<std::size_t>(o->next);
            a[i][j] -= Chance(o->count);
            transposed[j][i] -= Chance(o->count);
            if (o != &s.destruction) clean[i][j] -= Chance(o->count);
        }
    }
    RationalSolutions s;
    const SparseElimination forward(std::move(a));
    s.mesos = forward.Solve(charges);
    // The square of what is still to spend: y = c (c + 2 Q x) + Q y, and Q x = x - c.
    std::vector<Rational> square(n);
    // With charge 10 and an even chance to finish or stay, x = 20, this is 10 * (40 - 10) = 300,
    // and y = 300 / (1/2) = 600.
    for (std::size_t i = 0; i < n; ++i) square[i] = charges[i] * (2 * s.mesos[i] - charges[i]);
    s.secondMoment = forward.Solve(std::move(square));

    const SparseElimination backward(std::move(transposed));
    std::vector<Rational> unit(n, Rational(0));
    unit[0] = 1;
    s.visits = backward.Solve(unit);
    // The first solve took a copy of `unit`, so it can be reused for another start. Restarting at
    // state 0 repeats the visits already solved, and a negative restart state leaves restartVisits
    // untouched.
    if (chain.restartState > 0) {
        unit[0] = 0;
        unit[static_cast<std::size_t>(chain.restartState)] = 1;
        s.restartVisits = backward.Solve(std::move(unit));
    } else if (chain.restartState == 0) {
        s.restartVisits = s.visits;
    }
    s.clean = SparseElimination(std::move(clean)).Solve(std::move(finishes));
    return s;
}
