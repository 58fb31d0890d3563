#pragma once

#include "engine/analysis/cost_distribution.h"
#include "engine/analysis/goal_analysis.h"
#include "engine/settings.h"
#include "texts/spread.h"
#include "ui/platform/background_work.h"
#include "ui/platform/canvas.h"
#include "ui/platform/data_exchange.h"
#include "ui/platform/dialog.h"
#include "ui/platform/message_map.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>

// The exact curve the spread dialog draws over the run's: the process's memory checked against what a curve may take
// (std::bad_alloc when it does not fit), then the curve at the 1% bracket a chart needs, which returns soon,
// unfinished, once `stop` is asked.
CostDistribution ComputeSpreadCurve(const SimSettings& settings, std::stop_token stop);
using SpreadCurveWork = std::function<CostDistribution(const SimSettings& settings, std::stop_token stop)>;
// Makes every spread dialog opened from now on compute its exact curve with `work` instead, as tests need; an empty
// one restores ComputeSpreadCurve.
void SetSpreadCurveWork(SpreadCurveWork work);

// How the mesos of the last run spread over its samples: a histogram with the cumulative share over it, the
// figures the runner's --stats prints, the share of samples within a budget, and the samples saved as CSV. Beside
// them, the exact answer for the run's settings: its cumulative share drawn over the run's, and whether its mean lies
// in the run's confidence interval, so the sampling error shows. The exact curve is computed on a worker thread: the
// dialog opens with the run's chart and draws the exact curve when it comes; closing it stops the work.
class CSpreadDlg : public platform::Dialog {
public:
    // The first `sampleCount` samples of the totals, of which `distinctSamples` are no replay of an earlier one,
    // played with `settings` (which must pass ValidateSettings). The totals must outlive the dialog.
    CSpreadDlg(const SampleTotals& totals, std::int32_t sampleCount, std::int32_t distinctSamples,
               const SimSettings& settings);

    const SpreadFigures& Figures() const { return figures_; }
    const Histogram& Chart() const { return histogram_; }
    const GoalAnalysis& Exact() const { return analysis_; }
    // The exact curve is drawn (false while it computes, after it failed, and for a goal that never ends).
    bool ExactCurveShown() const { return exact_.has_value(); }
    bool Computing() const { return work_.Busy(); }

    // Draws the histogram and the cumulative share into the chart control.
    void DrawChart(platform::Canvas& canvas);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(platform::DataExchange& exchange) override;
    // Enter in the budget field shows its share instead of closing the dialog.
    void OnOK() override { OnBudgetApply(); }
    void OnCancel() override;
    bool OnMessage(platform::Message& message) override;

private:
    friend struct SpreadDialogMessageMap;

    void OnBudgetApply();
    void ShowBudgetShare();
    void OnSaveCsv();
    void StartExactCurve(const SimSettings& settings);

    const SampleTotals& totals_;
    std::int32_t sampleCount_;
    SpreadFigures figures_;
    Histogram histogram_;
    std::int64_t budget_ = 0;
    std::int32_t targetStar_;
    GoalAnalysis analysis_;
    // The exact distribution of a goal that ends, once it has come.
    std::optional<CostDistribution> exact_;
    SimSettings settings_;
    // Last, so that it stops before anything it would deliver into goes.
    platform::BackgroundWork work_;
};
