#include "ui/analysis_dialog.h"

#include "engine/setting_ranges.h"
#include "res/dialog_template.h"
#include "res/resource.h"
#include "texts/chart_descriptions.h"
#include "texts/exact_window_texts.h"
#include "texts/result_texts.h"
#include "ui/amount_chart.h"
#include "ui/platform/wait_cursor.h"
#include "ui/text_table_drawing.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

using namespace res;
using platform::Canvas;
using platform::Color;
using platform::TextAlign;
using Kind = platform::AccessibleContent::Kind;

struct AnalysisDialogMessageMap {
    using D = CAnalysisDlg;
    static constexpr std::array<platform::MessageMapEntry<D>, 4> kEntries = {{
        platform::OnDrawItemEntry<D>(IDC_ANALYSIS_CHART, &D::DrawChart),
        platform::OnDrawItemEntry<D>(IDC_ANALYSIS_STARS, &D::DrawStars),
        platform::OnDrawItemEntry<D>(IDC_ANALYSIS_CHOICES, &D::DrawChoices),
        platform::OnClickedEntry<D>(IDC_ANALYSIS_BUDGET_APPLY, &D::OnBudgetApply),
    }};
};

namespace {

constexpr Color kBudgetLine{90, 90, 90};

// The budget field starts at the mean in whole mesos, as the figures show it, within the budget's range.
std::int64_t MeanBudget(const ExactDecimal& mean) {
    const std::uint64_t whole = mean.units;
    constexpr auto kLargest = static_cast<std::uint64_t>(setting_ranges::kBudget.high);
    return static_cast<std::int64_t>(std::min(whole, kLargest));
}

// The main window's label of a result, as the runner prints it beside the same figure.
std::string MainLabel(int controlId) {
    return std::string(FindControl(*FindDialogTemplate(IDD_MAIN), controlId)->caption);
}

}  // namespace

CAnalysisDlg::CAnalysisDlg(const SimSettings& settings, GoalAnalysis analysis)
    : platform::Dialog(IDD_ANALYSIS),
      analysis_(std::move(analysis)),
      distribution_(ComputeCostDistribution(settings)),
      choices_(CompareChoices(settings)),
      starCells_(StarTable(analysis_)),
      choiceCells_(ChoiceTableCells(choices_)),
      budget_(MeanBudget(analysis_.printedMeans.mesos)) {
    for (std::size_t i = 0; i < choices_.rows.size(); ++i) {
        if (choices_.rows[i].current) currentChoice_ = static_cast<int>(i);
    }
    // The curve from where the cheapest thousandth of the samples finish to where all but a thousandth have.
    const AmountBracket first = distribution_.Percentile(0.001);
    const AmountBracket last = distribution_.Percentile(0.999);
    const std::uint64_t high = last.bounded ? last.high : distribution_.CoveredUpTo();
    nothingSpent_ = high == 0;
    axis_ = MakeAmountAxis(first.low, std::max(first.low, high));
}

bool CAnalysisDlg::OnMessage(platform::Message& message) {
    return platform::DispatchMessage<CAnalysisDlg>(AnalysisDialogMessageMap::kEntries, *this, message);
}

void CAnalysisDlg::DoDataExchange(platform::DataExchange& exchange) {
    exchange.Text(IDC_ANALYSIS_BUDGET, budget_);
    exchange.MinMax(budget_, setting_ranges::kBudget);
}

bool CAnalysisDlg::OnInitDialog() {
    platform::Dialog::OnInitDialog();
    // The lines of --exact: the five results as the main window labels them, then the spread, computed exactly.
    const ResultTexts results = ExactResultTexts(analysis_.printedMeans);
    std::vector<SpreadRow> rows = {
        {MainLabel(IDC_MESO_MEAN_LABEL), results.mesoMean},  {MainLabel(IDC_MESO_STDDEV_LABEL), results.mesoStdDev},
        {MainLabel(IDC_CHANCE_LABEL), results.chanceMean},   {MainLabel(IDC_FAIL_LABEL), results.failMean},
        {MainLabel(IDC_DESTROY_LABEL), results.destroyMean},
    };
    for (SpreadRow& row : ExactSpreadRows(analysis_, distribution_)) {
        rows.push_back({row.label + "  :", std::move(row.value)});
    }
    for (std::size_t i = 0; i < rows.size() && i < IDC_ANALYSIS_FIGURE_COUNT; ++i) {
        SetDlgItemText(IDC_ANALYSIS_FIRST_LABEL + static_cast<int>(i), rows[i].label);
        SetDlgItemText(IDC_ANALYSIS_FIRST_VALUE + static_cast<int>(i), rows[i].value);
    }
    // The note on a wide bracket is what --exact prints after the rows.
    std::string lines = ExactSpreadLines(analysis_, distribution_);
    std::size_t rowLines = 0;
    for (std::size_t i = 5; i < rows.size(); ++i) rowLines += rows[i].label.size() + 1 + rows[i].value.size() + 1;
    std::string note = lines.size() > rowLines ? lines.substr(rowLines) : std::string();
    while (!note.empty() && note.back() == '\n') note.pop_back();
    SetDlgItemText(IDC_ANALYSIS_NOTE, note);

    std::string summary = ChoiceSummaryText(choices_);
    while (!summary.empty() && summary.back() == '\n') summary.pop_back();
    SetDlgItemText(IDC_ANALYSIS_CHOICE_SUMMARY, summary);
    // The tables as a screen reader reads them: a line per row; the cheapest choices after the choices' rows.
    SetDlgItemAccessible(IDC_ANALYSIS_STARS, {Kind::Table, kStarTableName, "", SpokenRows(starCells_)});
    SetDlgItemAccessible(IDC_ANALYSIS_CHOICES, {Kind::Table, kChoiceTableName, summary, SpokenRows(choiceCells_)});
    ShowBudgetShare();
    return true;
}

void CAnalysisDlg::ShowBudgetShare() {
    const SpreadRow row = ExactBudgetRow(distribution_, static_cast<std::uint64_t>(budget_));
    SetDlgItemText(IDC_ANALYSIS_BUDGET_SHARE_LABEL, row.label + "  :");
    SetDlgItemText(IDC_ANALYSIS_BUDGET_SHARE, row.value);
    // The chart's description tells where the budget falls and the share within it.
    const std::string description =
        nothingSpent_ ? std::string(kNothingSpentText)
                      : ExactChartDescription(distribution_, axis_, static_cast<std::uint64_t>(budget_));
    SetDlgItemAccessible(IDC_ANALYSIS_CHART, {Kind::Chart, kExactChartName, description, {}});
}

void CAnalysisDlg::OnBudgetApply() {
    // A rejected amount has shown the exchange's message; the share stays that of the last good one.
    if (!UpdateData(true)) return;
    ShowBudgetShare();
    RedrawDlgItem(IDC_ANALYSIS_CHART);
}

void CAnalysisDlg::DrawChart(Canvas& canvas) {
    canvas.FillRect(0, 0, canvas.Width(), canvas.Height(), kChartBackground);
    canvas.FrameRect(0, 0, canvas.Width(), canvas.Height(), kChartAxis);
    if (nothingSpent_) {
        canvas.DrawString(canvas.Width() / 2, (canvas.Height() - canvas.TextHeight()) / 2, kNothingSpentText,
                          kChartText, TextAlign::Center);
        return;
    }
    AmountChart chart(canvas, axis_, "");
    if (!chart.Fits()) return;
    chart.DrawLegendAndGrid(ExactChartLegend(axis_.logarithmic));

    // The budget, where it falls on the axis, as a dotted line.
    const auto budget = static_cast<std::uint64_t>(budget_);
    if (budget >= axis_.edges.front() && budget <= axis_.edges.back()) {
        const int x = chart.X(budget);
        for (int y = chart.Top(); y < chart.Baseline(); y += 6) {
            canvas.DrawLine(x, y, x, std::min(y + 2, chart.Baseline()), kBudgetLine, 1);
        }
    }
    chart.DrawShareCurve(
        [this](std::uint64_t amount) {
            const ShareBracket share = distribution_.ShareWithin(amount);
            return (share.low + share.high) / 2.0;
        },
        kExactShareColor, 2);
    chart.DrawAxes(kExactShareColor);
}

void CAnalysisDlg::DrawStars(Canvas& canvas) {
    DrawTextTable(canvas, starCells_, -1);
}

void CAnalysisDlg::DrawChoices(Canvas& canvas) {
    DrawTextTable(canvas, choiceCells_, currentChoice_);
}

void ShowGoalAnalysis(platform::Dialog& owner, const SimSettings& settings, const GoalAnalysis& analysis) {
    if (analysis.neverEnds) {
        owner.ShowMessageBox(NeverEndingText(analysis, settings.targetStar), platform::MessageBoxIcon::Exclamation);
        return;
    }
    std::optional<CAnalysisDlg> dialog;
    {
        // The curve and the six choices take up to a second or so.
        platform::WaitCursor busy;
        dialog.emplace(settings, analysis);
    }
    dialog->DoModal();
}
