// The cost curve's pieces against computations of their own: a pass against every rounded path played by a plain
// loop, the tilted expectations against value iteration, the exponential tail against a pass that covers the same
// amounts, and the curves of deep and of certain goals against their goals.
#include "engine/analysis/cost_distribution.h"
#include "engine/analysis/goal_analysis.h"
#include "engine/analysis/goal_chain.h"
#include "engine/analysis/restart_tail.h"
#include "engine/analysis/rounding_noise.h"
#include "engine/analysis/split_pass.h"
#include "engine/analysis/tilted_chain.h"
#include "engine/roll_threshold.h"
#include "exact_paths.h"
#include "goal_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The pass's share of samples whose grid cost lies within each bucket, played the plain way: every state's mass per
// bucket, each move sending 1 - f of it k buckets on and f of it k + 1, bucket by bucket in order.
std::vector<double> RoundedShares(const GoalChain& chain, const Grid& grid, std::uint64_t buckets) {
    const std::size_t n = chain.states.size();
    std::vector<std::vector<long double>> mass(n, std::vector<long double>(buckets + 2, 0.0L));
    std::vector<long double> finished(buckets + 2, 0.0L);
    mass[0][0] = 1.0L;
    for (std::uint64_t b = 0; b < buckets; ++b) {
        for (std::size_t i = 0; i < n; ++i) {
            const long double here = mass[i][b];
            if (here == 0.0L) continue;
            const ChainState& s = chain.states[i];
            const auto charge = static_cast<std::uint64_t>(s.charge);
            const std::uint64_t whole = charge * grid.den / grid.num;
            const long double fraction =
                static_cast<long double>(charge * grid.den % grid.num) / static_cast<long double>(grid.num);
            for (const ChainOutcome* o : {&s.success, &s.destruction, &s.failure}) {
                if (o->count == 0) continue;
                const long double chance = std::ldexp(static_cast<long double>(o->count), -60);
                for (const auto& [to, weight] : {std::pair{whole, 1.0L - fraction}, std::pair{whole + 1, fraction}}) {
                    if (b + to > buckets) continue;
                    (o->next == kTargetState ? finished[b + to] : mass[static_cast<std::size_t>(o->next)][b + to]) +=
                        here * chance * weight;
                }
            }
        }
    }
    std::vector<double> shares;
    long double sum = 0.0L;
    for (std::uint64_t b = 0; b < buckets; ++b) shares.push_back(static_cast<double>(sum += finished[b]));
    return shares;
}

TEST(SplitPass, EveryBucketHoldsWhatThePlainLoopPlays) {
    struct Case {
        GoalCase goal;
        Grid grid;
    };
    const Case cases[] = {
        {{"12 to 17, a width that splits every charge", Goal(ItemKind::Normal, 150, 12, 17, 4.5)}, {70'001, 1}},
        {{"0 to 10, rings of cheap stars wrapping many times", Goal(ItemKind::Normal, 150, 0, 10, 4.5)}, {13'001, 1}},
        {{"12 to 15 without star catch, a whole fraction of 12's charge", Goal(ItemKind::Normal, 150, 12, 15, 0.0)},
         {8'588'400, 97}},
        {{"superior 5 to 8 with the sale: chance times cheaper", With(Goal(ItemKind::Superior, 150, 5, 8, 0.0),
                                                                      [](SimSettings& s) { s.eventDiscount = 30; })},
         {3'908'254, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goal.name);
        const GoalChain chain = BuildGoalChain(c.goal.settings);
        const GoalAnalysis a = AnalyzeGoal(c.goal.settings);
        SplitPassRequest request;
        request.grid = c.grid;
        request.meanAttempts = a.means.attempts * 1.01 + 1.0;
        request.stopShare = 1.0;
        request.lastBucket = 6000;
        const SplitPassResult pass = PlaySplitPass(chain, request);
        ASSERT_TRUE(pass.finished);
        const std::vector<double> plain = RoundedShares(chain, c.grid, pass.curve.lastBucket + 1);
        for (std::uint64_t b = 0; b < plain.size(); ++b) {
            ASSERT_GE(plain[b], pass.curve.LeastAt(b) - pass.curve.slack - 1e-15) << b;
            ASSERT_LE(plain[b], pass.curve.MostAt(b) + pass.curve.slack + 1e-15) << b;
        }
    }
}

// y = G (P y + r) by value iteration from 0: it rises to the least solution, step by step.
std::vector<long double> ValueIteration(const GoalChain& chain, const std::vector<double>& exponent,
                                        const TiltedEnds& ends) {
    const std::size_t n = chain.states.size();
    std::vector<long double> y(n, 0.0L), next(n);
    for (int step = 0; step < 200000; ++step) {
        long double change = 0.0L;
        for (std::size_t i = 0; i < n; ++i) {
            const ChainState& s = chain.states[i];
            long double sum = 0.0L;
            for (const ChainOutcome* o : {&s.success, &s.destruction, &s.failure}) {
                if (o->count == 0) continue;
                const long double chance = std::ldexp(static_cast<long double>(o->count), -60);
                if (o == &s.destruction && ends.destructionEnds) {
                    sum += chance * ends.destruction;
                } else if (o->next == kTargetState) {
                    sum += chance * ends.target;
                } else {
                    sum += chance * y[static_cast<std::size_t>(o->next)];
                }
            }
            next[i] = std::exp(static_cast<long double>(exponent[i])) * sum;
            change = std::max(change, std::abs(next[i] - y[i]) / std::max(next[i], 1e-300L));
        }
        y.swap(next);
        if (change < 1e-17L) break;
    }
    return y;
}

TEST(TiltedChain, BoundsHoldWhatValueIterationReaches) {
    struct Case {
        GoalCase goal;
        double theta;  // times the mean cost's reciprocal
        TiltedEnds ends;
    };
    const Case cases[] = {
        {{"12 to 17: the cost's moment generating function", Goal(ItemKind::Normal, 150, 12, 17, 4.5)}, 0.5, {}},
        {{"0 to 22 until the first destruction", Goal(ItemKind::Normal, 150, 0, 22, 4.5)}, 2.0, {0.0, true, 1.0}},
        {{"12 to 20, finishing before any destruction", Goal(ItemKind::Normal, 150, 12, 20, 0.0)}, 3.0, {1.0, true, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goal.name);
        const GoalChain chain = BuildGoalChain(c.goal.settings);
        const double theta = c.theta / AnalyzeGoal(c.goal.settings).means.mesos;
        const std::vector<double> exponent = ChargeExponent(chain, theta);
        const TiltedBounds bounds = TiltedExpectation(chain, exponent, c.ends);
        ASSERT_TRUE(bounds.finite);
        const std::vector<long double> plain = ValueIteration(chain, exponent, c.ends);
        for (std::size_t i = 0; i < chain.states.size(); ++i) {
            EXPECT_LE(bounds.low[i], static_cast<double>(plain[i]) * (1 + 1e-13)) << i;
            EXPECT_GE(bounds.high[i], static_cast<double>(plain[i]) * (1 - 1e-13)) << i;
            EXPECT_LE(bounds.high[i] - bounds.low[i], 1e-9 * bounds.high[i]) << i;
        }
    }
    // Past the rate at which the cost's tail falls, the expectation is infinite, and no bound is claimed.
    const GoalChain chain = BuildGoalChain(Goal(ItemKind::Normal, 150, 12, 22, 4.5));
    EXPECT_FALSE(TiltedExpectation(chain, ChargeExponent(chain, 1e-6), TiltedEnds{}).finite);
}

// A goal with a dozen restarts on average, which a pass alone can also cover: past the window the tail's bracket
// must meet the pass's (both hold the truth) and be within the goals; R solves its own equation.
TEST(RestartTail, AgreesWithAPassOverTheSameAmounts) {
    const SimSettings s = Goal(ItemKind::Normal, 150, 0, 22, 0.0);
    const GoalChain chain = BuildGoalChain(s);
    const GoalAnalysis a = AnalyzeGoal(s);
    auto tail = RestartTail::Make(chain, a.means.mesos, 1e-8);
    ASSERT_TRUE(tail.has_value());
    // E_restart[exp(R C); destroyed] = 1, by value iteration at both ends of R's bracket.
    const auto phi = [&](double rate) {
        return ValueIteration(chain, ChargeExponent(chain, rate), TiltedEnds{0.0, true, 1.0})
            [static_cast<std::size_t>(tail->RestartState())];
    };
    EXPECT_LE(phi(tail->RateLow()), 1.0L + 1e-12L);
    EXPECT_GE(phi(tail->RateHigh()), 1.0L - 1e-12L);
    EXPECT_LT(tail->RateHigh() - tail->RateLow(), 1e-9 * tail->RateHigh());

    const auto pass = [&](std::int32_t start, std::uint64_t width, std::uint64_t last) {
        SplitPassRequest request;
        request.grid = Grid{width, 1};
        request.startState = start;
        request.meanAttempts = a.means.attempts * 2.0 + 1.0;
        request.lastBucket = last / width + 1;
        SplitPassResult r = PlaySplitPass(chain, request);
        return BracketedPass{std::move(r.curve), RoundingNoise(chain, start, request.grid, static_cast<double>(last))};
    };
    const TailWindow w = tail->Window();
    const BracketedPass fromRestart = pass(tail->RestartState(), 20'011, w.to + w.to / 8);
    std::vector<std::uint64_t> z;
    for (std::uint64_t k = 0; k <= 200000; ++k) z.push_back(w.from + (w.to - w.from) / 200000 * k);
    z.back() = w.to;
    tail->ReadEnvelope(z, [&](std::uint64_t x) { return 1.0 - fromRestart.ShareWithin(x).high; },
                       [&](std::uint64_t x) { return 1.0 - fromRestart.ShareWithin(x).low; });
    ASSERT_TRUE(tail->HasEnvelope());
    EXPECT_LT(tail->Spread(), 3e-3);

    const std::uint64_t far = 3 * w.to;
    const BracketedPass fromStart = pass(0, 60'013, far);
    for (std::uint64_t x = w.to + w.to / 16; x < far; x += w.to / 16) {
        SCOPED_TRACE(x);
        const RestartTail::Unfinished u = tail->UnfinishedBeyond(x);
        const ShareBracket p = fromStart.ShareWithin(x);
        EXPECT_LE(1.0 - u.high, p.high);
        EXPECT_GE(1.0 - u.low, p.low);
        EXPECT_LT(u.high - u.low, 1e-4);
    }
}

// Deep goals, from tens of restarts to a million: every reported percentile within 0.1% of its amount, the share at
// amounts across the curve within 0.0001, and the curve's reach past them.
TEST(CostDistribution, DeepGoalsMeetTheirGoals) {
    const GoalCase cases[] = {
        {"0 to 25, no star catch", Goal(ItemKind::Normal, 150, 0, 25, 0.0)},
        {"0 to 25", Goal(ItemKind::Normal, 150, 0, 25, 4.5)},
        {"12 to 25 with the guard from 12", With(Goal(ItemKind::Normal, 150, 12, 25, 4.5),
                                                 [](SimSettings& s) { s.firstGuardedStar = 12; })},
        {"0 to 24, no star catch", Goal(ItemKind::Normal, 150, 0, 24, 0.0)},
        {"0 to 23 with the 100% event", With(Goal(ItemKind::Normal, 200, 0, 23, 0.0),
                                             [](SimSettings& s) { s.event100 = true; })},
        {"superior 0 to 15 with the sale, no star catch", With(Goal(ItemKind::Superior, 150, 0, 15, 0.0),
                                                               [](SimSettings& s) { s.eventDiscount = 30; })},
    };
    for (const GoalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CostDistribution d = ComputeCostDistribution(c.settings);
        EXPECT_TRUE(d.MeetsGoal());
        const AmountBracket top = d.Percentile(0.999);
        ASSERT_TRUE(top.bounded);
        // The curve's reach (the charts' axis and the CSV's end) is past the 99.9th percentile too.
        EXPECT_GE(d.CoveredUpTo(), top.high);
        EXPECT_LT(d.UnfinishedShare(), 1e-3);
        for (int k = 1; k <= 200; ++k) {
            const auto x = static_cast<std::uint64_t>(static_cast<double>(top.high) * k / 150.0);
            const ShareBracket s = d.ShareWithin(x);
            EXPECT_LE(s.high - s.low, 1e-4) << x;
        }
    }
}

// A goal every sample spends the same on: its curve is one step, its percentiles that amount, its shares 0 or 1.
TEST(CostDistribution, CertainGoalsAreOneStep) {
    const auto event = [](SimSettings& s) { s.event100 = true; };
    const GoalCase cases[] = {
        {"15 to 16 with the 100% event", With(Goal(ItemKind::Normal, 150, 15, 16, 4.5), event)},
        {"5 to 6 with the 100% event", With(Goal(ItemKind::Normal, 150, 5, 6, 0.0), event)},
        {"10 to 11 with the 100% event", With(Goal(ItemKind::Normal, 150, 10, 11, 0.0), event)},
        {"0 to 1 with star catch 10", Goal(ItemKind::Normal, 150, 0, 1, 10.0)},
    };
    for (const GoalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto cost = static_cast<std::uint64_t>(BuildGoalChain(c.settings).states.at(0).charge);
        const CostDistribution d = ComputeCostDistribution(c.settings);
        EXPECT_TRUE(d.MeetsGoal());
        for (const double p : {0.001, 0.5, 0.999, 1.0}) {
            const AmountBracket a = d.Percentile(p);
            EXPECT_TRUE(a.bounded);
            EXPECT_EQ(a.low, cost);
            EXPECT_EQ(a.high, cost);
        }
        EXPECT_EQ(d.ShareWithin(cost - 1).high, 0.0);
        EXPECT_EQ(d.ShareWithin(cost).low, 1.0);
    }
}

// A percentile whose share the curve reaches exactly at an amount, to within the arithmetic (a chance of 95% before
// the roll's own thresholds and the 95th percentile): decided from the exact counts. The first attempt's share is
// the product of the counts over 2^60 each, held here in 128 bits against 19/20.
TEST(CostDistribution, APercentileOnAJumpIsDecidedExactly) {
    const auto reaches95 = [](unsigned __int128 product, int attempts) {
        return product * 20 >= static_cast<unsigned __int128>(19) << (60 * attempts);
    };
    struct Case {
        GoalCase goal;
        bool firstReaches;  // whether the cheapest way's share reaches 95%
        std::uint64_t cheapest, next;
    };
    const std::uint64_t one = RollThreshold(95000);
    const std::uint64_t two = RollThreshold(100000);
    const Case cases[] = {
        {{"level 100, 0 to 1 without star catch: one charge", Goal(ItemKind::Normal, 100, 0, 1, 0.0)},
         reaches95(one, 1), 41'000, 82'000},
        {{"level 100, 0 to 3 with star catch 10", Goal(ItemKind::Normal, 100, 0, 3, 10.0)},
         reaches95(static_cast<unsigned __int128>(one) * two, 2), 243'000, 364'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goal.name);
        const AmountBracket a = ComputeCostDistribution(c.goal.settings).Percentile(0.95);
        const std::uint64_t expected = c.firstReaches ? c.cheapest : c.next;
        EXPECT_EQ(a.low, expected);
        EXPECT_EQ(a.high, expected);
    }
}

// A longer goal whose 99.9th percentile falls on a jump of its curve (every amount a multiple of 1,000 mesos, so the
// pass is exact, and the share there 0.999 to within the arithmetic): one amount, where the share played exactly
// from the rules reaches 0.999 and a meso less does not.
TEST(CostDistribution, APercentileOnAJumpOfALongerGoalIsOneAmount) {
    const SimSettings s = Goal(ItemKind::Normal, 200, 0, 8, 2.5);
    const AmountBracket a = ComputeCostDistribution(s).Percentile(0.999);
    ASSERT_EQ(a.low, a.high);
    EXPECT_TRUE(ShareWithinByRulesReaches(s, static_cast<std::int64_t>(a.high), 999, 1000));
    EXPECT_FALSE(ShareWithinByRulesReaches(s, static_cast<std::int64_t>(a.high) - 1, 999, 1000));
}

}  // namespace
