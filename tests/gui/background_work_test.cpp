/*
 * Runs the shared background-work cases on Qt's event loop. Each case is handed the ways of
 * turning the loop that it needs: one waits for a condition, the other handles only what is
 * already pending.
 */
#include "../gui_cases/background_work_cases.h"

#include <QCoreApplication>
#include <QTest>

namespace {

bool ProcessEventsUntil(const std::function<bool()>& condition) {
    // Gives false after 10 seconds, so an answer that never comes cannot hang the tests.
    return QTest::qWaitFor(condition, 10'000);
}

void ProcessPending() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

TEST(BackgroundWork, DeliversOnTheUiThread) {
    background_work_cases::DeliversOnTheUiThread(ProcessEventsUntil, ProcessPending);
}

TEST(BackgroundWork, ExceptionsReachTheUiThread) {
    background_work_cases::ExceptionsReachTheUiThread(ProcessEventsUntil);
}

TEST(BackgroundWork, StopOrDestructionDropsTheAnswer) {
    background_work_cases::StopOrDestructionDropsTheAnswer(ProcessPending);
}

TEST(BackgroundWork, StartAgainReplacesTheWork) {
    background_work_cases::StartAgainReplacesTheWork(ProcessEventsUntil, ProcessPending);
}

}  // namespace
