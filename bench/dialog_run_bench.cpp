// How much a run costs in the window compared with the engine alone: the real dialog, offscreen, plays the same
// settings and seed as the engine with an observer that does nothing. Prints attempts per second of both and the
// ratio of their times (best of several rounds each).
#include "bench/dialog_run_scenarios.h"
#include "bench/engine_run_timing.h"
#include "engine/simulation.h"
#include "ui/main_dialog.h"
#include "ui/platform/qt/qt_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <chrono>

namespace {

using bench::Clock;
using bench::EngineSeconds;

// Plays one run through the window; the clock stops when the completion notice appears.
double DialogSeconds(CmelvoraDlg& dialog, std::uint32_t seed) {
    Clock::time_point end{};
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            if (end == Clock::time_point{}) end = Clock::now();
            box->button(QMessageBox::Ok)->click();
        }
    });
    closer.start();
    auto* start = platform::QtWindowOf(dialog)->findChild<QAbstractButton*>(QStringLiteral("IDC_START"));
    SeedRandom(seed);
    const Clock::time_point begin = Clock::now();
    start->click();
    return std::chrono::duration<double>(end - begin).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    bench::PrintDialogRunHeader();
    for (const bench::DialogRunScenario& scenario : bench::kDialogRunScenarios) {
        CmelvoraDlg dialog;
        dialog.Create();
        QWidget* window = platform::QtWindowOf(dialog);
        const auto type = [&](const char* name, const char* text) {
            window->findChild<QLineEdit*>(QString::fromLatin1(name))->setText(QString::fromLatin1(text));
        };
        type("IDC_SAMPLES", scenario.samples);
        type("IDC_START_STAR", scenario.start);
        type("IDC_TARGET_STAR", scenario.target);
        if (scenario.guardButton != 0) {
            window->findChild<QAbstractButton*>(QStringLiteral("IDC_GUARD_12"))->click();
        }
        DialogSeconds(dialog, 1);  // exchanges the fields into the settings and warms up

        double bestDialog = 1e9;
        double bestEngine = 1e9;
        std::int64_t attempts = 0;
        for (int round = 0; round < bench::kDialogRunRounds; ++round) {
            bestDialog = std::min(bestDialog, DialogSeconds(dialog, 12345));
            SimSettings settings = dialog.Settings();
            bestEngine = std::min(bestEngine, EngineSeconds(settings, 12345, attempts));
        }
        bench::PrintDialogRunResult(scenario, attempts, bestEngine, bestDialog);
    }
    return 0;
}
