/*
 * Checks the Korean sentences that put tables and charts into words. Tables are compared as whole
 * lines, while chart descriptions are searched for the parts they must contain. The exact chart
 * runs on a computed distribution, so its expected figures come from that same distribution
 * through the shared text functions; the spread chart gets figures set by hand.
 */
#include "texts/chart_descriptions.h"

#include "../analysis/goal_settings.h"
#include "engine/analysis/cost_distribution.h"
#include "texts/exact_texts.h"
#include "texts/result_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(SpokenRows, EachRowIsOneLineOfItsCellsAfterTheirHeadings) {
    // The last column has an empty heading, so its cell is spoken alone and loses its arrow: "◀
    // 현재" becomes "현재". Where that cell is empty, the line ends without a trailing comma.
    const std::vector<std::vector<std::string>> table = {
        {"파괴 방지", "스타캐치", "소비 메소(평균)", ""},
        {"없음", "4.5%p", "9,538,580,779 메소", "◀ 현재"},
        {"12성부터", "없음", "27,384,769,495 메소 ~ 27,400,000,000 메소", ""},
    };
    const std::vector<std::string> lines = SpokenRows(table);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "파괴 방지 없음, 스타캐치 4.5%p, 소비 메소(평균) 9,538,580,779 메소, 현재");
    EXPECT_EQ(lines[1], "파괴 방지 12성부터, 스타캐치 없음, 소비 메소(평균) 27,384,769,495 메소 ~ 27,400,000,000 메소");
    EXPECT_TRUE(SpokenRows({}).empty());
    EXPECT_TRUE(SpokenRows({{"별", "시도(평균)"}}).empty()) << "a header alone has no rows";
}

TEST(ExactChartDescription, TellsTheMedianTheNinetiethPercentileAndWhereTheBudgetFalls) {
    const SimSettings settings = Goal(ItemKind::Normal, 150, 12, 17, 4.5);
    const CostDistribution distribution = ComputeCostDistribution(settings, {.relativeWidth = 0.01});
    // Percentiles are brackets, so the axis takes the outer ends: the low end at 0.1% and the high
    // end at 99.9%. The median therefore falls on it.
    const AmountAxis axis = MakeAmountAxis(distribution.Percentile(0.001).low, distribution.Percentile(0.999).high);
    struct Case {
        const char* what;
        std::uint64_t budget;
        const char* place;
    };
    // A budget of 1 lies below the first edge and twice the last edge lies above the final one,
    // which reaches all three wordings of the place.
    const Case cases[] = {
        {"left of the axis", 1, "왼쪽 끝보다 작고"},
        {"on the axis", distribution.Percentile(0.5).high, "% 지점에 있고"},
        {"right of the axis", axis.edges.back() * 2, "오른쪽 끝보다 크고"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = ExactChartDescription(distribution, axis, c.budget, distribution.BudgetShare(c.budget));
        EXPECT_TRUE(Has(text, "로그 눈금")) << text;
        EXPECT_TRUE(Has(text, "소비 메소(중앙값) " + AmountBracketText(distribution.Percentile(0.5)))) << text;
        EXPECT_TRUE(Has(text, "소비 메소(상위 10% 경계) " + AmountBracketText(distribution.Percentile(0.9)))) << text;
        EXPECT_TRUE(Has(text, "예산 " + AmountText(c.budget) + "(세로 점선)은 ")) << text;
        EXPECT_TRUE(Has(text, c.place)) << text;
        EXPECT_TRUE(Has(text, "표본은 " + ShareBracketText(distribution.ShareWithin(c.budget)) + "입니다.")) << text;
    }
}

TEST(SpreadChartDescription, TellsWhatIsDrawnTheRunsPercentilesAndTheBudgetsShare) {
    SpreadFigures figures;
    figures.median = 6'910'234'400;
    figures.p90 = 20'380'060'700;
    Histogram histogram;
    // Only the axis is filled in; the description is expected to work without sample counts in the
    // bins.
    histogram.axis = MakeAmountAxis(100'000'000, 50'000'000'000);
    for (const bool exact : {false, true}) {
        SCOPED_TRACE(exact ? "with the exact curve" : "alone");
        const std::string text = SpreadChartDescription(figures, histogram, exact, 9'505'304'690, "63.10% (631 / 1,000)");
        // Compares presence with the flag, so the sentence about the green line must also be
        // absent when no exact curve is drawn.
        EXPECT_EQ(Has(text, "초록 선은 정확한 누적 비율"), exact) << text;
        EXPECT_TRUE(Has(text, "막대는 구간별 표본 수")) << text;
        EXPECT_TRUE(Has(text, "소비 메소(중앙값) 6,910,234,400 메소, 소비 메소(상위 10% 경계) 20,380,060,700 메소."))
            << text;
        EXPECT_TRUE(Has(text, "예산 9,505,304,690 메소 안에 목표에 닿은 표본 63.10% (631 / 1,000).")) << text;
    }
}

}  // namespace
