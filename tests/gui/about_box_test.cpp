/*
 * Opens the about box through the main window's button and its system menu, and checks what a
 * modal recorder saw of it. Further tests cover how a minimised window paints its icon and which
 * result the box returns for each way of closing it. A modal box holds up the call that opened it,
 * so whatever closes it is set up beforehand.
 */
#include "main_dialog_fixture.h"
#include "ui/about_dialog.h"
#include "ui/platform/system_menu.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <functional>

namespace {

// The ASSERT keeps the index below from reading an empty list. It leaves only this helper, so the
// calling test carries on after a failure.
void ExpectAboutBox(const ModalRecorder& recorder) {
    ASSERT_EQ(recorder.shown.size(), 1u);
    const ModalRecorder::Shown& about = recorder.shown[0];
    EXPECT_EQ(about.objectName, QStringLiteral("IDD_ABOUTBOX"));
    EXPECT_EQ(about.title, QStringLiteral("멜보라 시뮬 정보"));
    EXPECT_TRUE(about.text.contains(QStringLiteral("멜보라 시뮬, "))) << about.text.toStdString();
    EXPECT_TRUE(about.text.contains(QStringLiteral("2.0.0.1"))) << about.text.toStdString();
}

TEST_F(MainDialogTest, AboutButtonOpensTheAboutBox) {
    ModalRecorder recorder;
    Click("IDC_ABOUT");
    ExpectAboutBox(recorder);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MainDialogTest, SystemMenuItemOpensTheAboutBox) {
    auto* menu = window->findChild<QMenu*>(QStringLiteral("systemMenu"));
    ASSERT_NE(menu, nullptr);
    ModalRecorder recorder;
    // The about item is expected to be the last one in the menu.
    menu->actions().back()->trigger();
    ExpectAboutBox(recorder);
}

// 16 | 0x7 is 23, and clearing the low four bits gives 16 again.
TEST_F(MainDialogTest, SystemCommandIgnoresItsLowFourBits) {
    // A command of 16 with flags in its low bits is still the about item.
    dialog->GetSystemMenu()->AppendItem(16 | 0x7, "flagged");
    auto* menu = window->findChild<QMenu*>(QStringLiteral("systemMenu"));
    ModalRecorder recorder;
    // The flagged item was appended last, so this triggers it and not the ordinary about item.
    menu->actions().back()->trigger();
    ExpectAboutBox(recorder);
}

TEST_F(MainDialogTest, AboutBoxEndsWithEscapeToo) {
    ModalRecorder recorder;
    // The key has to come from inside the modal loop, since Click returns only once the box has
    // ended.
    recorder.whileOpen = [](QWidget* about) { QTest::keyClick(about, Qt::Key_Escape); };
    Click("IDC_ABOUT");
    ASSERT_EQ(recorder.shown.size(), 1u);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MainDialogTest, MinimisedWindowPaintsItsIconCentred) {
    ASSERT_FALSE(dialog->QueryDragIcon().IsNull());
    EXPECT_FALSE(platform::QIconOf(dialog->QueryDragIcon()).pixmap(32, 32).isNull()) << "the icon's images are loaded";
    EXPECT_EQ(dialog->QueryDragIcon(), dialog->QueryDragIcon());
    window->showMinimized();
    if (!dialog->IsIconic()) GTEST_SKIP() << "this platform does not minimise windows";
    const QImage image = window->grab().toImage();
    // The first term is the left or top edge of a centred 32-pixel icon, and 16 more reaches its
    // middle. For a width of 160 that is 129 / 2 = 64, then 80.
    const QPoint centre((window->width() - 32 + 1) / 2 + 16, (window->height() - 32 + 1) / 2 + 16);
    const QColor middle = image.pixelColor(centre);
    const QColor background = window->palette().window().color();
    EXPECT_NE(middle, background) << "the icon is drawn at the centre";
    EXPECT_EQ(image.pixelColor(5, 5), background) << "and nothing else";
}

}  // namespace

namespace {

// Enter counts as the OK button, while Escape and the close button both count as cancelling.
TEST(AboutDialog, ModalResultIsTheCommandThatEndedIt) {
    struct Case {
        const char* how;
        std::function<void(QWidget*)> end;
        int result;
    };
    const Case cases[] = {
        {"확인", [](QWidget* box) { box->findChild<QAbstractButton*>(QStringLiteral("IDOK"))->click(); },
         platform::IDOK},
        {"Enter", [](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); }, platform::IDOK},
        {"Escape", [](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); }, platform::IDCANCEL},
        {"close button", [](QWidget* box) { box->close(); }, platform::IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        CAboutDlg about;
        // DoModal blocks, so a timer started before it does the closing. It repeats because early
        // ticks may find no window or one not yet visible; those do nothing.
        QTimer ender;
        ender.setInterval(2);
        QObject::connect(&ender, &QTimer::timeout, [&] {
            QWidget* window = platform::QtWindowOf(about);
            if (window != nullptr && window->isVisible()) c.end(window);
        });
        ender.start();
        EXPECT_EQ(about.DoModal(), c.result);
    }
}

}  // namespace
