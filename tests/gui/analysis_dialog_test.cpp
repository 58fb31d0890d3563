#include "ui/analysis_dialog.h"
#include "budget_field.h"
#include "engine/analysis/goal_analysis.h"
#include "find_named.h"
#include "main_dialog_fixture.h"
#include "numbers/number_text.h"
#include "tests/gui_cases/analysis_cases.h"
#include "tests/gui_cases/held_work.h"
#include "tests/gui_cases/recording_canvas.h"
#include "tests/gui_cases/runner_output.h"
#include "tests/gui_cases/spread_cases.h"
#include "texts/exact_texts.h"
#include "texts/exact_window_texts.h"
#include "ui/amount_chart.h"

#include <QImage>
#include <QTimer>

#include <algorithm>
#include <sstream>

namespace {

using dialog_cases::RunnerOutput;

// What the runner prints for the settings: --exact with the budget, or --compare.
QString LabelText(QWidget* dialog, const QString& name) {
    auto* label = dialog->findChild<QLabel*>(name);
    EXPECT_NE(label, nullptr) << name.toStdString();
    return label ? label->text() : QString();
}

// The dialog's lines as the runner joins label and value: the figures, the note when there is one, the budget.
QString FigureLines(QWidget* dialog) {
    QString lines;
    for (int i = 1; i <= res::IDC_ANALYSIS_FIGURE_COUNT; ++i) {
        lines += LabelText(dialog, QStringLiteral("IDC_ANALYSIS_LABEL_%1").arg(i)) + ' ' +
                 LabelText(dialog, QStringLiteral("IDC_ANALYSIS_VALUE_%1").arg(i)) + '\n';
    }
    if (const QString note = LabelText(dialog, QStringLiteral("IDC_ANALYSIS_NOTE")); !note.isEmpty()) {
        lines += note + '\n';
    }
    lines += LabelText(dialog, QStringLiteral("IDC_ANALYSIS_BUDGET_SHARE_LABEL")) + ' ' +
             LabelText(dialog, QStringLiteral("IDC_ANALYSIS_BUDGET_SHARE")) + '\n';
    return lines;
}

// The analysis dialog, once the button has opened it, and its window.
class ExactButtonTest : public MainDialogTest {
protected:
    void TearDown() override {
        // The dialogs go before the held work they may still run.
        dialog.reset();
    }
    void TypeAll(const std::array<analysis_cases::Typed, 3>& typed) {
        for (const analysis_cases::Typed& t : typed) {
            if (t.controlId != 0) Type(Name(t.controlId), QString::fromUtf8(t.text));
        }
    }
    // The settings the button analyses: the members after its exchange, with the 100% event as its radio shows.
    SimSettings Analysed() const {
        SimSettings settings = dialog->Settings();
        settings.event100 = Checked("IDC_EVENT_100");
        return settings;
    }
    CAnalysisDlg* Analysis() const { return dialog->AnalysisDialog(); }
    QWidget* AnalysisWindow() const { return Analysis() ? platform::QtWindowOf(*Analysis()) : nullptr; }
    bool AnalysisShown() const {
        return Analysis() != nullptr && Analysis()->IsShown() && AnalysisWindow()->isVisible();
    }
    // Handles events until the curve and the choices are in the dialog.
    bool WaitUntilReady() const {
        return QTest::qWaitFor([this] { return Analysis() != nullptr && Analysis()->Ready(); }, 120'000);
    }
    QString AnalysisText(const char* name) const { return LabelText(AnalysisWindow(), QString::fromLatin1(name)); }
    void CloseAnalysis() const {
        QTest::mouseClick(FindNamed<QAbstractButton>(AnalysisWindow(), "IDCANCEL"), Qt::LeftButton);
    }

    held_work::HeldWork held;
};

TEST_F(ExactButtonTest, ShowsTheRunnersExactLinesAndTables) {
    for (const analysis_cases::Goal& goal : analysis_cases::kGoals) {
        SCOPED_TRACE(goal.what);
        for (const int click : goal.clicks) {
            if (click != 0) Click(Name(click));
        }
        TypeAll(goal.typed);
        Click("IDC_EXACT");
        ASSERT_TRUE(AnalysisShown());
        EXPECT_EQ(AnalysisWindow()->objectName(), QStringLiteral("IDD_ANALYSIS"));
        EXPECT_EQ(AnalysisWindow()->windowTitle(), QStringLiteral("소비 메소 정확 계산"));
        ASSERT_TRUE(WaitUntilReady());
        const QString shown = FigureLines(AnalysisWindow());
        const QString budget = FindNamed<QLineEdit>(AnalysisWindow(), "IDC_ANALYSIS_BUDGET")->text();

        // The budget opens on the exact mean, and its share is the runner's for that budget.
        const SimSettings settings = Analysed();
        const std::string runner = RunnerOutput(settings, Method::Exact, budget.toLongLong());
        const std::size_t tables = runner.find("\n\n");
        ASSERT_NE(tables, std::string::npos);
        EXPECT_EQ(shown, Utf8(runner.substr(0, tables + 1)));
        EXPECT_EQ(budget.toLongLong(), static_cast<std::int64_t>(AnalyzeGoal(settings).printedMeans.mesos.units));
        EXPECT_TRUE(FindNamed<QWidget>(AnalysisWindow(), "IDC_ANALYSIS_BUDGET_APPLY")->isEnabled());

        // The tables are those of --exact and --compare, and every cell is drawn.
        const CAnalysisDlg& shownDialog = *Analysis();
        EXPECT_EQ(runner.substr(tables + 2), TableText(shownDialog.StarCells()));
        const std::string compare = RunnerOutput(settings, Method::Compare);
        const ChoiceTable choices = CompareChoices(settings);
        EXPECT_EQ(compare, TableText(shownDialog.ChoiceCells()) + ChoiceSummaryText(choices));
        QString summary = Utf8(ChoiceSummaryText(choices));
        while (summary.endsWith('\n')) summary.chop(1);
        EXPECT_EQ(AnalysisText("IDC_ANALYSIS_CHOICE_SUMMARY"), summary);
        ASSERT_GE(shownDialog.CurrentChoice(), 0);
        EXPECT_EQ(shownDialog.ChoiceCells()[static_cast<std::size_t>(shownDialog.CurrentChoice()) + 1].back(),
                  kCurrentChoiceMark);
        for (const auto& [draw, cells] : {std::pair{&CAnalysisDlg::DrawStars, &shownDialog.StarCells()},
                                          std::pair{&CAnalysisDlg::DrawChoices, &shownDialog.ChoiceCells()}}) {
            RecordingCanvas canvas(3000, 600);  // wide enough for every cell on one line
            (Analysis()->*draw)(canvas);
            for (const auto& row : *cells) {
                for (const std::string& cell : row) {
                    if (!cell.empty()) {
                        EXPECT_TRUE(canvas.Drew(cell)) << cell;
                    }
                }
            }
        }
        // Closed, it is the same dialog that the next press shows again for the next goal.
        CloseAnalysis();
        EXPECT_FALSE(AnalysisShown());
        if (goal.clicks[0] == res::IDC_KIND_SUPERIOR) Click("IDC_KIND_NORMAL");
    }
}

TEST_F(ExactButtonTest, TakesTheCostTablesExchangeAndCheck) {
    for (const analysis_cases::ButtonCase& c : analysis_cases::kButtonCases) {
        SCOPED_TRACE(c.what);
        TypeAll(c.typed);
        ModalRecorder recorder;
        Click("IDC_EXACT");
        std::vector<QString> boxes;
        for (const ModalRecorder::Shown& shown : recorder.shown) {
            EXPECT_TRUE(shown.objectName.isEmpty()) << "only boxes are modal";
            boxes.push_back(shown.text);
        }
        ASSERT_EQ(boxes.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(boxes[0], QString::fromUtf8(c.message));
        }
        EXPECT_EQ(AnalysisShown(), c.opens);
        if (AnalysisShown()) CloseAnalysis();
        // Back to settings that pass, for the next case.
        Type("IDC_SAMPLES", QStringLiteral("1"));
        Type("IDC_STARCATCH", QStringLiteral("4.5"));
        Type("IDC_START_STAR", QStringLiteral("0"));
        Type("IDC_TARGET_STAR", QStringLiteral("10"));
    }
}

TEST_F(ExactButtonTest, ANeverEndingGoalGetsAMessageBoxInstead) {
    SimSettings settings = dialog->Settings();
    settings.targetStar = analysis_cases::kStuckTarget;
    GoalAnalysis never;
    never.neverEnds = true;
    never.stuckStar = analysis_cases::kStuckStar;
    ModalRecorder recorder;
    std::unique_ptr<CAnalysisDlg> opened;
    ShowGoalAnalysis(*dialog, opened, settings, never);
    EXPECT_EQ(opened, nullptr) << "a box, not the dialog";
    ASSERT_EQ(recorder.shown.size(), 1u);
    EXPECT_TRUE(recorder.shown[0].objectName.isEmpty());
    EXPECT_EQ(recorder.shown[0].text, QString::fromUtf8(analysis_cases::kNeverEndingMessage));
    EXPECT_EQ(recorder.shown[0].text, Utf8(NeverEndingText(never, settings.targetStar)));
    EXPECT_EQ(recorder.shown[0].icon, QMessageBox::Warning);
    EXPECT_EQ(recorder.shown[0].title, QStringLiteral("멜보라 시뮬"));
}

// While the work is held: the means at once, "계산 중…" in every place of the curve and the choices, a budget that
// computes nothing; then, released, the runner's figures.
TEST_F(ExactButtonTest, ShowsComputingUntilTheCurveComesThenTheFigures) {
    held.Install();
    Type("IDC_START_STAR", QStringLiteral("12"));
    Type("IDC_TARGET_STAR", QStringLiteral("18"));
    Click("IDC_EXACT");
    ASSERT_TRUE(AnalysisShown());
    ASSERT_TRUE(Analysis()->Computing());
    EXPECT_FALSE(Analysis()->Ready());
    const QString computing = QString::fromUtf8(kComputingText);

    const SimSettings settings = Analysed();
    const std::int64_t mean = static_cast<std::int64_t>(AnalyzeGoal(settings).printedMeans.mesos.units);
    const std::string runner = RunnerOutput(settings, Method::Exact, mean);
    const QStringList runnerLines = Utf8(runner.substr(0, runner.find("\n\n"))).split('\n');
    const QStringList shownLines = FigureLines(AnalysisWindow()).split('\n', Qt::SkipEmptyParts);
    // Rows 1 to 6 (the five results and the mean) and 13 to 16 (the destructions) come from the means; the
    // percentiles, 7 to 12, and the budget's share wait for the curve.
    ASSERT_EQ(shownLines.size(), res::IDC_ANALYSIS_FIGURE_COUNT + 1);
    for (int i = 0; i < res::IDC_ANALYSIS_FIGURE_COUNT; ++i) {
        SCOPED_TRACE(i + 1);
        if (i >= 6 && i < 12) {
            EXPECT_EQ(AnalysisText(QStringLiteral("IDC_ANALYSIS_VALUE_%1").arg(i + 1).toLatin1().constData()),
                      computing);
            EXPECT_EQ(AnalysisText(QStringLiteral("IDC_ANALYSIS_LABEL_%1").arg(i + 1).toLatin1().constData()),
                      runnerLines[i].left(runnerLines[i].indexOf(QStringLiteral(": ")) + 1));
        } else {
            EXPECT_EQ(shownLines[i], runnerLines[i]);
        }
    }
    EXPECT_EQ(AnalysisText("IDC_ANALYSIS_BUDGET_SHARE"), computing);
    EXPECT_EQ(AnalysisText("IDC_ANALYSIS_CHOICE_SUMMARY"), computing);
    EXPECT_TRUE(AnalysisText("IDC_ANALYSIS_NOTE").isEmpty());
    EXPECT_FALSE(FindNamed<QWidget>(AnalysisWindow(), "IDC_ANALYSIS_BUDGET_APPLY")->isEnabled());
    for (const auto draw : {&CAnalysisDlg::DrawChart, &CAnalysisDlg::DrawChoices}) {
        RecordingCanvas canvas;
        (Analysis()->*draw)(canvas);
        EXPECT_TRUE(canvas.Drew(kComputingText));
        EXPECT_TRUE(canvas.LinesOf(kExactShareColor).empty());
    }

    // Enter in the budget field while it computes shows no share and keeps the dialog open.
    QLineEdit* budget = FindNamed<QLineEdit>(AnalysisWindow(), "IDC_ANALYSIS_BUDGET");
    TypeIntoField(budget, QStringLiteral("1000000000"));
    QTest::keyClick(budget, Qt::Key_Return);
    EXPECT_EQ(AnalysisText("IDC_ANALYSIS_BUDGET_SHARE"), computing);
    EXPECT_TRUE(AnalysisShown());

    held.Release();
    ASSERT_TRUE(WaitUntilReady());
    EXPECT_FALSE(Analysis()->Computing());
    // The share is the mean's, the last amount applied; the amount typed meanwhile waits for its button.
    EXPECT_EQ(FigureLines(AnalysisWindow()), Utf8(runner.substr(0, runner.find("\n\n") + 1)));
    EXPECT_TRUE(FindNamed<QWidget>(AnalysisWindow(), "IDC_ANALYSIS_BUDGET_APPLY")->isEnabled());
    RecordingCanvas chart;
    Analysis()->DrawChart(chart);
    EXPECT_FALSE(chart.Drew(kComputingText));
    EXPECT_GT(chart.LinesOf(kExactShareColor).size(), 300u);
}

// The main window is not blocked by the analysis over it: a radio click and a typed field are taken while it
// computes, and a second press analyses the new goal in the same dialog, stopping the first work.
TEST_F(ExactButtonTest, TheMainWindowTakesInputWhileItComputes) {
    held.Install();
    Click("IDC_EXACT");
    ASSERT_TRUE(AnalysisShown());
    CAnalysisDlg* first = Analysis();
    ASSERT_TRUE(QTest::qWaitFor([this] { return held.Running() == 1; }));

    Click("IDC_GUARD_12");
    EXPECT_TRUE(Checked("IDC_GUARD_12"));
    EXPECT_EQ(dialog->Settings().firstGuardedStar, 12);
    Type("IDC_TARGET_STAR", QStringLiteral("15"));
    Click("IDC_EXACT");
    EXPECT_EQ(Analysis(), first) << "one dialog";
    EXPECT_TRUE(AnalysisShown());
    EXPECT_EQ(held.Stopped(), 1) << "the first goal's work stopped before the second started";
    ASSERT_TRUE(QTest::qWaitFor([this] { return held.Started() == 2; }));
    EXPECT_EQ(AnalysisWindow()->parentWidget(), window) << "owned by the main window";

    held.Release();
    ASSERT_TRUE(WaitUntilReady());
    const SimSettings settings = Analysed();
    EXPECT_EQ(settings.firstGuardedStar, 12);
    EXPECT_EQ(settings.targetStar, 15);
    const std::int64_t mean = static_cast<std::int64_t>(AnalyzeGoal(settings).printedMeans.mesos.units);
    const std::string runner = RunnerOutput(settings, Method::Exact, mean);
    EXPECT_EQ(FigureLines(AnalysisWindow()), Utf8(runner.substr(0, runner.find("\n\n") + 1)));
    EXPECT_EQ(held.Running(), 0);
}

// Closing the dialog, or the main window, stops the work before the close returns, and nothing of it reaches the
// dialog afterwards.
TEST_F(ExactButtonTest, ClosingStopsTheWork) {
    held.Install();
    Click("IDC_EXACT");
    ASSERT_TRUE(QTest::qWaitFor([this] { return held.Running() == 1; }));
    CloseAnalysis();
    EXPECT_FALSE(AnalysisShown());
    EXPECT_FALSE(Analysis()->Computing());
    EXPECT_EQ(held.Running(), 0);
    EXPECT_EQ(held.Stopped(), 1);
    held.Release();
    QCoreApplication::processEvents();
    EXPECT_FALSE(Analysis()->Ready()) << "nothing delivered after the close";

    // Shown again and computing, then the main window closes: the analysis goes with it, its work stopped.
    Click("IDC_EXACT");
    ASSERT_TRUE(AnalysisShown());
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(AnalysisShown());
    EXPECT_FALSE(Analysis()->Computing());
    EXPECT_EQ(held.Running(), 0);
}

// The deep goal's real computation, stopped by the close while it runs: the close returns with the thread gone.
TEST_F(ExactButtonTest, ClosingADeepGoalWhileItComputesStopsTheEngine) {
    TypeAll(analysis_cases::kDeepGoal.typed);
    Click("IDC_EXACT");
    ASSERT_TRUE(AnalysisShown());
    ASSERT_TRUE(Analysis()->Computing());
    CloseAnalysis();
    EXPECT_FALSE(Analysis()->Computing());
    EXPECT_FALSE(Analysis()->Ready());
    EXPECT_FALSE(AnalysisShown());
}

// A computation that runs out of memory ends in the window's own message; the dialog and the main window stay,
// and the next press computes.
TEST_F(ExactButtonTest, OutOfMemoryOnTheWorkShowsTheMemoryMessage) {
    held_work::HeldWork::InstallOutOfMemory();
    ModalRecorder recorder;
    Click("IDC_EXACT");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.shown.empty(); }, 10'000));
    ASSERT_EQ(recorder.shown.size(), 1u);
    EXPECT_EQ(recorder.shown[0].text, QStringLiteral("메모리가 부족합니다."));
    EXPECT_EQ(recorder.shown[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(AnalysisShown());
    EXPECT_FALSE(Analysis()->Computing());
    EXPECT_FALSE(Analysis()->Ready());
    const QString placeholder = QString::fromUtf8(kOutOfMemoryPlaceholder);
    EXPECT_EQ(AnalysisText("IDC_ANALYSIS_BUDGET_SHARE"), placeholder);
    EXPECT_EQ(AnalysisText("IDC_ANALYSIS_VALUE_7"), placeholder);
    EXPECT_FALSE(FindNamed<QWidget>(AnalysisWindow(), "IDC_ANALYSIS_BUDGET_APPLY")->isEnabled());
    RecordingCanvas chart;
    Analysis()->DrawChart(chart);
    EXPECT_TRUE(chart.Drew(kOutOfMemoryPlaceholder));

    SetAnalysisWork({});
    Click("IDC_EXACT");
    ASSERT_TRUE(WaitUntilReady());
    EXPECT_EQ(recorder.shown.size(), 1u);
}

// In the program the main window runs modally (an application-modal loop in Qt); the analysis over it takes clicks
// all the same, and the main window's close ends both.
TEST(ExactButtonOverAModalWindow, TheAnalysisTakesInput) {
    held_work::HeldWork held;
    held.Install();
    CmelvoraDlg main;
    bool opened = false, closedByItsButton = false, reopened = false;
    QTimer::singleShot(0, [&] {
        QWidget* window = platform::QtWindowOf(main);
        // Whatever is seen, the main window closes at the end, which ends its modal loop.
        const auto act = [&] {
            if (!QTest::qWaitForWindowActive(window)) return;
            QTest::mouseClick(FindNamed<QAbstractButton>(window, "IDC_EXACT"), Qt::LeftButton);
            CAnalysisDlg* analysis = main.AnalysisDialog();
            opened = analysis != nullptr && analysis->IsShown() && analysis->Computing();
            if (!opened) return;
            QWidget* analysisWindow = platform::QtWindowOf(*analysis);
            if (!QTest::qWaitForWindowActive(analysisWindow)) return;
            // Through the window system, where a window that a modal one blocks drops the click.
            QAbstractButton* close = FindNamed<QAbstractButton>(analysisWindow, "IDCANCEL");
            QTest::mouseClick(analysisWindow->windowHandle(), Qt::LeftButton, {},
                              close->mapTo(analysisWindow, close->rect().center()));
            closedByItsButton = !analysis->IsShown() && !analysis->Computing();
            QTest::mouseClick(FindNamed<QAbstractButton>(window, "IDC_EXACT"), Qt::LeftButton);
            reopened = analysis->IsShown() && analysis->Computing();
        };
        act();
        window->close();
    });
    main.DoModal();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(closedByItsButton) << "the click reached the analysis";
    EXPECT_TRUE(reopened);
    ASSERT_NE(main.AnalysisDialog(), nullptr);
    EXPECT_FALSE(main.AnalysisDialog()->IsShown()) << "closed with the main window";
    EXPECT_FALSE(main.AnalysisDialog()->Computing());
    EXPECT_EQ(held.Running(), 0);
}

// The dialog on its own, for one goal.
class AnalysisDialogTest : public testing::Test {
protected:
    AnalysisDialogTest() {
        settings.startStar = 12;
        settings.targetStar = 18;
        settings.starLimit = 25;
    }
    void SetUp() override {
        analysis = std::make_unique<CAnalysisDlg>(settings, AnalyzeGoal(settings));
        analysis->Create();
        window = platform::QtWindowOf(*analysis);
        ASSERT_NE(window, nullptr);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        ASSERT_TRUE(QTest::qWaitFor([this] { return analysis->Ready(); }, 60'000));
    }

    template <class T>
    T* Find(const char* name) const {
        return FindNamed<T>(window, name);
    }

    void TypeBudget(const QString& text) { TypeIntoField(Find<QLineEdit>("IDC_ANALYSIS_BUDGET"), text); }

    QString ShareLine() const {
        return Find<QLabel>("IDC_ANALYSIS_BUDGET_SHARE_LABEL")->text() + ' ' +
               Find<QLabel>("IDC_ANALYSIS_BUDGET_SHARE")->text();
    }
    QString RowFor(std::int64_t budget) const {
        const SpreadRow row = ExactBudgetRow(analysis->Distribution(), static_cast<std::uint64_t>(budget));
        return Utf8(row.label + "  : " + row.value);
    }

    SimSettings settings;
    std::unique_ptr<CAnalysisDlg> analysis;
    QWidget* window = nullptr;
};

TEST_F(AnalysisDialogTest, BudgetGetsTheExchangesMessagesAndTheExactShare) {
    const std::int64_t budget = Find<QLineEdit>("IDC_ANALYSIS_BUDGET")->text().toLongLong();
    EXPECT_EQ(ShareLine(), RowFor(budget));
    CheckBudgetCases(
        window, "IDC_ANALYSIS_BUDGET", "IDC_ANALYSIS_BUDGET_APPLY", budget, [this] { return ShareLine(); },
        [this](std::int64_t amount) { return RowFor(amount); });
    // Enter in the field shows the share and keeps the dialog open.
    TypeBudget(QStringLiteral("1000000000"));
    QTest::keyClick(Find<QLineEdit>("IDC_ANALYSIS_BUDGET"), Qt::Key_Return);
    EXPECT_EQ(ShareLine(), RowFor(1'000'000'000));
    EXPECT_TRUE(window->isVisible());
}

// 16 to 18 stars: many samples spend exactly the same (their charges are few before a destruction), and a budget
// next to such a step gets a bracket across it from the curve; the exact share, worked out off the window's thread,
// replaces it.
class StepAnalysisDialogTest : public AnalysisDialogTest {
protected:
    StepAnalysisDialogTest() { settings.startStar = 16; }
};

TEST_F(StepAnalysisDialogTest, ABudgetNextToAStepGetsItsExactShare) {
    constexpr std::int64_t kBudget = 230'377'902;
    const ShareBracket quick = analysis->Distribution().ShareWithin(kBudget);
    ASSERT_GT(quick.high - quick.low, 1e-4) << "the budget lies next to a step";
    TypeBudget(QStringLiteral("230377902"));
    QTest::mouseClick(Find<QAbstractButton>("IDC_ANALYSIS_BUDGET_APPLY"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return analysis->Ready(); }, 60'000));
    EXPECT_EQ(ShareLine(), RowFor(kBudget));
    EXPECT_NE(ShareLine(), Utf8(ExactBudgetRow(kBudget, quick).label + "  : " + ExactBudgetRow(kBudget, quick).value));
}

TEST_F(AnalysisDialogTest, ChartDrawsTheExactCurveOnTheSharedAxisAndTheBudget) {
    RecordingCanvas canvas(600, 300);
    analysis->DrawChart(canvas);
    EXPECT_TRUE(canvas.AllOnCanvas());
    // The curve climbs from near nothing to near everything, never falling, across the axis.
    const std::vector<RecordingCanvas::Shape> curve = canvas.LinesOf(kExactShareColor);
    ASSERT_GT(curve.size(), 300u);
    for (std::size_t i = 1; i < curve.size(); ++i) EXPECT_LE(curve[i].y, curve[i - 1].y) << i;
    EXPECT_GT(curve.front().y - curve.back().y, 200);
    const AmountAxis& axis = analysis->Axis();
    EXPECT_TRUE(axis.logarithmic) << "12 to 18 stars spreads over more than twenty times";
    EXPECT_TRUE(canvas.Drew(ShortAmountText(axis.ticks.front())));
    EXPECT_TRUE(canvas.Drew(ExactChartLegend(true)));
    EXPECT_FALSE(canvas.LinesOf(platform::Color{90, 90, 90}).empty()) << "the budget, at the mean, is marked";

    const QImage image = Find<QWidget>("IDC_ANALYSIS_CHART")->grab().toImage();
    bool green = false;
    for (int y = 0; y < image.height() && !green; ++y) {
        for (int x = 0; x < image.width() && !green; ++x) green = image.pixelColor(x, y) == QColor(20, 140, 60);
    }
    EXPECT_TRUE(green) << "painted through the window";
}

}  // namespace

namespace {

// A certain goal: every path costs the same 30,087,200 mesos (the 100% event from 15 to 16). The chart steps from
// nothing to everything at that amount, on an axis that has width around it and labels that differ.
TEST(AnalysisChart, ACertainGoalStepsAtItsAmount) {
    SimSettings settings;
    settings.startStar = 15;
    settings.targetStar = 16;
    settings.starLimit = 25;
    settings.event100 = true;
    CAnalysisDlg analysis(settings, AnalyzeGoal(settings));
    analysis.Create();
    ASSERT_TRUE(QTest::qWaitFor([&] { return analysis.Ready(); }, 60'000));
    constexpr std::uint64_t kAmount = 30'087'200;
    const AmountAxis& axis = analysis.Axis();
    EXPECT_GT(AxisPosition(axis, kAmount), 0.25);
    EXPECT_LT(AxisPosition(axis, kAmount), 0.75);

    RecordingCanvas canvas(600, 300);
    analysis.DrawChart(canvas);
    EXPECT_TRUE(canvas.AllOnCanvas());
    int rises = 0;
    int riseX = -1;
    for (const RecordingCanvas::Shape& line : canvas.LinesOf(kExactShareColor)) {
        if (line.height < -150) {
            ++rises;
            riseX = line.x + line.width;
        } else {
            EXPECT_LE(std::abs(line.height), 1) << "flat but for the step, at " << line.x;
        }
    }
    EXPECT_EQ(rises, 1) << "one step, from nothing to every sample";
    AmountChart chart(canvas, axis, "");
    EXPECT_LE(std::abs(riseX - chart.X(kAmount)), 1) << "at the amount";
    ASSERT_GE(axis.ticks.size(), 3u);
    for (std::size_t i = 0; i < axis.ticks.size(); ++i) {
        EXPECT_TRUE(canvas.Drew(ShortAmountText(axis.ticks[i]))) << axis.ticks[i];
        if (i > 0) {
            EXPECT_NE(ShortAmountText(axis.ticks[i]), ShortAmountText(axis.ticks[i - 1]));
        }
    }
}

}  // namespace
