/*
 * Reduces the settings to per-star charges and roll limits, then plays attempts against them.
 * AttemptPlan tabulates the rules of every star up front, while TryEnhance rebuilds those of the
 * current star on each call. PlayAttempt accepts either and writes to the sample's totals through
 * the pointers CountersOf gathers.
 */
#include "engine/attempt.h"

#include "engine/random.h"
#include "engine/rules.h"

StarRules MakeStarRules(std::int32_t star, const SimSettings& settings) {
    StarRules rules;
    const bool normal = settings.itemKind == ItemKind::Normal;
    rules.ordinaryCharge = AttemptCharge(star, false, settings);
    rules.guaranteedCharge = AttemptCharge(star, true, settings);
    rules.eventSuccess = normal && settings.event100 && star < 20 && star % 5 == 0;

    const RateEntry& rate = RateFor(settings.itemKind, star);
    // The percent is scaled as an integer, then added to the bonus in double precision and truncated.
    const std::int32_t success =
        static_cast<std::int32_t>(static_cast<double>(rate.successPercent * 1000) + settings.starCatchBonus * 1000.0);
    // The factor is a percentage of the range left after success: with success 30000 and factor
    // 10, 70000 * 10 / 100 gives 7000, so rolls from 30000 to 36999 destroy the item.
    const std::int32_t destroy = GuardApplies(star, settings) ? 0 : (100000 - success) * rate.destroyFactor / 100;
    rules.successRange = success;
    rules.destroyLimit = success + destroy;

    rules.failureDrops = normal ? !(star <= 5 || star % 5 == 0) : star != 0;
    return rules;
}

AttemptPlan::AttemptPlan(const SimSettings& settings)
    : starAfterDestruction_(settings.itemKind == ItemKind::Normal ? 12 : 0) {
    for (std::int32_t star = 0; star < kStarsPerKind; ++star) rules_[star] = MakeStarRules(star, settings);
}

SampleCounters CountersOf(SampleTotals& totals, std::int32_t sampleIndex) {
    const auto i = static_cast<std::size_t>(sampleIndex);
    return {&totals.mesos[i], &totals.failures[i], &totals.destructions[i], &totals.chanceTimes[i]};
}

void PlayAttempt(const StarRules& rules, std::int32_t starAfterDestruction, SimState& state,
                 const SampleCounters& sample) {
    // The roll is drawn only when the attempt is not guaranteed, so a guaranteed one draws
    // nothing.
    if (!PlayGuaranteed(rules, state, sample)) PlayRolled(rules, DrawRoll(), starAfterDestruction, state, sample);
}

void TryEnhance(const SimSettings& settings, SimState& state, SampleTotals& totals) {
    PlayAttempt(MakeStarRules(state.currentStar, settings), settings.itemKind == ItemKind::Normal ? 12 : 0, state,
                CountersOf(totals, state.sampleIndex));
}
