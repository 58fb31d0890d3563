#pragma once

// Cases of the drawn controls, the charts and tables, as a screen reader reads them; each backend's test reads its
// toolkit's accessible objects in-process and plays these. No toolkit here.
#include "engine/analysis/goal_analysis.h"
#include "engine/fast/run_paths.h"
#include "engine/random.h"
#include "engine/run.h"
#include "res/resource.h"
#include "tests/gui_cases/analysis_cases.h"
#include "tests/gui_cases/held_work.h"
#include "texts/chart_descriptions.h"
#include "texts/exact_window_texts.h"
#include "ui/analysis_dialog.h"
#include "ui/spread_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace drawn_accessible_cases {

// What a screen reader got for a control.
struct Read {
    enum class Role { Other, Chart, List } role = Role::Other;
    std::string name;
    std::string description;
    std::vector<std::string> rows;  // the names of its children, each read as a list item
    bool rowsAreListItems = true;
};
using Reader = std::function<Read(const platform::Dialog& dialog, int controlId)>;
// Types the amount into the dialog's budget field and presses its button, as a user would.
using TypeBudget = std::function<void(platform::Dialog& dialog, const std::string& amount)>;
// Handles the window's events until the condition holds; false if it never does.
using WaitFor = std::function<bool(const std::function<bool()>& condition)>;

inline SimSettings Goal() {
    SimSettings settings;
    settings.startStar = 12;
    settings.targetStar = 17;
    settings.starLimit = 25;
    return settings;
}

// The analysis dialog: while it computes, its chart and its choices say so and list nothing; then its chart with
// what it plots, its median, 90th percentile and budget, which follows the budget typed; its tables as lists of their
// rows, the choices with the cheapest ones as their description.
inline void AnalysisDialog(const Reader& read, const TypeBudget& typeBudget, const WaitFor& waitFor) {
    const SimSettings settings = Goal();
    held_work::HeldWork held;
    held.Install();
    CAnalysisDlg dialog(settings, AnalyzeGoal(settings));
    dialog.Create();

    for (const int control : {res::IDC_ANALYSIS_CHART, res::IDC_ANALYSIS_CHOICES}) {
        const Read computing = read(dialog, control);
        EXPECT_EQ(computing.description, kComputingText) << control;
        EXPECT_TRUE(computing.rows.empty()) << control;
    }
    EXPECT_EQ(read(dialog, res::IDC_ANALYSIS_STARS).rows, SpokenRows(dialog.StarCells())) << "the stars come at once";
    held.Release();
    ASSERT_TRUE(waitFor([&] { return dialog.Ready(); }));

    Read chart = read(dialog, res::IDC_ANALYSIS_CHART);
    EXPECT_EQ(chart.role, Read::Role::Chart);
    EXPECT_EQ(chart.name, kExactChartName);
    const auto mean = static_cast<std::uint64_t>(AnalyzeGoal(settings).means.mesos);
    EXPECT_EQ(chart.description, ExactChartDescription(dialog.Distribution(), dialog.Axis(), mean,
                                                        dialog.Distribution().BudgetShare(mean)));
    EXPECT_TRUE(chart.rows.empty());

    typeBudget(dialog, "2000000000");
    chart = read(dialog, res::IDC_ANALYSIS_CHART);
    EXPECT_EQ(chart.description, ExactChartDescription(dialog.Distribution(), dialog.Axis(), 2'000'000'000,
                                                        dialog.Distribution().BudgetShare(2'000'000'000)));
    EXPECT_NE(chart.description.find("예산 2,000,000,000 메소"), std::string::npos) << chart.description;

    struct Table {
        int controlId;
        const char* name;
        const TextTable& cells;
        std::size_t rows;
    };
    const Table tables[] = {
        // Stars 12 to 16, and 10 and 11, where a destroyed item starts again.
        {res::IDC_ANALYSIS_STARS, kStarTableName, dialog.StarCells(), 7u},
        {res::IDC_ANALYSIS_CHOICES, kChoiceTableName, dialog.ChoiceCells(), 6u},
    };
    for (const Table& table : tables) {
        SCOPED_TRACE(table.name);
        const Read list = read(dialog, table.controlId);
        EXPECT_EQ(list.role, Read::Role::List);
        EXPECT_EQ(list.name, table.name);
        EXPECT_EQ(list.rows, SpokenRows(table.cells));
        EXPECT_EQ(list.rows.size(), table.rows);
        EXPECT_TRUE(list.rowsAreListItems);
    }
    // The current choice is said as such, without the arrow drawn beside it.
    const Read choices = read(dialog, res::IDC_ANALYSIS_CHOICES);
    ASSERT_GT(choices.rows.size(), static_cast<std::size_t>(dialog.CurrentChoice()));
    EXPECT_NE(choices.rows[static_cast<std::size_t>(dialog.CurrentChoice())].find("현재"), std::string::npos);
    EXPECT_EQ(choices.rows[0].find("◀"), std::string::npos);
    EXPECT_NE(choices.description.find("평균이 가장 적은 선택"), std::string::npos) << choices.description;
}

// The spread dialog's chart: what it draws, the run's median and 90th percentile, and the share within the budget.
inline void SpreadDialog(const Reader& read, const TypeBudget& typeBudget, const WaitFor& waitFor) {
    SimSettings settings = Goal();
    settings.sampleCount = 100;
    SeedRandom(7);
    struct Keep : SampleObserver {
        SampleTotals* into = nullptr;
        void OnAttemptStarting(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
        void OnSampleCompleted(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
        void OnRunCompleted(const SampleTotals& t) override { *into = t; }
    } keep;
    SampleTotals totals;
    keep.into = &totals;
    SimState state;
    SampleTotals running;
    ASSERT_TRUE(RunSimulation(settings, state, running, keep));
    CSpreadDlg dialog(totals, settings.sampleCount, settings.sampleCount, settings);
    dialog.Create();
    ASSERT_TRUE(waitFor([&] { return dialog.ExactCurveShown(); }));

    typeBudget(dialog, "1000000000");
    const Read chart = read(dialog, res::IDC_SPREAD_CHART);
    EXPECT_EQ(chart.role, Read::Role::Chart);
    EXPECT_EQ(chart.name, kSpreadChartName);
    EXPECT_EQ(chart.description, SpreadChartDescription(dialog.Figures(), dialog.Chart(), true, 1'000'000'000,
                                                        dialog.GetDlgItemText(res::IDC_BUDGET_SHARE)));
    EXPECT_NE(chart.description.find("초록 선은 정확한 누적 비율"), std::string::npos) << chart.description;
}

}  // namespace drawn_accessible_cases
