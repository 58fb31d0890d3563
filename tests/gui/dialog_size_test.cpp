// Every dialog and message box fits the screen it is run on: ctest runs this on an offscreen screen of 1366x768 at
// 100% and on one of 1920x1080 with QT_SCALE_FACTOR=1.5.
#include "engine/analysis/goal_analysis.h"
#include "engine/fast/run_paths.h"
#include "engine/run.h"
#include "find_named.h"
#include "main_dialog_fixture.h"
#include "texts/exact_window_texts.h"
#include "ui/about_dialog.h"
#include "ui/analysis_dialog.h"
#include "ui/spread_dialog.h"

#include <QFontMetrics>
#include <QLabel>
#include <QScreen>

namespace {

struct Screen {
    int width = 0;
    int height = 0;
    double scale = 1;
};

// The offscreen screen ctest gives (its configuration file), in its own pixels, and the scale the window is drawn at.
Screen TheScreen(const QWidget& window) {
    const QScreen* screen = window.screen();
    const double scale = window.devicePixelRatioF();
    return {qRound(screen->geometry().width() * scale), qRound(screen->geometry().height() * scale), scale};
}

// What the desktop takes besides the window's client area, in pixels at 100%: Windows 10's caption and frame (its
// caption is 31 pixels, its frame up to 8 on each side) and a task bar of 48 along the bottom. Scaled like the rest.
constexpr int kFrameWidth = 2 * 8;
constexpr int kFrameHeight = 31 + 8;
constexpr int kTaskBar = 48;

// The window, framed and in the screen's pixels, lies within the screen above the task bar; every control lies
// within the window.
void ExpectFits(QWidget* window, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_NE(window, nullptr);
    const Screen screen = TheScreen(*window);
    const double scale = screen.scale;
    // Either screen, not the offscreen default of 800x600.
    const bool known = (screen.width == 1366 && screen.height == 768 && scale == 1.0) ||
                       (screen.width == 1920 && screen.height == 1080 && scale == 1.5);
    ASSERT_TRUE(known) << screen.width << "x" << screen.height << " at scale " << scale;
    const int width = qCeil((window->width() + kFrameWidth) * scale);
    const int height = qCeil((window->height() + kFrameHeight) * scale);
    EXPECT_LE(width, screen.width) << "the window is " << window->width() << "x" << window->height() << " at scale "
                                   << scale;
    EXPECT_LE(height + qCeil(kTaskBar * scale), screen.height)
        << "the window is " << window->width() << "x" << window->height() << " at scale " << scale;
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow()) continue;
        EXPECT_TRUE(window->rect().contains(child->geometry())) << child->objectName().toStdString();
    }
}

TEST(DialogSize, MainWindowAndAboutBoxFit) {
    CmelvoraDlg main;
    main.Create();
    ExpectFits(platform::QtWindowOf(main), "main window");
    CAboutDlg about;
    about.Create();
    ExpectFits(platform::QtWindowOf(about), "about box");
}

TEST(DialogSize, SpreadAndAnalysisDialogsFit) {
    SimSettings settings;
    settings.sampleCount = 50;
    settings.startStar = 10;
    settings.targetStar = 15;
    settings.starLimit = 25;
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
    CSpreadDlg spread(totals, settings.sampleCount, settings.sampleCount, settings);
    spread.Create();
    ExpectFits(platform::QtWindowOf(spread), "spread dialog");

    CAnalysisDlg analysis(settings, AnalyzeGoal(settings));
    analysis.Create();
    ExpectFits(platform::QtWindowOf(analysis), "analysis dialog");
}

// The page of stars holds every star of the longest goal, 0 to 25, in the dialog's font.
TEST(DialogSize, TheLongestGoalsStarsFitTheirPage) {
    SimSettings settings;
    settings.itemLevel = 200;
    settings.targetStar = 25;
    settings.starLimit = 25;
    const TextTable stars = StarTable(AnalyzeGoal(settings));
    ASSERT_EQ(stars.size(), 1u + 25u);
    SimSettings shortGoal;
    shortGoal.targetStar = 1;
    CAnalysisDlg analysis(shortGoal, AnalyzeGoal(shortGoal));
    analysis.Create();
    QWidget* page = FindNamed<QWidget>(platform::QtWindowOf(analysis), "IDC_ANALYSIS_STARS");
    ASSERT_NE(page, nullptr);
    // DrawTextTable's rows: a line and 3 pixels each, from 2 pixels down.
    const int needed = 2 + static_cast<int>(stars.size()) * (QFontMetrics(page->font()).height() + 3);
    EXPECT_LE(needed, page->height());
}

// The tallest message box, the cost table of a level-200 item to star 25, and the run's notice.
class MessageBoxSizeTest : public MainDialogTest {};

TEST_F(MessageBoxSizeTest, CostTableAndNoticeFit) {
    Type(Name(res::IDC_LEVEL), QStringLiteral("200"));
    Type(Name(res::IDC_TARGET_STAR), QStringLiteral("25"));
    ModalRecorder recorder;
    int checked = 0;
    recorder.whileOpen = [&](QWidget* box) {
        box->adjustSize();
        ExpectFits(box, "message box");
        ++checked;
    };
    Click(Name(res::IDC_COST_TABLE));
    Type(Name(res::IDC_SAMPLES), QStringLiteral("5"));
    Type(Name(res::IDC_TARGET_STAR), QStringLiteral("12"));
    Click(Name(res::IDC_START));
    EXPECT_EQ(checked, 2);
}

}  // namespace
