#include "ui/spread_dialog.h"

#include "engine/setting_ranges.h"
#include "res/resource.h"
#include "system/atomic_file.h"
#include "system/memory_limits.h"
#include "system/memory_query.h"
#include "texts/chart_descriptions.h"
#include "texts/exact_window_texts.h"
#include "texts/result_texts.h"
#include "ui/amount_chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>

using namespace res;
using platform::Canvas;
using platform::Color;
using platform::TextAlign;

struct SpreadDialogMessageMap {
    using D = CSpreadDlg;
    static constexpr std::array<platform::MessageMapEntry<D>, 3> kEntries = {{
        platform::OnDrawItemEntry<D>(IDC_SPREAD_CHART, &D::DrawChart),
        platform::OnClickedEntry<D>(IDC_BUDGET_APPLY, &D::OnBudgetApply),
        platform::OnClickedEntry<D>(IDC_SAVE_CSV, &D::OnSaveCsv),
    }};
};

namespace {

// The label and value controls of the figures, in the order SpreadRows gives them.
struct RowControls {
    int label;
    int value;
};
constexpr std::array<RowControls, 13> kRowControls = {{
    {IDC_SPREAD_MEAN_LABEL, IDC_SPREAD_MEAN},
    {IDC_SPREAD_MEDIAN_LABEL, IDC_SPREAD_MEDIAN},
    {IDC_SPREAD_P75_LABEL, IDC_SPREAD_P75},
    {IDC_SPREAD_P90_LABEL, IDC_SPREAD_P90},
    {IDC_SPREAD_P95_LABEL, IDC_SPREAD_P95},
    {IDC_SPREAD_P99_LABEL, IDC_SPREAD_P99},
    {IDC_SPREAD_MAX_LABEL, IDC_SPREAD_MAX},
    {IDC_SPREAD_DESTROY0_LABEL, IDC_SPREAD_DESTROY0},
    {IDC_SPREAD_DESTROY1_LABEL, IDC_SPREAD_DESTROY1},
    {IDC_SPREAD_DESTROY2_LABEL, IDC_SPREAD_DESTROY2},
    {IDC_SPREAD_DESTROY3_LABEL, IDC_SPREAD_DESTROY3},
    {IDC_SPREAD_DISTINCT_LABEL, IDC_SPREAD_DISTINCT},
    {IDC_SPREAD_INTERVAL_LABEL, IDC_SPREAD_INTERVAL},
}};

constexpr Color kBar{120, 165, 215};
constexpr Color kBarEdge{50, 95, 150};

SpreadCurveWork& SpreadCurveWorkSeam() {
    static SpreadCurveWork work;
    return work;
}

}  // namespace

CSpreadDlg::CSpreadDlg(const SampleTotals& totals, std::int32_t sampleCount, std::int32_t distinctSamples,
                       const SimSettings& settings)
    : platform::Dialog(IDD_SPREAD),
      totals_(totals),
      sampleCount_(sampleCount),
      figures_(ComputeSpread(totals, sampleCount, distinctSamples)),
      histogram_(MakeHistogram(std::span(totals.mesos.data(), static_cast<std::size_t>(sampleCount)))),
      budget_(static_cast<std::int64_t>(figures_.mean)),
      targetStar_(settings.targetStar),
      analysis_(AnalyzeGoal(settings)),
      settings_(settings) {}

CostDistribution ComputeSpreadCurve(const SimSettings& settings, std::stop_token stop) {
    // Refused before anything is allocated, as the runner refuses it.
    if (!CurveFits(SmallestMemoryLimit(QueryMemoryLimits()))) throw std::bad_alloc();
    // A curve on the chart needs no finer bracket than a pixel: a 1% bracket of the amounts is drawn in a fraction
    // of the time of the 0.1% the figures take.
    return ComputeCostDistribution(settings, {.relativeWidth = 0.01, .shareWidth = 0.001, .stop = stop});
}

void SetSpreadCurveWork(SpreadCurveWork work) {
    SpreadCurveWorkSeam() = std::move(work);
}

void CSpreadDlg::StartExactCurve(const SimSettings& settings) {
    const SpreadCurveWork work = SpreadCurveWorkSeam() ? SpreadCurveWorkSeam() : SpreadCurveWork(ComputeSpreadCurve);
    auto compute = [this, work, settings](std::stop_token stop) -> platform::BackgroundWork::Delivery {
        auto curve = std::make_shared<CostDistribution>(work(settings, stop));
        if (stop.stop_requested()) return {};
        return [this, curve] {
            exact_ = std::move(*curve);
            ShowBudgetShare();
            RedrawDlgItem(IDC_SPREAD_CHART);
        };
    };
    // The run's chart stays as it is when the exact curve cannot be had; the memory message says why.
    const auto failed = [this](const std::exception_ptr& error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::bad_alloc&) {
            ReportOutOfMemory();
        } catch (const std::length_error&) {
            ReportOutOfMemory();
        } catch (const std::exception& e) {
            ShowMessageBox(AnalysisFailedText(e.what()), platform::MessageBoxIcon::Exclamation);
        } catch (...) {
        }
    };
    try {
        work_.Start(std::move(compute), failed);
    } catch (...) {
        work_.Stop();
        failed(std::current_exception());
    }
}

void CSpreadDlg::OnCancel() {
    work_.Stop();
    platform::Dialog::OnCancel();
}

bool CSpreadDlg::OnMessage(platform::Message& message) {
    return platform::DispatchMessage<CSpreadDlg>(SpreadDialogMessageMap::kEntries, *this, message);
}

void CSpreadDlg::DoDataExchange(platform::DataExchange& exchange) {
    exchange.Text(IDC_BUDGET, budget_);
    exchange.MinMax(budget_, setting_ranges::kBudget);
}

bool CSpreadDlg::OnInitDialog() {
    platform::Dialog::OnInitDialog();
    const std::vector<SpreadRow> rows = SpreadRows(figures_);
    for (std::size_t i = 0; i < rows.size() && i < kRowControls.size(); ++i) {
        SetDlgItemText(kRowControls[i].label, rows[i].label + "  :");
        SetDlgItemText(kRowControls[i].value, rows[i].value);
    }
    SetDlgItemText(IDC_SPREAD_NOTE, DistinctSamplesNote(figures_));
    SetDlgItemText(IDC_SPREAD_EXACT_CHECK, ExactMeanCheckText(figures_, analysis_, targetStar_));
    SetDlgItemText(IDC_BUDGET_SHARE_LABEL, std::string(kBudgetShareLabel) + "  :");
    ShowBudgetShare();
    if (!analysis_.neverEnds) StartExactCurve(settings_);
    return true;
}

void CSpreadDlg::OnBudgetApply() {
    // A rejected amount has shown the exchange's message; the share stays that of the last good one.
    if (!UpdateData(true)) return;
    ShowBudgetShare();
}

void CSpreadDlg::ShowBudgetShare() {
    const std::string share =
        BudgetShareText(std::span(totals_.mesos.data(), static_cast<std::size_t>(sampleCount_)), budget_);
    SetDlgItemText(IDC_BUDGET_SHARE, share);
    // The chart's description ends with the share within the budget.
    SetDlgItemAccessible(IDC_SPREAD_CHART,
                         {platform::AccessibleContent::Kind::Chart,
                          kSpreadChartName,
                          SpreadChartDescription(figures_, histogram_, exact_.has_value(), budget_, share),
                          {}});
}

void CSpreadDlg::OnSaveCsv() {
    const std::optional<std::string> path =
        AskSaveFileName({"표본별 결과를 CSV로 저장", "melvora-samples.csv", "CSV 파일", "csv"});
    if (!path) return;
    // Written whole or not at all: a file it replaces stays as it was until the new one is complete on the disk.
    AtomicFile file(std::filesystem::path(std::u8string(path->begin(), path->end())));
    std::ostream out(&file);
    WriteSampleCsv(out, totals_, sampleCount_);
    if (out.flush() && file.Commit()) return;
    std::string text = "파일을 저장하지 못했습니다.\n" + *path;
    if (!file.Reason().empty()) text += "\n(" + file.Reason() + ")";
    ShowMessageBox(text, platform::MessageBoxIcon::Exclamation);
}

void CSpreadDlg::DrawChart(Canvas& canvas) {
    canvas.FillRect(0, 0, canvas.Width(), canvas.Height(), kChartBackground);
    canvas.FrameRect(0, 0, canvas.Width(), canvas.Height(), kChartAxis);
    const Histogram& h = histogram_;
    if (h.bins.empty() || h.tallest == 0) return;

    const std::string tallest = FormatGrouped(static_cast<std::uint64_t>(h.tallest));
    AmountChart chart(canvas, h.axis, tallest);
    if (!chart.Fits()) return;
    const int baseline = chart.Baseline();
    chart.DrawLegendAndGrid(SpreadChartLegend(h.axis.logarithmic, exact_.has_value()));

    for (const HistogramBin& bin : h.bins) {
        if (bin.count == 0) continue;
        const int x0 = chart.X(bin.low);
        const int x1 = chart.X(bin.high);
        const int barHeight =
            std::max(1, static_cast<int>(std::lround(static_cast<double>(bin.count) / static_cast<double>(h.tallest) *
                                                     chart.PlotHeight())));
        canvas.FillRect(x0, baseline - barHeight, std::max(1, x1 - x0), barHeight, kBar);
        canvas.FrameRect(x0, baseline - barHeight, std::max(1, x1 - x0 + 1), barHeight + 1, kBarEdge);
    }

    // The exact share goes under the run's, broader, so the run's shows where it strays by its sampling error.
    if (exact_) {
        chart.DrawShareCurve(
            [this](std::uint64_t amount) {
                const ShareBracket share = exact_->ShareWithin(amount);
                return (share.low + share.high) / 2.0;
            },
            kExactShareColor, 4);
    }

    // The run's cumulative share: within a bin it rises from the least a sample there spent to the most, and is
    // flat elsewhere; where every sample of a bin spent the same, as in a certain goal, it is the step it is.
    int previousX = chart.X(h.bins.front().low);
    int previousY = baseline;
    const auto lineTo = [&](int x, int y) {
        if (x != previousX || y != previousY) canvas.DrawLine(previousX, previousY, x, y, kRunShareColor, 2);
        previousX = x;
        previousY = y;
    };
    for (const HistogramBin& bin : h.bins) {
        if (bin.count > 0) {
            lineTo(chart.X(bin.smallest), previousY);
            lineTo(chart.X(bin.largest), chart.YOfShare(bin.cumulativeShare));
        }
        lineTo(chart.X(bin.high), previousY);
    }

    chart.DrawAxes(kRunShareColor);
    const int line = canvas.TextHeight();
    canvas.DrawString(chart.Left() - 5, chart.Top() - line / 2, tallest, kChartText, TextAlign::Right);
    canvas.DrawString(chart.Left() - 5, baseline - line / 2, "0", kChartText, TextAlign::Right);
}
