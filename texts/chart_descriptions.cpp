/*
 * Turns the figures behind the charts and tables into Korean sentences. Both chart descriptions go
 * from what is drawn to the axis range, the median and 90th percentile, and then the budget. Axis
 * sentences are left out when the axis has no edges, because the helpers read its first and last
 * edge unchecked. SpokenRows works on finished table cells instead and pairs them with the header
 * row.
 */
#include "texts/chart_descriptions.h"

#include "texts/exact_texts.h"
#include "texts/result_texts.h"

namespace {

std::string AxisSentence(const AmountAxis& axis) {
    return std::string(axis.logarithmic ? "가로는 소비 메소(로그 눈금)" : "가로는 소비 메소") + ", " +
           AmountText(axis.edges.front()) + "부터 " + AmountText(axis.edges.back()) + "까지.";
}

// Where an amount stands on the axis, for a listener who cannot see the line.
std::string PlaceOnAxis(const AmountAxis& axis, std::uint64_t amount) {
    // Amounts off the axis are answered first, which keeps the percentage below between 0 and 100.
    // Each phrase ends in a connective, so the caller can carry on the sentence.
    if (amount < axis.edges.front()) return "그래프의 왼쪽 끝보다 작고";
    if (amount > axis.edges.back()) return "그래프의 오른쪽 끝보다 크고";
    const double position = AxisPosition(axis, amount);
    // Adding 0.5 before the cast rounds to the nearest percent: 0.426 reads as 43%.
    return "가로의 " + std::to_string(static_cast<int>(position * 100.0 + 0.5)) + "% 지점에 있고";
}

std::string_view WithoutMark(std::string_view cell) {
    constexpr std::string_view kArrow = "◀ ";
    if (cell.starts_with(kArrow)) cell.remove_prefix(kArrow.size());
    return cell;
}

}  // namespace

std::string SpreadChartDescription(const SpreadFigures& figures, const Histogram& histogram, bool exactCurve,
                                   std::int64_t budget, std::string_view budgetShare) {
    std::string text = exactCurve ? "막대는 구간별 표본 수, 빨간 선은 표본의 누적 비율, 초록 선은 정확한 누적 비율입니다. "
                                  : "막대는 구간별 표본 수, 선은 누적 비율입니다. ";
    if (!histogram.axis.edges.empty()) text += AxisSentence(histogram.axis) + " ";
    text += std::string(kSpreadPercentileLabels[0]) + " " + AmountText(figures.median) + ", " +
            kSpreadPercentileLabels[2] + " " + AmountText(figures.p90) + ". ";
    // A negative budget reads as 0; cast directly it would become an enormous unsigned amount.
    text += "예산 " + AmountText(static_cast<std::uint64_t>(budget < 0 ? 0 : budget)) + " 안에 목표에 닿은 표본 " +
            std::string(budgetShare) + ".";
    return text;
}

std::string ExactChartDescription(const CostDistribution& distribution, const AmountAxis& axis, std::uint64_t budget,
                                  const ShareBracket& share) {
    std::string text = "선은 소비 메소마다 그 안에 목표에 닿는 표본의 정확한 누적 비율입니다. ";
    if (!axis.edges.empty()) text += AxisSentence(axis) + " ";
    text += std::string(kSpreadPercentileLabels[0]) + " " + AmountBracketText(distribution.Percentile(0.5)) + ", " +
            kSpreadPercentileLabels[2] + " " + AmountBracketText(distribution.Percentile(0.9)) + ". ";
    text += "예산 " + AmountText(budget);
    if (!axis.edges.empty()) text += "(세로 점선)은 " + PlaceOnAxis(axis, budget) + ", 그";
    text += " 안에 목표에 닿는 표본은 " + ShareBracketText(share) + "입니다.";
    return text;
}

std::vector<std::string> SpokenRows(const std::vector<std::vector<std::string>>& table) {
    std::vector<std::string> lines;
    if (table.empty()) return lines;
    // The first row supplies the headings and gets no line itself, so table row r becomes line r -
    // 1.
    const std::vector<std::string>& headings = table.front();
    for (std::size_t r = 1; r < table.size(); ++r) {
        std::string line;
        for (std::size_t c = 0; c < table[r].size(); ++c) {
            const std::string_view cell = WithoutMark(table[r][c]);
            // Empty cells leave no stray comma. A row of nothing but empty cells still adds an
            // empty line, which keeps lines and rows in step.
            if (cell.empty()) continue;
            if (!line.empty()) line += ", ";
            // A row may be longer than the header; its extra cells are said without a heading.
            const std::string_view heading = c < headings.size() ? std::string_view(headings[c]) : std::string_view();
            if (!heading.empty()) line.append(heading).append(" ");
            line.append(cell);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}
