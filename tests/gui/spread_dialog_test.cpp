/*
 * Tests the spread dialog both as opened from the main dialog after a run and on its own over a
 * replayed run. Its figures and its CSV are compared with the runner's output for the same
 * settings and seed, character by character. The exact curve is computed off the window's thread,
 * so tests of the finished chart wait for it in SetUp, while others hold the work back and release
 * it themselves. Drawing is mostly checked on a recording canvas, which keeps each shape, and once
 * on the painted pixels.
 */
#include "ui/spread_dialog.h"
#include "budget_field.h"
#include "engine/fast/run_paths.h"
#include "find_named.h"
#include "main_dialog_fixture.h"
#include "numbers/number_text.h"
#include "tests/gui_cases/engine_replay.h"
#include "tests/gui_cases/held_work.h"
#include "tests/gui_cases/recording_canvas.h"
#include "tests/gui_cases/runner_output.h"
#include "tests/gui_cases/spread_cases.h"
#include "texts/chart_descriptions.h"
#include "texts/exact_window_texts.h"
#include "texts/spread.h"
#include "ui/amount_chart.h"
#include "ui/platform/canvas.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

namespace {

using dialog_cases::RunnerOutput;

// What the runner prints for the same settings and seed: the result lines, then the spread or the CSV.
std::string_view NameOf(int dialogId, int controlId) {
    // Both numbers must exist in the dialog templates, since the results of the two lookups are
    // used without a test for null.
    return res::FindControl(*res::FindDialogTemplate(dialogId), controlId)->name;
}

// The lines the dialog shows, label and value as the runner joins them, then the note when there is one.
QString DialogLines(QWidget* spread) {
    const auto text = [spread](int controlId) {
        const std::string_view name = NameOf(res::IDD_SPREAD, controlId);
        // The length is passed along because a string_view need not end in a null character.
        QLabel* label = spread->findChild<QLabel*>(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
        EXPECT_NE(label, nullptr) << name;
        // A missing label is reported above and then read as empty, so the remaining lines are
        // still collected and the comparison shows where the gap is.
        return label ? label->text() : QString();
    };
    QString lines;
    // The labels end in "  :" and the runner puts one blank after it.
    for (const spread_cases::FigureRow& row : spread_cases::kFigureRows) {
        lines += text(row.label) + QStringLiteral(" ") + text(row.value) + QStringLiteral("\n");
    }
    // Without a note no line is added at all; an empty one would differ from the runner's output.
    if (const QString note = text(res::IDC_SPREAD_NOTE); !note.isEmpty()) lines += note + '\n';
    return lines;
}

class SpreadButtonTest : public MainDialogTest {
protected:
    void Start(std::uint32_t seed) {
        SeedRandom(seed);
        Click("IDC_START");
    }
};

TEST_F(SpreadButtonTest, EnabledWhileACompletedRunsResultsAreShown) {
    // The steps share one dialog and build on each other: each begins with the fields and results
    // that the step before left, so their order in the table matters.
    for (const spread_cases::ButtonStep& step : spread_cases::kButtonSteps) {
        SCOPED_TRACE(step.what);
        // A recorder per step, so the number of boxes compared below is that of this step alone.
        ModalRecorder recorder;
        for (const spread_cases::Action& action : step.actions) {
            // Copied into a string because Type and Click take a null-terminated name. A control
            // number of 0 marks an action without a control.
            const std::string name(action.controlId != 0 ? NameOf(res::IDD_MAIN, action.controlId) : "");
            switch (action.act) {
                case spread_cases::Act::Nothing:
                    break;
                case spread_cases::Act::Type:
                    Type(name.c_str(), QString::fromUtf8(action.text));
                    break;
                case spread_cases::Act::Click:
                    Click(name.c_str());
                    break;
                case spread_cases::Act::Start:
                    Start(7);
                    break;
            }
        }
        EXPECT_EQ(static_cast<int>(recorder.shown.size()), step.boxes);
        EXPECT_EQ(Enabled("IDC_SPREAD"), step.enabled);
    }
}

TEST_F(SpreadButtonTest, EveryFigureIsTheRunnersStats) {
    struct Case {
        const char* what;
        const char* samples;
        const char* start;
        const char* target;
        const char* guard;
        std::uint32_t seed;
    };
    const Case cases[] = {
        {"one sample", "1", "10", "15", "IDC_GUARD_NONE", 11},
        {"destructions", "300", "12", "18", "IDC_GUARD_NONE", 2024},
        {"guarded", "500", "10", "17", "IDC_GUARD_12", 99},
        {"no attempt", "3", "5", "5", "IDC_GUARD_NONE", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Type("IDC_SAMPLES", c.samples);
        Type("IDC_START_STAR", c.start);
        Type("IDC_TARGET_STAR", c.target);
        // Clicked even for IDC_GUARD_NONE: the cases share one dialog, and the last one would
        // otherwise inherit the guard of the case before it.
        Click(c.guard);
        {
            // The run's notice has its own recorder, which is gone before the spread opens, so the
            // later count is of the spread dialog alone.
            ModalRecorder notice;
            Start(c.seed);
            ASSERT_EQ(notice.shown.size(), 1u);
        }
        ModalRecorder recorder;
        QString shown;
        // The lines are read while the dialog is open, because the click on IDC_SPREAD returns
        // only after the recorder has closed it.
        recorder.whileOpen = [&](QWidget* modal) { shown = DialogLines(modal); };
        Click("IDC_SPREAD");
        ASSERT_EQ(recorder.shown.size(), 1u);
        EXPECT_EQ(recorder.shown[0].objectName, QStringLiteral("IDD_SPREAD"));
        EXPECT_EQ(recorder.shown[0].title, QStringLiteral("소비 메소 분포"));

        const std::string runner = RunnerOutput(dialog->Settings(), c.seed, OutputMode::Results);
        // The runner's first five lines are the window's own results.
        std::size_t spreadStart = 0;
        // Each round moves just past the next line feed: in "a\nb\nc" the first gives 2, the start
        // of b, and the second 4. After five rounds the position is the start of the sixth line.
        for (int i = 0; i < 5; ++i) spreadStart = runner.find('\n', spreadStart) + 1;
        EXPECT_EQ(shown, Utf8(runner.substr(spreadStart)));
        // The first line has to end in the mean that the main window shows, which ties the
        // runner's output to the run just played.
        EXPECT_TRUE(Utf8(runner.substr(0, runner.find('\n'))).endsWith(Text("IDC_MESO_MEAN")));
    }
}

// The amount of a runner line "label  : 1,234 메소" (the first amount after the colon).
std::uint64_t AmountAfterColon(const std::string& line) {
    std::string digits;
    // The marker is four characters long, so reading starts right after it. For "x  : 1,234 메소"
    // the comma is skipped, the blank ends the loop and the result is 1234. The line has to hold
    // the marker and a digit after it, as std::stoull throws on an empty string.
    for (std::size_t i = line.find("  : ") + 4; i < line.size() && line[i] != ' '; ++i) {
        if (line[i] != ',') digits += line[i];
    }
    return std::stoull(digits);
}

TEST_F(SpreadButtonTest, SaysWhetherTheExactMeanLiesInTheRunsInterval) {
    for (const spread_cases::ExactCheckCase& c : spread_cases::kExactCheckCases) {
        SCOPED_TRACE(c.what);
        Type("IDC_SAMPLES", c.samples);
        Type("IDC_START_STAR", c.startStar);
        Type("IDC_TARGET_STAR", c.targetStar);
        {
            ModalRecorder notice;
            Start(c.seed);
        }
        ModalRecorder recorder;
        QString line;
        recorder.whileOpen = [&](QWidget* modal) {
            // Kept in a local because the label can be read only while the dialog is open.
            line = modal->findChild<QLabel*>(QStringLiteral("IDC_SPREAD_EXACT_CHECK"))->text();
        };
        Click("IDC_SPREAD");
        ASSERT_EQ(recorder.shown.size(), 1u);
        EXPECT_TRUE(line.contains(QString::fromUtf8(c.says))) << line.toStdString();

        // The runner's own lines agree: the exact mean of --exact against the interval of --stats.
        const std::string exact = RunnerOutput(dialog->Settings(), Method::Exact);
        const std::string exactMean = exact.substr(0, exact.find('\n'));
        // The amount is turned into a number and formatted again, so it is searched for in the
        // window's own form, whatever else stands in the line.
        EXPECT_TRUE(line.contains(Utf8(AmountText(AmountAfterColon(exactMean))))) << line.toStdString();
        const std::string stats = RunnerOutput(dialog->Settings(), c.seed, OutputMode::Results);
        // The search starts at the end of the label, so the text cut out below still has the "  :
        // " that AmountAfterColon looks for.
        const std::size_t at = stats.find("신뢰구간)  : ");
        ASSERT_NE(at, std::string::npos);
        const std::string interval = stats.substr(at, stats.find('\n', at) - at);
        // Without a "~" there are no two bounds to compare, and the case rests on its expected
        // wording and the exact mean alone.
        if (interval.find('~') != std::string::npos) {
            const std::uint64_t low = AmountAfterColon(interval);
            // The upper bound has no colon in front, so a made-up label is added. From "  : 1,000
            // ~ 2,000 메소" the low bound is 1000, and the rest becomes "x  : 2,000 메소", which gives
            // 2000.
            const std::uint64_t high = AmountAfterColon("x  : " + interval.substr(interval.find("~ ") + 2));
            const std::uint64_t mean = AmountAfterColon(exactMean);
            // Checked in both directions: the word must appear when the mean lies in the interval,
            // bounds included, and must be absent when it lies outside.
            EXPECT_EQ(line.contains(QStringLiteral("안에")), low <= mean && mean <= high);
        }
    }
}

// The spread dialog on its own, over the samples of a replayed run.
class SpreadDialogTest : public testing::Test {
protected:
    static constexpr std::uint32_t kSeed = 4242;

    void SetUp() override {
        settings.sampleCount = 200;
        settings.startStar = 12;
        settings.targetStar = 18;
        settings.starLimit = 25;
        SeedRandom(kSeed);
        struct Keep : SampleObserver {
            SampleTotals* into;
            void OnAttemptStarting(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
            void OnSampleCompleted(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
            // Copies the totals into the fixture when the run hands them over; the other
            // notifications are ignored.
            void OnRunCompleted(const SampleTotals& t) override { *into = t; }
        } keep;
        // Set before the run starts, because OnRunCompleted writes through this pointer and
        // nothing else gives it a value.
        keep.into = &totals;
        SimState state;
        SampleTotals running;
        ASSERT_TRUE(RunSimulation(settings, state, running, keep));
        spread = std::make_unique<CSpreadDlg>(totals, settings.sampleCount, settings.sampleCount, settings);
        spread->Create();
        window = platform::QtWindowOf(*spread);
        ASSERT_NE(window, nullptr);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        if (waitForExactCurve) {
            // The wait keeps processing events, which the curve needs in order to reach the
            // dialog, and gives up after 60 seconds.
            ASSERT_TRUE(QTest::qWaitFor([this] { return spread->ExactCurveShown(); }, 60'000));
        }
    }

    void TearDown() override {
        // The answer is not part of the fixture and would stay set for the next test, although it
        // may refer to local variables of the test that has just ended.
        platform::SetSaveFileAnswer({});
        // The dialog goes before the held work it may still run.
        spread.reset();
    }

    template <class T>
    T* Find(const char* name) const {
        return FindNamed<T>(window, name);
    }

    void TypeBudget(const QString& text) { TypeIntoField(Find<QLineEdit>("IDC_BUDGET"), text); }

    void Click(const char* name) { QTest::mouseClick(Find<QAbstractButton>(name), Qt::LeftButton); }

    QString Share() const { return Find<QLabel>("IDC_BUDGET_SHARE")->text(); }

    std::span<const std::int64_t> Mesos() const { return {totals.mesos.data(), totals.mesos.size()}; }

    SimSettings settings;
    // Declared before `spread`, so it is destroyed after the dialog built from it. `held` is
    // declared last and would be destroyed first, which is why TearDown drops the dialog by hand.
    SampleTotals totals;
    std::unique_ptr<CSpreadDlg> spread;
    QWidget* window = nullptr;
    // A derived fixture that holds the work back sets this to false before it calls the SetUp of
    // this class.
    bool waitForExactCurve = true;
    held_work::HeldWork held;
};

TEST_F(SpreadDialogTest, BudgetShowsTheShareWithinItAndRefusesWhatIsNoAmount) {
    // It opens on the mean.
    EXPECT_EQ(Find<QLineEdit>("IDC_BUDGET")->text(), QString::number(spread->Figures().mean));
    EXPECT_EQ(Share(), Utf8(BudgetShareText(Mesos(), static_cast<std::int64_t>(spread->Figures().mean))));
    EXPECT_EQ(Find<QLabel>("IDC_BUDGET_SHARE_LABEL")->text(), QStringLiteral("예산 안에 목표에 닿은 표본  :"));

    // The first function reads the share on show, the second computes the text expected for a
    // budget from the samples themselves.
    CheckBudgetCases(
        window, "IDC_BUDGET", "IDC_BUDGET_APPLY", static_cast<std::int64_t>(spread->Figures().mean),
        [this] { return Share(); }, [this](std::int64_t budget) { return Utf8(BudgetShareText(Mesos(), budget)); });
    // The largest signed 64-bit value is still an amount. All 200 samples lie within it, and a
    // calculation that overflowed would show another share.
    TypeBudget(QStringLiteral("9223372036854775807"));
    Click("IDC_BUDGET_APPLY");
    EXPECT_EQ(Share(), QStringLiteral("100.00% (200 / 200)"));

    // Enter in the field shows the share and keeps the dialog open.
    TypeBudget(QStringLiteral("0"));
    QTest::keyClick(Find<QLineEdit>("IDC_BUDGET"), Qt::Key_Return);
    // Zero is accepted as an amount too; no sample from star 12 to 18 is free, so none lies within
    // it.
    EXPECT_EQ(Share(), QStringLiteral("0.00% (0 / 200)"));
    EXPECT_TRUE(window->isVisible());
}

TEST_F(SpreadDialogTest, CsvIsTheRunnersCsv) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The name is not ASCII, so the path has to keep its UTF-8 bytes all the way from the answer
    // to the file.
    const std::string path = QDir(folder.path()).filePath(QStringLiteral("표본.csv")).toStdString();
    std::vector<platform::SaveFileRequest> asked;
    // Answers in place of a user choosing a file: it keeps the request for the checks below and
    // returns the path at once.
    platform::SetSaveFileAnswer([&](const platform::SaveFileRequest& request) -> std::optional<std::string> {
        asked.push_back(request);
        return path;
    });
    ModalRecorder recorder;
    Click("IDC_SAVE_CSV");
    EXPECT_TRUE(recorder.shown.empty());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].extension, "csv");

    // The u8string tells the path that these bytes are UTF-8, whatever the system's own encoding.
    // Binary mode leaves the line ends as written, which the comparison with the runner needs.
    std::ifstream file(std::filesystem::path(std::u8string(path.begin(), path.end())), std::ios::binary);
    ASSERT_TRUE(file);
    std::ostringstream saved;
    saved << file.rdbuf();
    EXPECT_EQ(saved.str(), RunnerOutput(settings, kSeed, OutputMode::Csv));
}

TEST_F(SpreadDialogTest, CsvCancelledOrNotWritable) {
    // An empty answer stands for a cancelled choice.
    platform::SetSaveFileAnswer([](const platform::SaveFileRequest&) { return std::nullopt; });
    {
        ModalRecorder recorder;
        Click("IDC_SAVE_CSV");
        EXPECT_TRUE(recorder.shown.empty()) << "a cancel is no error";
    }
    QTemporaryDir folder;
    // The folder in this path is never created, so the file cannot be opened for writing.
    const std::string missing = QDir(folder.path()).filePath(QStringLiteral("없는 폴더/표본.csv")).toStdString();
    platform::SetSaveFileAnswer([&](const platform::SaveFileRequest&) { return missing; });
    ModalRecorder recorder;
    Click("IDC_SAVE_CSV");
    ASSERT_EQ(recorder.shown.size(), 1u);
    EXPECT_TRUE(recorder.shown[0].text.startsWith(QStringLiteral("파일을 저장하지 못했습니다.\n") + Utf8(missing)))
        << recorder.shown[0].text.toStdString();
    EXPECT_EQ(recorder.shown[0].icon, QMessageBox::Warning);
}

TEST_F(SpreadDialogTest, CsvThatCannotBeWrittenWholeKeepsTheFileItWouldReplace) {
    // A file size limit fails the write half-way, as a nearly full disk does: the message shows, with the system's
    // reason, and the old file stays whole, with no temporary file beside it.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = QDir(folder.path()).filePath(QStringLiteral("표본.csv")).toStdString();
    const std::filesystem::path file(std::u8string(path.begin(), path.end()));
    const std::string old = "sample,mesos,failures,destructions,chance_times\n1,100,0,0,0\n";
    std::ofstream(file, std::ios::binary) << old;
    platform::SetSaveFileAnswer([&](const platform::SaveFileRequest&) { return path; });
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored the write fails with an error instead, so this has to come before the limit is
    // lowered.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. A process may raise it again up to the hard limit, which is
    // what makes the restoring call below possible.
    rlimit small = saved;
    small.rlim_cur = 1000;  // the run's 200 lines take several times as much
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    ModalRecorder recorder;
    Click("IDC_SAVE_CSV");
    // Limit and signal are put back before any check, because a failed ASSERT leaves the test at
    // once and later tests would run under the small limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    ASSERT_EQ(recorder.shown.size(), 1u);
    EXPECT_EQ(recorder.shown[0].text,
              QStringLiteral("파일을 저장하지 못했습니다.\n") + Utf8(path) + QStringLiteral("\n(File too large)"));
    std::ifstream in(file, std::ios::binary);
    std::ostringstream kept;
    kept << in.rdbuf();
    EXPECT_EQ(kept.str(), old);
    // Hidden files are listed as well, since a temporary file may have a name that starts with a
    // dot.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("표본.csv")});
}

TEST_F(SpreadDialogTest, ChartDrawsABarPerFilledBinAndLabelsTheAmounts) {
    RecordingCanvas canvas;
    spread->DrawChart(canvas);
    const Histogram& h = spread->Chart();
    ASSERT_FALSE(h.bins.empty());
    int filled = 0, tallestBar = 0;
    std::vector<std::string> texts;
    for (const RecordingCanvas::Shape& s : canvas.shapes) {
        if (s.kind == 'L') {
            // Lines may run either way; both ends lie on the canvas.
            for (const auto& [x, y] : {std::pair{s.x, s.y}, std::pair{s.x + s.width, s.y + s.height}}) {
                EXPECT_TRUE(x >= 0 && x < 600 && y >= 0 && y < 300) << x << "," << y;
            }
        } else if (s.kind != 'T') {
            // The far edge may touch the border: a shape at x 590 with width 10 ends at 600 and
            // fits. The end of a line is a point of its own and must stay below 600.
            EXPECT_TRUE(s.x >= 0 && s.y >= 0 && s.x + s.width <= 600 && s.y + s.height <= 300);
        }
        // Bars are told from other filled shapes by the blue part of their colour, 215, as in the
        // bar colour looked for in the painted chart below.
        if (s.kind == 'F' && s.color.blue == 215) {
            ++filled;
            tallestBar = std::max(tallestBar, s.height);
        }
        if (s.kind == 'T') texts.push_back(s.text);
    }
    // Empty bins have no bar, so they must be left out of the count that the bars are compared
    // with.
    const auto nonEmpty =
        std::count_if(h.bins.begin(), h.bins.end(), [](const HistogramBin& b) { return b.count > 0; });
    EXPECT_EQ(filled, nonEmpty);
    EXPECT_GT(tallestBar, 200) << "the tallest bin fills the plot's height";
    EXPECT_NE(std::find(texts.begin(), texts.end(), ShortAmountText(h.axis.ticks.front())), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "100%"), texts.end());
    // The exact curve of the run's settings, across the same axis.
    EXPECT_GT(canvas.LinesOf(kExactShareColor).size(), 400u);
    EXPECT_TRUE(canvas.Drew(SpreadChartLegend(h.axis.logarithmic, true)));
}

// A certain goal: with the 100% event from star 15 to 16 every sample spends the same, and the samples' share jumps
// from nothing to all at that amount. The curve draws the step, with no slope across the bin that holds it.
TEST(SpreadChart, TheSamplesOfACertainGoalStepAtTheirAmount) {
    SimSettings settings;
    settings.sampleCount = 20;
    settings.startStar = 15;
    settings.targetStar = 16;
    settings.starLimit = 25;
    settings.event100 = true;
    const dialog_cases::Replay keep = dialog_cases::ReplayRun(settings, 1);
    ASSERT_TRUE(keep.totals.certain);
    // Never created as a window: drawing on a canvas needs only the samples and settings passed
    // here.
    CSpreadDlg spread(keep.totals, settings.sampleCount, settings.sampleCount, settings);
    RecordingCanvas canvas(600, 300);
    spread.DrawChart(canvas);
    const std::vector<RecordingCanvas::Shape> curve = canvas.LinesOf(kRunShareColor);
    ASSERT_FALSE(curve.empty());
    int rises = 0;
    for (const RecordingCanvas::Shape& line : curve) {
        EXPECT_TRUE(line.width == 0 || line.height == 0) << "a slope from " << line.x << "," << line.y;
        // On the canvas y grows downwards, so a line going up has a negative height. More than 150
        // of the 300 pixels lets only the full jump count.
        if (line.width == 0 && line.height < -150) ++rises;
    }
    EXPECT_EQ(rises, 1) << "one step, from nothing to every sample";
}

TEST_F(SpreadDialogTest, TheLargestCountsTheWindowAdmitsFitTheirControls) {
    // The window admits runs of up to 10,000 samples: every share and count at that size is shown whole.
    const std::string share = ShareText(10000, 10000);
    // Fixes the text before it is measured: three digits before the point and five in both counts,
    // the widest form a run of this size can give.
    ASSERT_EQ(share, "100.00% (10,000 / 10,000)");
    struct Case {
        const char* control;
        std::string text;
    };
    const Case cases[] = {
        {"IDC_SPREAD_DESTROY0", share},
        {"IDC_SPREAD_DESTROY1", share},
        {"IDC_SPREAD_DESTROY2", share},
        {"IDC_SPREAD_DESTROY3", share},
        {"IDC_SPREAD_DISTINCT", "10,000 / 10,000"},
        {"IDC_BUDGET_SHARE", share},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        QWidget* control = Find<QWidget>(c.control);
        ASSERT_NE(control, nullptr);
        // Measured in the control's own font, against the room left inside its margins.
        const int needed = QFontMetrics(control->font()).horizontalAdvance(Utf8(c.text));
        EXPECT_LE(needed, control->contentsRect().width());
    }
}

TEST_F(SpreadDialogTest, ChartIsPaintedThroughTheWindow) {
    QWidget* chart = Find<QWidget>("IDC_SPREAD_CHART");
    // Renders the widget through its paint event, so the path from the window to the chart is
    // covered, which the recording canvas does not touch.
    const QImage image = chart->grab().toImage();
    bool bar = false, line = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The colours are compared exactly, so pixels blended at an edge do not count; one
            // solid pixel of each is enough.
            bar = bar || c == QColor(120, 165, 215);
            line = line || c == QColor(200, 40, 40);
        }
    }
    EXPECT_TRUE(bar);
    EXPECT_TRUE(line);
}

// The exact curve comes off the window's thread: the dialog opens with the run's chart alone, says nothing of an exact
// curve until it is there, and then draws it over the run's.
class SpreadCurveTest : public SpreadDialogTest {
protected:
    void SetUp() override {
        // Comes before the base SetUp creates the dialog, so the work the dialog starts is held
        // from the beginning.
        held.InstallForSpread();
        // Held work delivers no curve, so the wait in the base SetUp would run its full 60 seconds
        // and fail.
        waitForExactCurve = false;
        SpreadDialogTest::SetUp();
    }
    std::string Description() const {
        // Asked through Qt's accessibility interface, which is where a screen reader gets the
        // text.
        return QAccessible::queryAccessibleInterface(Find<QWidget>("IDC_SPREAD_CHART"))
            ->text(QAccessible::Description)
            .toStdString();
    }
};

TEST_F(SpreadCurveTest, OpensWithTheRunsChartAndDrawsTheExactCurveWhenItComes) {
    ASSERT_TRUE(spread->Computing());
    // Used for both legends, so the arrival of the exact curve must not change the kind of axis.
    const bool logarithmic = spread->Chart().axis.logarithmic;
    RecordingCanvas before;
    spread->DrawChart(before);
    EXPECT_TRUE(before.LinesOf(kExactShareColor).empty());
    EXPECT_FALSE(before.LinesOf(kRunShareColor).empty());
    EXPECT_TRUE(before.Drew(SpreadChartLegend(logarithmic, false)));
    const std::string share = Share().toStdString();
    // The budget field opens on the mean and no test step changes it, so budget and share are the
    // same in both descriptions and only the flag for the exact curve differs.
    const auto budget = static_cast<std::int64_t>(spread->Figures().mean);
    EXPECT_EQ(Description(), SpreadChartDescription(spread->Figures(), spread->Chart(), false, budget, share));

    // Lets the work finish. The result reaches the dialog only while events are processed, hence
    // the wait that follows.
    held.Release();
    ASSERT_TRUE(QTest::qWaitFor([this] { return spread->ExactCurveShown(); }, 60'000));
    EXPECT_FALSE(spread->Computing());
    RecordingCanvas after;
    spread->DrawChart(after);
    EXPECT_GT(after.LinesOf(kExactShareColor).size(), 400u);
    EXPECT_TRUE(after.Drew(SpreadChartLegend(logarithmic, true)));
    EXPECT_EQ(Description(), SpreadChartDescription(spread->Figures(), spread->Chart(), true, budget, share));
}

TEST_F(SpreadCurveTest, ClosingStopsTheWork) {
    // Waits until the work is really running; closing before that would not show that running work
    // is stopped.
    ASSERT_TRUE(QTest::qWaitFor([this] { return held.Running() == 1; }));
    Click("IDCANCEL");
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(spread->Computing());
    // Checked straight after the click with no wait, so the close itself has to end the work and
    // not just ask for it.
    EXPECT_EQ(held.Running(), 0);
    EXPECT_EQ(held.Stopped(), 1);
    // Releasing the work and turning the event loop once more gives a late result its chance to
    // arrive.
    held.Release();
    QCoreApplication::processEvents();
    EXPECT_FALSE(spread->ExactCurveShown()) << "nothing delivered after the close";
}

TEST(SpreadCurve, OutOfMemoryShowsTheMemoryMessageAndKeepsTheRunsChart) {
    // Declared before the dialog and so destroyed after it, the same order that the fixture's
    // TearDown keeps.
    held_work::HeldWork restore;
    held_work::HeldWork::InstallOutOfMemory();
    SimSettings settings;
    settings.sampleCount = 5;
    settings.startStar = 10;
    settings.targetStar = 12;
    settings.starLimit = 25;
    const dialog_cases::Replay keep = dialog_cases::ReplayRun(settings, 1);
    // In place before the dialog is created: the message may open as soon as events are processed,
    // and the wait below would otherwise hang behind it.
    ModalRecorder recorder;
    CSpreadDlg spread(keep.totals, settings.sampleCount, settings.sampleCount, settings);
    spread.Create();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.shown.empty(); }, 10'000));
    EXPECT_EQ(recorder.shown[0].text, QStringLiteral("메모리가 부족합니다."));
    EXPECT_TRUE(platform::QtWindowOf(spread)->isVisible());
    EXPECT_FALSE(spread.Computing());
    EXPECT_FALSE(spread.ExactCurveShown());
    RecordingCanvas canvas;
    spread.DrawChart(canvas);
    // The run's curve comes from the samples already in memory, so it is drawn even though the
    // exact one failed.
    EXPECT_FALSE(canvas.LinesOf(kRunShareColor).empty());
}

}  // namespace
