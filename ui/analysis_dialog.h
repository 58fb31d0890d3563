#pragma once

#include "engine/analysis/choices.h"
#include "engine/analysis/cost_distribution.h"
#include "engine/analysis/goal_analysis.h"
#include "engine/settings.h"
#include "texts/amount_axis.h"
#include "texts/exact_texts.h"
#include "ui/platform/canvas.h"
#include "ui/platform/data_exchange.h"
#include "ui/platform/dialog.h"
#include "ui/platform/message_map.h"

#include <cstdint>

// The exact answer for the goal the main window describes, with no run at all: the figures the runner's --exact
// prints, the cumulative curve of the mesos spent, the share reached within a budget, where the money goes star by
// star, and the player's choices side by side.
class CAnalysisDlg : public platform::Dialog {
public:
    // The settings must pass ValidateSettings, and the analysis, theirs, must be of a goal that ends.
    CAnalysisDlg(const SimSettings& settings, GoalAnalysis analysis);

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
    bool OnMessage(platform::Message& message) override;

private:
    friend struct AnalysisDialogMessageMap;

    void OnBudgetApply();
    void ShowBudgetShare();

    GoalAnalysis analysis_;
    CostDistribution distribution_;
    ChoiceTable choices_;
    TextTable starCells_;
    TextTable choiceCells_;
    int currentChoice_ = -1;
    // Nothing to draw across when nothing is spent.
    bool nothingSpent_ = false;
    AmountAxis axis_;
    std::int64_t budget_ = 0;
};

// What the button "정확 계산" opens for the goal: the analysis dialog, or for a goal that never ends a message box
// over `owner` that says so.
void ShowGoalAnalysis(platform::Dialog& owner, const SimSettings& settings, const GoalAnalysis& analysis);
