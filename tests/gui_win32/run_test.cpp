/*
 * Drives the main dialog by typing and clicking, and compares what its controls then show with
 * figures worked out separately. The generator is seeded just before the start click, so a run can
 * be replayed through the engine with the same seed or matched with fixed texts. A recorder
 * catches the message boxes and has to exist before the click that raises them, because the click
 * returns only when the command is over. Some loops over a table call SetUp again for a fresh
 * dialog, others keep one dialog to see what carries over.
 */
#include "tests/gui_cases/dialog_cases.h"
#include "tests/gui_cases/engine_replay.h"
#include "texts/result_texts.h"
#include "win32_fixture.h"

namespace {

using namespace res;

using dialog_cases::Replay;
using dialog_cases::ReplayRun;

class Win32RunTest : public Win32DialogTest {
protected:
    // Seeding comes directly before the click, so the run draws from a known state whatever was
    // drawn earlier.
    void Start(std::uint32_t seed) {
        SeedRandom(seed);
        Click(IDC_START);
    }

    // What a run leaves on show: its figures, the progress line and gauge, and whether its deviation and spread are
    // offered.
    std::vector<std::string> Shown() const {
        std::vector<std::string> shown;
        for (int id : {IDC_MESO_MEAN, IDC_MESO_STDDEV, IDC_CHANCE_MEAN, IDC_FAIL_MEAN, IDC_DESTROY_MEAN, IDC_PROGRESS,
                       IDC_GAUGE}) {
            shown.push_back(Text(id));
        }
        for (int id : {IDC_MESO_STDDEV, IDC_SPREAD}) shown.push_back(Enabled(id) ? "on" : "off");
        return shown;
    }

    void ExpectResults(const ResultTexts& expected) {
        EXPECT_EQ(Text(IDC_MESO_MEAN), expected.mesoMean);
        EXPECT_EQ(Text(IDC_MESO_STDDEV), expected.mesoStdDev);
        EXPECT_EQ(Text(IDC_CHANCE_MEAN), expected.chanceMean);
        EXPECT_EQ(Text(IDC_FAIL_MEAN), expected.failMean);
        EXPECT_EQ(Text(IDC_DESTROY_MEAN), expected.destroyMean);
    }
};

TEST_F(Win32RunTest, RunsShowTheNoticeThenTheEnginesFigures) {
    for (const dialog_cases::RunCase& run : dialog_cases::kRunCases) {
        SCOPED_TRACE(run.what);
        // The fixture has already made a dialog for the test; this replaces it, so no case sees
        // fields or results of the one before.
        SetUp();
        Type(IDC_SAMPLES, run.samples);
        Type(IDC_START_STAR, run.startStar);
        Type(IDC_TARGET_STAR, run.targetStar);
        if (run.radio != 0) Click(run.radio);
        BoxRecorder recorder;
        std::vector<std::string> resultsWhileOpen;
        // Called from inside the message box hook, so these texts are the ones on show before the
        // notice is answered.
        recorder.whileOpen = [&] { resultsWhileOpen = {Text(IDC_MESO_MEAN), Text(IDC_FAIL_MEAN)}; };
        Start(run.seed);

        ASSERT_EQ(recorder.shown.size(), 1u);
        EXPECT_EQ(recorder.shown[0].text, "입력한 조건의 강화를 완료하였습니다.");
        EXPECT_EQ(recorder.shown[0].caption, "멜보라 시뮬");
        EXPECT_EQ(recorder.shown[0].type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
        EXPECT_EQ(resultsWhileOpen[0], "0 메소") << "the results appear only once the notice is closed";

        // The replay reads the settings back from the dialog after the run, so it uses the numbers
        // as the dialog understood them, not the strings typed above.
        const Replay replay = ReplayRun(dialog->Settings(), run.seed);
        const int samples = dialog->Settings().sampleCount;
        ResultTexts expected = MakeResultTexts(replay.totals, samples);
        // A single sample has no deviation to show, so the zero text is expected and, below, a
        // disabled control and label.
        if (samples == 1) expected.mesoStdDev = "0 메소";
        ExpectResults(expected);
        EXPECT_EQ(Text(IDC_PROGRESS), replay.lastProgress);
        EXPECT_EQ(Text(IDC_GAUGE), StarGaugeText(dialog->Settings().targetStar, dialog->Settings().starLimit));
        EXPECT_EQ(Enabled(IDC_MESO_STDDEV), samples > 1);
        EXPECT_EQ(Enabled(IDC_MESO_STDDEV_LABEL), samples > 1);
    }
}

// Compares with constants rather than with a replay: a change in the engine that moves both sides
// of a replay alike is still caught here.
TEST_F(Win32RunTest, FixedSeedShowsTheSameTextsAsOnEverySystem) {
    const dialog_cases::FixedRun& run = dialog_cases::kFixedRun;
    for (const dialog_cases::TypedField& field : run.typed) Type(field.controlId, field.text);
    for (int radio : run.clicks) Click(radio);
    BoxRecorder recorder;
    Start(run.seed);
    ASSERT_EQ(recorder.shown.size(), 1u);
    ExpectResults({run.mesoMean, run.mesoStdDev, run.chanceMean, run.failMean, run.destroyMean});
    EXPECT_EQ(Text(IDC_PROGRESS), run.progress);
}

TEST_F(Win32RunTest, TheNoticeShowsOverTheWindowWithTheLastProgressPainted) {
    Type(IDC_SAMPLES, "300");
    Type(IDC_START_STAR, "12");
    Type(IDC_TARGET_STAR, "18");
    BoxRecorder recorder;
    recorder.realBoxes = true;
    std::string progressWhileOpen;
    recorder.whileOpen = [&] { progressWhileOpen = Text(IDC_PROGRESS); };
    Start(4242);
    ASSERT_EQ(recorder.shown.size(), 1u);
    EXPECT_TRUE(recorder.shown[0].onScreen);
    // The text must end with this phrase, which is 49 bytes long in UTF-8: 13 Hangul syllables of
    // 3 bytes and 10 ASCII characters. The number has to change with the phrase.
    EXPECT_EQ(progressWhileOpen.find("18성까지 강화완료, 표본 300번째 완료"), progressWhileOpen.size() - 49)
        << progressWhileOpen;
}

TEST_F(Win32RunTest, CloseRequestedDuringARunLeavesTheNoticeToShow) {
    Type(IDC_SAMPLES, "200");
    Type(IDC_START_STAR, "12");
    Type(IDC_TARGET_STAR, "17");
    BoxRecorder recorder;
    recorder.realBoxes = true;
    // The close button's request waits in the queue until the run ends, as it does for a user.
    PostMessageW(Hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
    // Start is not used here because it pumps the queue afterwards; the test does that itself
    // further down, once the notice has been checked.
    SeedRandom(99);
    SendMessageW(Control(IDC_START), BM_CLICK, 0, 0);

    ASSERT_EQ(recorder.shown.size(), 1u);
    EXPECT_EQ(recorder.shown[0].text, "입력한 조건의 강화를 완료하였습니다.");
    EXPECT_TRUE(recorder.shown[0].onScreen) << "the notice was shown, not dismissed by the close";
    EXPECT_NE(Text(IDC_MESO_MEAN), "0 메소") << "the results follow the notice";
    Pump();
    EXPECT_FALSE(platform::Win32WindowOf(*dialog)->Ended()) << "a close behind the notice is dropped";
    EXPECT_TRUE(IsWindowVisible(Hwnd()));
}

TEST_F(Win32RunTest, ARejectedFieldEndsTheCommandAfterItsMessage) {
    for (const dialog_cases::RejectedCommandCase& c : dialog_cases::kRejectedCommandCases) {
        SCOPED_TRACE(c.what);
        SetUp();  // a fresh dialog per case
        Type(IDC_SAMPLES, "3");
        {
            // This recorder ends with the block: its destructor clears the one hook there is, so
            // it must be gone before the next recorder installs itself.
            BoxRecorder recorder;
            Start(21);  // a run whose results stay on show
            ASSERT_EQ(recorder.shown.size(), 1u);
        }
        const std::vector<std::string> before = Shown();
        for (const dialog_cases::TypedField& field : c.typed) {
            // A control id of 0 marks an unused slot of the case's list.
            if (field.controlId != 0) Type(field.controlId, field.text);
        }
        // Compared after the command: an unchanged state shows that no number was drawn.
        const std::uint32_t generator = RandomState();
        BoxRecorder recorder;
        ModalCloser closer(Hwnd());  // the analysis dialog, were it to open
        Click(c.command);
        ASSERT_EQ(recorder.shown.size(), 1u) << "the exchange's message, and no box after it";
        EXPECT_EQ(recorder.shown[0].text, c.message);
        EXPECT_EQ(recorder.shown[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
        EXPECT_TRUE(closer.seen.empty()) << "no dialog opens";
        EXPECT_EQ(GetFocus(), Control(c.failingField));
        EXPECT_EQ(Shown(), before) << "the display is not reset";
        EXPECT_EQ(RandomState(), generator) << "nothing is played";
    }
}

TEST_F(Win32RunTest, CostTableWorkedExampleForTheThreeOptionSets) {
    for (const dialog_cases::CostTableColumn& column : dialog_cases::kCostTableColumns) {
        SCOPED_TRACE(column.what);
        SetUp();
        for (int radio : column.clicks) {
            // Clicks are made in the column's order; 0 fills a slot without one.
            if (radio != 0) Click(radio);
        }
        BoxRecorder recorder;
        Click(IDC_COST_TABLE);
        ASSERT_EQ(recorder.shown.size(), 1u);
        const std::string& table = recorder.shown[0].text;
        EXPECT_EQ(recorder.shown[0].caption, "멜보라 시뮬");
        EXPECT_EQ(recorder.shown[0].type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the table begins with the header.
        EXPECT_EQ(table.rfind(dialog_cases::kNormalTableHeader, 0), 0u);
        for (const char* row : column.rows) {
            if (row != nullptr) {
                EXPECT_NE(table.find(row), std::string::npos) << row;
            }
        }
    }
}

TEST_F(Win32RunTest, SuperiorCostTableShowsBaseCostsOnly) {
    Click(IDC_KIND_SUPERIOR);
    BoxRecorder recorder;
    Click(IDC_COST_TABLE);
    ASSERT_EQ(recorder.shown.size(), 1u);
    EXPECT_EQ(recorder.shown[0].text.rfind("<슈페리얼 아이템 150제 강화 비용>\n", 0), 0u);
    EXPECT_EQ(recorder.shown[0].text.find("->"), std::string::npos);
}

class Win32DeviationTest : public Win32DialogTest {};

// One dialog serves the three runs, so their order matters: 3 samples enable the controls, 1
// disables them, and 2 shows that they come back.
TEST_F(Win32DeviationTest, DeviationControlsFollowTheSampleCountRunByRun) {
    const struct {
        const char* samples;
        bool enabled;
    } runs[] = {{"3", true}, {"1", false}, {"2", true}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.samples);
        Type(IDC_SAMPLES, run.samples);
        BoxRecorder recorder;
        SeedRandom(11);
        Click(IDC_START);
        EXPECT_EQ(Enabled(IDC_MESO_STDDEV), run.enabled);
        EXPECT_EQ(Enabled(IDC_MESO_STDDEV_LABEL), run.enabled);
        if (!run.enabled) {
            EXPECT_EQ(Text(IDC_MESO_STDDEV), "0 메소");
        }
    }
    // Zero samples: the range message, no run, and the deviation controls and figures of the last run as they were.
    const std::string mean = Text(IDC_MESO_MEAN);
    Type(IDC_SAMPLES, "0");
    BoxRecorder recorder;
    Click(IDC_START);
    ASSERT_EQ(recorder.shown.size(), 1u);
    EXPECT_EQ(recorder.shown[0].text, "1에서 10000 사이의 정수를 입력하십시오.");
    EXPECT_TRUE(Enabled(IDC_MESO_STDDEV));
    EXPECT_EQ(Text(IDC_MESO_MEAN), mean);
}

TEST_F(Win32DeviationTest, ProgressTextsOfTheObserverReachTheControls) {
    // The observer is called directly, without a run: 0 attempts and sample 1 go to the progress
    // line, 10 of 25 stars to the gauge.
    dialog->OnAttemptStarting(0, 1, 10, 25);
    EXPECT_EQ(Text(IDC_PROGRESS), "강화 0회, 표본 1번째");
    EXPECT_EQ(Text(IDC_GAUGE), StarGaugeText(10, 25));
    dialog->OnSampleCompleted(17, 12, 3, 12, 15);
    EXPECT_EQ(Text(IDC_PROGRESS), "강화 17회, 12성까지 강화완료, 표본 3번째 완료");
    EXPECT_EQ(Text(IDC_GAUGE), StarGaugeText(12, 15));
}

}  // namespace
