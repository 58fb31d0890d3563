/*
 * Drives the main dialog by keys, close requests and its system menu. Enter and Escape must not
 * end the dialog or start anything from a field, while Enter on a focused push button presses it.
 * The menu is tested in two ways: its actions are triggered directly, or it is opened by an event
 * and PopupOpenedBy reports which popup came up.
 */
#include "main_dialog_fixture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>

#include <functional>

namespace {

TEST_F(MainDialogTest, EscapeAndEnterDoNothing) {
    ModalRecorder recorder;
    for (const char* field : {"IDC_SAMPLES", "IDC_TARGET_STAR"}) {
        QLineEdit* edit = Find<QLineEdit>(field);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Escape);
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_Enter);
    }
    Click("IDC_GUARD_15");
    QTest::keyClick(Find<QWidget>("IDC_GUARD_15"), Qt::Key_Escape);
    QTest::keyClick(Find<QWidget>("IDC_GUARD_15"), Qt::Key_Return);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(recorder.shown.empty()) << "Enter neither checks the fields nor runs anything";
    // The progress text still at zero shows that no run was started.
    EXPECT_EQ(Text("IDC_PROGRESS"), QStringLiteral("강화 0회, 표본 0번째"));
}

TEST_F(MainDialogTest, EnterPressesTheFocusedPushButton) {
    ModalRecorder recorder;
    QWidget* button = Find<QWidget>("IDC_COST_TABLE");
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    ASSERT_EQ(recorder.shown.size(), 1u);
    EXPECT_TRUE(recorder.shown[0].text.startsWith(QStringLiteral("<일반 아이템 150제 강화 비용")));
}

TEST_F(MainDialogTest, CloseButtonEndsTheDialog) {
    window->close();
    EXPECT_FALSE(window->isVisible());
    // Closing the window counts as cancelling, so the result is IDCANCEL.
    EXPECT_EQ(static_cast<QDialog*>(window)->result(), platform::IDCANCEL);
}

TEST_F(MainDialogTest, SystemMenuCloseEndsTheDialog) {
    auto* menu = window->findChild<QMenu*>(QStringLiteral("systemMenu"));
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions()) {
        // The entry is found by the command id stored in its data, so the test does not depend on
        // the menu's wording.
        if (action->data().toUInt() == platform::SC_CLOSE) action->trigger();
    }
    EXPECT_FALSE(window->isVisible());
}

}  // namespace

namespace {

// Notes which popup menu opens while `action` runs, and closes it.
QString PopupOpenedBy(const std::function<void()>& action) {
    // Stays empty when no popup opens, which is what the caller expects for a click on a button.
    QString opened;
    QTimer closer;
    closer.setInterval(2);
    // The timer can tick only while events are handled, so it catches a popup whose own loop runs
    // inside `action`. Closing the popup ends that loop and lets `action` return.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            opened = popup->objectName();
            popup->close();
        }
    });
    closer.start();
    action();
    return opened;
}

TEST_F(MainDialogTest, SystemMenuOpensFromTheBackgroundAndAltSpace) {
    EXPECT_EQ(PopupOpenedBy([&] {
                  // The event goes to the window itself, and its position alone says what was
                  // clicked. The middle of the progress text counts as background.
                  const QPoint at = Find<QWidget>("IDC_PROGRESS")->geometry().center();
                  QContextMenuEvent event(QContextMenuEvent::Mouse, at, window->mapToGlobal(at));
                  QApplication::sendEvent(window, &event);
              }),
              QStringLiteral("systemMenu"));
    // The keys go to an edit field, so the shortcut has to work while a control has the focus.
    EXPECT_EQ(PopupOpenedBy([&] { QTest::keyClick(Find<QWidget>("IDC_SAMPLES"), Qt::Key_Space, Qt::AltModifier); }),
              QStringLiteral("systemMenu"));
    // A right click on a button is not a click on the background.
    EXPECT_EQ(PopupOpenedBy([&] {
                  // The same event as above, now placed over a button, must open nothing.
                  const QPoint at = Find<QWidget>("IDC_START")->geometry().center();
                  QContextMenuEvent event(QContextMenuEvent::Mouse, at, window->mapToGlobal(at));
                  QApplication::sendEvent(window, &event);
              }),
              QString());
}

TEST_F(MainDialogTest, SystemMenuMinimises) {
    auto* menu = window->findChild<QMenu*>(QStringLiteral("systemMenu"));
    for (QAction* action : menu->actions()) {
        if (action->data().toUInt() == platform::SC_MINIMIZE) action->trigger();
    }
    EXPECT_TRUE(dialog->IsIconic());
    // Qt still calls a minimised window visible, so this tells minimising from closing.
    EXPECT_TRUE(window->isVisible());
}

}  // namespace
