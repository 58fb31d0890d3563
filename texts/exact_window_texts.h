#pragma once

#include "engine/analysis/goal_analysis.h"
#include "texts/spread.h"

#include <string>

// The lines the windows show around their cost charts and beside the exact analysis; the runner has no chart.

// What the spread dialog's chart draws: the run's bars and its cumulative share, with the exact cumulative share
// over them when the goal ends.
std::string SpreadChartLegend(bool logarithmic, bool exactCurve);
// What the analysis dialog's chart draws: the exact cumulative share, and the budget as a vertical line.
std::string ExactChartLegend(bool logarithmic);
// The analysis chart of a goal whose start is its target: nothing is spent.
inline constexpr const char* kNothingSpentText = "시작과 목표가 같아 소비 메소가 없습니다.";
// Where the analysis dialog will show the curve, its percentiles, the budget's share and the choices while they are
// computed, and what stays there when the memory for them could not be had.
inline constexpr const char* kComputingText = "계산 중…";
inline constexpr const char* kOutOfMemoryPlaceholder = "메모리가 부족하여 계산하지 못했습니다.";
// The same places when the computation failed for another reason; the box over the dialog adds the reason.
inline constexpr const char* kNotFinishedText = "정확 계산을 마치지 못했습니다.";
std::string AnalysisFailedText(const std::string& reason);

// Whether the exact mean lies in the run's 95% confidence interval of the mean, as both show them (whole mesos):
// the sampling error in one line. A goal that never ends says so instead.
std::string ExactMeanCheckText(const SpreadFigures& run, const GoalAnalysis& exact, std::int32_t targetStar);
