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

// Whether the exact mean lies in the run's 95% confidence interval of the mean, as both show them (whole mesos):
// the sampling error in one line. A goal that never ends says so instead.
std::string ExactMeanCheckText(const SpreadFigures& run, const GoalAnalysis& exact, std::int32_t targetStar);
