/*
 * Checks how exact results become text: means, brackets, spread rows, tables, the curve as CSV and
 * the comparison of choices. Some tests fill the result structures by hand, which pins the
 * formatting alone; others run the analysis on a small goal. Text tables are built as cells first
 * and padded by TableText afterwards, so most table checks look at single cells.
 */
#include "texts/exact_texts.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(ExactTexts, MeansInTheWindowsFormsFromTheirExactDigits) {
    // Each pair holds an integer and its number of decimals: {931482605824, 6} prints as
    // 931482.605824. Working from digits keeps large means free of floating-point rounding. Meso
    // amounts are grouped by commas, counts are not.
    PrintedMeans means;
    means.mesos = {1675035301176392, 0};
    means.mesosStdDev = {10, 0};
    means.chanceTimes = {500000, 6};
    means.failures = {1000000, 6};
    means.destructions = {931482605824, 6};
    const ResultTexts texts = ExactResultTexts(means);
    EXPECT_EQ(texts.mesoMean, "1,675,035,301,176,392 메소");
    EXPECT_EQ(texts.mesoStdDev, "10 메소");
    EXPECT_EQ(texts.chanceMean, "0.500000 회");
    EXPECT_EQ(texts.failMean, "1.000000 회");
    EXPECT_EQ(texts.destroyMean, "931482.605824 회");
    EXPECT_EQ(ExactResultTexts(PrintedMeans{}).mesoMean, "0 메소");
    EXPECT_EQ(DecimalText({0, 2}), "0.00");
    // Zeros are filled in when there are fewer digits than decimals.
    EXPECT_EQ(DecimalText({7, 3}), "0.007");
    EXPECT_EQ(DecimalText({10000, 2}), "100.00");
}

TEST(ExactTexts, BracketsShowOneFigureWithinTheGoalAndBothEndsBeyondIt) {
    struct Case {
        AmountBracket bracket;
        const char* text;
    };
    // The flag tells whether the upper end is a real bound; when false, only the lower end is
    // shown, as "or more". A width of 1,000 on 1,000,000 is just narrow enough for one figure, and
    // 1,001 is not.
    const Case amounts[] = {
        {{1000000, 1000000, true}, "1,000,000 메소"},
        {{1000000, 1001000, true}, "1,000,500 메소"},  // 0.1% exactly: the middle
        {{1000000, 1001001, true}, "1,000,000 메소 ~ 1,001,001 메소"},
        {{0, 0, true}, "0 메소"},
        {{5000, 9000, false}, "5,000 메소 이상"},
    };
    for (const Case& c : amounts) EXPECT_EQ(AmountBracketText(c.bracket), c.text);
    EXPECT_EQ(ShareBracketText({0.12340, 0.12349}), "12.34%");
    EXPECT_EQ(ShareBracketText({0.1, 0.2}), "10.00% ~ 20.00%");
    // A tiny negative share left by rounding must not print as minus zero.
    EXPECT_EQ(PercentText(-1e-17), "0.00%");
    EXPECT_EQ(PercentText(1.0), "100.00%");
}

TEST(ExactTexts, SpreadRowsShareTheRunsLabels) {
    const SimSettings s = [] {
        SimSettings settings;
        settings.starLimit = 25;
        settings.startStar = 12;
        settings.targetStar = 15;
        return settings;
    }();
    const GoalAnalysis a = AnalyzeGoal(s);
    const std::vector<SpreadRow> exact = ExactSpreadRows(a, ComputeCostDistribution(s));
    const std::vector<SpreadRow> run = SpreadRows(SpreadFigures{});
    // Ten rows must carry the run's label at the same index. Row 6 is the exception and is
    // compared with kP999Label instead.
    ASSERT_EQ(exact.size(), 11u);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(exact[i].label, run[i].label);
    EXPECT_EQ(exact[6].label, kP999Label);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(exact[7 + i].label, run[7 + i].label);
    EXPECT_EQ(exact[7].value, DecimalText(a.printedDestructionShares[0]) + "%");
}

TEST(ExactTexts, TablesPadHangulAsTwoColumns) {
    // The first column is four columns wide, as "12성" is, followed by a gap of two. The second is
    // aligned right, so "a" gets one more space to end under "bb".
    EXPECT_EQ(TableText({{"별", "a"}, {"12성", "bb"}}), "별     a\n12성  bb\n");
    GoalAnalysis a;
    // The cells match the digit pairs: {2500, 3} gives 2.500, and {1234, 0} gives 1,234 although
    // the double beside it is 1234.9.
    a.perStar = {{12, 2.5, 1234.9, 0.1, 0.125, {2500, 3}, {1234, 0}, {1250, 2}}};
    EXPECT_EQ(StarTable(a)[1], (std::vector<std::string>{"12성", "2.500", "1,234 메소", "12.50%"}));
    // A goal whose start is its target makes no attempt: a line says so instead of a heading with no rows.
    EXPECT_EQ(TableText(StarTable(GoalAnalysis{})), std::string(kNoAttemptText) + "\n");
}

TEST(ExactTexts, NeverEndingAndTheCurveOfACertainZero) {
    GoalAnalysis never;
    never.neverEnds = true;
    never.stuckStar = 15;
    EXPECT_EQ(NeverEndingText(never, 16),
              "이 조건에서는 15성에서 목표인 16성에 도달할 수 없어 강화가 끝나지 않습니다.");

    SimSettings same;
    same.starLimit = 25;
    same.startStar = same.targetStar = 7;
    std::ostringstream csv;
    WriteCurveCsv(csv, ComputeCostDistribution(same));
    const std::string text = csv.str();
    // Searching backwards from position 0 can only match at the start, so this tests the prefix.
    // With start equal to target, the listed shares cost 0.
    EXPECT_EQ(text.rfind("share,mesos\n0.001,0\n0.002,0\n", 0), 0u);
    EXPECT_NE(text.find("\n1.000,0\n"), std::string::npos);
}

TEST(ExactTexts, ChoiceTableMarksTheCurrentRowAndNamesNeverEndingOnes) {
    ChoiceTable table;
    // Rows go through guarding 100, 12 and 15, each with star catch 4.5 and then 0; 100 prints as
    // "없음". The heading takes cells[0], so table row i is cells[i + 1].
    for (std::size_t i = 0; i < 6; ++i) {
        ChoiceRow row;
        row.choices = {{(i / 2 == 0) ? 100 : (i / 2 == 1 ? 12 : 15), i % 2 == 0 ? 4.5 : 0.0}};
        row.meanMesos = 1000.0 * static_cast<double>(i + 1);
        row.median = {900, 901, true};
        row.p90 = {2000, 2100, true};
        table.rows.push_back(row);
    }
    table.rows[3].current = true;
    table.rows[5].neverEnds = true;
    // The summary follows these indices, not the figures: every row has the same p90, yet row 2 is
    // named for it.
    table.cheapestByMean = 0;
    table.cheapestByP90 = 2;
    const TextTable cells = ChoiceTableCells(table);
    ASSERT_EQ(cells.size(), 7u);
    EXPECT_EQ(cells[4].back(), kCurrentChoiceMark);
    EXPECT_EQ(cells[1][0], "없음");
    EXPECT_EQ(cells[1][1], "4.5%p");
    EXPECT_EQ(cells[4][0], "12성부터");
    EXPECT_EQ(cells[4][1], "없음");
    EXPECT_EQ(cells[1][3], "900 메소");  // within 1%: the middle, truncated
    EXPECT_EQ(cells[1][4], "2,000 메소 ~ 2,100 메소");
    EXPECT_EQ(cells[6][2], "끝나지 않음");
    EXPECT_EQ(
        ChoiceSummaryText(table),
        "평균이 가장 적은 선택: 파괴 방지 없음, 스타캐치 4.5%p\n상위 10% 경계가 가장 낮은 선택: 파괴 방지 12성부터, "
        "스타캐치 4.5%p\n");
}

// Choices that make one goal share a row that names them all; brackets that overlap name no cheapest.
TEST(ExactTexts, ChoiceTableMergesOneGoalAndSaysWhenTheBracketsDoNotDecide) {
    // Repeated values are named once: guarding 12, 12, 15, 15 prints as two names and the four
    // equal star catch values as one.
    ChoiceTable table;
    ChoiceRow unguarded;
    unguarded.choices = {{100, 0.0}, {100, 0.0}};
    unguarded.p90 = {2000, 2010, true};
    ChoiceRow guarded;
    guarded.choices = {{12, 0.0}, {12, 0.0}, {15, 0.0}, {15, 0.0}};
    guarded.current = true;
    guarded.p90 = {2005, 2020, true};
    table.rows = {unguarded, guarded};
    table.cheapestByMean = 1;
    // Holds the indices of the rows that cannot be ranked: 2,000 to 2,010 and 2,005 to 2,020
    // overlap, so the summary lists both instead of choosing.
    table.p90Undecided = {0, 1};
    const TextTable cells = ChoiceTableCells(table);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[2][0], "12성부터 · 15성부터");
    EXPECT_EQ(cells[2][1], "없음");
    EXPECT_EQ(ChoiceSummaryText(table),
              "평균이 가장 적은 선택: 파괴 방지 12성부터 · 15성부터, 스타캐치 없음\n"
              "상위 10% 경계가 가장 낮은 선택: 구간이 겹쳐 정할 수 없습니다 (파괴 방지 없음, 스타캐치 없음; 파괴 방지 "
              "12성부터 · 15성부터, 스타캐치 없음)\n"
              "한 줄에 여럿을 적은 선택은 같은 목표라 한 번만 계산했습니다.\n");
}

}  // namespace
