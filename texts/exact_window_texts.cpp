/*
 * Assembles the Korean lines shown around the cost charts and the one-sentence check of a run's
 * mean against the exact mean. Both legends end with the same axis name, so a logarithmic scale is
 * worded alike in either chart. The functions keep no state and only join strings.
 */
#include "texts/exact_window_texts.h"

#include "texts/exact_texts.h"
#include "texts/result_texts.h"

namespace {

std::string AxisName(bool logarithmic) {
    return logarithmic ? "가로: 소비 메소(로그 눈금)" : "가로: 소비 메소";
}

}  // namespace

std::string SpreadChartLegend(bool logarithmic, bool exactCurve) {
    if (!exactCurve) return "막대: 구간별 표본 수   선: 누적 비율   " + AxisName(logarithmic);
    return "막대: 구간별 표본 수   빨간 선: 표본의 누적 비율   초록 선: 정확한 누적 비율   " + AxisName(logarithmic);
}

std::string ExactChartLegend(bool logarithmic) {
    return "선: 정확한 누적 비율   세로 점선: 예산   " + AxisName(logarithmic);
}

std::string ExactMeanCheckText(const SpreadFigures& run, const GoalAnalysis& exact, std::int32_t targetStar) {
    if (exact.neverEnds) return NeverEndingText(exact, targetStar);
    const std::uint64_t whole = exact.printedMeans.mesos.units;
    const std::string mean = AmountText(whole);
    if (!run.hasInterval) {
        return "정확한 평균은 " + mean + "입니다. 서로 다른 표본이 하나뿐이라 신뢰구간과 비교할 수 없습니다.";
    }
    // Both ends count as inside: for an interval of 100 to 200, an exact mean of 200 is reported
    // inside and 201 outside.
    const bool inside = run.intervalLow <= whole && whole <= run.intervalHigh;
    return "정확한 평균 " + mean + "가 이 실행의 평균의 95% 신뢰구간 " + (inside ? "안에" : "밖에") + " 있습니다.";
}

std::string AnalysisFailedText(const std::string& reason) {
    return std::string(kNotFinishedText) + "\n(" + reason + ")";
}
