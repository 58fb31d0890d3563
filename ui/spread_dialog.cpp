#include "ui/spread_dialog.h"

#include "res/resource.h"
#include "system/atomic_file.h"
#include "texts/result_texts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <ostream>
#include <string>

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

constexpr Color kBackground{255, 255, 255};
constexpr Color kAxis{64, 64, 64};
constexpr Color kGrid{225, 225, 225};
constexpr Color kBar{120, 165, 215};
constexpr Color kBarEdge{50, 95, 150};
constexpr Color kCumulative{200, 40, 40};
constexpr Color kText{0, 0, 0};

// Where an amount stands across the plot, from 0 at the first bin's low edge to 1 at the last bin's high edge.
double Position(const Histogram& h, std::uint64_t amount) {
    const auto low = static_cast<double>(h.bins.front().low);
    const auto high = static_cast<double>(h.bins.back().high);
    const auto value = static_cast<double>(amount);
    if (h.logarithmic) return std::log(value / low) / std::log(high / low);
    return (value - low) / (high - low);
}

}  // namespace

CSpreadDlg::CSpreadDlg(const SampleTotals& totals, std::int32_t sampleCount, std::int32_t distinctSamples)
    : platform::Dialog(IDD_SPREAD),
      totals_(totals),
      sampleCount_(sampleCount),
      figures_(ComputeSpread(totals, sampleCount, distinctSamples)),
      histogram_(MakeHistogram(std::span(totals.mesos.data(), static_cast<std::size_t>(sampleCount)))),
      budget_(static_cast<std::int64_t>(figures_.mean)) {}

bool CSpreadDlg::OnMessage(platform::Message& message) {
    return platform::DispatchMessage<CSpreadDlg>(SpreadDialogMessageMap::kEntries, *this, message);
}

void CSpreadDlg::DoDataExchange(platform::DataExchange& exchange) {
    exchange.Text(IDC_BUDGET, budget_);
    exchange.MinMax(budget_, std::int64_t{0}, std::numeric_limits<std::int64_t>::max());
}

bool CSpreadDlg::OnInitDialog() {
    platform::Dialog::OnInitDialog();
    const std::vector<SpreadRow> rows = SpreadRows(figures_);
    for (std::size_t i = 0; i < rows.size() && i < kRowControls.size(); ++i) {
        SetDlgItemText(kRowControls[i].label, rows[i].label + "  :");
        SetDlgItemText(kRowControls[i].value, rows[i].value);
    }
    SetDlgItemText(IDC_SPREAD_NOTE, DistinctSamplesNote(figures_));
    SetDlgItemText(IDC_BUDGET_SHARE_LABEL, std::string(kBudgetShareLabel) + "  :");
    SetDlgItemText(IDC_BUDGET_SHARE,
                   BudgetShareText(std::span(totals_.mesos.data(), static_cast<std::size_t>(sampleCount_)), budget_));
    return true;
}

void CSpreadDlg::OnBudgetApply() {
    // A rejected amount has shown the exchange's message; the share stays that of the last good one.
    if (!UpdateData(true)) return;
    SetDlgItemText(IDC_BUDGET_SHARE,
                   BudgetShareText(std::span(totals_.mesos.data(), static_cast<std::size_t>(sampleCount_)), budget_));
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
    const int width = canvas.Width();
    const int height = canvas.Height();
    canvas.FillRect(0, 0, width, height, kBackground);
    canvas.FrameRect(0, 0, width, height, kAxis);
    const Histogram& h = histogram_;
    if (h.bins.empty() || h.tallest == 0) return;

    const int line = canvas.TextHeight();
    const std::string tallest = FormatGrouped(static_cast<std::uint64_t>(h.tallest));
    const int left = std::max(canvas.TextWidth(tallest), canvas.TextWidth("0")) + 10;
    const int right = canvas.TextWidth("100%") + 10;
    const int top = line + 8;
    const int bottom = line + 8;
    const int plotWidth = width - left - right;
    const int plotHeight = height - top - bottom;
    if (plotWidth < 10 || plotHeight < 10) return;
    const int baseline = top + plotHeight;
    const auto xOf = [&](std::uint64_t amount) {
        return left + static_cast<int>(std::lround(Position(h, amount) * plotWidth));
    };
    const auto yOfShare = [&](double share) { return baseline - static_cast<int>(std::lround(share * plotHeight)); };

    canvas.DrawString(left, 4,
                      h.logarithmic ? "막대: 구간별 표본 수   선: 누적 비율   가로: 소비 메소(로그 눈금)"
                                    : "막대: 구간별 표본 수   선: 누적 비율   가로: 소비 메소",
                      kText, TextAlign::Left);

    // The share grid, every quarter.
    for (int quarter = 1; quarter <= 4; ++quarter) {
        const int y = yOfShare(quarter / 4.0);
        canvas.DrawLine(left, y, left + plotWidth, y, kGrid, 1);
    }

    for (const HistogramBin& bin : h.bins) {
        if (bin.count == 0) continue;
        const int x0 = xOf(bin.low);
        const int x1 = xOf(bin.high);
        const int barHeight = std::max(1, static_cast<int>(std::lround(static_cast<double>(bin.count) /
                                                                       static_cast<double>(h.tallest) * plotHeight)));
        canvas.FillRect(x0, baseline - barHeight, std::max(1, x1 - x0), barHeight, kBar);
        canvas.FrameRect(x0, baseline - barHeight, std::max(1, x1 - x0 + 1), barHeight + 1, kBarEdge);
    }

    // The cumulative share rises from nothing at the first edge to the share reached at each bin's high edge.
    int previousX = xOf(h.bins.front().low);
    int previousY = baseline;
    for (const HistogramBin& bin : h.bins) {
        const int x = xOf(bin.high);
        const int y = yOfShare(bin.cumulativeShare);
        canvas.DrawLine(previousX, previousY, x, y, kCumulative, 2);
        previousX = x;
        previousY = y;
    }

    canvas.DrawLine(left, top, left, baseline, kAxis, 1);
    canvas.DrawLine(left, baseline, left + plotWidth, baseline, kAxis, 1);
    canvas.DrawLine(left + plotWidth, top, left + plotWidth, baseline, kAxis, 1);

    canvas.DrawString(left - 5, top - line / 2, tallest, kText, TextAlign::Right);
    canvas.DrawString(left - 5, baseline - line / 2, "0", kText, TextAlign::Right);
    for (const int percent : {0, 50, 100}) {
        canvas.DrawString(left + plotWidth + 5, yOfShare(percent / 100.0) - line / 2, std::to_string(percent) + "%",
                          kCumulative, TextAlign::Left);
    }

    // Amount labels under their ticks, skipping any that would run into the one before.
    int freeFrom = 0;
    for (const std::uint64_t tick : h.ticks) {
        const int x = xOf(tick);
        const std::string label = ShortAmountText(tick);
        const int labelWidth = canvas.TextWidth(label);
        canvas.DrawLine(x, baseline, x, baseline + 3, kAxis, 1);
        const int labelLeft = std::clamp(x - labelWidth / 2, 0, width - labelWidth);
        if (labelLeft < freeFrom) continue;
        canvas.DrawString(labelLeft, baseline + 4, label, kText, TextAlign::Left);
        freeFrom = labelLeft + labelWidth + 6;
    }
}
