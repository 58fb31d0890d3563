#pragma once

#include "engine/settings.h"
#include "texts/amount_axis.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

// How the cost of a run spreads over its samples: the figures, their texts and the histogram. The window's spread
// dialog and the runner's --stats both take them from here, so the two never disagree.

struct SpreadFigures {
    std::int32_t samples = 0;
    // Samples that are not a replay of an earlier one: the generator repeats, so a long run may hold fewer.
    std::int32_t distinctSamples = 0;
    // Every sample was certain (no draw at all): all alike, all counted distinct, the interval the mean itself.
    bool certain = false;
    std::uint64_t mean = 0;  // truncated to whole mesos, as the window's result shows it
    std::uint64_t median = 0;
    std::uint64_t p75 = 0;
    std::uint64_t p90 = 0;
    std::uint64_t p95 = 0;
    std::uint64_t p99 = 0;
    std::uint64_t max = 0;
    // Samples that needed no destruction, one, two, three or more.
    std::array<std::int32_t, 4> byDestructions{};
    // The 95% confidence interval of the mean mesos, from the standard deviation over the distinct samples; only
    // when there are at least two of them, or when the samples are certain and the mean is exact (width 0).
    bool hasInterval = false;
    std::uint64_t intervalLow = 0;
    std::uint64_t intervalHigh = 0;
};

// The figures of the first `sampleCount` samples of the totals. `distinctSamples` is clamped to 1..sampleCount, and
// taken as all of them when the totals are certain.
SpreadFigures ComputeSpread(const SampleTotals& totals, std::int32_t sampleCount, std::int32_t distinctSamples);

// The nearest-rank percentile of sorted values: the smallest value with at least `percent` percent of them at or
// below it.
std::uint64_t NearestRank(std::span<const std::int64_t> sorted, std::uint32_t percent);

// The rows' labels, which the exact analysis's rows share.
inline constexpr const char* kSpreadMeanLabel = "소비 메소(평균)";
inline constexpr const char* kSpreadPercentileLabels[] = {"소비 메소(중앙값)", "소비 메소(상위 25% 경계)",
                                                          "소비 메소(상위 10% 경계)", "소비 메소(상위 5% 경계)",
                                                          "소비 메소(상위 1% 경계)"};
// "파괴 없이 완료한 표본", "파괴 1회로 완료한 표본", "파괴 2회로 완료한 표본", then "파괴 3회 이상으로 완료한 표본".
std::string DestructionLabel(std::size_t destructions);

// One row of the figures as the window's table shows it; the runner prints "label  : value".
struct SpreadRow {
    std::string label;
    std::string value;
};
std::vector<SpreadRow> SpreadRows(const SpreadFigures& figures);

// A plain sentence when the samples were certain or the run held fewer distinct samples than it played, else
// empty.
std::string DistinctSamplesNote(const SpreadFigures& figures);

// The rows as lines, then the note when there is one: what --stats prints.
std::string SpreadLines(const SpreadFigures& figures);

// "12.34% (1,234 / 10,000)"
std::string ShareText(std::int64_t part, std::int64_t whole);

// The share of samples whose mesos spent are at most the budget.
std::string BudgetShareText(std::span<const std::int64_t> mesos, std::int64_t budget);
inline constexpr const char* kBudgetShareLabel = "예산 안에 목표에 닿은 표본";

// An amount short enough for an axis: Korean units of 10^4 (만), 10^8 (억) and 10^12 (조) with at most three
// significant digits, as "3,500만", "1.2억", "12조".
std::string ShortAmountText(std::uint64_t mesos);

// Bins of the mesos spent. Each bin holds the samples in [low, high); the last bin's high lies above the maximum.
struct HistogramBin {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    std::int32_t count = 0;
    double cumulativeShare = 0.0;  // of all samples, up to this bin's high
    // The least and the most a sample in the bin spent (both low when the bin is empty): the samples' share rises
    // between them and nowhere else in the bin.
    std::uint64_t smallest = 0;
    std::uint64_t largest = 0;
};
struct Histogram {
    // The amounts across, whose edges are the bins' edges.
    AmountAxis axis;
    std::vector<HistogramBin> bins;
    std::int32_t tallest = 0;
};

// One bin between each pair of the axis's edges (MakeAmountAxis over the smallest and the largest amount).
Histogram MakeHistogram(std::span<const std::int64_t> mesos);

// The per-sample table the runner's --csv writes: a header line, then one line per sample. Stops at the first write
// that fails.
void WriteSampleCsv(std::ostream& out, const SampleTotals& totals, std::int32_t sampleCount);
