#pragma once

#include "engine/analysis/choices.h"
#include "engine/analysis/cost_distribution.h"
#include "engine/analysis/goal_analysis.h"
#include "engine/settings.h"
#include "texts/amount_axis.h"
#include "texts/exact_texts.h"
#include "ui/platform/background_work.h"
#include "ui/platform/canvas.h"
#include "ui/platform/data_exchange.h"
#include "ui/platform/dialog.h"
#include "ui/platform/message_map.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

// What the analysis dialog computes off the window's thread: the cost curve and the six choices.
struct AnalysisCurves {
    CostDistribution distribution;
    ChoiceTable choices;
};
// The computation itself: the process's memory checked against what a curve may take (std::bad_alloc when it does
// not fit), then the curve and the choices, which return soon, unfinished, once `stop` is asked.
AnalysisCurves ComputeAnalysisCurves(const SimSettings& settings, std::stop_token stop);
using AnalysisWork = std::function<AnalysisCurves(const SimSettings& settings, std::stop_token stop)>;
// Makes every analysis dialog started from now on compute with `work` instead, as tests need (to hold the work
// until they release it, or to fail it); an empty one restores ComputeAnalysisCurves.
void SetAnalysisWork(AnalysisWork work);

// The exact answer for the goal the main window describes, with no run at all: the figures the runner's --exact
// prints, the cumulative curve of the mesos spent, the share reached within a budget, where the money goes star by
// star, and the player's choices side by side.
//
// The means and the stars come at once; the curve and the choices take up to seconds on a deep goal and are computed
// on a worker thread while the dialog, and the window under it, stay usable: "계산 중…" stands where they will be
// until they come. Closing the dialog stops the work.
class CAnalysisDlg : public platform::Dialog {
public:
    // The settings must pass ValidateSettings, and the analysis, theirs, must be of a goal that ends.
    CAnalysisDlg(const SimSettings& settings, GoalAnalysis analysis);
    ~CAnalysisDlg() override;

    // Analyses another goal in the same window: the work for the last one stops, the new means show at once and
    // its curve and choices are computed.
    void Restart(const SimSettings& settings, GoalAnalysis analysis);
    // Stops the work, lets go of the curve and hides the window: what its close button does.
    void Close();

    // The curve and the choices are there, and the budget's share (false while they compute, and after their
    // computation failed).
    bool Ready() const { return ready_ && !budgetWork_.Busy(); }
    // The work is under way.
    bool Computing() const { return work_.Busy(); }

    const CostDistribution& Distribution() const { return distribution_; }
    const TextTable& StarCells() const { return starCells_; }
    const TextTable& ChoiceCells() const { return choiceCells_; }
    // The row of the current choice in ChoiceCells, counted after the header.
    int CurrentChoice() const { return currentChoice_; }
    const AmountAxis& Axis() const { return axis_; }

    void DrawChart(platform::Canvas& canvas);
    void DrawStars(platform::Canvas& canvas);
    void DrawChoices(platform::Canvas& canvas);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(platform::DataExchange& exchange) override;
    // Enter in the budget field shows its share instead of closing the dialog.
    void OnOK() override { OnBudgetApply(); }
    void OnCancel() override { Close(); }
    bool OnMessage(platform::Message& message) override;

private:
    friend struct AnalysisDialogMessageMap;
    // What the worker hands back: the curve, the choices and every text made from them.
    struct Finished;

    void OnBudgetApply();
    void ShowBudgetShare();
    void ShowShare(std::uint64_t budget, const ShareBracket& share);
    // The figures, the note and the choices' lines: the curve's when it is there, else pending_ in their places.
    void ShowFigures();
    void StartWork();
    void TakeFinished(Finished&& finished);
    void WorkFailed(const std::exception_ptr& error);
    // Lets go of the curve and all made from it.
    void ForgetCurves();

    SimSettings settings_;
    GoalAnalysis analysis_;
    TextTable starCells_;
    std::int64_t budget_ = 0;

    bool ready_ = false;
    // What stands in place of the curve and the choices while they are not there.
    std::string pending_;
    CostDistribution distribution_;
    TextTable choiceCells_;
    int currentChoice_ = -1;
    std::vector<SpreadRow> spreadRows_;
    std::string note_;
    std::string summary_;
    // Nothing to draw across when nothing is spent.
    bool nothingSpent_ = false;
    AmountAxis axis_;

    // Last, so that they stop before anything they would deliver into goes: the curve and the choices, and a budget's
    // share where the curve's own bracket is wider than its goal (following the ways exactly takes up to a curve from
    // the restart: never on the window's thread).
    platform::BackgroundWork work_;
    platform::BackgroundWork budgetWork_;
};

// What the button "정확 계산" does for the goal: for a goal that never ends, a message box over `owner` that says
// so; otherwise the analysis dialog over `owner`, modeless, in `dialog`: made the first time, and after that the
// same window analysing the new goal (a second press never opens a second dialog).
void ShowGoalAnalysis(platform::Dialog& owner, std::unique_ptr<CAnalysisDlg>& dialog, const SimSettings& settings,
                      const GoalAnalysis& analysis);
