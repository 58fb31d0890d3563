#include "ui/analysis_dialog.h"

#include "engine/setting_ranges.h"
#include "res/dialog_template.h"
#include "res/resource.h"
#include "system/memory_limits.h"
#include "system/memory_query.h"
#include "texts/chart_descriptions.h"
#include "texts/exact_window_texts.h"
#include "texts/result_texts.h"
#include "ui/amount_chart.h"
#include "ui/text_table_drawing.h"

#include <algorithm>
#include <array>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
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

struct CAnalysisDlg::Finished {
    CostDistribution distribution;
    TextTable choiceCells;
    int currentChoice = -1;
    std::vector<SpreadRow> spreadRows;
    std::string note;
    std::string summary;
    bool nothingSpent = false;
    AmountAxis axis;
};

namespace {

constexpr Color kBudgetLine{90, 90, 90};

AnalysisWork& AnalysisWorkSeam() {
    static AnalysisWork work;
    return work;
}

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

std::string WithoutTrailingLineFeeds(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// A drawn control that has nothing to draw yet says why in its middle.
void DrawPlaceholder(Canvas& canvas, std::string_view text) {
    canvas.FillRect(0, 0, canvas.Width(), canvas.Height(), kChartBackground);
    canvas.FrameRect(0, 0, canvas.Width(), canvas.Height(), kChartAxis);
    canvas.DrawString(canvas.Width() / 2, (canvas.Height() - canvas.TextHeight()) / 2, text, kChartText,
                      TextAlign::Center);
}

}  // namespace

AnalysisCurves ComputeAnalysisCurves(const SimSettings& settings, std::stop_token stop) {
    // Refused before anything is allocated, as the runner refuses it.
    const std::uint64_t memoryLimit = SmallestMemoryLimit(QueryMemoryLimits());
    if (!CurveFits(memoryLimit)) throw std::bad_alloc();
    AnalysisCurves curves;
    curves.distribution = ComputeCostDistribution(settings, {.stop = stop});
    if (stop.stop_requested()) return curves;
    // The choices' rows side by side, beside the curve already kept.
    curves.choices = CompareChoices(settings, 0.01, stop, CurvesSideBySide(memoryLimit, 1));
    return curves;
}

void SetAnalysisWork(AnalysisWork work) {
    AnalysisWorkSeam() = std::move(work);
}

CAnalysisDlg::CAnalysisDlg(const SimSettings& settings, GoalAnalysis analysis)
    : platform::Dialog(IDD_ANALYSIS),
      settings_(settings),
      analysis_(std::move(analysis)),
      starCells_(StarTable(analysis_)),
      budget_(MeanBudget(analysis_.printedMeans.mesos)),
      pending_(kComputingText) {}

CAnalysisDlg::~CAnalysisDlg() = default;

bool CAnalysisDlg::OnMessage(platform::Message& message) {
    return platform::DispatchMessage<CAnalysisDlg>(AnalysisDialogMessageMap::kEntries, *this, message);
}

void CAnalysisDlg::DoDataExchange(platform::DataExchange& exchange) {
    exchange.Text(IDC_ANALYSIS_BUDGET, budget_);
    exchange.MinMax(budget_, setting_ranges::kBudget);
}

bool CAnalysisDlg::OnInitDialog() {
    platform::Dialog::OnInitDialog();
    ShowFigures();
    ShowBudgetShare();
    StartWork();
    return true;
}

void CAnalysisDlg::Restart(const SimSettings& settings, GoalAnalysis analysis) {
    work_.Stop();
    ForgetCurves();
    settings_ = settings;
    analysis_ = std::move(analysis);
    starCells_ = StarTable(analysis_);
    budget_ = MeanBudget(analysis_.printedMeans.mesos);
    pending_ = kComputingText;
    // A dialog never shown yet does all this when its window is made.
    if (Window() == nullptr) return;
    UpdateData(false);
    ShowFigures();
    ShowBudgetShare();
    RedrawDlgItem(IDC_ANALYSIS_STARS);
    StartWork();
}

void CAnalysisDlg::Close() {
    work_.Stop();
    ForgetCurves();
    EndDialog(platform::IDCANCEL);
}

void CAnalysisDlg::ForgetCurves() {
    budgetWork_.Stop();  // it reads the curve
    ready_ = false;
    distribution_ = CostDistribution();
    choiceCells_.clear();
    currentChoice_ = -1;
    spreadRows_.clear();
    note_.clear();
    summary_.clear();
    nothingSpent_ = false;
    axis_ = AmountAxis();
}

void CAnalysisDlg::StartWork() {
    const AnalysisWork work = AnalysisWorkSeam() ? AnalysisWorkSeam() : AnalysisWork(ComputeAnalysisCurves);
    // The worker reads only its own copies; what it makes reaches the dialog on the window's thread.
    auto compute = [this, work, settings = settings_,
                    analysis = analysis_](std::stop_token stop) -> platform::BackgroundWork::Delivery {
        AnalysisCurves curves = work(settings, stop);
        if (stop.stop_requested()) return {};
        auto finished = std::make_shared<Finished>();
        finished->choiceCells = ChoiceTableCells(curves.choices);
        for (std::size_t i = 0; i < curves.choices.rows.size(); ++i) {
            if (curves.choices.rows[i].current) finished->currentChoice = static_cast<int>(i);
        }
        finished->summary = WithoutTrailingLineFeeds(ChoiceSummaryText(curves.choices));
        finished->spreadRows = ExactSpreadRows(analysis, curves.distribution);
        // The note on a wide bracket is what --exact prints after the rows.
        const std::string lines = ExactSpreadLines(analysis, curves.distribution);
        std::size_t rowLines = 0;
        for (const SpreadRow& row : finished->spreadRows)
            rowLines += row.label.size() + 4 + row.value.size() + 1;  // "label  : value\n"
        finished->note = WithoutTrailingLineFeeds(lines.size() > rowLines ? lines.substr(rowLines) : std::string());
        // The curve from where the cheapest thousandth of the samples finish to where all but a thousandth have.
        const AmountBracket first = curves.distribution.Percentile(0.001);
        const AmountBracket last = curves.distribution.Percentile(0.999);
        const std::uint64_t high = last.bounded ? last.high : curves.distribution.CoveredUpTo();
        finished->nothingSpent = high == 0;
        finished->axis = MakeAmountAxis(first.low, std::max(first.low, high));
        finished->distribution = std::move(curves.distribution);
        return [this, finished] { TakeFinished(std::move(*finished)); };
    };
    try {
        work_.Start(std::move(compute), [this](std::exception_ptr error) { WorkFailed(error); });
    } catch (...) {
        // No thread to be had: the same as a failed computation.
        work_.Stop();
        WorkFailed(std::current_exception());
    }
}

void CAnalysisDlg::TakeFinished(Finished&& finished) {
    budgetWork_.Stop();
    distribution_ = std::move(finished.distribution);
    choiceCells_ = std::move(finished.choiceCells);
    currentChoice_ = finished.currentChoice;
    spreadRows_ = std::move(finished.spreadRows);
    note_ = std::move(finished.note);
    summary_ = std::move(finished.summary);
    nothingSpent_ = finished.nothingSpent;
    axis_ = std::move(finished.axis);
    ready_ = true;
    pending_.clear();
    ShowFigures();
    ShowBudgetShare();
    RedrawDlgItem(IDC_ANALYSIS_CHOICES);
}

void CAnalysisDlg::WorkFailed(const std::exception_ptr& error) {
    ForgetCurves();
    std::string reason;
    bool memory = false;
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        memory = true;
    } catch (const std::length_error&) {
        memory = true;
    } catch (const std::exception& e) {
        reason = e.what();
    } catch (...) {
    }
    pending_ = memory ? kOutOfMemoryPlaceholder : kNotFinishedText;
    ShowFigures();
    ShowBudgetShare();
    RedrawDlgItem(IDC_ANALYSIS_CHOICES);
    if (memory) {
        ReportOutOfMemory();
    } else {
        ShowMessageBox(AnalysisFailedText(reason), platform::MessageBoxIcon::Exclamation);
    }
}

void CAnalysisDlg::ShowFigures() {
    // The lines of --exact: the five results as the main window labels them, then the spread, computed exactly.
    const ResultTexts results = ExactResultTexts(analysis_.printedMeans);
    std::vector<SpreadRow> rows = {
        {MainLabel(IDC_MESO_MEAN_LABEL), results.mesoMean},  {MainLabel(IDC_MESO_STDDEV_LABEL), results.mesoStdDev},
        {MainLabel(IDC_CHANCE_LABEL), results.chanceMean},   {MainLabel(IDC_FAIL_LABEL), results.failMean},
        {MainLabel(IDC_DESTROY_LABEL), results.destroyMean},
    };
    for (SpreadRow& row : ready_ ? spreadRows_ : ExactSpreadRows(analysis_, pending_)) {
        rows.push_back({row.label + "  :", row.value});
    }
    for (std::size_t i = 0; i < rows.size() && i < IDC_ANALYSIS_FIGURE_COUNT; ++i) {
        SetDlgItemText(IDC_ANALYSIS_FIRST_LABEL + static_cast<int>(i), rows[i].label);
        SetDlgItemText(IDC_ANALYSIS_FIRST_VALUE + static_cast<int>(i), rows[i].value);
    }
    SetDlgItemText(IDC_ANALYSIS_NOTE, ready_ ? note_ : std::string());

    const std::string& summary = ready_ ? summary_ : pending_;
    SetDlgItemText(IDC_ANALYSIS_CHOICE_SUMMARY, summary);
    // The tables as a screen reader reads them: a line per row; the cheapest choices after the choices' rows.
    SetDlgItemAccessible(IDC_ANALYSIS_STARS, {Kind::Table, kStarTableName, "", SpokenRows(starCells_)});
    SetDlgItemAccessible(IDC_ANALYSIS_CHOICES, {Kind::Table, kChoiceTableName, summary, SpokenRows(choiceCells_)});
}

void CAnalysisDlg::ShowBudgetShare() {
    budgetWork_.Stop();
    const auto budget = static_cast<std::uint64_t>(budget_);
    // The button has nothing to compute a share from until the curve is there.
    EnableDlgItem(IDC_ANALYSIS_BUDGET_APPLY, ready_);
    if (!ready_) {
        const SpreadRow row = ExactBudgetRow(budget, pending_);
        SetDlgItemText(IDC_ANALYSIS_BUDGET_SHARE_LABEL, row.label + "  :");
        SetDlgItemText(IDC_ANALYSIS_BUDGET_SHARE, row.value);
        SetDlgItemAccessible(IDC_ANALYSIS_CHART, {Kind::Chart, kExactChartName, pending_, {}});
        RedrawDlgItem(IDC_ANALYSIS_CHART);
        return;
    }
    // The curve's own bracket at once; where it is wider than its goal (the budget next to a step of the curve), the
    // exact share replaces it when it is worked out.
    const ShareBracket quick = distribution_.ShareWithin(budget);
    ShowShare(budget, quick);
    if (quick.high - quick.low <= distribution_.ShareGoal()) return;
    auto refine = [this, budget](std::stop_token stop) -> platform::BackgroundWork::Delivery {
        const ShareBracket share = distribution_.BudgetShare(budget, stop);
        if (stop.stop_requested()) return {};
        return [this, budget, share] { ShowShare(budget, share); };
    };
    try {
        // What fails (memory) leaves the curve's own bracket, which holds the exact share too.
        budgetWork_.Start(std::move(refine), [](const std::exception_ptr&) {});
    } catch (...) {
        budgetWork_.Stop();
    }
}

void CAnalysisDlg::ShowShare(std::uint64_t budget, const ShareBracket& share) {
    const SpreadRow row = ExactBudgetRow(budget, share);
    SetDlgItemText(IDC_ANALYSIS_BUDGET_SHARE_LABEL, row.label + "  :");
    SetDlgItemText(IDC_ANALYSIS_BUDGET_SHARE, row.value);
    // The chart's description tells where the budget falls and the share within it.
    const std::string description =
        nothingSpent_ ? std::string(kNothingSpentText) : ExactChartDescription(distribution_, axis_, budget, share);
    SetDlgItemAccessible(IDC_ANALYSIS_CHART, {Kind::Chart, kExactChartName, description, {}});
    RedrawDlgItem(IDC_ANALYSIS_CHART);
}

void CAnalysisDlg::OnBudgetApply() {
    // Enter in the field while the curve computes has nothing to show a share from.
    if (!ready_) return;
    // A rejected amount has shown the exchange's message; the share stays that of the last good one.
    if (!UpdateData(true)) return;
    ShowBudgetShare();
}

void CAnalysisDlg::DrawChart(Canvas& canvas) {
    if (!ready_) {
        DrawPlaceholder(canvas, pending_);
        return;
    }
    if (nothingSpent_) {
        DrawPlaceholder(canvas, kNothingSpentText);
        return;
    }
    canvas.FillRect(0, 0, canvas.Width(), canvas.Height(), kChartBackground);
    canvas.FrameRect(0, 0, canvas.Width(), canvas.Height(), kChartAxis);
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
    if (!ready_) {
        DrawPlaceholder(canvas, pending_);
        return;
    }
    DrawTextTable(canvas, choiceCells_, currentChoice_);
}

void ShowGoalAnalysis(platform::Dialog& owner, std::unique_ptr<CAnalysisDlg>& dialog, const SimSettings& settings,
                      const GoalAnalysis& analysis) {
    if (analysis.neverEnds) {
        owner.ShowMessageBox(NeverEndingText(analysis, settings.targetStar), platform::MessageBoxIcon::Exclamation);
        return;
    }
    if (dialog) {
        dialog->Restart(settings, analysis);
    } else {
        dialog = std::make_unique<CAnalysisDlg>(settings, analysis);
    }
    dialog->ShowModeless(owner);
}
