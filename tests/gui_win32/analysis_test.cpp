/*
 * Drives the analysis dialog with window messages and compares what its controls show with the
 * engine's figures and the runner's text. Most tests press the main window's exact button, wait
 * until the dialog is ready, read its controls and work out the expected text from the settings
 * behind the press. That comparison holds only while the main window still has the settings that
 * were analysed. Tests of the computing state install held work before the press and release it
 * later, so that the unfinished dialog can be looked at for as long as needed.
 */
#include "engine/analysis/goal_analysis.h"
#include "numbers/number_text.h"
#include "tests/gui_cases/analysis_cases.h"
#include "tests/gui_cases/held_work.h"
#include "tests/gui_cases/runner_output.h"
#include "tests/gui_cases/spread_cases.h"
#include "texts/exact_texts.h"
#include "texts/exact_window_texts.h"
#include "ui/analysis_dialog.h"
#include "win32_fixture.h"

#include <commctrl.h>

#include <memory>
#include <sstream>

namespace {

using dialog_cases::RunnerOutput;

using namespace res;

// The dialog's lines as the runner joins label and value: the figures, the note when there is one, the budget.
std::string FigureLines(HWND analysis) {
    const auto text = [analysis](int id) { return WindowText(GetDlgItem(analysis, id)); };
    std::string lines;
    // Labels and values are two runs of consecutive control ids, so figure i pairs the i-th id of
    // one run with the i-th of the other. Renumbering one run alone would join a label to the
    // wrong value.
    for (int i = 0; i < IDC_ANALYSIS_FIGURE_COUNT; ++i) {
        lines += text(IDC_ANALYSIS_FIRST_LABEL + i) + " " + text(IDC_ANALYSIS_FIRST_VALUE + i) + "\n";
    }
    // An empty note adds no line at all. A blank line here could not match the runner's text,
    // which RunnerLines cuts at its first blank line.
    if (const std::string note = text(IDC_ANALYSIS_NOTE); !note.empty()) lines += note + "\n";
    return lines + text(IDC_ANALYSIS_BUDGET_SHARE_LABEL) + " " + text(IDC_ANALYSIS_BUDGET_SHARE) + "\n";
}

// The main dialog owns the analysis dialog, and the helpers look it up anew on each call: it is
// null before the first opening and stays there, hidden, after a close.
class Win32AnalysisTest : public Win32DialogTest {
protected:
    void TypeAll(const std::array<analysis_cases::Typed, 3>& typed) {
        for (const analysis_cases::Typed& t : typed) {
            // The array has a fixed three places; a control id of 0 marks one that a case does not
            // use.
            if (t.controlId != 0) Type(t.controlId, t.text);
        }
    }
    SimSettings Analysed() const {
        SimSettings settings = dialog->Settings();
        // The flag is read from the radio because the discount cannot tell this event: choosing it
        // sets eventDiscount to 0.
        settings.event100 = Checked(IDC_EVENT_100);
        return settings;
    }
    CAnalysisDlg* Analysis() const { return dialog->AnalysisDialog(); }
    HWND AnalysisHwnd() const { return Analysis() ? platform::Win32WindowOf(*Analysis())->Handle() : nullptr; }
    bool AnalysisShown() const {
        // The object outlives its window's closing, so a pointer alone does not mean the dialog is
        // open. The dialog's own flag and the system's visibility must agree, and the null test
        // has to come first.
        return Analysis() != nullptr && Analysis()->IsShown() && IsWindowVisible(AnalysisHwnd()) != FALSE;
    }
    std::string AnalysisText(int controlId) const { return WindowText(GetDlgItem(AnalysisHwnd(), controlId)); }
    bool WaitUntilReady() {
        // The condition may be tried before there is a dialog, hence the null test. A false result
        // means the time ran out, so callers assert on it.
        return WaitFor([this] { return Analysis() != nullptr && Analysis()->Ready(); }, 120000);
    }
    void CloseAnalysis() {
        // The click is sent, so the close has run when this returns; Pump then handles whatever
        // messages the close left in the queue.
        SendMessageW(GetDlgItem(AnalysisHwnd(), IDCANCEL), BM_CLICK, 0, 0);
        Pump();
    }
    // The runner's lines of --exact for the settings analysed, with the budget at the exact mean.
    std::string RunnerLines() const {
        const SimSettings settings = Analysed();
        // The dialog opens with the mean as its budget. The runner needs the same whole number, or
        // the last line, the budget's share, would differ.
        const auto mean = static_cast<std::int64_t>(AnalyzeGoal(settings).printedMeans.mesos.units);
        const std::string runner = RunnerOutput(settings, Method::Exact, mean);
        // Keeps the first block with its final line break: "a\nb\n\nc" gives "a\nb\n". Without a
        // blank line npos + 1 wraps to 0, the result is empty and the comparison fails.
        return runner.substr(0, runner.find("\n\n") + 1);
    }

    // The base's TearDown destroys the dialogs, whose work this may hold, before this goes.
    held_work::HeldWork held;
};

// One main window and one analysis dialog serve all the goals, so clicks and typed fields carry
// over from goal to goal. What the dialog shows is collected while it is open and mostly compared
// after it has closed.
TEST_F(Win32AnalysisTest, ShowsTheRunnersExactLinesAndDrawsItsChartAndTables) {
    for (const analysis_cases::Goal& goal : analysis_cases::kGoals) {
        SCOPED_TRACE(goal.what);
        for (const int click : goal.clicks) {
            if (click != 0) Click(click);
        }
        TypeAll(goal.typed);
        Click(IDC_EXACT);
        ASSERT_TRUE(AnalysisShown());
        EXPECT_EQ(WindowText(AnalysisHwnd()), "소비 메소 정확 계산");
        EXPECT_EQ(GetWindow(AnalysisHwnd(), GW_OWNER), Hwnd()) << "owned by the main window";
        ASSERT_TRUE(WaitUntilReady());
        HWND analysis = AnalysisHwnd();
        const std::string shown = FigureLines(analysis);
        const std::string budget = WindowText(GetDlgItem(analysis, IDC_ANALYSIS_BUDGET));
        // Paints what is still invalid at once, so that the colours are looked for in a drawn
        // chart and not in one waiting for its paint message.
        UpdateWindow(GetDlgItem(analysis, IDC_ANALYSIS_CHART));
        // The curve's green, and the current choice's shaded row beside its header's band.
        const std::pair<bool, bool> chart =
            ShowsColours(GetDlgItem(analysis, IDC_ANALYSIS_CHART), RGB(20, 140, 60), RGB(255, 255, 255));
        // The choices are on the third page: its tab chosen as a click does, the strip telling the dialog.
        HWND pages = GetDlgItem(analysis, IDC_ANALYSIS_PAGES);
        // TCM_SETCURSEL, with 2 for the third page counted from 0, sends no TCN_SELCHANGE itself.
        // Without the notification sent by hand below, the strip would change its tab and the
        // dialog would not hear of it.
        SendMessageW(pages, TCM_SETCURSEL, 2, 0);
        NMHDR changed{pages, static_cast<UINT_PTR>(IDC_ANALYSIS_PAGES), static_cast<UINT>(TCN_SELCHANGE)};
        SendMessageW(analysis, WM_NOTIFY, IDC_ANALYSIS_PAGES, reinterpret_cast<LPARAM>(&changed));
        UpdateWindow(GetDlgItem(analysis, IDC_ANALYSIS_CHOICES));
        const std::pair<bool, bool> choices =
            ShowsColours(GetDlgItem(analysis, IDC_ANALYSIS_CHOICES), RGB(255, 244, 200), RGB(230, 234, 240));
        // Back to the first page for the next goal, which the same dialog shows.
        SendMessageW(pages, TCM_SETCURSEL, 0, 0);
        changed.code = static_cast<UINT>(TCN_SELCHANGE);
        SendMessageW(analysis, WM_NOTIFY, IDC_ANALYSIS_PAGES, reinterpret_cast<LPARAM>(&changed));
        CloseAnalysis();
        EXPECT_FALSE(AnalysisShown());

        const SimSettings settings = Analysed();
        // stoll stops at the first character that is no digit, so a grouped figure such as 1,234
        // would read as 1 and fail here.
        EXPECT_EQ(std::stoll(budget), static_cast<std::int64_t>(AnalyzeGoal(settings).printedMeans.mesos.units));
        EXPECT_EQ(shown, RunnerLines());
        // With equal start and target stars no mesos are spent and no curve is expected, while the
        // table of choices must still be drawn.
        const bool nothingSpent = settings.startStar == settings.targetStar;
        EXPECT_EQ(chart.first, !nothingSpent) << "the exact curve";
        EXPECT_TRUE(choices.first && choices.second) << "the table of choices";
        // Superior disables the option controls, so the next goal needs the normal kind back
        // before its clicks. This looks at the first click only: a goal that chooses superior must
        // do so there.
        if (goal.clicks[0] == IDC_KIND_SUPERIOR) Click(IDC_KIND_NORMAL);
    }
}

TEST_F(Win32AnalysisTest, TakesTheCostTablesExchangeAndCheck) {
    for (const analysis_cases::ButtonCase& c : analysis_cases::kButtonCases) {
        SCOPED_TRACE(c.what);
        TypeAll(c.typed);
        // A new recorder for each case, made before the click, keeps the count of boxes to this
        // case alone.
        BoxRecorder boxes;
        Click(IDC_EXACT);
        ASSERT_EQ(boxes.shown.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(boxes.shown[0].text, c.message);
        }
        EXPECT_EQ(AnalysisShown(), c.opens);
        if (AnalysisShown()) CloseAnalysis();
        // Puts back the values these four fields start with, so that a case's text does not reach
        // the next one. A case that changes any other control would need its own line here.
        Type(IDC_SAMPLES, "1");
        Type(IDC_STARCATCH, "4.5");
        Type(IDC_START_STAR, "0");
        Type(IDC_TARGET_STAR, "10");
    }
}

TEST_F(Win32AnalysisTest, ANeverEndingGoalGetsAMessageBoxInstead) {
    SimSettings settings = dialog->Settings();
    settings.targetStar = analysis_cases::kStuckTarget;
    // A hand-made result with just the two members this path needs, passed straight to
    // ShowGoalAnalysis. The local pointer stands in for the main window's own, so a null
    // afterwards shows that no dialog was made.
    GoalAnalysis never;
    never.neverEnds = true;
    never.stuckStar = analysis_cases::kStuckStar;
    BoxRecorder boxes;
    std::unique_ptr<CAnalysisDlg> opened;
    ShowGoalAnalysis(*dialog, opened, settings, never);
    EXPECT_EQ(opened, nullptr) << "no dialog";
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, analysis_cases::kNeverEndingMessage);
    EXPECT_EQ(boxes.shown[0].caption, "멜보라 시뮬");
    EXPECT_EQ(boxes.shown[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
}

// Works in two passes: the dialog is taken through the budgets first and its texts are kept, then
// the expected rows are computed from the same settings and compared in the same order.
TEST_F(Win32AnalysisTest, BudgetGetsTheExchangesMessagesAndTheExactShare) {
    Type(IDC_START_STAR, "12");
    Type(IDC_TARGET_STAR, "18");
    Click(IDC_EXACT);
    ASSERT_TRUE(WaitUntilReady());
    HWND analysis = AnalysisHwnd();
    struct Seen {
        std::string message;
        std::string share;
    };
    std::vector<Seen> seen;
    for (const spread_cases::BudgetCase& c : spread_cases::kBudgetCases) {
        BoxRecorder boxes;
        SetWindowTextW(GetDlgItem(analysis, IDC_ANALYSIS_BUDGET), platform::win32::Widen(c.typed).c_str());
        SendMessageW(GetDlgItem(analysis, IDC_ANALYSIS_BUDGET_APPLY), BM_CLICK, 0, 0);
        seen.push_back({boxes.shown.empty() ? std::string() : boxes.shown[0].text,
                        AnalysisText(IDC_ANALYSIS_BUDGET_SHARE_LABEL) + " " + AnalysisText(IDC_ANALYSIS_BUDGET_SHARE)});
    }
    ASSERT_EQ(seen.size(), std::size(spread_cases::kBudgetCases));

    const SimSettings settings = Analysed();
    const CostDistribution distribution = ComputeCostDistribution(settings);
    // Follows the budget the dialog should be showing. It starts at the mean, and a refused text
    // leaves it alone: after an accepted 500 and a refused entry, the row for 500 is still
    // expected.
    auto budget = static_cast<std::int64_t>(AnalyzeGoal(settings).printedMeans.mesos.units);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        const spread_cases::BudgetCase& c = spread_cases::kBudgetCases[i];
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(seen[i].message, c.message == nullptr ? "" : c.message);
        // The result is dereferenced without a test, so a case without a message must hold a text
        // that parses as a whole number.
        if (c.message == nullptr) budget = *number_text::ParseWholeNumber64(c.typed);
        const SpreadRow row = ExactBudgetRow(distribution, static_cast<std::uint64_t>(budget));
        // The label control ends in "  :" and the test joined label and value with one space,
        // which gives the "  : " between them.
        EXPECT_EQ(seen[i].share, row.label + "  : " + row.value);
    }
}

// While the work is held: the means at once, "계산 중…" where the curve and the choices go, a budget button that
// waits; released, the runner's lines.
TEST_F(Win32AnalysisTest, ShowsComputingUntilTheCurveComesThenTheFigures) {
    // Must come before the press, or the work could finish before the computing state is looked
    // at.
    held.Install();
    Type(IDC_START_STAR, "12");
    Type(IDC_TARGET_STAR, "18");
    Click(IDC_EXACT);
    ASSERT_TRUE(AnalysisShown());
    ASSERT_TRUE(Analysis()->Computing());
    // Indexes 6 to 11 are the seventh to twelfth figures, which wait for the curve; a failure
    // prints the number counted from 1.
    for (int i = 6; i < 12; ++i) EXPECT_EQ(AnalysisText(IDC_ANALYSIS_FIRST_VALUE + i), kComputingText) << i + 1;
    const std::string runner = RunnerLines();
    const std::string shown = FigureLines(AnalysisHwnd());
    // Only the first line, up to its line break, is compared, as later figures still show the
    // computing text.
    EXPECT_EQ(shown.substr(0, shown.find('\n')), runner.substr(0, runner.find('\n'))) << "the means at once";
    EXPECT_EQ(AnalysisText(IDC_ANALYSIS_BUDGET_SHARE), kComputingText);
    EXPECT_EQ(AnalysisText(IDC_ANALYSIS_CHOICE_SUMMARY), kComputingText);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(AnalysisHwnd(), IDC_ANALYSIS_BUDGET_APPLY)));
    UpdateWindow(GetDlgItem(AnalysisHwnd(), IDC_ANALYSIS_CHART));
    // Just the first of the pair is used; the second colour is there because the function takes
    // two.
    EXPECT_FALSE(ShowsColours(GetDlgItem(AnalysisHwnd(), IDC_ANALYSIS_CHART), RGB(20, 140, 60), 0).first)
        << "no curve yet";

    held.Release();
    ASSERT_TRUE(WaitUntilReady());
    EXPECT_EQ(FigureLines(AnalysisHwnd()), RunnerLines());
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(AnalysisHwnd(), IDC_ANALYSIS_BUDGET_APPLY)));
    UpdateWindow(GetDlgItem(AnalysisHwnd(), IDC_ANALYSIS_CHART));
    EXPECT_TRUE(ShowsColours(GetDlgItem(AnalysisHwnd(), IDC_ANALYSIS_CHART), RGB(20, 140, 60), 0).first);
}

// The main window takes a radio click and a typed field while the analysis over it computes; a second press
// analyses the new goal in the same dialog.
TEST_F(Win32AnalysisTest, TheMainWindowTakesInputWhileItComputes) {
    held.Install();
    Click(IDC_EXACT);
    ASSERT_TRUE(AnalysisShown());
    CAnalysisDlg* first = Analysis();
    // The work must be running before the input is tried; otherwise the second press might find
    // nothing to stop and the count below would not be 1.
    ASSERT_TRUE(WaitFor([this] { return held.Running() == 1; }));
    Click(IDC_GUARD_12);
    EXPECT_TRUE(Checked(IDC_GUARD_12));
    EXPECT_EQ(dialog->Settings().firstGuardedStar, 12);
    Type(IDC_TARGET_STAR, "15");
    Click(IDC_EXACT);
    EXPECT_EQ(Analysis(), first) << "one dialog";
    // Checked without a wait: the second press has to stop the first work before the click
    // returns. Started then reaches 2, as it counts both runs.
    EXPECT_EQ(held.Stopped(), 1);
    ASSERT_TRUE(WaitFor([this] { return held.Started() == 2; }));
    held.Release();
    ASSERT_TRUE(WaitUntilReady());
    EXPECT_EQ(Analysed().targetStar, 15);
    EXPECT_EQ(FigureLines(AnalysisHwnd()), RunnerLines());
}

// Keys in the modeless dialog reach its dialog manager while the main window's loop runs: Enter in the budget field
// shows its share, Escape closes the dialog.
TEST_F(Win32AnalysisTest, KeysWorkInTheModelessDialog) {
    Click(IDC_EXACT);
    ASSERT_TRUE(WaitUntilReady());
    HWND edit = GetDlgItem(AnalysisHwnd(), IDC_ANALYSIS_BUDGET);
    // Activation may come after the dialog is ready and could move the focus, so the field is
    // given the focus only once the dialog is active.
    ASSERT_TRUE(WaitFor([this] { return GetActiveWindow() == AnalysisHwnd(); }));
    SetFocus(edit);
    // Setting the text does not apply the budget; the Enter that follows does.
    SetWindowTextW(edit, L"1000000000");
    PressKey(VK_RETURN);
    const SpreadRow row = ExactBudgetRow(Analysis()->Distribution(), 1'000'000'000);
    EXPECT_EQ(AnalysisText(IDC_ANALYSIS_BUDGET_SHARE_LABEL), row.label + "  :");
    EXPECT_TRUE(AnalysisShown());
    PressKey(VK_ESCAPE);
    EXPECT_FALSE(AnalysisShown());
}

// Closing the dialog, or the main window, stops the work before the close returns.
TEST_F(Win32AnalysisTest, ClosingStopsTheWork) {
    held.Install();
    Click(IDC_EXACT);
    ASSERT_TRUE(WaitFor([this] { return held.Running() == 1; }));
    CloseAnalysis();
    EXPECT_FALSE(AnalysisShown());
    EXPECT_FALSE(Analysis()->Computing());
    EXPECT_EQ(held.Running(), 0);
    EXPECT_EQ(held.Stopped(), 1);
    // Lets go of anything still held and handles the messages, so that a late result would have
    // its chance to arrive before Ready is checked.
    held.Release();
    Pump();
    EXPECT_FALSE(Analysis()->Ready()) << "nothing delivered after the close";

    Click(IDC_EXACT);
    ASSERT_TRUE(AnalysisShown());
    // The checks follow the sent close with no pumping between, so closing the main window must
    // itself hide the dialog and end its computing.
    SendMessageW(Hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(AnalysisShown());
    EXPECT_FALSE(Analysis()->Computing());
}

// A computation that runs out of memory ends in the window's own message, and the windows stay.
TEST_F(Win32AnalysisTest, OutOfMemoryOnTheWorkShowsTheMemoryMessage) {
    held_work::HeldWork::InstallOutOfMemory();
    BoxRecorder boxes;
    Click(IDC_EXACT);
    // The failure happens on the work and not in the click, so the box comes later and has to be
    // waited for.
    ASSERT_TRUE(WaitFor([&] { return !boxes.shown.empty(); }));
    EXPECT_EQ(boxes.shown[0].text, "메모리가 부족합니다.");
    EXPECT_EQ(boxes.shown[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_TRUE(AnalysisShown());
    EXPECT_EQ(AnalysisText(IDC_ANALYSIS_BUDGET_SHARE), kOutOfMemoryPlaceholder);
    EXPECT_TRUE(IsWindow(Hwnd()));
}

}  // namespace
