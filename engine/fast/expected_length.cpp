/*
 * Computes the mean number of blocks per sample by solving a linear system over the tables'
 * states. A search from the start state numbers the states it can reach, and a second pass returns
 * infinity unless each of them can still complete. Only then are the equations built, solved by
 * Gaussian elimination and read at the start state, which is unknown 0.
 */
#include "engine/fast/expected_length.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

namespace folded {

double ExpectedBlocksPerSample(const FoldedTables& tables) {
    constexpr double kInfinite = std::numeric_limits<double>::infinity();
    const int positions = tables.Positions();
    const Step* const steps = tables.Steps();
    std::vector<double> shares(static_cast<std::size_t>(positions));
    for (int p = 0; p < positions; ++p) shares[static_cast<std::size_t>(p)] = tables.PositionShare(p);
    const auto step = [&](unsigned state, int p) -> const Step& {
        return steps[state * static_cast<unsigned>(positions) + static_cast<unsigned>(p)];
    };

    // Only the states a sample can reach take part: the others may well be ones that never end.
    std::vector<int> unknown(static_cast<std::size_t>(kStates), -1);
    // `unknown` maps a state to its index in `reached`, -1 if not found yet. The list grows while
    // the loop walks it, so it is read by index, not by iterator.
    std::vector<unsigned> reached{tables.StartState()};
    unknown[tables.StartState()] = 0;
    for (std::size_t i = 0; i < reached.size(); ++i) {
        for (int p = 0; p < positions; ++p) {
            const Step& s = step(reached[i], p);
            if (shares[static_cast<std::size_t>(p)] == 0 || s.completes || unknown[s.next] >= 0) continue;
            unknown[s.next] = static_cast<int>(reached.size());
            reached.push_back(s.next);
        }
    }

    // A sample that can reach a state from which the target is out of reach has no finite mean, and the equations
    // below no solution.
    std::vector<bool> canEnd(reached.size(), false);
    // Works backward from the completing steps: a state is marked once a step of nonzero share
    // completes or leads to a marked state, until a round marks none.
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t i = 0; i < reached.size(); ++i) {
            if (canEnd[i]) continue;
            for (int p = 0; p < positions && !canEnd[i]; ++p) {
                const Step& s = step(reached[i], p);
                if (shares[static_cast<std::size_t>(p)] == 0) continue;
                canEnd[i] = s.completes || canEnd[static_cast<std::size_t>(unknown[s.next])];
            }
            changed = changed || canEnd[i];
        }
    }
    for (std::size_t i = 0; i < reached.size(); ++i) {
        if (!canEnd[i]) return kInfinite;
    }

    // E(s) = 1 + sum over positions of share × E(next), with E = 0 once the target is reached: (I − Q) E = 1.
    const std::size_t n = reached.size();
    std::vector<double> a(n * (n + 1), 0.0);  // rows of [I − Q | 1]
    const auto at = [&](std::size_t row, std::size_t column) -> double& { return a[row * (n + 1) + column]; };
    // Several positions can lead to the same state, so shares accumulate. A lone state that
    // completes with share 0.25 and otherwise returns to itself gives the row [0.25 | 1], hence E
    // = 4.
    for (std::size_t i = 0; i < n; ++i) {
        at(i, i) += 1;
        at(i, n) = 1;
        for (int p = 0; p < positions; ++p) {
            const Step& s = step(reached[i], p);
            if (!s.completes) at(i, static_cast<std::size_t>(unknown[s.next])) -= shares[static_cast<std::size_t>(p)];
        }
    }
    // Taking the largest remaining entry as pivot keeps the factors at most 1 in magnitude.
    // Columns to the left are not read again, so the swap skips them.
    for (std::size_t column = 0; column < n; ++column) {
        std::size_t pivot = column;
        for (std::size_t row = column + 1; row < n; ++row) {
            if (std::fabs(at(row, column)) > std::fabs(at(pivot, column))) pivot = row;
        }
        for (std::size_t c = column; c <= n; ++c) std::swap(at(column, c), at(pivot, c));
        for (std::size_t row = column + 1; row < n; ++row) {
            const double factor = at(row, column) / at(column, column);
            if (factor == 0) continue;
            for (std::size_t c = column; c <= n; ++c) at(row, c) -= factor * at(column, c);
        }
    }
    std::vector<double> expected(n);
    for (std::size_t i = n; i-- > 0;) {
        double sum = at(i, n);
        for (std::size_t c = i + 1; c < n; ++c) sum -= at(i, c) * expected[c];
        expected[i] = sum / at(i, i);
    }
    const double start = expected[0];
    // A sample plays at least one block, so a mean below 1, like a NaN or infinity from a
    // vanishing pivot, shows that rounding spoiled the solution.
    return std::isfinite(start) && start >= 1 ? start : kInfinite;
}

}  // namespace folded
