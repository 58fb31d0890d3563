/*
 * Plays whole runs through the main dialog and compares what the window shows with the same run
 * replayed by the engine from the same settings and seed. A test types the fields, sets up a
 * ModalRecorder, seeds the generator and clicks start. The click returns only once the run is over
 * and its message closed, so the checks after it see the final display. The recorder has to be
 * alive before the click, since it is what closes the message. Further tests cover rejected input,
 * a sample that cannot end, progress notifications and a close requested during a run.
 */
#include "main_dialog_fixture.h"
#include "tests/gui_cases/dialog_cases.h"
#include "tests/gui_cases/engine_replay.h"
#include "texts/result_texts.h"

#include <QCloseEvent>

namespace {

using dialog_cases::Replay;
using dialog_cases::ReplayRun;

class RunCommandTest : public MainDialogTest {
protected:
    // Starts a run with the fields as typed; the generator is seeded so the figures can be replayed.
    void Start(std::uint32_t seed) {
        // Seeding comes right before the click: any draw in between would move the generator, and
        // a replay from the same seed would no longer match.
        SeedRandom(seed);
        Click("IDC_START");
    }

    // What a run leaves on show: its figures, the progress line and gauge, and whether its deviation and spread are
    // offered.
    QStringList Shown() const {
        QStringList shown;
        for (const char* name : {"IDC_MESO_MEAN", "IDC_MESO_STDDEV", "IDC_CHANCE_MEAN", "IDC_FAIL_MEAN",
                                 "IDC_DESTROY_MEAN", "IDC_PROGRESS", "IDC_GAUGE"}) {
            shown << Text(name);
        }
        // The deviation is listed by its text above and by its state here, since either could
        // change without the other.
        for (const char* name : {"IDC_MESO_STDDEV", "IDC_SPREAD"}) shown << (Enabled(name) ? "on" : "off");
        return shown;
    }

    // Compares whole texts, so digit grouping, decimals and unit have to match as well as the
    // number.
    void ExpectResults(const ResultTexts& expected) {
        EXPECT_EQ(Text("IDC_MESO_MEAN"), Utf8(expected.mesoMean));
        EXPECT_EQ(Text("IDC_MESO_STDDEV"), Utf8(expected.mesoStdDev));
        EXPECT_EQ(Text("IDC_CHANCE_MEAN"), Utf8(expected.chanceMean));
        EXPECT_EQ(Text("IDC_FAIL_MEAN"), Utf8(expected.failMean));
        EXPECT_EQ(Text("IDC_DESTROY_MEAN"), Utf8(expected.destroyMean));
    }
};

TEST_F(RunCommandTest, OneSampleShowsItsOwnFiguresAfterTheNotice) {
    Type("IDC_START_STAR", "10");
    Type("IDC_TARGET_STAR", "12");
    ModalRecorder recorder;
    QStringList resultsWhileOpen;
    // Called while the notice is still open, so these two texts are what stands behind it, before
    // the results are written.
    recorder.whileOpen = [&](QWidget*) { resultsWhileOpen << Text("IDC_MESO_MEAN") << Text("IDC_FAIL_MEAN"); };
    Start(31337);

    ASSERT_EQ(recorder.shown.size(), 1u);
    EXPECT_EQ(recorder.shown[0].text, QStringLiteral("입력한 조건의 강화를 완료하였습니다."));
    EXPECT_EQ(recorder.shown[0].icon, QMessageBox::Information);
    EXPECT_EQ(recorder.shown[0].title, QStringLiteral("멜보라 시뮬"));
    EXPECT_EQ(resultsWhileOpen, (QStringList{QStringLiteral("0 메소"), QStringLiteral("0 회")}))
        << "the results appear only once the notice is closed";

    // The start command has taken the typed fields into the settings, so the replay plays the same
    // single sample from star 10 to 12.
    const Replay replay = ReplayRun(dialog->Settings(), 31337);
    const ResultTexts expected = MakeResultTexts(replay.totals, 1);
    ExpectResults(expected);
    EXPECT_EQ(expected.failMean.find('.'), std::string::npos) << "a single sample's counts are whole numbers";
    // A single sample has no deviation: the text is a plain zero, and the value and its label are
    // both disabled.
    EXPECT_EQ(Text("IDC_MESO_STDDEV"), QStringLiteral("0 메소"));
    EXPECT_FALSE(Enabled("IDC_MESO_STDDEV"));
    EXPECT_FALSE(Enabled("IDC_MESO_STDDEV_LABEL"));
    EXPECT_EQ(Text("IDC_PROGRESS"), Utf8(replay.lastProgress));
    // The line above compares with the replay; this ending is written out, so an error shared by
    // window and replay would still show.
    EXPECT_TRUE(Text("IDC_PROGRESS").endsWith(QStringLiteral("12성까지 강화완료, 표본 1번째 완료")));
    EXPECT_EQ(Text("IDC_GAUGE"), Utf8(StarGaugeText(12, 25)));
}

TEST_F(RunCommandTest, FixedSeedShowsTheSameTextsAsOnEverySystem) {
    const dialog_cases::FixedRun& run = dialog_cases::kFixedRun;
    for (const dialog_cases::TypedField& field : run.typed) Type(Name(field.controlId), QString::fromUtf8(field.text));
    for (int radio : run.clicks) Click(Name(radio));
    ModalRecorder recorder;
    Start(run.seed);
    ASSERT_EQ(recorder.shown.size(), 1u);
    // The expected texts are constants of the case table, not a replay. A generator or number
    // format that differs on one system fails here even if window and engine agree with each
    // other.
    ExpectResults({run.mesoMean, run.mesoStdDev, run.chanceMean, run.failMean, run.destroyMean});
    EXPECT_EQ(Text("IDC_PROGRESS"), QString::fromUtf8(run.progress));
}

TEST_F(RunCommandTest, SeveralSamplesShowStatisticsWithSixDecimals) {
    Type("IDC_SAMPLES", "40");
    Type("IDC_START_STAR", "12");
    Type("IDC_TARGET_STAR", "17");
    Click("IDC_GUARD_12");
    ModalRecorder recorder;
    Start(2024);
    ASSERT_EQ(recorder.shown.size(), 1u);
    EXPECT_TRUE(Enabled("IDC_MESO_STDDEV"));
    EXPECT_TRUE(Enabled("IDC_MESO_STDDEV_LABEL"));
    SimSettings settings = dialog->Settings();
    const Replay replay = ReplayRun(settings, 2024);
    ExpectResults(MakeResultTexts(replay.totals, 40));
    // Anchored at both ends: "3.250000 회" matches, while "3.25 회" and "3 회" do not.
    EXPECT_TRUE(Text("IDC_CHANCE_MEAN").contains(QRegularExpression(QStringLiteral("^\\d+\\.\\d{6} 회$"))));
    EXPECT_EQ(Text("IDC_PROGRESS"), Utf8(replay.lastProgress));
}

TEST_F(RunCommandTest, StartEqualToTargetPlaysNoAttempt) {
    Type("IDC_SAMPLES", "3");
    // The target field is left alone. The progress text below shows that it stands at star 10, so
    // this start makes the two equal.
    Type("IDC_START_STAR", "10");
    ModalRecorder recorder;
    Start(1);
    ASSERT_EQ(recorder.shown.size(), 1u);
    EXPECT_EQ(Text("IDC_PROGRESS"), QStringLiteral("강화 0회, 10성까지 강화완료, 표본 3번째 완료"));
    // Samples without an attempt still count as samples, so with three of them the counts carry
    // six decimals; a single sample would show whole numbers.
    ExpectResults({"0 메소", "0 메소", "0.000000 회", "0.000000 회", "0.000000 회"});
}

TEST_F(RunCommandTest, ARejectedFieldEndsTheCommandAfterItsMessage) {
    for (const dialog_cases::RejectedCommandCase& c : dialog_cases::kRejectedCommandCases) {
        SCOPED_TRACE(c.what);
        // The framework has called this once before the test body, so even the first case replaces
        // an existing dialog. Both `dialog` and `window` change, and a control pointer found in
        // one case must not be used in the next.
        SetUp();  // a fresh dialog per case
        Type("IDC_SAMPLES", "3");
        {
            // Limited to this block so that its timer is gone before the next recorder starts.
            // Each recorder then holds only the boxes of its own command.
            ModalRecorder recorder;
            Start(21);  // a run whose results stay on show
            ASSERT_EQ(recorder.shown.size(), 1u);
        }
        // Taken after a completed run, so it holds real figures and not the zeros of a new dialog,
        // which a reset display could not be told from.
        const QStringList before = Shown();
        for (const dialog_cases::TypedField& field : c.typed) {
            // A control number of 0 marks an unused entry in the case's list of typed fields.
            if (field.controlId != 0) Type(Name(field.controlId), QString::fromUtf8(field.text));
        }
        // Read after the first run, which has moved the generator itself. An equal state after the
        // command means that no number was drawn.
        const std::uint32_t generator = RandomState();
        ModalRecorder recorder;
        Click(Name(c.command));
        ASSERT_EQ(recorder.shown.size(), 1u) << "the exchange's message, and nothing after it";
        EXPECT_EQ(recorder.shown[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(recorder.shown[0].icon, QMessageBox::Warning);
        QLineEdit* failing = Find<QLineEdit>(Name(c.failingField));
        EXPECT_EQ(window->focusWidget(), failing);
        // The whole text of the failing field is selected, so the user's next key replaces it. For
        // an empty field both sides are empty and the check still holds.
        EXPECT_EQ(failing->selectedText(), failing->text());
        EXPECT_EQ(Shown(), before) << "the display is not reset";
        EXPECT_EQ(RandomState(), generator) << "nothing is played";
    }
}

TEST_F(RunCommandTest, DeviationControlsFollowTheSampleCountRunByRun) {
    const struct {
        const char* samples;
        bool enabled;
    } runs[] = {{"3", true}, {"1", false}, {"2", true}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.samples);
        Type("IDC_SAMPLES", run.samples);
        ModalRecorder recorder;
        Start(11);
        EXPECT_EQ(Enabled("IDC_MESO_STDDEV"), run.enabled);
        EXPECT_EQ(Enabled("IDC_MESO_STDDEV_LABEL"), run.enabled);
        if (!run.enabled) {
            // The deviation of the three-sample run before must be overwritten too, not just
            // disabled.
            EXPECT_EQ(Text("IDC_MESO_STDDEV"), QStringLiteral("0 메소"));
        }
    }
}

TEST_F(RunCommandTest, TotalsHoldNoMemoryAfterARun) {
    // The largest run the window plays must not stay resident after it.
    Type("IDC_SAMPLES", "10000");
    Type("IDC_START_STAR", "10");
    Type("IDC_TARGET_STAR", "11");
    {
        ModalRecorder recorder;
        Start(14);
        ASSERT_EQ(recorder.shown.size(), 1u);
    }
    EXPECT_TRUE(Text("IDC_PROGRESS").endsWith(QStringLiteral("표본 10000번째 완료")));
    const SampleTotals& totals = dialog->Totals();
    // Capacity is checked and not size, because a cleared vector usually keeps its buffer: its
    // size would be 0 with room for 10,000 samples still allocated.
    EXPECT_EQ(totals.mesos.capacity(), 0u);
    EXPECT_EQ(totals.failures.capacity(), 0u);
    EXPECT_EQ(totals.destructions.capacity(), 0u);
    EXPECT_EQ(totals.chanceTimes.capacity(), 0u);
}

TEST_F(RunCommandTest, SampleThatNeverEndsStopsTheRunWithAMessage) {
    // A superior item's star limit is its level below level 80, and no star catch leaves star 15 no chance at all,
    // so a sample to star 16 never ends. From seed 1 the first sample is back at star 3 with the generator where it
    // started after one period of the generator (bench/endless_sample_search finds such seeds). The level field is
    // disabled for a superior item but is still read, which is the only way the window reaches this setting.
    Click("IDC_KIND_SUPERIOR");
    // Typed after the kind is switched, because the switch writes the settings over the fields and
    // would undo it.
    Type("IDC_SAMPLES", "3");
    Type("IDC_STARCATCH", "0");
    // The text is set directly because a disabled widget takes no key presses, so Type would have
    // no effect.
    platform::QtWindowOf(*dialog)->findChild<QLineEdit*>(QStringLiteral("IDC_LEVEL"))->setText(QStringLiteral("16"));
    Type("IDC_START_STAR", "3");
    Type("IDC_TARGET_STAR", "16");
    ModalRecorder recorder;
    Start(1);
    ASSERT_EQ(recorder.shown.size(), 1u);
    EXPECT_EQ(recorder.shown[0].icon, QMessageBox::Warning);
    EXPECT_EQ(recorder.shown[0].text,
              QStringLiteral("표본 1번째의 강화가 끝나지 않습니다. 같은 강화가 끝없이 되풀이되므로 시뮬레이션을 "
                             "중단하였습니다. 입력한 조건을 바꾸어 주십시오."));
    // The counts have no decimals although three samples were asked for: this is the display
    // without results, not statistics that came out as zero.
    ExpectResults({"0 메소", "0 메소", "0 회", "0 회", "0 회"});
    EXPECT_EQ(dialog->Totals().mesos.capacity(), 0u);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(RunCommandTest, ProgressTextsOfTheObserver) {
    dialog->OnAttemptStarting(0, 1, 10, 25);
    EXPECT_EQ(Text("IDC_PROGRESS"), QStringLiteral("강화 0회, 표본 1번째"));
    EXPECT_EQ(Text("IDC_GAUGE"), Utf8(StarGaugeText(10, 25)));
    // The first three numbers fill the progress text in this order: 17 attempts, star 12, sample
    // 3. The last two, star 12 of 15, go to the gauge.
    dialog->OnSampleCompleted(17, 12, 3, 12, 15);
    EXPECT_EQ(Text("IDC_PROGRESS"), QStringLiteral("강화 17회, 12성까지 강화완료, 표본 3번째 완료"));
    EXPECT_EQ(Text("IDC_GAUGE"), Utf8(StarGaugeText(12, 15)));
}

TEST_F(RunCommandTest, SuperiorRunChargesTheFlatSuperiorCost) {
    Click("IDC_KIND_SUPERIOR");
    Type("IDC_TARGET_STAR", "3");
    ModalRecorder recorder;
    Start(99);
    const Replay replay = ReplayRun(dialog->Settings(), 99);
    ASSERT_EQ(replay.totals.mesos.size(), 1u);
    // Each attempt costs the same flat amount, so the total is that amount times the number of
    // attempts, whatever was drawn. A remainder would mean that another cost was charged.
    EXPECT_EQ(replay.totals.mesos[0] % 55832200, 0);
    // With one sample the mean is the sample's own total, so no rounding comes between the two.
    EXPECT_EQ(Text("IDC_MESO_MEAN"), Utf8(AmountText(static_cast<std::uint64_t>(replay.totals.mesos[0]))));
}

}  // namespace

namespace {

// Reads the progress line and the gauge back in the middle of a run, as anything reading the controls would. The
// run sends the window snapshots of the attempt under way, not every attempt; each must leave its exact texts.
class ReadingBackDialog : public CmelvoraDlg {
public:
    void OnAttemptStarting(std::int32_t attemptCount, std::int32_t sampleNumber, std::int32_t currentStar,
                           std::int32_t starLimit) override {
        // The base class writes both texts first; read before this call, they would still be those
        // of the notification before.
        CmelvoraDlg::OnAttemptStarting(attemptCount, sampleNumber, currentStar, starLimit);
        ++checked;
        if (GetDlgItemText(res::IDC_PROGRESS) != AttemptProgressText(attemptCount, sampleNumber)) ++wrong;
        if (GetDlgItemText(res::IDC_GAUGE) != StarGaugeText(currentStar, starLimit)) ++wrong;
    }
    void OnSampleCompleted(std::int32_t attemptCount, std::int32_t targetStar, std::int32_t sampleNumber,
                           std::int32_t currentStar, std::int32_t starLimit) override {
        CmelvoraDlg::OnSampleCompleted(attemptCount, targetStar, sampleNumber, currentStar, starLimit);
        ++completions;
        if (GetDlgItemText(res::IDC_PROGRESS) != SampleCompletedText(attemptCount, targetStar, sampleNumber)) ++wrong;
        if (GetDlgItemText(res::IDC_GAUGE) != StarGaugeText(currentStar, starLimit)) ++wrong;
    }
    long checked = 0;
    long completions = 0;
    // Mismatches are counted instead of asserted one by one, so a wrong text gives a single
    // failure with its number at the end of the run.
    long wrong = 0;
};

TEST(RunProgress, EveryNotificationLeavesTheExactTextsToRead) {
    // The fixture creates a plain CmelvoraDlg, so this test builds its own dialog. Its window is
    // not activated, hence the fields are set with setText and the button with click(), neither of
    // which needs the focus.
    ReadingBackDialog dialog;
    dialog.Create();
    QWidget* window = platform::QtWindowOf(dialog);
    // Samples of about 700,000 attempts each: many snapshots.
    window->findChild<QLineEdit*>(QStringLiteral("IDC_SAMPLES"))->setText(QStringLiteral("40"));
    window->findChild<QLineEdit*>(QStringLiteral("IDC_START_STAR"))->setText(QStringLiteral("0"));
    window->findChild<QLineEdit*>(QStringLiteral("IDC_TARGET_STAR"))->setText(QStringLiteral("25"));
    QString paintedWhenNoticeOpened;
    ModalRecorder recorder;
    recorder.whileOpen = [&](QWidget*) {
        // Reads the label itself, while the overrides above go through the dialog's
        // GetDlgItemText: this is the text on screen.
        paintedWhenNoticeOpened = window->findChild<QLabel*>(QStringLiteral("IDC_PROGRESS"))->text();
    };
    SeedRandom(4242);
    window->findChild<QAbstractButton*>(QStringLiteral("IDC_START"))->click();
    ASSERT_EQ(recorder.shown.size(), 1u);
    // Only a lower bound, as attempts are reported by snapshot. Completions are reported for each
    // sample, so their number is exactly 40.
    EXPECT_GT(dialog.checked, 100);
    EXPECT_EQ(dialog.completions, 40);
    EXPECT_EQ(dialog.wrong, 0);
    // The screen has caught up with the last text by the time the notice shows.
    EXPECT_TRUE(paintedWhenNoticeOpened.endsWith(QStringLiteral("25성까지 강화완료, 표본 40번째 완료")));
}

}  // namespace

TEST_F(RunCommandTest, CloseRequestedDuringARunLeavesTheNoticeToShow) {
    Type("IDC_SAMPLES", "200");
    Type("IDC_START_STAR", "12");
    Type("IDC_TARGET_STAR", "17");
    ModalRecorder recorder;
    QStringList noticeState;
    recorder.whileOpen = [&](QWidget* box) {
        noticeState << (box->isVisible() ? QStringLiteral("visible") : QStringLiteral("hidden"));
    };
    // The close button's request waits in the queue until the run ends, as it does for a user.
    QCoreApplication::postEvent(window, new QCloseEvent);
    Start(99);

    // A close that took effect too early would leave no notice to record, or no window in which to
    // read the results.
    ASSERT_EQ(recorder.shown.size(), 1u);
    EXPECT_EQ(recorder.shown[0].text, QStringLiteral("입력한 조건의 강화를 완료하였습니다."));
    EXPECT_EQ(noticeState, QStringList{QStringLiteral("visible")});
    EXPECT_NE(Text("IDC_MESO_MEAN"), QStringLiteral("0 메소")) << "the results follow the notice";
    EXPECT_TRUE(window->isVisible()) << "a close behind the notice is dropped";
}
