/*
 * Formats the exact analysis as Korean text: result figures, spread rows, aligned tables, a
 * summary of the choices and a CSV curve. Figures known only as a bracket become one value when
 * the bracket is narrow enough and a range or a lower limit otherwise. Tables are built as cells
 * first, and TableText lays them out for a terminal. The spread and budget rows also come in a
 * form that takes a pending text, with the same labels, for use before the distribution is at
 * hand.
 */
#include "texts/exact_texts.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <ostream>

namespace {

// The goals the analysis's brackets aim at: a percentile within 0.1% of its amount, a share within 0.0001.
constexpr double kAmountGoal = 0.001;
constexpr double kShareGoal = 0.0001;

// The width is measured against the low end: 1,000,000 to 1,000,900 is within 0.001, since 900 is
// at most 1,000. An unbounded bracket never qualifies.
bool WithinGoal(const AmountBracket& a, double relativeWidth) {
    return a.bounded && static_cast<double>(a.high - a.low) <= relativeWidth * static_cast<double>(a.low);
}

std::string AmountBracketTextWithin(const AmountBracket& a, double relativeWidth) {
    if (!a.bounded) return AmountText(a.low) + " 이상";
    // The midpoint is taken from the difference because low + high could overflow 64 bits.
    if (WithinGoal(a, relativeWidth)) return AmountText(a.low + (a.high - a.low) / 2);
    return AmountText(a.low) + " ~ " + AmountText(a.high);
}

// Columns on a terminal: Hangul and the other wide characters take two cells.
std::size_t DisplayWidth(const std::string& text) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many bytes the UTF-8 character takes, so the loop steps by
        // characters: "12성" is 5 bytes but 4 columns.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // Only three-byte characters are decoded, as the wide ranges below lie among them. Other
        // lengths keep the lead byte as their code, which falls outside those ranges and counts as
        // one column.
        std::uint32_t code = lead;
        if (length == 3 && i + 2 < text.size()) {
            code = ((lead & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                   (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
        }
        const bool wide = (code >= 0x1100 && code <= 0x115F) || (code >= 0x3130 && code <= 0x318F) ||
                          (code >= 0xAC00 && code <= 0xD7A3);
        width += wide ? 2 : 1;
        i += length;
    }
    return width;
}

std::string GuardText(std::int32_t firstGuardedStar) {
    // A first guarded star of 100 or more stands for no guard.
    return firstGuardedStar >= 100 ? "없음" : std::to_string(firstGuardedStar) + "성부터";
}

std::string StarCatchText(double bonus) {
    if (bonus == 0.0) return "없음";
    // Trailing zeros go, so 4.500 becomes 4.5. The point stops the loop, which saves the zero in
    // 10.000, and is then removed itself if nothing follows it.
    std::string text = FixedText(bonus, 3);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text + "%p";
}

// The guards, or the bonuses, of a row's choices, each once, in the table's order.
template <typename Text>
std::string ListOf(const ChoiceRow& row, Text text) {
    // Guards and bonuses are gathered by separate calls, so a row's text does not tell which guard
    // went with which bonus. The linear search keeps the order of first appearance.
    std::vector<std::string> seen;
    for (const Choice& choice : row.choices) {
        const std::string t = text(choice);
        if (std::find(seen.begin(), seen.end(), t) == seen.end()) seen.push_back(t);
    }
    std::string list;
    for (const std::string& t : seen) list += (list.empty() ? "" : " · ") + t;
    return list;
}

std::string GuardsOf(const ChoiceRow& row) {
    return ListOf(row, [](const Choice& c) { return GuardText(c.firstGuardedStar); });
}

std::string StarCatchesOf(const ChoiceRow& row) {
    return ListOf(row, [](const Choice& c) { return StarCatchText(c.starCatchBonus); });
}

std::string ChoiceName(const ChoiceRow& row) {
    return "파괴 방지 " + GuardsOf(row) + ", 스타캐치 " + StarCatchesOf(row);
}

}  // namespace

ResultTexts ExactResultTexts(const PrintedMeans& means) {
    ResultTexts texts;
    texts.mesoMean = AmountText(means.mesos.units);
    texts.mesoStdDev = AmountText(means.mesosStdDev.units);
    texts.chanceMean = DecimalText(means.chanceTimes) + " 회";
    texts.failMean = DecimalText(means.failures) + " 회";
    texts.destroyMean = DecimalText(means.destructions) + " 회";
    return texts;
}

std::string DecimalText(const ExactDecimal& figure) {
    // Works on the integer units alone, so nothing is rounded here.
    std::string digits = std::to_string(figure.units);
    const auto decimals = static_cast<std::size_t>(std::max(figure.decimals, 0));
    if (decimals == 0) return digits;
    // Pads so that a digit stands before the point: 5 units with 3 decimals become "0005" and then
    // "0.005", while 12345 with 2 need no padding and give "123.45".
    if (digits.size() <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
    digits.insert(digits.size() - decimals, 1, '.');
    return digits;
}

std::string AmountBracketText(const AmountBracket& bracket) {
    return AmountBracketTextWithin(bracket, kAmountGoal);
}

std::string PercentText(double share) {
    // A share slightly below zero prints as zero, not as a negative percentage.
    return FixedText(std::max(0.0, 100.0 * share), 2) + "%";
}

std::string ShareBracketText(const ShareBracket& bracket) {
    // A bracket of at most 0.0001, a hundredth of a percent, is narrower than the two decimals can
    // usefully show, so its middle stands for it.
    if (bracket.high - bracket.low <= kShareGoal) return PercentText((bracket.low + bracket.high) / 2.0);
    return PercentText(bracket.low) + " ~ " + PercentText(bracket.high);
}

namespace {

// Builds the rows for both the finished and the pending table; only the percentile callback
// differs, so labels and order stay the same in the two.
std::vector<SpreadRow> SpreadRowsWith(const GoalAnalysis& analysis,
                                      const std::function<std::string(double share)>& percentile) {
    std::vector<SpreadRow> rows = {{kSpreadMeanLabel, AmountText(analysis.printedMeans.mesos.units)}};
    for (std::size_t i = 0; i < std::size(kReportedPercentiles); ++i) {
        // A percentile beyond the shared labels gets kP999Label, so only one such percentile can
        // be told apart.
        const std::string label = i < std::size(kSpreadPercentileLabels) ? kSpreadPercentileLabels[i] : kP999Label;
        rows.push_back({label, percentile(kReportedPercentiles[i])});
    }
    for (std::size_t d = 0; d < 4; ++d) {
        rows.push_back({DestructionLabel(d), DecimalText(analysis.printedDestructionShares[d]) + "%"});
    }
    return rows;
}

}  // namespace

std::vector<SpreadRow> ExactSpreadRows(const GoalAnalysis& analysis, const CostDistribution& distribution) {
    return SpreadRowsWith(analysis, [&](double share) { return AmountBracketText(distribution.Percentile(share)); });
}

// Only the percentile rows show the pending text; the mean and the destruction shares come from
// the analysis and are already filled in.
std::vector<SpreadRow> ExactSpreadRows(const GoalAnalysis& analysis, std::string_view pending) {
    return SpreadRowsWith(analysis, [&](double) { return std::string(pending); });
}

std::string ExactSpreadLines(const GoalAnalysis& analysis, const CostDistribution& distribution) {
    std::string text;
    for (const SpreadRow& row : ExactSpreadRows(analysis, distribution)) text += row.label + "  : " + row.value + "\n";
    // Explains the "~" and "이상" marks, which AmountBracketText writes for percentiles that stay
    // too wide.
    if (!distribution.MeetsGoal()) {
        text +=
            "정확한 값은 \"~\"로 적은 두 값 사이에, \"이상\"으로 적은 값보다 위에 있습니다. 계산량의 한도 안에서는 "
            "금액의 0.1%까지 좁히지 못했습니다.\n";
    }
    return text;
}

SpreadRow ExactBudgetRow(const CostDistribution& distribution, std::uint64_t budget) {
    // The share is worked out here; the overload taking a bracket is for callers that already have
    // one.
    return ExactBudgetRow(budget, distribution.BudgetShare(budget));
}

SpreadRow ExactBudgetRow(std::uint64_t budget, const ShareBracket& share) {
    return {std::string(kBudgetShareLabel) + " (" + AmountText(budget) + ")", ShareBracketText(share)};
}

SpreadRow ExactBudgetRow(std::uint64_t budget, std::string_view pending) {
    return {std::string(kBudgetShareLabel) + " (" + AmountText(budget) + ")", std::string(pending)};
}

std::string TableText(const TextTable& table) {
    std::vector<std::size_t> widths;
    for (const auto& row : table) {
        // Rows may differ in length: the widths grow to the longest, so the second pass can index
        // them by any cell.
        widths.resize(std::max(widths.size(), row.size()), 0);
        for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], DisplayWidth(row[c]));
    }
    std::string text;
    for (const auto& row : table) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            // Padding counts display columns, not bytes. It cannot go below zero, because the
            // width is the maximum of the same measure over the column.
            const std::string padding(widths[c] - DisplayWidth(row[c]), ' ');
            if (c > 0) line += "  ";
            // The first column reads as a name, the others as figures.
            line += c == 0 ? row[c] + padding : padding + row[c];
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        text += line + "\n";
    }
    return text;
}

TextTable StarTable(const GoalAnalysis& analysis) {
    // Without attempts the table is a single cell with no header row.
    if (analysis.perStar.empty()) return {{kNoAttemptText}};
    TextTable table = {{"별", "시도(평균)", "소비 메소(평균)", "파괴 확률"}};
    for (const StarFigures& star : analysis.perStar) {
        table.push_back({std::to_string(star.star) + "성", DecimalText(star.printedAttempts),
                         AmountText(star.printedMesos.units), DecimalText(star.printedDestructionChance) + "%"});
    }
    return table;
}

TextTable ChoiceTableCells(const ChoiceTable& choices) {
    TextTable table = {{"파괴 방지", "스타캐치", "소비 메소(평균)", "소비 메소(중앙값)", "소비 메소(상위 10% 경계)",
                        "파괴 없이 완료", "파괴(평균)", ""}};
    for (const ChoiceRow& row : choices.rows) {
        // Two cells here, five from either branch and the mark make eight, matching the header. A
        // choice that never ends fills its missing figures with dashes.
        std::vector<std::string> cells = {GuardsOf(row), StarCatchesOf(row)};
        if (row.neverEnds) {
            cells.insert(cells.end(), {"끝나지 않음", "-", "-", "-", "-"});
        } else {
            // Percentiles here show as one amount once within 1%, a looser limit than the 0.1% of
            // AmountBracketText.
            cells.insert(cells.end(),
                         {AmountText(row.printedMeanMesos.units), AmountBracketTextWithin(row.median, 0.01),
                          AmountBracketTextWithin(row.p90, 0.01), DecimalText(row.printedNoDestruction) + "%",
                          DecimalText(row.printedMeanDestructions) + " 회"});
        }
        cells.push_back(row.current ? kCurrentChoiceMark : "");
        table.push_back(std::move(cells));
    }
    return table;
}

std::string ChoiceSummaryText(const ChoiceTable& table) {
    // A negative index means no row was found, so it must be ruled out before it is cast and used
    // on rows.
    if (table.cheapestByMean < 0) return "어느 선택으로도 강화가 끝나지 않습니다.\n";
    std::string text =
        "평균이 가장 적은 선택: " + ChoiceName(table.rows[static_cast<std::size_t>(table.cheapestByMean)]) + "\n";
    if (table.cheapestByP90 >= 0) {
        text +=
            "상위 10% 경계가 가장 낮은 선택: " + ChoiceName(table.rows[static_cast<std::size_t>(table.cheapestByP90)]) +
            "\n";
    } else {
        std::string names;
        // Overlapping brackets leave no single winner, so the candidates are listed. They are
        // joined by semicolons because ChoiceName has a comma of its own.
        for (const std::int32_t i : table.p90Undecided) {
            names += (names.empty() ? "" : "; ") + ChoiceName(table.rows[static_cast<std::size_t>(i)]);
        }
        text += "상위 10% 경계가 가장 낮은 선택: 구간이 겹쳐 정할 수 없습니다 (" + names + ")\n";
    }
    const bool merged =
        std::any_of(table.rows.begin(), table.rows.end(), [](const ChoiceRow& row) { return row.choices.size() > 1; });
    if (merged) text += "한 줄에 여럿을 적은 선택은 같은 목표라 한 번만 계산했습니다.\n";
    return text;
}

std::string NeverEndingText(const GoalAnalysis& analysis, std::int32_t targetStar) {
    return "이 조건에서는 " + std::to_string(analysis.stuckStar) + "성에서 목표인 " + std::to_string(targetStar) +
           "성에 도달할 수 없어 강화가 끝나지 않습니다.";
}

// Returns the last share written: 1.0 for a full curve, less when it was cut short, 0 when only
// the header went out.
double WriteCurveCsv(std::ostream& out, const CostDistribution& distribution) {
    out << "share,mesos\n";
    double written = 0.0;
    for (int k = 1; k <= 1000; ++k) {
        // Dividing the counter afresh avoids the drift of adding 0.001 a thousand times.
        const double share = k / 1000.0;
        const AmountBracket a = distribution.Percentile(share);
        // An unbounded percentile has no upper amount to write, so the curve ends at the share
        // before it.
        if (!a.bounded) break;
        out << FixedText(share, 3) << ',' << a.high << '\n';
        written = share;
    }
    return written;
}
