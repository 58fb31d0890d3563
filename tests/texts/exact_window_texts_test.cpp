/*
 * Holds the sentence that sets an exact mean against a simulated interval, and the scale that
 * amounts are drawn on, to expected results. The sentences are compared whole, so a change of one
 * character fails them. The scale is checked mostly through properties: position and amount undo
 * each other, the edges enclose the amounts, and neighbouring labels read differently.
 */
#include "texts/exact_window_texts.h"
#include "texts/amount_axis.h"
#include "texts/spread.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ExactMeanCheck, SaysWhereTheExactMeanFallsAgainstTheIntervalAsBothAreShown) {
    SpreadFigures run;
    run.hasInterval = true;
    run.intervalLow = 1'000;
    run.intervalHigh = 2'000;
    struct Case {
        const char* what;
        std::uint64_t exactMean;  // as printed: whole mesos
        bool hasInterval;
        const char* text;
    };
    // Both ends of the interval count as inside: 1,000 and 2,000 do, while 999 and 2,001 do not.
    // The target 17 passed below appears in none of these sentences.
    const Case cases[] = {
        {"inside", 1'500, true, "정확한 평균 1,500 메소가 이 실행의 평균의 95% 신뢰구간 안에 있습니다."},
        {"on the low end", 1'000, true, "정확한 평균 1,000 메소가 이 실행의 평균의 95% 신뢰구간 안에 있습니다."},
        {"on the high end", 2'000, true, "정확한 평균 2,000 메소가 이 실행의 평균의 95% 신뢰구간 안에 있습니다."},
        {"just below", 999, true, "정확한 평균 999 메소가 이 실행의 평균의 95% 신뢰구간 밖에 있습니다."},
        {"above", 2'001, true, "정확한 평균 2,001 메소가 이 실행의 평균의 95% 신뢰구간 밖에 있습니다."},
        {"no interval", 1'500, false,
         "정확한 평균은 1,500 메소입니다. 서로 다른 표본이 하나뿐이라 신뢰구간과 비교할 수 없습니다."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GoalAnalysis exact;
        exact.printedMeans.mesos = {c.exactMean, 0};
        run.hasInterval = c.hasInterval;
        EXPECT_EQ(ExactMeanCheckText(run, exact, 17), c.text);
    }
    // The last row left run.hasInterval false, yet the sentence expected is the one about a goal
    // out of reach: neverEnds takes precedence over the missing interval.
    GoalAnalysis never;
    never.neverEnds = true;
    never.stuckStar = 15;
    EXPECT_EQ(ExactMeanCheckText(run, never, 16),
              "이 조건에서는 15성에서 목표인 16성에 도달할 수 없어 강화가 끝나지 않습니다.");
}

TEST(AmountAxis, PositionAndAmountAreInversesAcrossBothKinds) {
    struct Case {
        std::uint64_t smallest, largest;
        bool logarithmic;
    };
    // A 15-fold range stays linear and a 900-fold one turns logarithmic.
    for (const Case& c : {Case{1'000'000, 15'000'000, false}, Case{1'000'000, 900'000'000, true}, Case{7, 7, false},
                          Case{1, 9'000'000'000'000'000'000u, true}}) {
        SCOPED_TRACE(c.largest);
        const AmountAxis axis = MakeAmountAxis(c.smallest, c.largest);
        EXPECT_EQ(axis.logarithmic, c.logarithmic);
        ASSERT_GE(axis.edges.size(), 2u);
        EXPECT_LE(axis.edges.front(), c.smallest);
        // Strictly above, unlike the front edge: a histogram bin leaves out its upper edge, so a
        // largest amount lying on the last edge would fall in no bin.
        EXPECT_GT(axis.edges.back(), c.largest);
        EXPECT_DOUBLE_EQ(AxisPosition(axis, axis.edges.front()), 0.0);
        EXPECT_DOUBLE_EQ(AxisPosition(axis, axis.edges.back()), 1.0);
        // Positions outside 0 to 1 are clamped to the end edges, not extrapolated.
        EXPECT_EQ(AxisAmount(axis, -1.0), axis.edges.front());
        EXPECT_EQ(AxisAmount(axis, 2.0), axis.edges.back());
        for (const double p : {0.1, 0.25, 0.5, 0.9}) {
            // The whole amount at or just below the position.
            const std::uint64_t amount = AxisAmount(axis, p);
            EXPECT_LE(AxisPosition(axis, amount), p + 1e-12) << p;
            // One meso more must already pass the position, which pins the amount to a single
            // value; the 1e-12 only absorbs floating-point rounding.
            EXPECT_GT(AxisPosition(axis, amount + 1), p - 1e-12) << p;
        }
    }
}

// A certain goal spends one amount (the 100% event from 15 to 16: 30,087,200 mesos every time), and a run can spend
// amounts a few mesos apart: the axis still has width around them, with the amounts inside it and labels that differ.
TEST(AmountAxis, ANarrowRangeGetsAnAxisThatReads) {
    struct Case {
        std::uint64_t smallest, largest;
    };
    for (const Case& c : {Case{30'087'200, 30'087'200}, Case{30'000'000, 30'100'000}, Case{999'999, 1'000'001},
                          Case{5'000'000'000'000'000'000u, 5'000'000'000'000'000'000u}}) {
        SCOPED_TRACE(c.smallest);
        const AmountAxis axis = MakeAmountAxis(c.smallest, c.largest);
        EXPECT_FALSE(axis.logarithmic);
        // For 30,087,200 alone this asks for a width of at least 3,008,720.
        EXPECT_GE(axis.edges.back() - axis.edges.front(), c.largest / 10);
        EXPECT_GT(AxisPosition(axis, c.smallest), 0.25);
        EXPECT_LT(AxisPosition(axis, c.largest), 0.75);
        ASSERT_GE(axis.ticks.size(), 3u);
        for (std::size_t i = 1; i < axis.ticks.size(); ++i) {
            EXPECT_NE(ShortAmountText(axis.ticks[i]), ShortAmountText(axis.ticks[i - 1])) << axis.ticks[i];
        }
    }
    // A range of a tenth or more is drawn across as it is: steps of 500,000 from its smallest amount.
    const AmountAxis wide = MakeAmountAxis(30'000'000, 36'000'000);
    // The span of 6,000,000 exceeds a tenth of 36,000,000, so nothing is widened. Twelve steps end
    // exactly on the largest amount, and a thirteenth is added to get past it.
    EXPECT_EQ(wide.edges.front(), 30'000'000u);
    EXPECT_EQ(wide.edges.back(), 36'500'000u);
}

}  // namespace
