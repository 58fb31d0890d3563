/*
 * Checks how per-sample totals become spread figures, and how those figures become text lines,
 * shares of samples within a budget, and a histogram. ComputeSpread takes the totals, the number
 * of samples and how many of them are distinct; SpreadLines and DistinctSamplesNote then work from
 * its result alone. Amounts near the largest signed 64-bit value come up throughout, since sums,
 * interval ends and bin edges can pass it. The histogram tests share one helper that recounts
 * every bin from the raw samples.
 */
#include "texts/spread.h"
#include "tests/decimal_comma_locale.h"
#include "texts/result_texts.h"

#include <gtest/gtest.h>

#include <limits>
#include <numeric>

namespace {

constexpr std::int64_t kMaxMesos = std::numeric_limits<std::int64_t>::max();

// Builds totals whose four lists have the same length, with missing destructions filled in as
// zero. The sizes are taken from mesos, so it has to be moved last of the steps that read it.
SampleTotals Totals(std::vector<std::int64_t> mesos, std::vector<std::int32_t> destructions = {}) {
    SampleTotals totals;
    destructions.resize(mesos.size(), 0);
    totals.failures.assign(mesos.size(), 0);
    totals.chanceTimes.assign(mesos.size(), 0);
    totals.mesos = std::move(mesos);
    totals.destructions = std::move(destructions);
    return totals;
}

std::vector<std::int64_t> OneToTenThousands() {
    std::vector<std::int64_t> mesos(10);
    std::iota(mesos.begin(), mesos.end(), 1);
    for (std::int64_t& m : mesos) m *= 1000;
    return mesos;
}

TEST(SpreadFigures, PercentilesByNearestRankAndDestructionShares) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> mesos;
        std::vector<std::int32_t> destructions;
        std::uint64_t mean, median, p75, p90, p95, p99, max;
        std::array<std::int32_t, 4> byDestructions;
    };
    // In "ten steps" the median is rank 5, so 5,000 and not the midpoint 5,500; the 75th
    // percentile is rank ceil(7.5) = 8 and the 95th is rank ceil(9.5) = 10. The last slot of
    // byDestructions gathers three or more, here the samples with 3, 7 and 4.
    const Case cases[] = {
        {"one sample", {5000}, {2}, 5000, 5000, 5000, 5000, 5000, 5000, 5000, {0, 0, 1, 0}},
        // Rank ceil(p * n / 100): 2 for the median of four, 3 for the 75th, 4 beyond.
        {"ties", {100, 200, 100, 100}, {0, 0, 0, 0}, 125, 100, 100, 200, 200, 200, 200, {4, 0, 0, 0}},
        {"all equal", {7, 7, 7, 7, 7}, {1, 1, 1, 1, 1}, 7, 7, 7, 7, 7, 7, 7, {0, 5, 0, 0}},
        {"ten steps",
         OneToTenThousands(),
         {0, 1, 2, 3, 7, 0, 0, 4, 0, 0},
         5500,
         5000,
         8000,
         9000,
         10000,
         10000,
         10000,
         {5, 1, 1, 3}},
        // The total passes 2^64; the mean stays exact.
        {"past 2^63",
         {kMaxMesos, kMaxMesos, kMaxMesos},
         {},
         static_cast<std::uint64_t>(kMaxMesos),
         static_cast<std::uint64_t>(kMaxMesos),
         static_cast<std::uint64_t>(kMaxMesos),
         static_cast<std::uint64_t>(kMaxMesos),
         static_cast<std::uint64_t>(kMaxMesos),
         static_cast<std::uint64_t>(kMaxMesos),
         static_cast<std::uint64_t>(kMaxMesos),
         {3, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto n = static_cast<std::int32_t>(c.mesos.size());
        // All samples are declared distinct here, so this table says nothing about replays; the
        // interval test below covers them.
        const SpreadFigures f = ComputeSpread(Totals(c.mesos, c.destructions), n, n);
        EXPECT_EQ(f.samples, n);
        EXPECT_EQ(f.distinctSamples, n);
        EXPECT_EQ(f.mean, c.mean);
        EXPECT_EQ(f.median, c.median);
        EXPECT_EQ(f.p75, c.p75);
        EXPECT_EQ(f.p90, c.p90);
        EXPECT_EQ(f.p95, c.p95);
        EXPECT_EQ(f.p99, c.p99);
        EXPECT_EQ(f.max, c.max);
        EXPECT_EQ(f.byDestructions, c.byDestructions);
    }
}

TEST(SpreadFigures, ConfidenceIntervalCountsDistinctSamplesOnly) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> mesos;
        std::int32_t distinct;
        bool hasInterval;
        std::uint64_t low, high;
    };
    // Mean and deviation (divisor d - 1) of the first d samples, which are the distinct ones; the bounds are
    // truncated to whole mesos.
    const Case cases[] = {
        {"one sample", {5000}, 1, false, 0, 0},
        {"all equal", {7, 7, 7}, 3, true, 7, 7},
        {"all distinct", OneToTenThousands(), 10, true, 3623, 7376},                // 5500 -+ 1.96 * 3027.65 / sqrt(10)
        {"four distinct", OneToTenThousands(), 4, true, 1234, 3765},                // 2500 -+ 1.96 * 1290.99 / 2
        {"six of two", {1000, 3000, 1000, 3000, 1000, 3000}, 6, true, 1123, 2876},  // 2000 -+ 1.96 * 1095.45 / sqrt(6)
        {"two of six", {1000, 3000, 1000, 3000, 1000, 3000}, 2, true, 40, 3960},    // 2000 -+ 1.96 * 1414.21 / sqrt(2)
        {"half a meso", {1, 2}, 2, true, 0, 2},                                     // 1.5 -+ 0.98
        {"one distinct of many", OneToTenThousands(), 1, false, 0, 0},              // a replay tells nothing new
        {"more than played", OneToTenThousands(), 50, true, 3623, 7376},            // clamped to the samples played
        {"past 2^63",
         {kMaxMesos, kMaxMesos},
         2,
         true,
         static_cast<std::uint64_t>(kMaxMesos),
         static_cast<std::uint64_t>(kMaxMesos)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto n = static_cast<std::int32_t>(c.mesos.size());
        const SpreadFigures f = ComputeSpread(Totals(c.mesos), n, c.distinct);
        EXPECT_EQ(f.hasInterval, c.hasInterval);
        // Without an interval its bounds carry no meaning and are not compared.
        if (!c.hasInterval) continue;
        EXPECT_EQ(f.intervalLow, c.low);
        EXPECT_EQ(f.intervalHigh, c.high);
    }
    // Half the span of the largest amount either way: the low end stops at zero, the high end passes 2^63.
    const SpreadFigures wide = ComputeSpread(Totals({kMaxMesos, 0}), 2, 2);
    // With M the largest amount, the mean is M / 2 and the deviation M / sqrt(2), so the margin is
    // 1.96 * M / 2 = 0.98 M. The low end would be -0.48 M, which an unsigned amount cannot hold;
    // the high end is 1.48 M, still below 2^64.
    EXPECT_EQ(wide.intervalLow, 0u);
    EXPECT_GT(wide.intervalHigh, static_cast<std::uint64_t>(kMaxMesos));
}

TEST(SpreadLines, TheRunnersStatisticsBlock) {
    const SampleTotals totals = Totals(OneToTenThousands(), {1, 1, 1, 0, 0, 0, 0, 0, 0, 0});
    // The labels count from the top: the boundary of the upper 25% is the 75th percentile, 8,000
    // here. No note follows the interval, since all ten samples are distinct.
    EXPECT_EQ(SpreadLines(ComputeSpread(totals, 10, 10)),
              "소비 메소(평균)  : 5,500 메소\n"
              "소비 메소(중앙값)  : 5,000 메소\n"
              "소비 메소(상위 25% 경계)  : 8,000 메소\n"
              "소비 메소(상위 10% 경계)  : 9,000 메소\n"
              "소비 메소(상위 5% 경계)  : 10,000 메소\n"
              "소비 메소(상위 1% 경계)  : 10,000 메소\n"
              "소비 메소(최대)  : 10,000 메소\n"
              "파괴 없이 완료한 표본  : 70.00% (7 / 10)\n"
              "파괴 1회로 완료한 표본  : 30.00% (3 / 10)\n"
              "파괴 2회로 완료한 표본  : 0.00% (0 / 10)\n"
              "파괴 3회 이상으로 완료한 표본  : 0.00% (0 / 10)\n"
              "서로 다른 표본  : 10 / 10\n"
              "소비 메소(평균의 95% 신뢰구간)  : 3,623 메소 ~ 7,376 메소\n");
}

TEST(SpreadLines, FewerDistinctSamplesAreSaidPlainly) {
    const SpreadFigures f = ComputeSpread(Totals(OneToTenThousands()), 10, 4);
    const std::string lines = SpreadLines(f);
    EXPECT_NE(lines.find("서로 다른 표본  : 4 / 10\n"), std::string::npos) << lines;
    const std::string note = DistinctSamplesNote(f);
    EXPECT_NE(note.find("표본 10개 중 서로 다른 것은 4개뿐"), std::string::npos) << note;
    // The note closes the block, and it is empty when every sample is distinct, so callers can
    // tell from the text alone whether there is anything to say.
    EXPECT_TRUE(lines.ends_with(note + "\n"));
    EXPECT_EQ(DistinctSamplesNote(ComputeSpread(Totals(OneToTenThousands()), 10, 10)), "");

    const SpreadFigures single = ComputeSpread(Totals({5000}), 1, 1);
    // A single sample keeps its interval line, with a dash in place of the bounds.
    EXPECT_NE(SpreadLines(single).find("소비 메소(평균의 95% 신뢰구간)  : -\n"), std::string::npos);
}

TEST(SpreadLines, CertainSamplesAreDistinctWithAnExactInterval) {
    // Every sample drew nothing: all alike, all distinct, the interval the mean itself; no word of a repeat.
    for (const std::int32_t n : {1, 5, 10000}) {
        SCOPED_TRACE(n);
        SampleTotals totals = Totals(std::vector<std::int64_t>(static_cast<std::size_t>(n), 123456789));
        totals.certain = true;
        // The distinct count passed in is 1, but the certain flag overrides it and all n samples
        // count. That gives even n = 1 an interval, which a single sample without the flag does
        // not get.
        const SpreadFigures f = ComputeSpread(totals, n, 1);
        EXPECT_TRUE(f.certain);
        EXPECT_EQ(f.distinctSamples, n);
        ASSERT_TRUE(f.hasInterval);
        EXPECT_EQ(f.intervalLow, 123456789u);
        EXPECT_EQ(f.intervalHigh, 123456789u);
        const std::string lines = SpreadLines(f);
        const std::string grouped = FormatGrouped(static_cast<std::uint64_t>(n));
        EXPECT_NE(lines.find("서로 다른 표본  : " + grouped + " / " + grouped + "\n"), std::string::npos) << lines;
        EXPECT_NE(lines.find("소비 메소(평균의 95% 신뢰구간)  : 123,456,789 메소 ~ 123,456,789 메소\n"),
                  std::string::npos)
            << lines;
        const std::string note = DistinctSamplesNote(f);
        EXPECT_NE(note.find("모든 표본이 난수를 뽑지 않고"), std::string::npos) << note;
        EXPECT_EQ(note.find("한 바퀴"), std::string::npos) << note;
        EXPECT_TRUE(lines.ends_with(note + "\n"));
    }
}

TEST(SpreadTexts, SharesAndBudgets) {
    EXPECT_EQ(ShareText(7, 10), "70.00% (7 / 10)");
    EXPECT_EQ(ShareText(1, 3), "33.33% (1 / 3)");
    // Shares are rounded to two decimals: 2 of 3 gives 66.67.
    EXPECT_EQ(ShareText(2, 3), "66.67% (2 / 3)");
    // Counts grouped by the comma rule, as everywhere else.
    EXPECT_EQ(ShareText(10000, 10000), "100.00% (10,000 / 10,000)");
    EXPECT_EQ(ShareText(6054148, 10000000), "60.54% (6,054,148 / 10,000,000)");
    EXPECT_EQ(ShareText(999, 1000), "99.90% (999 / 1,000)");

    // Deliberately out of order: the share is a count of amounts at or below the budget and must
    // not rely on sorted input. A budget of 299 covers 100 and 200, and 300 takes in the third.
    const std::vector<std::int64_t> mesos = {300, 100, 200, kMaxMesos};
    struct Case {
        std::int64_t budget;
        const char* text;
    };
    const Case cases[] = {
        {0, "0.00% (0 / 4)"},           {99, "0.00% (0 / 4)"},   {100, "25.00% (1 / 4)"},
        {299, "50.00% (2 / 4)"},        {300, "75.00% (3 / 4)"}, {kMaxMesos - 1, "75.00% (3 / 4)"},
        {kMaxMesos, "100.00% (4 / 4)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.budget);
        EXPECT_EQ(BudgetShareText(mesos, c.budget), c.text);
    }
}

TEST(SpreadTexts, SharesIgnoreADecimalCommaLocale) {
    const DecimalCommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no locale with a decimal comma installed";
    // Both formatters that print a decimal point are covered, the percentage and the short amount.
    EXPECT_EQ(ShareText(1, 8), "12.50% (1 / 8)");
    EXPECT_EQ(ShortAmountText(120'000'000), "1.2억");
}

TEST(SpreadTexts, ShortAmountsInKoreanUnits) {
    struct Case {
        std::uint64_t mesos;
        const char* text;
    };
    // The units step by 10,000: 만 is 10^4, 억 10^8, 조 10^12 and 경 10^16. One decimal is kept where
    // it tells something, as in 12.3억, and a zero decimal is dropped, as in 1만. The largest amount
    // is 922.3경 and appears without its decimal.
    const Case cases[] = {
        {0, "0"},
        {9'999, "9,999"},
        {10'000, "1만"},
        {15'000, "1.5만"},
        {35'000'000, "3,500만"},
        {120'000'000, "1.2억"},
        {1'234'567'890, "12.3억"},
        {100'000'000'000, "1,000억"},
        {1'000'000'000'000, "1조"},
        {25'000'000'000'000, "25조"},
        {static_cast<std::uint64_t>(kMaxMesos), "922경"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mesos);
        EXPECT_EQ(ShortAmountText(c.mesos), c.text);
    }
}

// Every sample in exactly one bin, edges rising, the cumulative share ending at one.
void ExpectSoundBins(const Histogram& h, std::span<const std::int64_t> mesos) {
    ASSERT_FALSE(h.bins.empty());
    std::int64_t total = 0;
    std::int32_t tallest = 0;
    for (std::size_t i = 0; i < h.bins.size(); ++i) {
        EXPECT_LT(h.bins[i].low, h.bins[i].high);
        // Each bin starts where the one before ends, so no amount can fall into a gap or be
        // counted twice.
        if (i > 0) {
            EXPECT_EQ(h.bins[i].low, h.bins[i - 1].high);
        }
        std::int32_t inside = 0;
        for (const std::int64_t m : mesos) {
            // Edges are unsigned and may exceed the signed range, up to 10^19 in the cases below,
            // so the sample is widened before comparing. The lower edge belongs to the bin and the
            // upper one does not.
            const auto u = static_cast<std::uint64_t>(m);
            if (u >= h.bins[i].low && u < h.bins[i].high) ++inside;
        }
        EXPECT_EQ(h.bins[i].count, inside) << "bin " << i;
        total += inside;
        tallest = std::max(tallest, inside);
        EXPECT_DOUBLE_EQ(h.bins[i].cumulativeShare, static_cast<double>(total) / static_cast<double>(mesos.size()));
    }
    // A sample outside the first or last edge would be missing from this sum.
    EXPECT_EQ(total, static_cast<std::int64_t>(mesos.size()));
    EXPECT_EQ(h.tallest, tallest);
    EXPECT_DOUBLE_EQ(h.bins.back().cumulativeShare, 1.0);
    EXPECT_LE(h.bins.size(), 30u);
}

TEST(SpreadHistogram, RoundEdgesAndALogAxisForALongTail) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> mesos;
        bool logarithmic;
        std::size_t bins;
        std::uint64_t firstLow, lastHigh;
        std::vector<std::uint64_t> ticks;
    };
    // The last edge must lie above the largest amount. In "ten steps", 18 steps of 500 reach
    // 10,000 exactly, so a nineteenth bin up to 10,500 holds it. In "zero" a tenth of the amount
    // is nothing, so the axis falls back to one bin from 0 to 1. The log axis thins its edges as
    // the range grows: "everything" spans 19 powers of ten with one bin each, where four per power
    // would give 76 and break the limit of 30.
    const Case cases[] = {
        // One amount: the axis is a tenth of it wide around it (475 to 525), in steps of 5.
        {"all equal", {500, 500}, false, 11, 475, 530, {475, 485, 495, 505, 515, 525}},
        {"zero", {0, 0, 0}, false, 1, 0, 1, {0, 1}},
        // 9,000 over at most twenty bins: steps of 500.
        {"ten steps", OneToTenThousands(), false, 19, 1000, 10500, {1000, 3000, 5000, 7000, 9000}},
        // Three and a half powers of ten: 1, 2, 3 and 5 per power.
        {"long tail",
         {1'000'000, 50'000'000, 3'000'000'000},
         true,
         15,
         1'000'000,
         5'000'000'000,
         {1'000'000, 10'000'000, 100'000'000, 1'000'000'000}},
        // Less than one power of ten: ten edges per power, labelled at 1, 2 and 5.
        {"twenty-fold",
         {1'000'000, 20'000'000},
         true,
         14,
         1'000'000,
         25'000'000,
         {1'000'000, 2'000'000, 5'000'000, 10'000'000, 20'000'000}},
        {"everything", {1, kMaxMesos}, true, 19, 1, 10'000'000'000'000'000'000u, {}},
        // Six mesos apart at the top: widened to a tenth of the amount, half of it above the largest 64-bit signed
        // amount, in steps of 5 * 10^16.
        {"top of the range",
         {kMaxMesos - 5, kMaxMesos},
         false,
         19,
         8'750'000'000'000'000'000u,
         9'700'000'000'000'000'000u,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Histogram h = MakeHistogram(c.mesos);
        ExpectSoundBins(h, c.mesos);
        EXPECT_EQ(h.axis.logarithmic, c.logarithmic);
        EXPECT_EQ(h.bins.size(), c.bins);
        EXPECT_EQ(h.bins.front().low, c.firstLow);
        EXPECT_EQ(h.bins.back().high, c.lastHigh);
        // An empty list means that the ticks are not checked for that row.
        if (!c.ticks.empty()) {
            EXPECT_EQ(h.axis.ticks, c.ticks);
        }
    }
}

// The range is 40-fold, hence logarithmic, and 2,000,000 is one of its edges. Both samples of that
// amount belong to the bin that starts there, which leaves the first bin with the single
// 1,000,000.
TEST(SpreadHistogram, AnAmountOnAnEdgeOpensTheBinAbove) {
    const std::vector<std::int64_t> mesos = {1'000'000, 2'000'000, 2'000'000, 40'000'000};
    const Histogram h = MakeHistogram(mesos);
    ASSERT_TRUE(h.axis.logarithmic);
    ExpectSoundBins(h, mesos);
    EXPECT_EQ(h.bins[0].low, 1'000'000u);
    EXPECT_EQ(h.bins[0].count, 1);
    for (const HistogramBin& bin : h.bins) {
        if (bin.low == 2'000'000) {
            EXPECT_EQ(bin.count, 2);
        }
    }
}

}  // namespace
