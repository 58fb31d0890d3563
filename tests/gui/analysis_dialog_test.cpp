#include "ui/analysis_dialog.h"
#include "budget_field.h"
#include "engine/analysis/goal_analysis.h"
#include "find_named.h"
#include "main_dialog_fixture.h"
#include "numbers/number_text.h"
#include "tests/gui_cases/analysis_cases.h"
#include "tests/gui_cases/recording_canvas.h"
#include "tests/gui_cases/runner_output.h"
#include "tests/gui_cases/spread_cases.h"
#include "texts/exact_texts.h"
#include "texts/exact_window_texts.h"
#include "ui/amount_chart.h"

#include <QImage>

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

class ExactButtonTest : public MainDialogTest {
protected:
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
};

TEST_F(ExactButtonTest, ShowsTheRunnersExactLinesAndTables) {
    for (const analysis_cases::Goal& goal : analysis_cases::kGoals) {
        SCOPED_TRACE(goal.what);
        for (const int click : goal.clicks) {
            if (click != 0) Click(Name(click));
        }
        TypeAll(goal.typed);
        ModalRecorder recorder;
        QString shown, budget;
        recorder.whileOpen = [&](QWidget* modal) {
            shown = FigureLines(modal);
            budget = modal->findChild<QLineEdit*>(QStringLiteral("IDC_ANALYSIS_BUDGET"))->text();
        };
        Click("IDC_EXACT");
        ASSERT_EQ(recorder.shown.size(), 1u);
        EXPECT_EQ(recorder.shown[0].objectName, QStringLiteral("IDD_ANALYSIS"));
        EXPECT_EQ(recorder.shown[0].title, QStringLiteral("소비 메소 정확 계산"));

        // The budget opens on the exact mean, and its share is the runner's for that budget.
        const SimSettings settings = Analysed();
        const std::string runner = RunnerOutput(settings, Method::Exact, budget.toLongLong());
        const std::size_t tables = runner.find("\n\n");
        ASSERT_NE(tables, std::string::npos);
        EXPECT_EQ(shown, Utf8(runner.substr(0, tables + 1)));
        EXPECT_EQ(budget.toLongLong(), static_cast<std::int64_t>(AnalyzeGoal(settings).printedMeans.mesos.units));

        // The tables are those of --exact and --compare, and every cell is drawn.
        CAnalysisDlg direct(settings, AnalyzeGoal(settings));
        EXPECT_EQ(runner.substr(tables + 2), TableText(direct.StarCells()));
        const std::string compare = RunnerOutput(settings, Method::Compare);
        const ChoiceTable choices = CompareChoices(settings);
        EXPECT_EQ(compare, TableText(direct.ChoiceCells()) + ChoiceSummaryText(choices));
        ASSERT_GE(direct.CurrentChoice(), 0);
        EXPECT_EQ(direct.ChoiceCells()[static_cast<std::size_t>(direct.CurrentChoice()) + 1].back(),
                  kCurrentChoiceMark);
        for (const auto& [draw, cells] : {std::pair{&CAnalysisDlg::DrawStars, &direct.StarCells()},
                                          std::pair{&CAnalysisDlg::DrawChoices, &direct.ChoiceCells()}}) {
            RecordingCanvas canvas(3000, 600);  // wide enough for every cell on one line
            (direct.*draw)(canvas);
            for (const auto& row : *cells) {
                for (const std::string& cell : row) {
                    if (!cell.empty()) {
                        EXPECT_TRUE(canvas.Drew(cell)) << cell;
                    }
                }
            }
        }
        if (goal.clicks[0] == res::IDC_KIND_SUPERIOR) Click("IDC_KIND_NORMAL");
    }
}

TEST_F(ExactButtonTest, TakesTheCostTablesExchangeAndCheck) {
    for (const analysis_cases::ButtonCase& c : analysis_cases::kButtonCases) {
        SCOPED_TRACE(c.what);
        TypeAll(c.typed);
        ModalRecorder recorder;
        Click("IDC_EXACT");
        std::vector<QString> boxes, dialogs;
        for (const ModalRecorder::Shown& shown : recorder.shown) {
            (shown.objectName.isEmpty() ? boxes : dialogs).push_back(shown.text);
        }
        ASSERT_EQ(boxes.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(boxes[0], QString::fromUtf8(c.message));
        }
        EXPECT_EQ(dialogs.size(), c.opens ? 1u : 0u);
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
    ShowGoalAnalysis(*dialog, settings, never);
    ASSERT_EQ(recorder.shown.size(), 1u);
    EXPECT_TRUE(recorder.shown[0].objectName.isEmpty()) << "a box, not the dialog";
    EXPECT_EQ(recorder.shown[0].text, QString::fromUtf8(analysis_cases::kNeverEndingMessage));
    EXPECT_EQ(recorder.shown[0].text, Utf8(NeverEndingText(never, settings.targetStar)));
    EXPECT_EQ(recorder.shown[0].icon, QMessageBox::Warning);
    EXPECT_EQ(recorder.shown[0].title, QStringLiteral("멜보라 시뮬"));
}

// The dialog on its own, for one goal.
class AnalysisDialogTest : public testing::Test {
protected:
    void SetUp() override {
        settings.startStar = 12;
        settings.targetStar = 18;
        settings.starLimit = 25;
        analysis = std::make_unique<CAnalysisDlg>(settings, AnalyzeGoal(settings));
        analysis->Create();
        window = platform::QtWindowOf(*analysis);
        ASSERT_NE(window, nullptr);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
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
