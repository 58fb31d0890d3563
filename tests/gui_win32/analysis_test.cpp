#include "engine/analysis/goal_analysis.h"
#include "numbers/number_text.h"
#include "tests/gui_cases/analysis_cases.h"
#include "tests/gui_cases/runner_output.h"
#include "tests/gui_cases/spread_cases.h"
#include "texts/exact_texts.h"
#include "ui/analysis_dialog.h"
#include "win32_fixture.h"

#include <commctrl.h>

#include <sstream>

namespace {

using dialog_cases::RunnerOutput;

using namespace res;

// The dialog's lines as the runner joins label and value: the figures, the note when there is one, the budget.
std::string FigureLines(HWND analysis) {
    const auto text = [analysis](int id) { return WindowText(GetDlgItem(analysis, id)); };
    std::string lines;
    for (int i = 0; i < IDC_ANALYSIS_FIGURE_COUNT; ++i) {
        lines += text(IDC_ANALYSIS_FIRST_LABEL + i) + " " + text(IDC_ANALYSIS_FIRST_VALUE + i) + "\n";
    }
    if (const std::string note = text(IDC_ANALYSIS_NOTE); !note.empty()) lines += note + "\n";
    return lines + text(IDC_ANALYSIS_BUDGET_SHARE_LABEL) + " " + text(IDC_ANALYSIS_BUDGET_SHARE) + "\n";
}

class Win32AnalysisTest : public Win32DialogTest {
protected:
    void TypeAll(const std::array<analysis_cases::Typed, 3>& typed) {
        for (const analysis_cases::Typed& t : typed) {
            if (t.controlId != 0) Type(t.controlId, t.text);
        }
    }
    SimSettings Analysed() const {
        SimSettings settings = dialog->Settings();
        settings.event100 = Checked(IDC_EVENT_100);
        return settings;
    }
};

TEST_F(Win32AnalysisTest, ShowsTheRunnersExactLinesAndDrawsItsChartAndTables) {
    for (const analysis_cases::Goal& goal : analysis_cases::kGoals) {
        SCOPED_TRACE(goal.what);
        for (const int click : goal.clicks) {
            if (click != 0) Click(click);
        }
        TypeAll(goal.typed);
        std::string shown, budget;
        std::pair<bool, bool> chart, choices;
        ModalCloser closer(Hwnd());
        closer.act = [&](HWND analysis) {
            shown = FigureLines(analysis);
            budget = WindowText(GetDlgItem(analysis, IDC_ANALYSIS_BUDGET));
            UpdateWindow(GetDlgItem(analysis, IDC_ANALYSIS_CHART));
            UpdateWindow(GetDlgItem(analysis, IDC_ANALYSIS_CHOICES));
            // The curve's green, and the current choice's shaded row beside its header's band.
            chart = ShowsColours(GetDlgItem(analysis, IDC_ANALYSIS_CHART), RGB(20, 140, 60), RGB(255, 255, 255));
            // The choices are on the third page: its tab chosen as a click does, the strip telling the dialog.
            HWND pages = GetDlgItem(analysis, IDC_ANALYSIS_PAGES);
            SendMessageW(pages, TCM_SETCURSEL, 2, 0);
            NMHDR changed{pages, static_cast<UINT_PTR>(IDC_ANALYSIS_PAGES), static_cast<UINT>(TCN_SELCHANGE)};
            SendMessageW(analysis, WM_NOTIFY, IDC_ANALYSIS_PAGES, reinterpret_cast<LPARAM>(&changed));
            UpdateWindow(GetDlgItem(analysis, IDC_ANALYSIS_CHOICES));
            choices = ShowsColours(GetDlgItem(analysis, IDC_ANALYSIS_CHOICES), RGB(255, 244, 200), RGB(230, 234, 240));
            PostMessageW(analysis, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        };
        Click(IDC_EXACT);
        ASSERT_EQ(closer.seen.size(), 1u);
        EXPECT_EQ(closer.seen[0].caption, "소비 메소 정확 계산");

        const SimSettings settings = Analysed();
        EXPECT_EQ(std::stoll(budget), static_cast<std::int64_t>(AnalyzeGoal(settings).printedMeans.mesos.units));
        const std::string runner = RunnerOutput(settings, Method::Exact, std::stoll(budget));
        EXPECT_EQ(shown, runner.substr(0, runner.find("\n\n") + 1));
        const bool nothingSpent = settings.startStar == settings.targetStar;
        EXPECT_EQ(chart.first, !nothingSpent) << "the exact curve";
        EXPECT_TRUE(choices.first && choices.second) << "the table of choices";
        if (goal.clicks[0] == IDC_KIND_SUPERIOR) Click(IDC_KIND_NORMAL);
    }
}

TEST_F(Win32AnalysisTest, TakesTheCostTablesExchangeAndCheck) {
    for (const analysis_cases::ButtonCase& c : analysis_cases::kButtonCases) {
        SCOPED_TRACE(c.what);
        TypeAll(c.typed);
        BoxRecorder boxes;
        ModalCloser closer(Hwnd());
        closer.act = [](HWND analysis) { PostMessageW(analysis, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); };
        Click(IDC_EXACT);
        ASSERT_EQ(boxes.shown.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(boxes.shown[0].text, c.message);
        }
        EXPECT_EQ(closer.seen.size(), c.opens ? 1u : 0u);
        Type(IDC_SAMPLES, "1");
        Type(IDC_STARCATCH, "4.5");
        Type(IDC_START_STAR, "0");
        Type(IDC_TARGET_STAR, "10");
    }
}

TEST_F(Win32AnalysisTest, ANeverEndingGoalGetsAMessageBoxInstead) {
    SimSettings settings = dialog->Settings();
    settings.targetStar = analysis_cases::kStuckTarget;
    GoalAnalysis never;
    never.neverEnds = true;
    never.stuckStar = analysis_cases::kStuckStar;
    BoxRecorder boxes;
    ModalCloser closer(Hwnd());
    ShowGoalAnalysis(*dialog, settings, never);
    EXPECT_TRUE(closer.seen.empty()) << "no dialog";
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, analysis_cases::kNeverEndingMessage);
    EXPECT_EQ(boxes.shown[0].caption, "멜보라 시뮬");
    EXPECT_EQ(boxes.shown[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
}

TEST_F(Win32AnalysisTest, BudgetGetsTheExchangesMessagesAndTheExactShare) {
    Type(IDC_START_STAR, "12");
    Type(IDC_TARGET_STAR, "18");
    struct Seen {
        std::string message;
        std::string share;
    };
    std::vector<Seen> seen;
    ModalCloser closer(Hwnd());
    closer.act = [&](HWND analysis) {
        for (const spread_cases::BudgetCase& c : spread_cases::kBudgetCases) {
            BoxRecorder boxes;
            SetWindowTextW(GetDlgItem(analysis, IDC_ANALYSIS_BUDGET), platform::win32::Widen(c.typed).c_str());
            SendMessageW(GetDlgItem(analysis, IDC_ANALYSIS_BUDGET_APPLY), BM_CLICK, 0, 0);
            seen.push_back({boxes.shown.empty() ? std::string() : boxes.shown[0].text,
                            WindowText(GetDlgItem(analysis, IDC_ANALYSIS_BUDGET_SHARE_LABEL)) + " " +
                                WindowText(GetDlgItem(analysis, IDC_ANALYSIS_BUDGET_SHARE))});
        }
        PostMessageW(analysis, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
    Click(IDC_EXACT);
    ASSERT_EQ(seen.size(), std::size(spread_cases::kBudgetCases));

    const SimSettings settings = Analysed();
    const CostDistribution distribution = ComputeCostDistribution(settings);
    auto budget = static_cast<std::int64_t>(AnalyzeGoal(settings).printedMeans.mesos.units);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        const spread_cases::BudgetCase& c = spread_cases::kBudgetCases[i];
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(seen[i].message, c.message == nullptr ? "" : c.message);
        if (c.message == nullptr) budget = *number_text::ParseWholeNumber64(c.typed);
        const SpreadRow row = ExactBudgetRow(distribution, static_cast<std::uint64_t>(budget));
        EXPECT_EQ(seen[i].share, row.label + "  : " + row.value);
    }
}

}  // namespace
