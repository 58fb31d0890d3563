#pragma once

#include "engine/analysis/cost_distribution.h"
#include "texts/spread.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What a screen reader says of the windows' charts and tables, which are drawn and so have no text of their own: a
// chart's name, and a description that tells what it plots, across which amounts, where the median and the 90th
// percentile lie and what share the budget reaches; a table as one line per row.

inline constexpr const char* kSpreadChartName = "소비 메소 분포 그래프";
inline constexpr const char* kExactChartName = "정확한 누적 비율 그래프";
// The analysis dialog's tables, named as the pages that hold them.
inline constexpr const char* kStarTableName = "별마다 비용";
inline constexpr const char* kChoiceTableName = "선택 비교";

// The spread dialog's chart of a run: its bars and cumulative share, with the exact curve beside them when the goal
// ends; the run's median and 90th percentile, and the share of samples within the budget (BudgetShareText).
std::string SpreadChartDescription(const SpreadFigures& figures, const Histogram& histogram, bool exactCurve,
                                   std::int64_t budget, std::string_view budgetShare);

// The analysis dialog's chart: the exact cumulative share across the axis, its median and 90th percentile, and the
// share within the budget (CostDistribution::BudgetShare, or ShareWithin while that is worked out) with where the
// budget falls on the axis.
std::string ExactChartDescription(const CostDistribution& distribution, const AmountAxis& axis, std::uint64_t budget,
                                  const ShareBracket& share);

// A table's rows after its header, each as one line: every cell after its column's heading, "별 12성, 시도(평균)
// 81.526, ...". A cell under an empty heading (the mark of the current choice) is said alone, without its arrow.
std::vector<std::string> SpokenRows(const std::vector<std::vector<std::string>>& table);
