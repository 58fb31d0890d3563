/*
 * Flattens a goal's chain into arrays indexed by state, then works out the least each state can
 * still spend before the target. Outcomes with a count of 0 are dropped in both steps, so a branch
 * that cannot happen adds neither a move nor a cheaper way. The rounding bounds below read the
 * inflow and smallest charge gathered here.
 */
#include "engine/analysis/chain_moves.h"

#include "engine/analysis/roundoff.h"

#include <algorithm>

ChainMoves LayOutMoves(const GoalChain& chain) {
    const std::size_t states = chain.states.size();
    ChainMoves m;
    m.firstMove.resize(states + 1);
    m.finishing.assign(states, 0.0);
    m.inflow.assign(states, 0);
    m.smallestCharge = UINT64_MAX;
    for (std::size_t i = 0; i < states; ++i) {
        const ChainState& s = chain.states[i];
        m.smallestCharge = std::min(m.smallestCharge, static_cast<std::uint64_t>(std::max(0, s.charge)));
        m.firstMove[i] = static_cast<std::uint32_t>(m.moves.size());
        for (const ChainOutcome* o : {&s.success, &s.destruction, &s.failure}) {
            if (o->count == 0) continue;
            if (o->next == kTargetState) {
                m.finishing[i] += o->probability;
            } else {
                // Two outcomes of one state with the same next state stay separate moves, and each
                // counts towards the inflow.
                m.moves.push_back(ChainMoves::Move{static_cast<std::uint32_t>(o->next), o->probability});
                ++m.inflow[static_cast<std::size_t>(o->next)];
            }
        }
    }
    m.firstMove[states] = static_cast<std::uint32_t>(m.moves.size());

    // Shortest ways to the target by charge: every charge is at least 0 and a state's least can only fall, so the
    // sweeps settle within as many rounds as there are states.
    m.leastToFinish.assign(states, UINT64_MAX);
    // With charges 5 and 3 on a way 0 -> 1 -> target, the first sweep gives state 1 its 3, the
    // second gives state 0 its 8, and the third changes nothing and ends the loop.
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t i = 0; i < states; ++i) {
            const ChainState& s = chain.states[i];
            for (const ChainOutcome* o : {&s.success, &s.destruction, &s.failure}) {
                if (o->count == 0) continue;
                const std::uint64_t after =
                    o->next == kTargetState ? 0 : m.leastToFinish[static_cast<std::size_t>(o->next)];
                // Adding a charge to the unreached mark would wrap round to a small, false amount.
                if (after == UINT64_MAX) continue;
                const std::uint64_t least = after + static_cast<std::uint64_t>(std::max(0, s.charge));
                if (least < m.leastToFinish[i]) {
                    m.leastToFinish[i] = least;
                    changed = true;
                }
            }
        }
    }
    return m;
}

double ChainMoves::Gamma(std::uint64_t mesos, double sums) const {
    return GammaOver(static_cast<double>(mesos / std::max<std::uint64_t>(1, smallestCharge) + 1), sums);
}

double ChainMoves::GammaOver(double attempts, double sums) const {
    const std::uint32_t mostInflow = inflow.empty() ? 0 : *std::max_element(inflow.begin(), inflow.end());
    // 4 attempts with a most inflow of 2 and no sums count 4 * 5 + 1 = 21 roundings.
    return RoundingGamma(attempts * (3.0 + mostInflow) + sums + 1.0);
}
