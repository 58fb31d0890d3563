#pragma once

#include "engine/analysis/choices.h"
#include "engine/analysis/cost_distribution.h"
#include "engine/analysis/goal_analysis.h"
#include "texts/result_texts.h"
#include "texts/spread.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

// The texts of the exact analysis, for the runner's --exact and --compare and for the window's analysis dialog.
//
// The means, the per-star table and the destruction shares come from the analysis as their printed digits, decided
// exactly (ExactDecimal); a mean of mesos is shown as the window shows every mean, in whole mesos ("1,234,567 메소"). A
// percentile is shown as the middle of its bracket, truncated, when the bracket is within the goal (0.1% of the
// amount); otherwise as "low ~ high" with both ends. A share is shown as a percent with two decimals when its bracket
// is within 0.0001, otherwise as "low% ~ high%".

// The five result texts in the forms the window shows after a run, from the exact means.
ResultTexts ExactResultTexts(const PrintedMeans& means);
// An exact figure's digits: "12.345000" for 12345000 units of 10^-6.
std::string DecimalText(const ExactDecimal& figure);

// "1,234,567 메소", or "1,230,000 메소 ~ 1,240,000 메소" when the bracket is wider than the goal, or
// "1,230,000 메소 이상" past the amounts the curve covers.
std::string AmountBracketText(const AmountBracket& bracket);
// "12.34%", or "12.30% ~ 12.50%" when the bracket is wider than the goal.
std::string ShareBracketText(const ShareBracket& bracket);
// "12.34%" for a share known exactly.
std::string PercentText(double share);

// The rows of --stats with the same labels, computed exactly: the mean, the percentiles (with the 99.9th beside
// them), the chances of finishing with no destruction, one, two, three or more. The rows a run has and the analysis
// has not (the largest sample, distinct samples, the confidence interval) are left out.
std::vector<SpreadRow> ExactSpreadRows(const GoalAnalysis& analysis, const CostDistribution& distribution);
// The same rows before the curve is there: the percentiles' values are `pending`, the rest as above.
std::vector<SpreadRow> ExactSpreadRows(const GoalAnalysis& analysis, std::string_view pending);
inline constexpr const char* kP999Label = "소비 메소(상위 0.1% 경계)";
// The rows as "label  : value" lines, as --stats prints them, then a note on the bracket when one is wider than the
// goal.
std::string ExactSpreadLines(const GoalAnalysis& analysis, const CostDistribution& distribution);

// The row of the budget's share: kBudgetShareLabel with the exact share.
SpreadRow ExactBudgetRow(const CostDistribution& distribution, std::uint64_t budget);
// The same row before the curve is there: its value is `pending`.
SpreadRow ExactBudgetRow(std::uint64_t budget, std::string_view pending);
// The same row with a share already worked out (CostDistribution::BudgetShare, or ShareWithin while it is).
SpreadRow ExactBudgetRow(std::uint64_t budget, const ShareBracket& share);

// A table as cells: the header row first. The runner prints it with columns padded to their width; the window puts
// it in a list.
using TextTable = std::vector<std::vector<std::string>>;
std::string TableText(const TextTable& table);

// Per star: attempts, mesos and the chance of a destruction there. A goal whose start is its target makes no attempt:
// its table is the one line kNoAttemptText instead of a heading with nothing under it.
TextTable StarTable(const GoalAnalysis& analysis);
inline constexpr const char* kNoAttemptText = "시작과 목표가 같아 강화를 시도하지 않습니다.";
// The six choices: guard, star catch, mean, median, 90th percentile, no destruction, mean destructions; the current
// choice marked with "◀ 현재", and below it the cheapest by mean and by 90th percentile named.
TextTable ChoiceTableCells(const ChoiceTable& table);
std::string ChoiceSummaryText(const ChoiceTable& table);
inline constexpr const char* kCurrentChoiceMark = "◀ 현재";

// The message shown instead of figures for a goal that never ends.
std::string NeverEndingText(const GoalAnalysis& analysis, std::int32_t targetStar);

// The cumulative curve for plotting: "share,mesos", then one line per 0.1% of share from 0.1% to 100% (to the share
// the curve covers), each with the amount within which that share surely finishes (the top of the bracket). Returns
// the last share written: a curve that never finishes every sample ends at 99.9%.
double WriteCurveCsv(std::ostream& out, const CostDistribution& distribution);
