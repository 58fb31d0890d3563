/*
 * Works out how the mesos of a run are distributed and renders the outcome as table rows, text
 * lines, histogram bins and CSV. ComputeSpread reduces the totals to one SpreadFigures; SpreadRows
 * and DistinctSamplesNote put it into words, and SpreadLines joins the two. The budget share, the
 * histogram and the CSV read the samples directly. Nothing is kept between calls, and the samples
 * themselves are never reordered.
 */
#include "texts/spread.h"

#include "engine/statistics.h"
#include "engine/wide_sum.h"
#include "texts/amount_axis.h"
#include "texts/result_texts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>

namespace {

constexpr std::uint64_t kMaxAmount = std::numeric_limits<std::uint64_t>::max();


}  // namespace

std::string DestructionLabel(std::size_t destructions) {
    switch (destructions) {
        case 0:
            return "파괴 없이 완료한 표본";
        case 1:
            return "파괴 1회로 완료한 표본";
        case 2:
            return "파괴 2회로 완료한 표본";
        // Matches the last bucket of byDestructions, into which ComputeSpread puts every count
        // from three up.
        default:
            return "파괴 3회 이상으로 완료한 표본";
    }
}

std::uint64_t NearestRank(std::span<const std::int64_t> sorted, std::uint32_t percent) {
    const auto n = static_cast<std::uint64_t>(sorted.size());
    // Adding 99 before dividing rounds the rank up: for 10 values the 75th percentile gives (750 +
    // 99) / 100 = 8, the eighth smallest. The lower bound of 1 covers 0 percent. The values must
    // be ascending and not empty, and `percent` at most 100, or the index leaves the span.
    const std::uint64_t rank = std::max<std::uint64_t>(1, (percent * n + 99) / 100);
    return static_cast<std::uint64_t>(sorted[rank - 1]);
}

SpreadFigures ComputeSpread(const SampleTotals& totals, std::int32_t sampleCount, std::int32_t distinctSamples) {
    SpreadFigures f;
    f.samples = sampleCount;
    f.certain = totals.certain;
    // std::clamp needs its lower bound at or below its upper one, so sampleCount must be at least
    // 1.
    f.distinctSamples = f.certain ? sampleCount : std::clamp(distinctSamples, 1, sampleCount);
    const std::int64_t* mesos = totals.mesos.data();
    f.mean = MeanMeso(mesos, sampleCount);

    // Sorted as a copy: the interval below relies on the distinct samples being the first ones in
    // playing order.
    std::vector<std::int64_t> sorted(mesos, mesos + sampleCount);
    std::sort(sorted.begin(), sorted.end());
    f.median = NearestRank(sorted, 50);
    f.p75 = NearestRank(sorted, 75);
    f.p90 = NearestRank(sorted, 90);
    f.p95 = NearestRank(sorted, 95);
    f.p99 = NearestRank(sorted, 99);
    f.max = NearestRank(sorted, 100);

    for (std::int32_t i = 0; i < sampleCount; ++i) {
        const std::int32_t d = totals.destructions[static_cast<std::size_t>(i)];
        // Seven destructions count in bucket 3, so the four buckets together add up to
        // sampleCount.
        ++f.byDestructions[static_cast<std::size_t>(std::clamp(d, 0, 3))];
    }

    if (f.certain) {
        // Nothing was drawn, so every sample is the mean itself: nothing is left to estimate.
        f.hasInterval = true;
        f.intervalLow = f.mean;
        f.intervalHigh = f.mean;
    } else if (f.distinctSamples >= 2) {
        // Normal approximation: the mean of d independent samples lies within 1.96 standard errors of the true
        // mean 95% of the time. Samples from the first replay on copy earlier ones and add nothing, so mean and
        // deviation are those of the distinct samples, which come first.
        const auto d = static_cast<std::uint32_t>(f.distinctSamples);
        // Summed wider than 64 bits, because a few amounts near 2^63 would already overflow a
        // 64-bit total.
        WideSum total;
        for (std::uint32_t i = 0; i < d; ++i) total.Add(WideSum(static_cast<std::uint64_t>(mesos[i])));
        // The mean as a whole part and a fraction: near 2^63 a double could not hold it to the meso.
        const std::uint64_t whole = total.DividedBy(d).Low();
        // Only low words are subtracted, yet the result is right: unsigned arithmetic wraps modulo
        // 2^64 and the true remainder is below d. For samples 10, 11 and 13 the total is 34, so
        // whole is 11 and fraction 1/3.
        const double fraction =
            static_cast<double>(total.Low() - whole * d) / static_cast<double>(d);  // the remainder, below d
        WideSum squares;
        for (std::uint32_t i = 0; i < d; ++i) {
            const auto x = static_cast<std::uint64_t>(mesos[i]);
            // The smaller is taken from the larger because an unsigned difference below zero would
            // wrap to a huge value.
            const std::uint64_t deviation = x >= whole ? x - whole : whole - x;
            squares.AddSaturating(WideSum::Product(deviation, deviation));
        }
        // About the exact mean rather than its whole part.
        const double sum = std::max(0.0, squares.ToDouble() - static_cast<double>(d) * fraction * fraction);
        // Dividing by d - 1 gives the sample variance, and by d again the variance of the mean.
        // With 4.667 and d = 3 the half width is about 1.73, so `below` is floor(-1.40) = -2,
        // `above` is floor(2.06) = 2, and the interval around 11 runs from 9 to 13.
        const double halfWidth = 1.96 * std::sqrt(sum / static_cast<double>(d - 1) / static_cast<double>(d));
        const double below = std::floor(fraction - halfWidth);  // never above 0
        const double above = std::floor(fraction + halfWidth);  // never below 0
        f.hasInterval = true;
        // An interval reaching below zero is cut at 0, since the unsigned subtraction would wrap.
        f.intervalLow = -below >= static_cast<double>(whole) ? 0 : whole - WholeMesos(-below);
        const std::uint64_t up = WholeMesos(above);
        // Compared with the room left above `whole`, because testing the sum itself could overflow
        // first.
        f.intervalHigh = up >= kMaxAmount - whole ? kMaxAmount : whole + up;
    }
    return f;
}

std::string ShareText(std::int64_t part, std::int64_t whole) {
    // A whole of zero yields 0% instead of a division by zero.
    const double percent = whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0;
    return FixedText(percent, 2) + "% (" + FormatGrouped(static_cast<std::uint64_t>(std::max<std::int64_t>(part, 0))) +
           " / " + FormatGrouped(static_cast<std::uint64_t>(std::max<std::int64_t>(whole, 0))) + ")";
}

std::vector<SpreadRow> SpreadRows(const SpreadFigures& f) {
    std::vector<SpreadRow> rows = {
        {kSpreadMeanLabel, AmountText(f.mean)},
        {kSpreadPercentileLabels[0], AmountText(f.median)},
        {kSpreadPercentileLabels[1], AmountText(f.p75)},
        {kSpreadPercentileLabels[2], AmountText(f.p90)},
        {kSpreadPercentileLabels[3], AmountText(f.p95)},
        {kSpreadPercentileLabels[4], AmountText(f.p99)},
        {"소비 메소(최대)", AmountText(f.max)},
    };
    for (std::size_t d = 0; d < f.byDestructions.size(); ++d) {
        rows.push_back({DestructionLabel(d), ShareText(f.byDestructions[d], f.samples)});
    }
    rows.push_back({"서로 다른 표본", FormatGrouped(static_cast<std::uint64_t>(f.distinctSamples)) + " / " +
                                          FormatGrouped(static_cast<std::uint64_t>(f.samples))});
    rows.push_back({"소비 메소(평균의 95% 신뢰구간)",
                    f.hasInterval ? AmountText(f.intervalLow) + " ~ " + AmountText(f.intervalHigh) : "-"});
    return rows;
}

std::string DistinctSamplesNote(const SpreadFigures& f) {
    if (f.certain) {
        return "모든 표본이 난수를 뽑지 않고 확정된 강화만으로 목표에 닿아 모두 같습니다. 되풀이가 아니므로 모두 서로 "
               "다른 표본으로 세며, 신뢰구간은 평균 그대로입니다(폭 0).";
    }
    // Has to follow the test for certain samples: ComputeSpread counts those as all distinct, so
    // this return would swallow their note.
    if (f.distinctSamples >= f.samples) return {};
    return "난수 생성기가 한 바퀴 돌아 같은 상태로 돌아왔기 때문에, 표본 " +
           FormatGrouped(static_cast<std::uint64_t>(f.samples)) + "개 중 서로 다른 것은 " +
           FormatGrouped(static_cast<std::uint64_t>(f.distinctSamples)) +
           "개뿐이고 나머지는 앞의 표본을 그대로 되풀이합니다. 신뢰구간은 서로 다른 표본의 수로 구했습니다.";
}

std::string SpreadLines(const SpreadFigures& figures) {
    std::string text;
    for (const SpreadRow& row : SpreadRows(figures)) text += row.label + "  : " + row.value + "\n";
    if (const std::string note = DistinctSamplesNote(figures); !note.empty()) text += note + "\n";
    return text;
}

std::string BudgetShareText(std::span<const std::int64_t> mesos, std::int64_t budget) {
    // A sample that spent exactly the budget counts as within it.
    const auto within = std::count_if(mesos.begin(), mesos.end(), [budget](std::int64_t m) { return m <= budget; });
    return ShareText(within, static_cast<std::int64_t>(mesos.size()));
}

std::string ShortAmountText(std::uint64_t mesos) {
    struct Unit {
        std::uint64_t size;
        const char* name;
    };
    static constexpr Unit kUnits[] = {
        {10'000'000'000'000'000ULL, "경"}, {1'000'000'000'000ULL, "조"}, {100'000'000ULL, "억"}, {10'000ULL, "만"}};
    // Units run from largest to smallest, so the first one that fits is the largest.
    for (const Unit& unit : kUnits) {
        if (mesos < unit.size) continue;
        const double q = static_cast<double>(mesos) / static_cast<double>(unit.size);
        if (q >= 100.0) return FormatGrouped(static_cast<std::uint64_t>(std::llround(q))) + unit.name;
        // 123,456,789 becomes "1.23억" and 120,000,000 goes from "1.20" to "1.2억". The text always
        // holds a point here, so stripping zeros stops there and "10.0" ends as "10", not "1".
        std::string text = FixedText(q, q >= 10.0 ? 1 : 2);
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
        return text + unit.name;
    }
    return FormatGrouped(mesos);
}

Histogram MakeHistogram(std::span<const std::int64_t> mesos) {
    Histogram h;
    if (mesos.empty()) return h;
    const auto [minIt, maxIt] = std::minmax_element(mesos.begin(), mesos.end());
    h.axis = MakeAmountAxis(static_cast<std::uint64_t>(*minIt), static_cast<std::uint64_t>(*maxIt));
    const std::vector<std::uint64_t>& edges = h.axis.edges;

    h.bins.resize(edges.size() - 1);
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        h.bins[i].low = edges[i];
        h.bins[i].high = edges[i + 1];
        h.bins[i].smallest = edges[i];
        h.bins[i].largest = edges[i];
    }
    for (const std::int64_t m : mesos) {
        const auto amount = static_cast<std::uint64_t>(m);
        // upper_bound finds the first edge above the amount, and the bin starts one edge earlier.
        // With edges 0, 10 and 20, an amount of 10 gives index 1, the bin that begins at 10. The
        // last edge must lie above the maximum, or the index would pass the last bin.
        const auto index = std::upper_bound(edges.begin(), edges.end(), amount) - edges.begin() - 1;
        HistogramBin& bin = h.bins[static_cast<std::size_t>(index)];
        // The first sample overwrites the preset low edge; taking the minimum with it would leave
        // `smallest` stuck at the edge.
        bin.smallest = bin.count == 0 ? amount : std::min(bin.smallest, amount);
        bin.largest = bin.count == 0 ? amount : std::max(bin.largest, amount);
        ++bin.count;
    }
    std::int64_t cumulative = 0;
    for (HistogramBin& bin : h.bins) {
        cumulative += bin.count;
        // Counted as an integer and divided once per bin, so rounding does not build up and the
        // last bin reaches exactly 1.
        bin.cumulativeShare = static_cast<double>(cumulative) / static_cast<double>(mesos.size());
        h.tallest = std::max(h.tallest, bin.count);
    }
    return h;
}

void WriteSampleCsv(std::ostream& out, const SampleTotals& totals, std::int32_t sampleCount) {
    out << "sample,mesos,failures,destructions,chance_times\n";
    std::string line;
    for (std::int32_t i = 0; i < sampleCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Amounts stay ungrouped here, because a comma separates the columns.
        line = std::to_string(i + 1) + ',' + std::to_string(totals.mesos[k]) + ',' +
               std::to_string(totals.failures[k]) + ',' + std::to_string(totals.destructions[k]) + ',' +
               std::to_string(totals.chanceTimes[k]) + '\n';
        // A write that failed has lost the file: formatting the rest would only keep the window waiting.
        if (!(out << line)) return;
    }
}
