/*
 * Plays single enhancement attempts with known rolls and compares the outcome with fixed numbers:
 * first the generator's draws and the roll made from four of them, then the ranges of
 * MakeStarRules, then what TryEnhance leaves in the state and counters. The generator is state
 * shared by all tests, so each one that draws seeds it first. That a step drew nothing is shown by
 * comparing the next draw with the first one after the same seed. The last test sets TryEnhance
 * against PlayAttempt with a precomputed AttemptPlan, from equal seeds.
 */
#include "engine/attempt.h"
#include "engine/random.h"
#include "engine/rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Finds a seed whose next roll is exactly the wanted one, so an attempt can be played with a known roll through the
// real generator.
std::uint32_t SeedForRoll(std::int32_t wanted) {
    // The search ends only at a match, so a roll that no seed gives, such as one above 100000,
    // would loop forever. The generator is left past the roll found, so callers must seed it again
    // with the result before they play.
    for (std::uint32_t seed = 0;; ++seed) {
        SeedRandom(seed);
        if (DrawRoll() == wanted) return seed;
    }
}

// One sample about to make an attempt. The counters are vectors indexed by sample, so each needs
// its single element before the attempt; the tests read index 0. A drop takes dropStreak one
// further below zero, and at -2 the chance time is due.
struct Sample {
    SampleTotals totals;
    SimState state;

    explicit Sample(int star, int streak = 0) {
        totals.mesos.assign(1, 0);
        totals.failures.assign(1, 0);
        totals.destructions.assign(1, 0);
        totals.chanceTimes.assign(1, 0);
        state.currentStar = star;
        state.dropStreak = streak;
    }
};

SimSettings Normal150(double bonus) {
    SimSettings s;
    s.itemLevel = 150;
    s.starCatchBonus = bonus;
    s.starLimit = 25;
    s.targetStar = 25;
    return s;
}

TEST(Generator, SequenceAfterSeedOne) {
    SeedRandom(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int value : expected) EXPECT_EQ(NextRandom(), value);
    SeedRandom(1);
    // 41 / 2^15 + 18467 / 2^30 is about 0.001268, which times 100000 is cut to 126.
    EXPECT_EQ(DrawRoll(), 126);
    // The first draw alone, 19169 / 2^15, would give 58499; the second, 15724 / 2^30, lifts the
    // sum to about 0.585006.
    EXPECT_EQ(DrawRoll(), 58500);
}

TEST(DrawRoll, FromKnownDraws) {
    // The roll arithmetic on chosen draws, to pin the order of the additions and the one rounding case.
    const auto roll = [](double r1, double r2, double r3, double r4) {
        // The divisors are 2^15, 2^30, 2^45 and 2^60, so the four 15-bit draws lie end to end as a
        // 60-bit fraction. A double has 53 significant bits, so only the last addition can round.
        double sum = 0.0;
        sum += r1 / 32768.0;
        sum += r2 / 1073741824.0;
        sum += r3 / 35184372088832.0;
        sum += r4 / 1152921504606846976.0;
        return static_cast<int>(sum * 100000.0);
    };
    EXPECT_EQ(roll(16384, 0, 0, 0), 50000);
    EXPECT_EQ(roll(0, 16384, 0, 0), 1);
    EXPECT_EQ(roll(32767, 32767, 32767, 32703), 99999);
    // The exact sum is 1 - 2^-54, halfway between 1.0 and the double just below it, and the tie
    // rounds up to 1.0.
    EXPECT_EQ(roll(32767, 32767, 32767, 32704), 100000);
    // And the generator's own roll agrees with that arithmetic on its draws.
    for (std::uint32_t seed : {1u, 7u, 123456789u, 4294967295u}) {
        SeedRandom(seed);
        // Separate declarators are initialised from left to right, so r1 is the first draw. Calls
        // written as arguments of roll() would have no fixed order.
        const double r1 = NextRandom(), r2 = NextRandom(), r3 = NextRandom(), r4 = NextRandom();
        SeedRandom(seed);
        EXPECT_EQ(DrawRoll(), roll(r1, r2, r3, r4)) << seed;
    }
}

TEST(TryEnhance, Star13RollBoundaries) {
    // Star 13 with bonus 4.5: success below 34500, destroyed up to 35809, a dropping failure from 35810.
    struct Case {
        int roll;
        int star, streak, failures, destructions;
    };
    // Destruction and a dropping failure both end at star 12 here, so only the streak and the two
    // counters tell 35809 from 35810. The charge is the same for all four outcomes.
    const Case cases[] = {{34499, 14, 0, 0, 0}, {34500, 12, 0, 0, 1}, {35809, 12, 0, 0, 1}, {35810, 12, -1, 1, 0}};
    const SimSettings settings = Normal150(4.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roll);
        SeedRandom(SeedForRoll(c.roll));
        Sample sample(13);
        TryEnhance(settings, sample.state, sample.totals);
        EXPECT_EQ(sample.state.currentStar, c.star);
        EXPECT_EQ(sample.state.dropStreak, c.streak);
        EXPECT_EQ(sample.totals.failures[0], c.failures);
        EXPECT_EQ(sample.totals.destructions[0], c.destructions);
        EXPECT_EQ(sample.totals.mesos[0], 10490600);
    }
}

TEST(TryEnhance, GuardTurnsDestructionIntoFailureAndChargesDouble) {
    SimSettings settings = Normal150(4.5);
    settings.firstGuardedStar = 12;
    // This roll destroys the item when star 13 is unguarded. Star 12 is the result either way, so
    // the counters below show that the guard worked.
    SeedRandom(SeedForRoll(34500));
    Sample sample(13);
    TryEnhance(settings, sample.state, sample.totals);
    EXPECT_EQ(sample.state.currentStar, 12);
    EXPECT_EQ(sample.totals.failures[0], 1);
    EXPECT_EQ(sample.totals.destructions[0], 0);
    EXPECT_EQ(sample.totals.mesos[0], 104906 * 200);
}

TEST(TryEnhance, FullBonusAtStarsZeroAndOneAlwaysSucceeds) {
    const SimSettings settings = Normal150(10.0);
    const StarRules star0 = MakeStarRules(0, settings);
    const StarRules star1 = MakeStarRules(1, settings);
    // The range is not cut to 100000. A destroyLimit equal to successRange leaves no roll that
    // destroys.
    EXPECT_EQ(star0.successRange, 105000);
    EXPECT_EQ(star0.destroyLimit, 105000);
    EXPECT_EQ(star1.successRange, 100000);
    EXPECT_EQ(star1.destroyLimit, 100000);
}

TEST(TryEnhance, DestroyRangesWithoutBonus) {
    struct Case {
        ItemKind kind;
        int star, range;
    };
    const Case cases[] = {
        {ItemKind::Normal, 11, 0},       {ItemKind::Normal, 12, 700},     {ItemKind::Normal, 13, 1400},
        {ItemKind::Normal, 14, 1400},    {ItemKind::Normal, 15, 2100},    {ItemKind::Normal, 19, 2100},
        {ItemKind::Normal, 20, 7000},    {ItemKind::Normal, 21, 7000},    {ItemKind::Normal, 22, 19400},
        {ItemKind::Normal, 23, 29400},   {ItemKind::Normal, 24, 39600},   {ItemKind::Superior, 4, 0},
        {ItemKind::Superior, 5, 1800},   {ItemKind::Superior, 6, 3000},   {ItemKind::Superior, 7, 4200},
        {ItemKind::Superior, 8, 4200},   {ItemKind::Superior, 9, 9450},   {ItemKind::Superior, 10, 13000},
        {ItemKind::Superior, 11, 16250}, {ItemKind::Superior, 12, 48500}, {ItemKind::Superior, 13, 49000},
        {ItemKind::Superior, 14, 49500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << " star " << c.star);
        SimSettings s = Normal150(0.0);
        s.itemKind = c.kind;
        const StarRules rules = MakeStarRules(c.star, s);
        // The width depends on the bonus too: star 13 has 1400 here, but 35810 - 34500 = 1310 with
        // bonus 4.5.
        EXPECT_EQ(rules.destroyLimit - rules.successRange, c.range);
    }
}

TEST(TryEnhance, FailureKeepsOrDropsTheStar) {
    struct Case {
        ItemKind kind;
        int star;
        bool drops;
    };
    const Case cases[] = {
        {ItemKind::Normal, 0, false},  {ItemKind::Normal, 5, false},  {ItemKind::Normal, 6, true},
        {ItemKind::Normal, 10, false}, {ItemKind::Normal, 11, true},  {ItemKind::Normal, 15, false},
        {ItemKind::Normal, 20, false}, {ItemKind::Normal, 21, true},  {ItemKind::Superior, 0, false},
        {ItemKind::Superior, 1, true}, {ItemKind::Superior, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << " star " << c.star);
        SimSettings s = Normal150(0.0);
        s.itemKind = c.kind;
        SeedRandom(SeedForRoll(99999));  // above every success and destroy range of these stars
        // A streak of -1 tells the outcomes apart: a drop takes it to -2, and a failure that keeps
        // the star must leave it at -1 instead of clearing it. Starting from -2 would bring the
        // chance time instead of a roll.
        Sample sample(c.star, -1);
        TryEnhance(s, sample.state, sample.totals);
        EXPECT_EQ(sample.totals.failures[0], 1);
        EXPECT_EQ(sample.state.currentStar, c.drops ? c.star - 1 : c.star);
        EXPECT_EQ(sample.state.dropStreak, c.drops ? -2 : -1);
    }
}

TEST(TryEnhance, ChanceTimeAfterTwoDropsDrawsNothing) {
    SimSettings settings = Normal150(4.5);
    settings.event100 = true;  // star 15 is an event star too: the chance time comes first
    SeedRandom(42);
    Sample sample(15, -2);
    TryEnhance(settings, sample.state, sample.totals);
    EXPECT_EQ(sample.state.currentStar, 16);
    EXPECT_EQ(sample.state.dropStreak, 0);
    EXPECT_EQ(sample.totals.chanceTimes[0], 1);
    EXPECT_EQ(sample.totals.mesos[0], AttemptCharge(15, true, settings));
    const std::int32_t next = NextRandom();
    SeedRandom(42);
    EXPECT_EQ(next, NextRandom()) << "the generator must not have moved";
}

TEST(TryEnhance, EventStarsSucceedWithoutRollOrChanceTime) {
    SimSettings settings = Normal150(0.0);
    settings.event100 = true;
    for (int star : {0, 5, 10, 15}) {
        SCOPED_TRACE(star);
        SeedRandom(7);
        Sample sample(star);
        TryEnhance(settings, sample.state, sample.totals);
        EXPECT_EQ(sample.state.currentStar, star + 1);
        EXPECT_EQ(sample.totals.chanceTimes[0], 0);
        const std::int32_t next = NextRandom();
        SeedRandom(7);
        EXPECT_EQ(next, NextRandom());
    }
    // The event covers neither star 20 nor a superior item, even at star 5, which succeeds on a
    // normal one.
    EXPECT_FALSE(MakeStarRules(20, settings).eventSuccess);
    settings.itemKind = ItemKind::Superior;
    EXPECT_FALSE(MakeStarRules(5, settings).eventSuccess);
}

TEST(TryEnhance, SuperiorDestructionRestartsFromZero) {
    SimSettings settings = Normal150(0.0);
    settings.itemKind = ItemKind::Superior;
    SeedRandom(SeedForRoll(3000));  // star 12: success below 3000, destroyed up to 51500
    Sample sample(12);
    TryEnhance(settings, sample.state, sample.totals);
    EXPECT_EQ(sample.state.currentStar, 0);
    EXPECT_EQ(sample.totals.destructions[0], 1);
    EXPECT_EQ(sample.totals.mesos[0], 55832200);
}

TEST(TryEnhance, PlanMatchesAttemptByAttempt) {
    // The run's precomputed rules must give exactly what a fresh attempt gives, for every star and option mix.
    for (ItemKind kind : {ItemKind::Normal, ItemKind::Superior}) {
        // A guard from 100 lies above every star played, so it stands for no guard at all.
        for (int guard : {12, 15, 100}) {
            for (int event : {0, 1, 2}) {
                SimSettings s = Normal150(3.7);
                s.itemKind = kind;
                s.firstGuardedStar = guard;
                s.eventDiscount = event == 1 ? 30 : 0;
                s.event100 = event == 2;
                s.mvpDiscount = 5;
                s.pcRoomDiscount = 5;
                const AttemptPlan plan(s);
                for (int star = 0; star < (kind == ItemKind::Normal ? 25 : 15); ++star) {
                    for (int streak : {0, -1, -2}) {
                        // Both sides start from the same seed and so meet the same roll. A streak
                        // of -2 also takes them through the chance time.
                        SeedRandom(static_cast<std::uint32_t>(star * 31 + guard));
                        Sample a(star, streak);
                        TryEnhance(s, a.state, a.totals);
                        SeedRandom(static_cast<std::uint32_t>(star * 31 + guard));
                        Sample b(star, streak);
                        PlayAttempt(plan.At(star), plan.StarAfterDestruction(), b.state, CountersOf(b.totals, 0));
                        ASSERT_EQ(a.state.currentStar, b.state.currentStar);
                        ASSERT_EQ(a.state.dropStreak, b.state.dropStreak);
                        ASSERT_EQ(a.totals.mesos, b.totals.mesos);
                    }
                }
            }
        }
    }
}

}  // namespace
