#include "exact_paths.h"
#include "engine/analysis/cost_distribution.h"
#include "engine/analysis/exact_share.h"
#include "engine/analysis/goal_analysis.h"
#include "engine/analysis/goal_chain.h"
#include "engine/analysis/lattice_share.h"
#include "engine/analysis/queued_ways.h"
#include "engine/analysis/split_pass.h"
#include "goal_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

struct EnumeratedCase {
    GoalCase goal;
    int depth;
};

// Small goals covering every rule an attempt has: guard, events, discounts, star catch 0 and 10, both kinds, the fall
// back to star 12 (and to 0), the 100% event, and chance times after two drops.
const EnumeratedCase kCases[] = {
    {{"normal 12 to 13: destruction back to 12, drops to 11 and a chance time at 10",
      Goal(ItemKind::Normal, 150, 12, 13, 4.5)},
     260},
    {{"guard from 12 with the sale, MVP 10 and PC room, no star catch", With(Goal(ItemKind::Normal, 150, 12, 13, 0.0),
                                                                             [](SimSettings& s) {
                                                                                 s.firstGuardedStar = 12;
                                                                                 s.eventDiscount = 30;
                                                                                 s.mvpDiscount = 10;
                                                                                 s.pcRoomDiscount = 5;
                                                                             })},
     330},
    {{"two drops from 13 to 11 and the chance time there, guard from 12, star catch 10",
      With(Goal(ItemKind::Normal, 160, 13, 14, 10.0), [](SimSettings& s) { s.firstGuardedStar = 12; })},
     300},
    {{"normal 12 to 14 with star catch 10: destructions at 12 and 13", Goal(ItemKind::Normal, 150, 12, 14, 10.0)}, 340},
    {{"100% event at 0 and 5 with star catch 10", With(Goal(ItemKind::Normal, 120, 0, 7, 10.0),
                                                       [](SimSettings& s) {
                                                           s.event100 = true;
                                                           s.mvpDiscount = 3;
                                                       })},
     60},
    {{"superior 5 to 7: destruction back to 0, chance times, guaranteed charge with the sale",
      With(Goal(ItemKind::Superior, 150, 5, 7, 10.0), [](SimSettings& s) { s.eventDiscount = 30; })},
     320},
    {{"100% event at 15 and the guard at 16", With(Goal(ItemKind::Normal, 200, 15, 17, 2.5),
                                                   [](SimSettings& s) {
                                                       s.event100 = true;
                                                       s.firstGuardedStar = 15;
                                                       s.mvpDiscount = 5;
                                                   })},
     150},
    {{"start equals target", Goal(ItemKind::Normal, 150, 13, 13, 4.5)}, 1},
};

// The curve is checked on the paths of this many attempts, kept apart by their mesos.
constexpr int kCurveDepth = 14;

// The part of a mean that the paths past the depth can add: their chance, times a generous bound on what such a
// path still costs (more than all it has spent so far, and a thousand times the mean besides).
double Tail(const FinishedPaths& paths, double largest, double mean) {
    return paths.unfinished * (largest + 1000.0 * std::max(1.0, mean)) + 1e-9 * std::max(1.0, mean);
}

// The curve: at every amount a finished path ends at, the exact share lies between the finished paths' share and
// that plus the unfinished chance; the analysis's bracket must meet that range, and so must every percentile's.
void ExpectCurveBracketsThePaths(const CostDistribution& d, const SimSettings& settings, int depth = kCurveDepth) {
    const FinishedPaths curve = EnumeratePaths(settings, depth, true);
    double cumulative = 0.0;
    for (const auto& [mesos, p] : curve.byMesos) {
        cumulative += p;
        const ShareBracket share = d.ShareWithin(static_cast<std::uint64_t>(mesos));
        ASSERT_LE(share.low, cumulative + curve.unfinished + 1e-9) << mesos;
        ASSERT_GE(share.high, cumulative - 1e-9) << mesos;
    }
    for (const double p : kReportedPercentiles) {
        // The percentile lies between the first amount where the finished share plus the unfinished chance
        // reaches p and the first where the finished share alone does.
        std::int64_t atLeast = -1, atMost = -1;
        double sum = 0.0;
        for (const auto& [mesos, q] : curve.byMesos) {
            sum += q;
            if (atLeast < 0 && sum + curve.unfinished >= p - 1e-12) atLeast = mesos;
            if (atMost < 0 && sum >= p + 1e-12) atMost = mesos;
        }
        const AmountBracket amount = d.Percentile(p);
        SCOPED_TRACE(p);
        if (atLeast < 0) continue;  // past the paths enumerated
        EXPECT_GE(amount.high, static_cast<std::uint64_t>(atLeast));
        if (atMost >= 0) {
            EXPECT_LE(amount.low, static_cast<std::uint64_t>(atMost));
        }
    }
}

TEST(ExactAnalysis, AgreesWithEveryPathPlayedExactly) {
    for (const EnumeratedCase& c : kCases) {
        SCOPED_TRACE(c.goal.name);
        const FinishedPaths paths = EnumeratePaths(c.goal.settings, c.depth);
        ASSERT_NEAR(paths.probability + paths.unfinished, 1.0, 1e-12);
        EXPECT_LT(paths.unfinished, 1e-6) << "deepen the enumeration";
        const GoalAnalysis a = AnalyzeGoal(c.goal.settings);
        ASSERT_FALSE(a.neverEnds);

        const double largest = static_cast<double>(paths.largestMesos);
        // Every path past the depth only adds, so the analysis lies at or above the finished paths' part.
        const auto expectMean = [&](const char* what, double exact, double finished, double largestSoFar) {
            SCOPED_TRACE(what);
            EXPECT_GE(exact, finished * (1.0 - 1e-12) - 1e-9);
            EXPECT_LE(exact, finished + Tail(paths, largestSoFar, exact));
        };
        expectMean("mesos", a.means.mesos, paths.mesos, largest);
        const double secondMoment = a.means.mesosStdDev * a.means.mesosStdDev + a.means.mesos * a.means.mesos;
        expectMean("mesos squared", secondMoment, paths.mesosSquared, largest * largest);
        expectMean("attempts", a.means.attempts, paths.attempts, c.depth);
        expectMean("failures", a.means.failures, paths.failures, c.depth);
        expectMean("destructions", a.means.destructions, paths.destructions, c.depth);
        expectMean("chance times", a.means.chanceTimes, paths.chanceTimes, c.depth);

        for (std::int32_t k = 0; k <= 3; ++k) {
            const double finished = paths.byDestructions.count(k) ? paths.byDestructions.at(k) : 0.0;
            const double exact = k < 3 ? a.destructionCounts[static_cast<std::size_t>(k)] : a.threeOrMoreDestructions;
            EXPECT_GE(exact, finished - 1e-12) << k << " destructions";
            EXPECT_LE(exact, finished + paths.unfinished + 1e-12) << k << " destructions";
        }

        ExpectCurveBracketsThePaths(ComputeCostDistribution(c.goal.settings), c.goal.settings);
    }
}

// One pass alone, on a grid as coarse as the cheapest charge allows (a bucket per attempt there, charges split across
// two buckets everywhere), with rings that wrap around many times and states that fall quiet and wake up again after
// a destruction, must bracket every path through its rounding noise.
TEST(ExactAnalysis, ACoarsePassStillBracketsEveryPath) {
    struct CoarseCase {
        GoalCase goal;
        std::uint64_t width;
    };
    const CoarseCase cases[] = {
        {{"12 to 14, star catch 10, the cheapest charge one bucket", Goal(ItemKind::Normal, 150, 12, 14, 10.0)},
         5'470'800},
        {{"12 to 14, a width between the charges' divisor and the cheapest", Goal(ItemKind::Normal, 150, 12, 14, 10.0)},
         1'234'567},
        {{"0 to 7 with the 100% event",
          With(Goal(ItemKind::Normal, 120, 0, 7, 10.0), [](SimSettings& s) { s.event100 = true; })},
         60'001},
        {{"superior 5 to 7 with the sale: back to 0, chance times cheaper",
          With(Goal(ItemKind::Superior, 150, 5, 7, 10.0), [](SimSettings& s) { s.eventDiscount = 30; })},
         39'082'540},
    };
    for (const CoarseCase& c : cases) {
        SCOPED_TRACE(c.goal.name);
        const GoalChain chain = BuildGoalChain(c.goal.settings);
        ASSERT_LE(c.width, SmallestCharge(chain));
        const GoalAnalysis a = AnalyzeGoal(c.goal.settings);
        SplitPassRequest request;
        request.grid = Grid{c.width, 1};
        request.meanAttempts = a.means.attempts * 1.01 + 1.0;
        request.stopShare = 1.0 - 1e-7;
        request.lastBucket = 4'000'000;
        SplitPassResult pass = PlaySplitPass(chain, request);
        const CostDistribution d(
            {BracketedPass{std::move(pass.curve), RoundingNoise(chain, 0, request.grid, a.means.mesos)}}, std::nullopt,
            0.001);
        ExpectCurveBracketsThePaths(d, c.goal.settings);
    }
}

// Every attempt of a superior item costs the same, so its curve comes from the attempts alone (powers of the chain's
// matrix), exactly and at once however long the goal. Deep enumerations bound it, and where they end within little
// the bracket must be as narrow as the arithmetic.
TEST(ExactAnalysis, OneChargeGoalsFollowTheirAttempts) {
    struct OneChargeCase {
        GoalCase goal;
        int depth;
    };
    const OneChargeCase cases[] = {
        {{"superior 5 to 7, star catch 10: destruction back to 0", Goal(ItemKind::Superior, 150, 5, 7, 10.0)}, 320},
        {{"superior 0 to 5 with MVP and PC room, no star catch", With(Goal(ItemKind::Superior, 150, 0, 5, 0.0),
                                                                      [](SimSettings& s) {
                                                                          s.mvpDiscount = 10;
                                                                          s.pcRoomDiscount = 5;
                                                                      })},
         200},
    };
    for (const OneChargeCase& c : cases) {
        SCOPED_TRACE(c.goal.name);
        const CostDistribution d = ComputeCostDistribution(c.goal.settings);
        ExpectCurveBracketsThePaths(d, c.goal.settings, c.depth);
        EXPECT_TRUE(d.MeetsGoal());
        const FinishedPaths paths = EnumeratePaths(c.goal.settings, c.depth, true);
        ASSERT_LT(paths.unfinished, 0.01) << "deepen the enumeration";
        double cumulative = 0.0;
        for (const auto& [mesos, p] : paths.byMesos) {
            cumulative += p;
            const ShareBracket share = d.ShareWithin(static_cast<std::uint64_t>(mesos));
            // A path past the depth has spent the charge that many times already, more than any amount here: the
            // enumerated share is the exact one.
            EXPECT_NEAR(share.low, cumulative, 1e-10) << mesos;
            EXPECT_LT(share.high - share.low, 1e-10) << mesos;
        }
    }
}

// A short goal's curve is a staircase: many samples spend exactly the same (no failure at all, or one failure at each
// star, say). A budget within the passes' rounding of such a step gets a bracket across the whole step; the player's
// budget share follows every way exactly there, where the ways are few enough (some forty attempts).
TEST(ExactAnalysis, ABudgetNextToAStepGetsItsExactShare) {
    const GoalCase goals[] = {
        {"13 to 15, no star catch", Goal(ItemKind::Normal, 150, 13, 15, 0.0)},
        {"11 to 15, no star catch", Goal(ItemKind::Normal, 150, 11, 15, 0.0)},
    };
    for (const GoalCase& g : goals) {
        SCOPED_TRACE(g.name);
        const CostDistribution d = ComputeCostDistribution(g.settings);
        const std::uint64_t reach = 25 * SmallestCharge(BuildGoalChain(g.settings));
        int steps = 0;
        bool previousWide = false;
        for (std::uint64_t x = reach / 3000; x <= reach; x += reach / 3000) {
            const ShareBracket passes = d.ShareWithin(x);
            // The first budget of each run of wide ones: one per step.
            const bool wide = passes.high - passes.low > 1e-4;
            const bool first = wide && !previousWide;
            previousWide = wide;
            if (!first) continue;
            SCOPED_TRACE(x);
            ++steps;
            const double exact = ShareWithinByRules(g.settings, static_cast<std::int64_t>(x));
            const ShareBracket budget = d.BudgetShare(x);
            EXPECT_LE(budget.low, exact + 1e-12);
            EXPECT_GE(budget.high, exact - 1e-12);
            EXPECT_LE(budget.high - budget.low, 1e-4);
        }
        EXPECT_GE(steps, 1) << "no budget next to a step: the case shows nothing";
    }
}

// A superior item of the lowest levels pays nothing for an attempt: every sample spends 0.
TEST(ExactAnalysis, AGoalWhoseAttemptsCostNothingSpendsNothing) {
    const SimSettings s = With(Goal(ItemKind::Superior, 4, 2, 3, 10.0), [](SimSettings& s) { s.event100 = true; });
    const GoalChain chain = BuildGoalChain(s);
    ASSERT_FALSE(chain.states.empty());
    for (const ChainState& state : chain.states) ASSERT_EQ(state.charge, 0);
    const CostDistribution d = ComputeCostDistribution(s);
    EXPECT_EQ(d.ShareWithin(0).low, 1.0);
    EXPECT_EQ(d.BudgetShare(0).low, 1.0);
    const AmountBracket median = d.Percentile(0.5);
    EXPECT_TRUE(median.bounded);
    EXPECT_EQ(median.high, 0u);
}

// Every way followed in order of amount, with every amount exact: on the charges' lattice, and in queues by charge;
// and the heavy ways so with the light ones on a coarse lattice, a bracket. All against the ways played from the
// rules, on goals with restarts, the guard, the sale and no star catch.
TEST(ExactAnalysis, TheWaysInOrderOfAmountGiveTheExactShare) {
    const struct {
        GoalCase goal;
        std::uint64_t budget;
    } cases[] = {
        {{"13 to 15, no star catch: destructions back to 12", Goal(ItemKind::Normal, 150, 13, 15, 0.0)}, 197'417'791},
        {{"12 to 16 with the sale",
          With(Goal(ItemKind::Normal, 150, 12, 16, 4.5), [](SimSettings& s) { s.eventDiscount = 30; })},
         104'982'150},
        {{"12 to 15 guarded from 12, no star catch",
          With(Goal(ItemKind::Normal, 150, 12, 15, 0.0), [](SimSettings& s) { s.firstGuardedStar = 12; })},
         323'626'400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.goal.name);
        const GoalChain chain = BuildGoalChain(c.goal.settings);
        const double exact = ShareWithinByRules(c.goal.settings, static_cast<std::int64_t>(c.budget));
        for (const auto& [method, share] : {std::pair{"lattice", LatticeShareWithin(chain, c.budget)},
                                            std::pair{"queued", QueuedWaysShare(chain, c.budget)}}) {
            SCOPED_TRACE(method);
            ASSERT_TRUE(share.has_value());
            EXPECT_LE(share->low, exact);
            EXPECT_GE(share->high, exact);
            EXPECT_LE(share->high - share->low, 1e-6 * exact);
        }
        // Most ways light, on a lattice of 100,000 cells: a bracket no longer exact, still within the goal.
        const std::optional<ExactShare> tiers =
            QueuedWaysShare(chain, c.budget, {.lightest = 1e-3, .coarseCells = 100'000});
        ASSERT_TRUE(tiers.has_value());
        EXPECT_LE(tiers->low, exact);
        EXPECT_GE(tiers->high, exact);
        EXPECT_GT(tiers->high - tiers->low, 1e-6 * exact);
        EXPECT_LE(tiers->high - tiers->low, 1e-4);
    }
}

// Goals whose every star is guarded have no restart to split at, and their samples pass the cheap stars in many
// ways: a budget on a step of such a curve (the nearest-rank amount of a share where the curve is lumpy) gets its
// exact share from the ways in order of amount, though its charges, in 5 mesos, are too fine for the lattice.
TEST(ExactAnalysis, ABudgetOnAStepOfAGuardedGoalGetsItsExactShare) {
    const SimSettings s = With(Goal(ItemKind::Normal, 128, 12, 15, 4.5), [](SimSettings& s) {
        s.firstGuardedStar = 12;
        s.mvpDiscount = 5;
    });
    const CostDistribution d = ComputeCostDistribution(s);
    int wide = 0;
    for (const double share : {0.05, 0.1, 0.2}) {
        const std::uint64_t x = d.Percentile(share).low;
        SCOPED_TRACE(x);
        const ShareBracket passes = d.ShareWithin(x);
        wide += passes.high - passes.low > 1e-4 ? 1 : 0;
        const double exact = ShareWithinByRules(s, static_cast<std::int64_t>(x));
        const ShareBracket budget = d.BudgetShare(x);
        EXPECT_LE(budget.low, exact + 1e-12);
        EXPECT_GE(budget.high, exact - 1e-12);
        EXPECT_LE(budget.high - budget.low, 1e-4);
    }
    EXPECT_GE(wide, 1) << "no budget the passes leave wide: the case shows nothing";
}

// A restart after many attempts at cheap stars whose charges share only 4 mesos (MVP 3% and the PC room): too many
// ways to follow every one, too fine a divisor for the charges' own lattice. On a step of its curve (a budget at the
// nearest-rank amount of a share, 17 thousand mesos past one amount that 2.7 in 10,000 samples spend exactly), the
// passes' bracket spans the step; the heavy ways followed exactly and the light ones on a coarse lattice put the
// budget on its side. The exact share, every way followed (some 30 million steps, 200 MB), lies within.
TEST(ExactAnalysis, ABudgetOnAStepOfARestartingGoalGetsItsShare) {
    const SimSettings s = With(Goal(ItemKind::Normal, 136, 13, 18, 4.5), [](SimSettings& s) {
        s.firstGuardedStar = 15;
        s.mvpDiscount = 3;
        s.pcRoomDiscount = 5;
    });
    const CostDistribution d = ComputeCostDistribution(s);
    const std::uint64_t x = d.Percentile(35.0 / 301.0).low;
    const ShareBracket passes = d.ShareWithin(x);
    ASSERT_GT(passes.high - passes.low, 1e-4) << "the passes decide this budget: the case shows nothing";
    const ShareBracket budget = d.BudgetShare(x);
    EXPECT_LE(budget.high - budget.low, 1e-4);
    const std::optional<ExactShare> exact =
        QueuedWaysShare(BuildGoalChain(s), x, {.work = 40'000'000, .memory = 512ull << 20});
    ASSERT_TRUE(exact.has_value());
    EXPECT_LE(budget.low, exact->low);
    EXPECT_GE(budget.high, exact->high);
}

// Goals whose steps lie past the ways a share can follow exactly, with restarts after every destruction: every
// budget's share within its goal, and within the passes' own bracket.
TEST(ExactAnalysis, ABudgetPastTheWaysStillGetsItsGoal) {
    const GoalCase goals[] = {
        {"16 to 18", Goal(ItemKind::Normal, 150, 16, 18, 4.5)},
        {"17 to 19", Goal(ItemKind::Normal, 150, 17, 19, 4.5)},
    };
    for (const GoalCase& g : goals) {
        SCOPED_TRACE(g.name);
        const CostDistribution d = ComputeCostDistribution(g.settings);
        const AmountBracket top = d.Percentile(0.999);
        ASSERT_TRUE(top.bounded);
        int steps = 0;
        for (int k = 1; k <= 1500; ++k) {
            const auto x = static_cast<std::uint64_t>(static_cast<double>(top.high) * k / 1000.0);
            const ShareBracket passes = d.ShareWithin(x);
            if (passes.high - passes.low <= 1e-4) continue;
            SCOPED_TRACE(x);
            ++steps;
            const ShareBracket budget = d.BudgetShare(x);
            EXPECT_LE(budget.high - budget.low, 1e-4);
            EXPECT_GE(budget.low, passes.low);
            EXPECT_LE(budget.high, passes.high);
        }
        EXPECT_GE(steps, 1) << "no budget next to a step: the case shows nothing";
    }
}

}  // namespace
