#pragma once

#include "engine/rate_table.h"
#include "engine/settings.h"

#include <array>
#include <cstdint>

// Everything about an attempt at one star that depends only on the settings: worked out once per run, so the
// attempt itself does no cost or rate arithmetic.
struct StarRules {
    std::int32_t ordinaryCharge = 0;
    std::int32_t guaranteedCharge = 0;
    std::int32_t successRange = 0;  // a roll below this succeeds
    std::int32_t destroyLimit = 0;  // a roll from successRange up to below this destroys the item
    bool eventSuccess = false;      // the 100% event makes this attempt a success without a roll
    bool failureDrops = false;      // a failed attempt loses a star
};

StarRules MakeStarRules(std::int32_t star, const SimSettings& settings);

// The rules of every star an attempt can start from, in the order of the rate table.
class AttemptPlan {
public:
    explicit AttemptPlan(const SimSettings& settings);

    const StarRules& At(std::int32_t star) const { return rules_[star]; }
    std::int32_t StarAfterDestruction() const { return starAfterDestruction_; }

private:
    std::array<StarRules, kStarsPerKind> rules_;
    std::int32_t starAfterDestruction_;
};

// The four totals of the sample being played.
struct SampleCounters {
    std::int64_t* mesos;
    std::int32_t* failures;
    std::int32_t* destructions;
    std::int32_t* chanceTimes;
};

SampleCounters CountersOf(SampleTotals& totals, std::int32_t sampleIndex);

// A chance time or a 100% event success, when the attempt at this star is one; false, with nothing changed, when
// the attempt is an ordinary one that needs a roll.
inline bool PlayGuaranteed(const StarRules& rules, SimState& state, const SampleCounters& sample) {
    if (state.dropStreak == -2) {
        // Chance time after two drops in a row; it comes before the 100% event, so such an attempt counts as one.
        ++*sample.chanceTimes;
    } else if (!rules.eventSuccess) {
        return false;
    }
    *sample.mesos += rules.guaranteedCharge;
    ++state.currentStar;
    state.dropStreak = 0;
    return true;
}

// An ordinary attempt with the roll it drew.
inline void PlayRolled(const StarRules& rules, std::int32_t roll, std::int32_t starAfterDestruction, SimState& state,
                       const SampleCounters& sample) {
    *sample.mesos += rules.ordinaryCharge;
    if (roll < rules.successRange) {
        ++state.currentStar;
        state.dropStreak = 0;
    } else if (roll < rules.destroyLimit) {
        state.currentStar = starAfterDestruction;
        ++*sample.destructions;
        state.dropStreak = 0;
    } else {
        ++*sample.failures;
        if (rules.failureDrops) {
            --state.currentStar;
            --state.dropStreak;
        }
    }
}

// One attempt with rules worked out beforehand; the same outcome as TryEnhance with the settings they came from.
void PlayAttempt(const StarRules& rules, std::int32_t starAfterDestruction, SimState& state,
                 const SampleCounters& sample);

// One attempt on the sample at state.sampleIndex; the current star must lie below the star limit.
void TryEnhance(const SimSettings& settings, SimState& state, SampleTotals& totals);
