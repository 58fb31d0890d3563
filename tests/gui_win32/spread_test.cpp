/*
 * Checks the spread dialog that opens from the main window after a run: its button, figures,
 * budget field, chart, CSV saving and exact curve. The dialog is modal, so the click that opens it
 * does not return until it is closed. Tests that look inside therefore put that work in a closer's
 * act callback, which runs within the dialog's message loop, copies what it sees into locals and
 * posts the cancel command; most assertions follow after the click. Expected figures come from the
 * command-line runner, given the dialog's settings and the same seed, or from the functions that
 * format shares.
 */
#include "texts/spread.h"
#include "engine/statistics.h"
#include "numbers/number_text.h"
#include "tests/gui_cases/held_work.h"
#include "tests/gui_cases/runner_output.h"
#include "tests/gui_cases/spread_cases.h"
#include "win32_fixture.h"

#include <dlgs.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using dialog_cases::RunnerOutput;

using namespace res;

// The figures as the runner joins label and value, then the note when there is one.
std::string DialogLines(HWND spread) {
    std::string lines;
    for (const spread_cases::FigureRow& row : spread_cases::kFigureRows) {
        lines += WindowText(GetDlgItem(spread, row.label)) + " " + WindowText(GetDlgItem(spread, row.value)) + "\n";
    }
    // An empty note adds no line at all, not a blank one.
    if (const std::string note = WindowText(GetDlgItem(spread, IDC_SPREAD_NOTE)); !note.empty()) lines += note + "\n";
    return lines;
}

class Win32SpreadTest : public Win32DialogTest {
protected:
    void Start(std::uint32_t seed) {
        SeedRandom(seed);
        Click(IDC_START);
    }
    void TearDown() override {
        // Answers set by the tests refer to locals of the test body, which are gone by now; an
        // empty answer drops them and lets the system's dialog open again.
        platform::SetSaveFileAnswer({});
        Win32DialogTest::TearDown();
    }
};

TEST_F(Win32SpreadTest, ButtonIsEnabledWhileACompletedRunsResultsAreShown) {
    // The steps share one dialog and build on each other: a step starts from the fields and
    // results the last one left, so their order in the table counts.
    for (const spread_cases::ButtonStep& step : spread_cases::kButtonSteps) {
        SCOPED_TRACE(step.what);
        BoxRecorder recorder;
        for (const spread_cases::Action& action : step.actions) {
            switch (action.act) {
                case spread_cases::Act::Nothing:
                    break;
                case spread_cases::Act::Type:
                    Type(action.controlId, action.text);
                    break;
                case spread_cases::Act::Click:
                    Click(action.controlId);
                    break;
                case spread_cases::Act::Start:
                    Start(7);
                    break;
            }
        }
        EXPECT_EQ(static_cast<int>(recorder.shown.size()), step.boxes);
        EXPECT_EQ(Enabled(IDC_SPREAD), step.enabled);
    }
}

TEST_F(Win32SpreadTest, FiguresBudgetCsvAndChart) {
    constexpr std::uint32_t kSeed = 2024;
    Type(IDC_SAMPLES, "300");
    Type(IDC_START_STAR, "12");
    Type(IDC_TARGET_STAR, "18");
    {
        BoxRecorder notice;
        Start(kSeed);
        ASSERT_EQ(notice.shown.size(), 1u);
    }
    const std::filesystem::path csv = std::filesystem::temp_directory_path() / "melvora-spread-test.csv";
    // A file left by an earlier run could otherwise pass for the one saved here.
    std::filesystem::remove(csv);
    platform::SetSaveFileAnswer([&](const platform::SaveFileRequest&) { return csv.string(); });

    struct BudgetSeen {
        std::string message;  // empty for none
        std::string share;
    };
    std::vector<BudgetSeen> budgets;
    std::string shown;
    std::pair<bool, bool> colours;
    ModalCloser closer(Hwnd());
    // Runs from the closer's timer while the click on IDC_SPREAD below is still waiting, so
    // everything it captures is declared before that click.
    closer.act = [&](HWND spread) {
        shown = DialogLines(spread);
        for (const spread_cases::BudgetCase& c : spread_cases::kBudgetCases) {
            // Made anew for each entry: it answers the box a rejected entry raises, and stays
            // empty for an accepted one.
            BoxRecorder boxes;
            SetWindowTextW(GetDlgItem(spread, IDC_BUDGET), platform::win32::Widen(c.typed).c_str());
            SendMessageW(GetDlgItem(spread, IDC_BUDGET_APPLY), BM_CLICK, 0, 0);
            budgets.push_back({boxes.shown.empty() ? std::string() : boxes.shown[0].text,
                               WindowText(GetDlgItem(spread, IDC_BUDGET_SHARE))});
            if (!boxes.shown.empty()) {
                EXPECT_EQ(boxes.shown[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
            }
        }
        SendMessageW(GetDlgItem(spread, IDC_SAVE_CSV), BM_CLICK, 0, 0);
        HWND chart = GetDlgItem(spread, IDC_SPREAD_CHART);
        // Paints what is pending at once, since the colours are read from the screen and not asked
        // of the control.
        UpdateWindow(chart);
        colours = ShowsColours(chart, RGB(120, 165, 215), RGB(200, 40, 40));
        // Posted rather than sent, so the dialog ends only after this callback has returned.
        PostMessageW(spread, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
    Click(IDC_SPREAD);

    ASSERT_EQ(closer.seen.size(), 1u);
    EXPECT_EQ(closer.seen[0].caption, "소비 메소 분포");
    const std::string runner = RunnerOutput(dialog->Settings(), kSeed, OutputMode::Results);
    // Skips the five lines of the results that come before the spread: each round moves to just
    // after the next newline, so after five the position is the start of the sixth line.
    std::size_t spreadStart = 0;
    for (int i = 0; i < 5; ++i) spreadStart = runner.find('\n', spreadStart) + 1;
    EXPECT_EQ(shown, runner.substr(spreadStart));

    // The budget's share, from the samples the runner writes as CSV.
    const std::string csvText = RunnerOutput(dialog->Settings(), kSeed, OutputMode::Csv);
    std::vector<std::int64_t> mesos;
    std::istringstream lines(csvText);
    std::string line;
    // The first line is dropped unread. From the others the number after the first comma is taken,
    // and stoll stops at whatever follows it: 1,2500,7 would give 2500.
    std::getline(lines, line);
    while (std::getline(lines, line)) mesos.push_back(std::stoll(line.substr(line.find(',') + 1)));
    // The field opens on the mean.
    auto budget = static_cast<std::int64_t>(MeanMeso(mesos.data(), static_cast<std::int32_t>(mesos.size())));
    ASSERT_EQ(budgets.size(), std::size(spread_cases::kBudgetCases));
    for (std::size_t i = 0; i < budgets.size(); ++i) {
        const spread_cases::BudgetCase& c = spread_cases::kBudgetCases[i];
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(budgets[i].message, c.message == nullptr ? "" : c.message);
        // Only an accepted entry changes the budget. After a rejected one the share expected is
        // still that of the last accepted entry or, before any, of the mean.
        if (c.message == nullptr) budget = *number_text::ParseWholeNumber64(c.typed);
        EXPECT_EQ(budgets[i].share, BudgetShareText(mesos, budget));
    }

    // Read in binary, so that line endings are compared as they were written.
    std::ifstream file(csv, std::ios::binary);
    std::ostringstream saved;
    saved << file.rdbuf();
    EXPECT_EQ(saved.str(), csvText);
    file.close();
    std::filesystem::remove(csv);

    EXPECT_TRUE(colours.first) << "bars drawn";
    EXPECT_TRUE(colours.second) << "cumulative share drawn";
}

TEST_F(Win32SpreadTest, SaysWhetherTheExactMeanLiesInTheRunsInterval) {
    for (const spread_cases::ExactCheckCase& c : spread_cases::kExactCheckCases) {
        SCOPED_TRACE(c.what);
        Type(IDC_SAMPLES, c.samples);
        Type(IDC_START_STAR, c.startStar);
        Type(IDC_TARGET_STAR, c.targetStar);
        {
            BoxRecorder notice;
            Start(c.seed);
        }
        std::string line;
        ModalCloser closer(Hwnd());
        closer.act = [&](HWND spread) {
            line = WindowText(GetDlgItem(spread, IDC_SPREAD_EXACT_CHECK));
            PostMessageW(spread, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        };
        Click(IDC_SPREAD);
        EXPECT_NE(line.find(c.says), std::string::npos) << line;
        // The exact mean as the runner's --exact prints it.
        CliOptions exact;
        exact.settings = dialog->Settings();
        exact.method = Method::Exact;
        std::ostringstream out, err;
        ASSERT_EQ(RunCommand(exact, out, err, nullptr), 0);
        const std::string first = out.str().substr(0, out.str().find('\n'));
        // The mean follows a label and a separator of four characters, which the + 4 steps over: a
        // line ending in "  : 1,234" gives "1,234".
        const std::string mean = first.substr(first.find("  : ") + 4);
        EXPECT_NE(line.find(mean), std::string::npos) << line << " / " << mean;
    }
}

TEST_F(Win32SpreadTest, TheLargestCountsFitAndAFailedSaveKeepsTheOldFile) {
    // The most samples the window admits, short ones: every share and count shows whole in its control.
    Type(IDC_SAMPLES, "10000");
    Type(IDC_START_STAR, "0");
    Type(IDC_TARGET_STAR, "1");
    {
        BoxRecorder notice;
        Start(5);
        ASSERT_EQ(notice.shown.size(), 1u);
    }
    // A folder where the file would go: the new file cannot replace it, and what was there stays with nothing left
    // beside it.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "melvora-spread-keep";
    // Also clears what a broken-off run left, since the entries in the folder are counted at the
    // end.
    std::filesystem::remove_all(folder);
    const std::filesystem::path csv = folder / "samples.csv";
    std::filesystem::create_directories(csv);
    std::ofstream(csv / "old.txt", std::ios::binary) << "old\n";
    platform::SetSaveFileAnswer([&](const platform::SaveFileRequest&) { return csv.string(); });

    struct Fit {
        int control;
        std::string text;
        int needed = 0;
        int width = 0;
    };
    // The full share at the largest sample count, as the text the controls must have room for.
    const std::string share = ShareText(10000, 10000);
    std::vector<Fit> fits = {{IDC_SPREAD_DESTROY0, share},
                             {IDC_SPREAD_DESTROY1, share},
                             {IDC_SPREAD_DESTROY2, share},
                             {IDC_SPREAD_DESTROY3, share},
                             {IDC_SPREAD_DISTINCT, "10,000 / 10,000"},
                             {IDC_BUDGET_SHARE, share}};
    // Copied out of the recorder, which lives only inside the callback.
    std::vector<BoxRecorder::Shown> boxes;
    ModalCloser closer(Hwnd());
    closer.act = [&](HWND spread) {
        for (Fit& fit : fits) {
            HWND control = GetDlgItem(spread, fit.control);
            RECT rect{};
            GetClientRect(control, &rect);
            fit.width = rect.right;
            HDC dc = GetDC(control);
            // A fresh device context has the system font, so the control's own font is selected
            // for measuring and the old one put back before release.
            const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
            const std::wstring wide = platform::win32::Widen(fit.text);
            SIZE size{};
            GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
            fit.needed = size.cx;
            SelectObject(dc, old);
            ReleaseDC(control, dc);
        }
        // Answers the failure message; a real box would open here and hold up the callback.
        BoxRecorder recorder;
        SendMessageW(GetDlgItem(spread, IDC_SAVE_CSV), BM_CLICK, 0, 0);
        boxes = recorder.shown;
        PostMessageW(spread, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
    Click(IDC_SPREAD);
    ASSERT_EQ(closer.seen.size(), 1u);
    for (const Fit& fit : fits) {
        SCOPED_TRACE(fit.control);
        EXPECT_GT(fit.needed, 0);
        EXPECT_LE(fit.needed, fit.width);
    }
    ASSERT_EQ(boxes.size(), 1u);
    // The message must begin with the reason and the full path; what comes after them is left
    // open.
    EXPECT_EQ(boxes[0].text.rfind("파일을 저장하지 못했습니다.\n" + csv.string(), 0), 0u) << boxes[0].text;
    std::ifstream file(csv / "old.txt", std::ios::binary);
    std::ostringstream kept;
    kept << file.rdbuf();
    file.close();
    EXPECT_EQ(kept.str(), "old\n");
    // The one entry is samples.csv itself: a temporary file left behind would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    std::filesystem::remove_all(folder);
}

// The system's save dialog gets the request's Korean texts as UTF-16, whole: its caption, and the file type's name in
// its list of types (the names and patterns go to it as one list of strings ended by nulls).
TEST_F(Win32SpreadTest, TheSaveDialogGetsItsKoreanTextsWhole) {
    Type(IDC_SAMPLES, "10");
    {
        BoxRecorder notice;
        Start(3);
        ASSERT_EQ(notice.shown.size(), 1u);
    }
    // No answer is set, so the button opens the system's dialog.
    platform::SetSaveFileAnswer({});
    std::string caption, firstType, pattern;
    int types = 0;
    ModalCloser closer(Hwnd());
    closer.act = [&](HWND window) {
        if (GetDlgItem(window, IDC_SAVE_CSV) != nullptr) {
            // The spread dialog: its button opens the save dialog, which this is called again for.
            SendMessageW(GetDlgItem(window, IDC_SAVE_CSV), BM_CLICK, 0, 0);
            PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return;
        }
        caption = WindowText(window);
        HWND list = GetDlgItem(window, cmb1);
        types = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
        // The length reported leaves out the ending null that CB_GETLBTEXT writes, so there is
        // room for one more character, cut off again below.
        std::wstring text(static_cast<std::size_t>(SendMessageW(list, CB_GETLBTEXTLEN, 0, 0)) + 1, L'\0');
        SendMessageW(list, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text.data()));
        text.resize(text.size() - 1);
        firstType = platform::win32::Narrow(text);
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
    Click(IDC_SPREAD);
    ASSERT_EQ(closer.seen.size(), 2u) << "the spread dialog, then the save dialog over it";
    EXPECT_EQ(caption, "표본별 결과를 CSV로 저장");
    EXPECT_EQ(types, 1);
    EXPECT_EQ(firstType, "CSV 파일 (*.csv)");
}

// The exact curve is computed while the dialog is open: the run's chart first, the exact curve over it when it comes;
// a dialog closed before it comes stops the work.
TEST_F(Win32SpreadTest, TheExactCurveComesWhileTheDialogIsOpenAndStopsWithIt) {
    held_work::HeldWork held;
    held.InstallForSpread();
    Type(IDC_SAMPLES, "300");
    Type(IDC_START_STAR, "12");
    Type(IDC_TARGET_STAR, "18");
    {
        BoxRecorder notice;
        Start(5);
        ASSERT_EQ(notice.shown.size(), 1u);
    }
    constexpr COLORREF kExact = RGB(20, 140, 60);
    constexpr COLORREF kRun = RGB(200, 40, 40);
    std::pair<bool, bool> before, after;
    ModalCloser closer(Hwnd());
    closer.act = [&](HWND spread) {
        HWND chart = GetDlgItem(spread, IDC_SPREAD_CHART);
        UpdateWindow(chart);
        // Taken while the work is still held, so the absence of the exact curve does not depend on
        // how fast it is computed.
        before = ShowsColours(chart, kExact, kRun);
        held.Release();
        // A wait that times out is not reported here: the colour is then missing from the second
        // reading and the check on it fails.
        WaitFor([&] {
            UpdateWindow(chart);
            return ShowsColours(chart, kExact, kRun).first;
        });
        after = ShowsColours(chart, kExact, kRun);
        PostMessageW(spread, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
    Click(IDC_SPREAD);
    ASSERT_EQ(closer.seen.size(), 1u);
    EXPECT_FALSE(before.first) << "no exact curve before it has come";
    EXPECT_TRUE(before.second) << "the run's own share at once";
    EXPECT_TRUE(after.first && after.second) << "the exact curve over the run's";
    EXPECT_EQ(held.Stopped(), 0);

    // Held again and closed before it comes: the work stops with the dialog.
    held_work::HeldWork stopped;
    stopped.InstallForSpread();
    // The first closer is still alive, but polls go to the last one made, so this one takes over.
    ModalCloser second(Hwnd());
    second.act = [&](HWND spread) {
        // Closing waits until the work has begun; otherwise there might be nothing to stop, and
        // the count of 1 below could not be relied on.
        WaitFor([&] { return stopped.Running() == 1; });
        PostMessageW(spread, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
    Click(IDC_SPREAD);
    ASSERT_EQ(second.seen.size(), 1u);
    EXPECT_EQ(stopped.Running(), 0);
    EXPECT_EQ(stopped.Stopped(), 1);
}

}  // namespace
