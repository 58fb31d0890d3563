/*
 * Checks the exact goal analysis from two sides: against seeded runs of the simulation, and
 * against rules its figures must obey for whatever goal is given. The goals in kRunCases go
 * through Play, and the sampled means and cost curve are compared with AnalyzeGoal and
 * ComputeCostDistribution within statistical bounds. The invariant tests need no runs: they
 * compare sums, distributions and brackets with each other. The last tests rebuild each row of the
 * choice table from its own settings and check how equal goals are merged.
 */
#include "../engine/never_ending_settings.h"
#include "../engine/run_recorder.h"
#include "engine/analysis/choices.h"
#include "engine/analysis/cost_distribution.h"
#include "engine/analysis/goal_analysis.h"
#include "engine/analysis/goal_chain.h"
#include "engine/fast/run_paths.h"
#include "engine/random.h"
#include "engine/roll_threshold.h"
#include "engine/run.h"
#include "goal_settings.h"
#include "texts/spread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Larger goals, against the engine's own runs.
const GoalCase kRunCases[] = {
    {"level 150, 0 to 17", Goal(ItemKind::Normal, 150, 0, 17, 4.5)},
    {"level 150, 12 to 22 with the guard from 15 and the sale", With(Goal(ItemKind::Normal, 150, 12, 20, 4.5),
                                                                     [](SimSettings& s) {
                                                                         s.firstGuardedStar = 15;
                                                                         s.eventDiscount = 30;
                                                                         s.mvpDiscount = 5;
                                                                     })},
    {"superior 0 to 9, no star catch", Goal(ItemKind::Superior, 150, 0, 9, 0.0)},
    {"level 150, 0 to 23: the exponential tail past a window", Goal(ItemKind::Normal, 150, 0, 23, 4.5)},
    {"100% event, level 200, 10 to 18", With(Goal(ItemKind::Normal, 200, 10, 18, 10.0),
                                             [](SimSettings& s) {
                                                 s.event100 = true;
                                                 s.pcRoomDiscount = 5;
                                             })},
};

// Takes the settings by value, so setting the sample count leaves the shared table of goals alone.
// Seeding comes before the run so that the draws start from the same state each time. The totals
// handed back are the ones held by the recorder, not the local ones given to the run.
SampleTotals Play(SimSettings s, int samples, std::uint32_t seed) {
    s.sampleCount = samples;
    SeedRandom(seed);
    SimState state;
    SampleTotals totals;
    RunRecorder recorder(AttemptNotifications::Snapshots, false);
    EXPECT_TRUE(RunSimulation(s, state, totals, recorder));
    return recorder.reported;
}

// The 95% interval of a count's mean over the distinct samples, from their standard deviation.
void ExpectInInterval(const char* what, double exact, const std::vector<std::int32_t>& counts, std::int32_t distinct) {
    // Only the first `distinct` entries count as samples. There must be at least two, since the
    // variance divides by n - 1.
    const auto n = static_cast<double>(distinct);
    const double mean = std::accumulate(counts.begin(), counts.begin() + distinct, 0.0) / n;
    double squares = 0.0;
    for (std::int32_t i = 0; i < distinct; ++i) squares += (counts[i] - mean) * (counts[i] - mean);
    // The sample variance over n is the variance of the mean. With 10000 samples and a standard
    // deviation of 2, half is 1.96 * 2 / 100 = 0.0392. Where all counts are equal, half is 0 and
    // the exact value must match the mean exactly.
    const double half = 1.96 * std::sqrt(squares / (n - 1) / n);
    EXPECT_NEAR(exact, mean, half) << what;
}

TEST(ExactAgainstRuns, MeansLieInTheRunsIntervals) {
    for (const GoalCase& c : kRunCases) {
        SCOPED_TRACE(c.name);
        // A 95% interval misses a correct value about once in twenty, so the fixed seed matters:
        // another seed, sample count or order of draws can make a correct analysis fail here.
        const SampleTotals totals = Play(c.settings, 20000, 20240601);
        const std::int32_t distinct = totals.distinctSamples;
        // Fewer distinct samples would make the intervals too wide to prove much. A failed ASSERT
        // leaves the whole test, so the goals after this one are not tried.
        ASSERT_GE(distinct, 1000);
        const GoalAnalysis a = AnalyzeGoal(c.settings);
        const SpreadFigures spread = ComputeSpread(totals, 20000, distinct);
        ASSERT_TRUE(spread.hasInterval);
        EXPECT_GE(a.means.mesos, static_cast<double>(spread.intervalLow));
        // One meso of slack at the top allows for a fraction lost in a whole-number bound: an end
        // of 1000.7 held as 1000 still admits a mean of 1000.5.
        EXPECT_LE(a.means.mesos, static_cast<double>(spread.intervalHigh) + 1.0);
        ExpectInInterval("failures", a.means.failures, totals.failures, distinct);
        ExpectInInterval("destructions", a.means.destructions, totals.destructions, distinct);
        ExpectInInterval("chance times", a.means.chanceTimes, totals.chanceTimes, distinct);
    }
}

TEST(ExactAgainstRuns, CurveLiesWithinTheKolmogorovSmirnovBoundOfALongRun) {
    for (const GoalCase& c : kRunCases) {
        SCOPED_TRACE(c.name);
        const SampleTotals totals = Play(c.settings, 100000, 7);
        const std::int32_t distinct = totals.distinctSamples;
        // Copies just the distinct samples, so that entries after them neither enter the curve nor
        // count in its size.
        std::vector<std::int64_t> sorted(totals.mesos.begin(), totals.mesos.begin() + distinct);
        std::sort(sorted.begin(), sorted.end());
        // At the 99.9% level the empirical curve of n samples strays at most 1.95 / sqrt(n) from the true one.
        const double bound = 1.95 / std::sqrt(static_cast<double>(distinct));
        const CostDistribution d = ComputeCostDistribution(c.settings);
        double widest = 0.0;
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            // The share at an amount includes all samples equal to it, so only the last of a run
            // of equals is compared. For 5, 5, 8 the first 5 is skipped, the second gives 2/3 and
            // the 8 gives 1.
            if (i + 1 < sorted.size() && sorted[i + 1] == sorted[i]) continue;
            const double atOrBelow = static_cast<double>(i + 1) / static_cast<double>(sorted.size());
            const ShareBracket exact = d.ShareWithin(static_cast<std::uint64_t>(sorted[i]));
            // Measures how far the sampled share lies outside the bracket; inside it both
            // differences are negative or zero. For a bracket of 0.40 to 0.42, a share of 0.41
            // adds nothing and 0.45 counts as 0.03. With 100000 distinct samples the bound is
            // about 0.0062.
            widest = std::max({widest, exact.low - atOrBelow, atOrBelow - exact.high});
        }
        EXPECT_LE(widest, bound);
    }
}

TEST(ExactAnalysis, InvariantsHoldForEveryKindOfGoal) {
    // The sampled goals are used again, with three more that are checked without any runs.
    std::vector<GoalCase> goals(std::begin(kRunCases), std::end(kRunCases));
    goals.push_back({"level 150, 0 to 22", Goal(ItemKind::Normal, 150, 0, 22, 4.5)});
    goals.push_back({"superior 0 to 12, star catch 10", Goal(ItemKind::Superior, 150, 0, 12, 10.0)});
    goals.push_back({"level 1, 0 to 5", Goal(ItemKind::Normal, 1, 0, 5, 0.0)});
    for (const GoalCase& c : goals) {
        SCOPED_TRACE(c.name);
        const GoalAnalysis a = AnalyzeGoal(c.settings);
        // A goal that never ends has no finite means, so the sums below would compare nothing
        // useful.
        ASSERT_FALSE(a.neverEnds);
        // The money per star adds up to the mean; so do the attempts and destructions.
        double mesos = 0.0, attempts = 0.0, destructions = 0.0;
        for (const StarFigures& star : a.perStar) {
            mesos += star.mesos;
            attempts += star.attempts;
            destructions += star.destructions;
            EXPECT_GE(star.destructionChance, 0.0);
            // The chance of at least one destruction cannot exceed the expected number: two
            // destructions in a quarter of the runs give a chance of 0.25 and a mean of 0.5. The
            // tiny addition absorbs rounding.
            EXPECT_LE(star.destructionChance, std::min(1.0, star.destructions) + 1e-12);
        }
        EXPECT_NEAR(mesos, a.means.mesos, 1e-9 * a.means.mesos);
        EXPECT_NEAR(attempts, a.means.attempts, 1e-9 * a.means.attempts);
        // The tolerance is relative, but with a floor of 1.0: a goal with almost no destructions
        // would otherwise be left with a tolerance near zero.
        EXPECT_NEAR(destructions, a.means.destructions, 1e-9 * std::max(1.0, a.means.destructions));
        // The destruction counts are a distribution whose mean is the mean destructions.
        double total = 0.0, mean = 0.0;
        for (std::size_t k = 0; k < a.destructionCounts.size(); ++k) {
            total += a.destructionCounts[k];
            // The index is the number of destructions, so shares of 0.9, 0.08 and 0.02 give a mean
            // of 0.08 + 0.04 = 0.12.
            mean += static_cast<double>(k) * a.destructionCounts[k];
        }
        ASSERT_LT(a.destructionCounts.size(), 1000u);
        EXPECT_NEAR(total, 1.0, 1e-9);
        // Looser than the check of the total, because a small error in a share is multiplied by
        // its count: 1e-9 at 500 destructions moves the mean by 5e-7.
        EXPECT_NEAR(mean, a.means.destructions, 1e-6 * std::max(1.0, a.means.destructions));
        // The separate figure for three or more must be exactly what the first three shares leave
        // over, as 0.05 is after 0.5, 0.3 and 0.15.
        EXPECT_NEAR(
            a.destructionCounts[0] + a.destructionCounts[1] + a.destructionCounts[2] + a.threeOrMoreDestructions, 1.0,
            1e-12);

        // The curve never falls, its brackets are ordered, and so are the percentiles.
        const CostDistribution d = ComputeCostDistribution(c.settings);
        ShareBracket before{0.0, 0.0};
        const std::uint64_t top = d.CoveredUpTo();
        for (int k = 0; k <= 400; ++k) {
            // Divides before multiplying, so the product cannot pass top or overflow. The
            // remainder is dropped: a top of 1003 gives steps of 2 and ends at 800, and a top
            // below 400 asks for 0 each time.
            const ShareBracket s = d.ShareWithin(top / 400 * static_cast<std::uint64_t>(k));
            EXPECT_LE(s.low, s.high);
            EXPECT_GE(s.low, before.low);
            EXPECT_GE(s.high, before.high);
            before = s;
        }
        AmountBracket last{0, 0, true};
        // Comparing each bracket with the one before it relies on the percentiles being listed in
        // rising order.
        for (const double p : kReportedPercentiles) {
            const AmountBracket b = d.Percentile(p);
            EXPECT_LE(b.low, b.high);
            EXPECT_GE(b.low, last.low);
            EXPECT_GE(b.high, last.high);
            last = b;
        }
        // The mean lies within the curve's amounts, and the median's bracket holds half the share.
        const AmountBracket median = d.Percentile(0.5);
        // The two sides of a median: at the bracket's upper end the share can reach one half, and
        // one meso below its lower end it is not yet certain to be above one half.
        EXPECT_GE(d.ShareWithin(median.high).high, 0.5);
        // At 0 there is no smaller amount to ask about, and subtracting one would not give a valid
        // one.
        if (median.low > 0) {
            EXPECT_LE(d.ShareWithin(median.low - 1).low, 0.5);
        }
    }
}

TEST(ExactAnalysis, NeverEndingGoalsAndEmptyGoals) {
    const GoalAnalysis never = AnalyzeGoal(NeverEnding(1));
    EXPECT_TRUE(never.neverEnds);
    EXPECT_EQ(never.stuckStar, 15);  // no chance at all at 15, and every path to 16 passes it
    // With the target lowered to 15 the goal stops on reaching that star, so the attempt that
    // cannot succeed is never needed.
    EXPECT_EQ(AnalyzeGoal(With(NeverEnding(1), [](SimSettings& s) { s.targetStar = 15; })).neverEnds, false);

    // Start and target are the same star, so no attempt is made: the means are zero, no star has
    // figures, and the whole share sits at zero destructions and zero cost.
    const SimSettings same = Goal(ItemKind::Normal, 150, 17, 17, 4.5);
    const GoalAnalysis none = AnalyzeGoal(same);
    EXPECT_FALSE(none.neverEnds);
    EXPECT_EQ(none.means.mesos, 0.0);
    EXPECT_EQ(none.means.attempts, 0.0);
    EXPECT_TRUE(none.perStar.empty());
    EXPECT_EQ(none.destructionCounts[0], 1.0);
    const CostDistribution d = ComputeCostDistribution(same);
    EXPECT_EQ(d.ShareWithin(0).low, 1.0);
    // Since all of the share lies at cost 0, even a percentile this close to the top must be 0.
    EXPECT_EQ(d.Percentile(0.999).high, 0u);
    EXPECT_TRUE(d.MeetsGoal());
}

TEST(ExactAnalysis, ChancesComeFromTheRollsOwnThresholds) {
    // A success range of exactly 100000 leaves one roll: the sum that rounds to 1.0 rolls 100000 and fails.
    const RollChances full = ChancesOfRanges(100000, 100000);
    EXPECT_GT(full.failure, 0u);
    // The block values from the threshold upwards are the ones that fail. The next check shows
    // that the threshold itself already rolls 100000.
    EXPECT_EQ(full.failure, kBlockValues - RollThreshold(100000));
    EXPECT_EQ(RollOfBlock(RollThreshold(100000)), 100000);
    // Past 100000 every roll succeeds.
    const RollChances past = ChancesOfRanges(105000, 105000);
    EXPECT_EQ(past.success, kBlockValues);
    EXPECT_EQ(past.failure, 0u);
    // 30% and a destroy range of 700 from star 12 of a normal item: within a block value or two of the plain
    // fractions, and every block value counted once.
    const RollChances twelve = ChancesOfRanges(30000, 30700);
    // Turns a share into a number of block values, the unit in which the chances are counted.
    const auto scaled = [](double share) { return static_cast<double>(kBlockValues) * share; };
    EXPECT_NEAR(static_cast<double>(twelve.success), scaled(0.3), 256.0);
    EXPECT_NEAR(static_cast<double>(twelve.destruction), scaled(0.007), 256.0);
    // Exact, unlike the two checks above: these are whole counts, so a value counted twice or left
    // out would show.
    EXPECT_EQ(twelve.success + twelve.destruction + twelve.failure, kBlockValues);
}

TEST(ExactChoices, SixRowsWithTheCurrentOneMarkedAndTheCheapestNamed) {
    // The current choice is the guard from 15 with star catch, which has to come out as row 4
    // below.
    SimSettings s = Goal(ItemKind::Normal, 150, 12, 17, 4.5);
    s.firstGuardedStar = 15;
    const ChoiceTable table = CompareChoices(s);
    ASSERT_EQ(table.rows.size(), 6u);
    int current = 0;
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        const ChoiceRow& row = table.rows[i];
        SCOPED_TRACE(i);
        // Rows come in pairs for each guard, first with star catch and then without: rows 0 and 1
        // have 100, rows 2 and 3 have 12, rows 4 and 5 have 15. A guard from 100 covers no attempt
        // of this goal.
        constexpr std::int32_t kGuards[] = {100, 12, 15};
        ASSERT_EQ(row.choices.size(), 1u);
        EXPECT_EQ(row.choices[0].firstGuardedStar, kGuards[i / 2]);
        EXPECT_EQ(row.choices[0].starCatchBonus, i % 2 == 0 ? 4.5 : 0.0);
        current += row.current ? 1 : 0;
        // Each row is the analysis of its own settings.
        SimSettings own = s;
        own.firstGuardedStar = row.choices[0].firstGuardedStar;
        own.starCatchBonus = row.choices[0].starCatchBonus;
        const GoalAnalysis a = AnalyzeGoal(own);
        // Compared for equality, not nearness: the table must get its figures by the same
        // calculation as a separate analysis, down to the last bit.
        EXPECT_EQ(row.meanMesos, a.means.mesos);
        EXPECT_EQ(row.noDestructionChance, a.destructionCounts[0]);
        EXPECT_EQ(row.printedMeanMesos, a.printedMeans.mesos);
        EXPECT_EQ(row.printedNoDestruction, a.printedDestructionShares[0]);
        EXPECT_EQ(row.printedMeanDestructions, a.printedMeans.destructions);
        // The bracket may be at most 1% of its lower end wide: 50000 mesos for a lower end of 5
        // million.
        EXPECT_LE(static_cast<double>(row.p90.high - row.p90.low), 0.01 * static_cast<double>(row.p90.low));
    }
    EXPECT_EQ(current, 1);
    EXPECT_TRUE(table.rows[4].current);
    // The guard from 12 destroys nothing; star catch always helps.
    EXPECT_NEAR(table.rows[2].noDestructionChance, 1.0, 1e-12);
    // Steps over the pairs, so each comparison keeps the guard the same and changes star catch
    // alone.
    for (std::size_t i = 0; i < table.rows.size(); i += 2)
        EXPECT_LT(table.rows[i].meanMesos, table.rows[i + 1].meanMesos);
    const auto byMean =
        std::min_element(table.rows.begin(), table.rows.end(),
                         [](const ChoiceRow& a, const ChoiceRow& b) { return a.meanMesos < b.meanMesos; });
    EXPECT_EQ(table.cheapestByMean, byMean - table.rows.begin());
    // The cheapest by the 90th percentile, named only as the brackets decide it.
    ASSERT_GE(table.cheapestByP90, 0);
    const ChoiceRow& lowest = table.rows[static_cast<std::size_t>(table.cheapestByP90)];
    for (const ChoiceRow& row : table.rows) {
        if (&row != &lowest) {
            // Strictly apart, with no shared amount: were the brackets 100 to 103 and 102 to 105,
            // the true order of the two rows would be open.
            EXPECT_LT(lowest.p90.high, row.p90.low);
        }
    }
    // Rows worked out side by side on threads are the same rows.
    const ChoiceTable threaded = CompareChoices(s, 0.01, {}, 4);
    ASSERT_EQ(threaded.rows.size(), table.rows.size());
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        EXPECT_EQ(threaded.rows[i].median.low, table.rows[i].median.low) << i;
        EXPECT_EQ(threaded.rows[i].median.high, table.rows[i].median.high) << i;
        EXPECT_EQ(threaded.rows[i].p90.low, table.rows[i].p90.low) << i;
        EXPECT_EQ(threaded.rows[i].p90.high, table.rows[i].p90.high) << i;
        EXPECT_EQ(threaded.rows[i].printedMeanMesos, table.rows[i].printedMeanMesos) << i;
        EXPECT_EQ(threaded.rows[i].current, table.rows[i].current) << i;
    }
    EXPECT_EQ(threaded.cheapestByP90, table.cheapestByP90);
}

// Choices that make the same goal are one row: no star catch typed makes each guard's two rows one, and a goal that
// never attempts a guarded star makes every guard one. Where every row is one goal, no cheapest can be told apart.
TEST(ExactChoices, OneGoalIsOneRowAndOverlappingBracketsNameNoCheapest) {
    struct Case {
        const char* name;
        SimSettings settings;
        std::size_t rows;
    };
    // The row counts follow from the stars attempted. From 12 to 15 the attempts are at 12, 13 and
    // 14, so a guard from 15 equals no guard, while one from 12 differs: two guards times two star
    // catch settings make four rows. From 0 to 12 the last attempt is at 11, so only star catch
    // still tells rows apart.
    const Case cases[] = {
        {"12 to 17 without star catch", Goal(ItemKind::Normal, 150, 12, 17, 0.0), 3},
        {"0 to 12: no guard covers an attempt", Goal(ItemKind::Normal, 150, 0, 12, 4.5), 2},
        {"12 to 15: the guard from 15 covers none", Goal(ItemKind::Normal, 150, 12, 15, 4.5), 4},
        {"0 to 10 without star catch: one goal", Goal(ItemKind::Normal, 150, 0, 10, 0.0), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChoiceTable table = CompareChoices(c.settings);
        ASSERT_EQ(table.rows.size(), c.rows);
        std::size_t choices = 0;
        for (const ChoiceRow& row : table.rows) choices += row.choices.size();
        // Merging must lose nothing: the rows together still list the six combinations, as three
        // rows of two choices or one row of six.
        EXPECT_EQ(choices, 6u);
    }
    // A single row has no rival whose bracket could overlap its own, so it is named the cheapest
    // by both measures.
    const ChoiceTable one = CompareChoices(Goal(ItemKind::Normal, 150, 0, 10, 0.0));
    EXPECT_EQ(one.cheapestByMean, 0);
    EXPECT_EQ(one.cheapestByP90, 0);
}

}  // namespace
