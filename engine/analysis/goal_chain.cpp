/*
 * Turns a goal into its Markov chain by a breadth-first walk from the start star. Ranges become
 * exact block counts through ChancesOfRanges, and Outcome pairs each count with its double. The
 * walk gives a state its index when an outcome first leads to it and queues it, so it ends once no
 * new (star, streak) pair turns up.
 */
#include "engine/analysis/goal_chain.h"

#include "engine/attempt.h"
#include "engine/roll_threshold.h"

#include <array>
#include <cmath>
#include <deque>

namespace {

static_assert(kChainScale == kBlockValues);

ChainOutcome Outcome(std::int32_t next, std::uint64_t count) {
    // The division by 2^60 only shifts the exponent, so the sole rounding is the count's
    // conversion to double: 2^59 gives exactly 0.5.
    return {next, count, std::ldexp(static_cast<double>(count), -60)};
}

// Index of a streak 0, -1, -2 within a star's three states.
std::size_t StreakSlot(std::int32_t streak) {
    return static_cast<std::size_t>(-streak);
}

}  // namespace

RollChances ChancesOfRanges(std::int32_t successRange, std::int32_t destroyLimit) {
    // "roll < range" is exactly "block value < RollThreshold(range)", the roll of 100000 included: it succeeds only
    // when the success range passes 100000, where the threshold is kBlockValues.
    const std::uint64_t successEnd = RollThreshold(successRange);
    // A destroy limit at or below the success range leaves no destruction, and taking successEnd
    // then keeps the unsigned subtraction below from wrapping.
    const std::uint64_t destroyEnd = destroyLimit > successRange ? RollThreshold(destroyLimit) : successEnd;
    return {successEnd, destroyEnd - successEnd, kBlockValues - destroyEnd};
}

GoalChain BuildGoalChain(const SimSettings& settings) {
    GoalChain chain;
    const std::int32_t target = settings.targetStar;
    if (settings.startStar >= target) return chain;

    const AttemptPlan plan(settings);
    std::array<RollChances, kStarsPerKind> chances{};
    std::array<bool, kStarsPerKind> known{};
    const auto chancesAt = [&](std::int32_t star) {
        const auto s = static_cast<std::size_t>(star);
        if (!known[s]) {
            chances[s] = ChancesOfRanges(plan.At(star).successRange, plan.At(star).destroyLimit);
            known[s] = true;
        }
        return chances[s];
    };

    std::array<std::array<std::int32_t, 3>, kStarsPerKind> index;
    for (auto& star : index) star.fill(-1);
    std::deque<std::int32_t> pending;
    // The index of a state, adding it when it is new; the target itself is kTargetState.
    const auto stateOf = [&](std::int32_t star, std::int32_t streak) {
        if (star == target) return kTargetState;
        std::int32_t& slot = index[static_cast<std::size_t>(star)][StreakSlot(streak)];
        if (slot < 0) {
            slot = static_cast<std::int32_t>(chain.states.size());
            ChainState state;
            state.star = star;
            state.dropStreak = streak;
            chain.states.push_back(state);
            pending.push_back(slot);
        }
        return slot;
    };

    // The start must be added first: the analyses read state 0 as the start.
    stateOf(settings.startStar, 0);
    while (!pending.empty()) {
        const std::int32_t i = pending.front();
        pending.pop_front();
        const std::int32_t star = chain.states[static_cast<std::size_t>(i)].star;
        const std::int32_t streak = chain.states[static_cast<std::size_t>(i)].dropStreak;
        const StarRules& rules = plan.At(star);
        // Worked on as a copy, since stateOf may grow chain.states and invalidate a reference into
        // it; stored back by index at the end.
        ChainState s = chain.states[static_cast<std::size_t>(i)];
        // The chance-time test comes before the 100% event's, as in the attempt.
        s.chanceTime = streak == -2;
        s.guaranteed = s.chanceTime || rules.eventSuccess;
        if (s.guaranteed) {
            s.charge = rules.guaranteedCharge;
            s.success = Outcome(stateOf(star + 1, 0), kChainScale);
        } else {
            s.charge = rules.ordinaryCharge;
            const RollChances c = chancesAt(star);
            if (c.success > 0) s.success = Outcome(stateOf(star + 1, 0), c.success);
            if (c.destruction > 0) {
                s.destruction = Outcome(stateOf(plan.StarAfterDestruction(), 0), c.destruction);
                // Every destruction leads to the same star with streak 0, so repeated writes store
                // the same index.
                chain.restartState = s.destruction.next;
            }
            // A drop from star 17 at streak 0 leads to star 16 at -1, and another to star 15 at
            // -2, which is guaranteed, so no streak passes -2. Without a drop the state loops to
            // itself, streak kept.
            if (c.failure > 0) s.failure = Outcome(rules.failureDrops ? stateOf(star - 1, streak - 1) : i, c.failure);
        }
        chain.states[static_cast<std::size_t>(i)] = s;
    }
    return chain;
}
