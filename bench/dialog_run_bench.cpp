// How much a run costs in the window compared with the engine alone: the real dialog, offscreen, plays the same
// settings and seed as the engine with an observer that does nothing. Prints attempts per second of both and the
// ratio of their times (best of several rounds each).
#include "bench/engine_run_timing.h"
#include "engine/simulation.h"
#include "res/resource.h"
#include "ui/main_dialog.h"
#include "ui/platform/qt/qt_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <chrono>
#include <cstdio>

namespace {

using bench::Clock;
using bench::EngineSeconds;

struct Scenario {
    const char* name;
    const char* samples;
    const char* start;
    const char* target;
    int guardButton;  // 0 for none
};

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
    auto* start = dialog.Window()->findChild<QAbstractButton*>(QStringLiteral("IDC_START"));
    SeedRandom(seed);
    const Clock::time_point begin = Clock::now();
    start->click();
    return std::chrono::duration<double>(end - begin).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const Scenario scenarios[] = {
        {"level 150 normal, 0 to 22 stars, 1000 samples", "1000", "0", "22", 0},
        {"level 150 normal, 12 to 17 stars guarded from 12, 10000 samples", "10000", "12", "17", res::IDC_GUARD_12},
        {"level 150 normal, 0 to 22 stars, 10000 samples", "10000", "0", "22", 0},
    };
    constexpr int kRounds = 5;
    std::printf("%-68s %14s %14s %7s\n", "scenario", "engine att/s", "window att/s", "ratio");
    for (const Scenario& scenario : scenarios) {
        CmelvoraDlg dialog;
        dialog.Create();
        QWidget* window = dialog.Window();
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
        for (int round = 0; round < kRounds; ++round) {
            bestDialog = std::min(bestDialog, DialogSeconds(dialog, 12345));
            SimSettings settings = dialog.Settings();
            bestEngine = std::min(bestEngine, EngineSeconds(settings, 12345, attempts));
        }
        std::printf("%-68s %14.0f %14.0f %7.2f\n", scenario.name, static_cast<double>(attempts) / bestEngine,
                    static_cast<double>(attempts) / bestDialog, bestDialog / bestEngine);
    }
    return 0;
}
