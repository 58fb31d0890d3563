/*
 * Runs the whole application through CmelvoraApp::Run and checks what it sets up. Run does not
 * return while the main window is open, so a timer started beforehand reads the window's title and
 * icon from inside that loop and then closes it. What outlives the window, such as the
 * application's name, version and icon, is checked after Run has returned.
 */
#include "app/application.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(Application, StartsTheMainWindowAndEndsWhenItCloses) {
    QString seenTitle;
    bool iconSet = false;
    // Once the main window is up, note what the start-up set and close the window as a user would.
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // With no modal window yet, or a different one, the next tick 5 ms later looks again.
        if (modal == nullptr || modal->objectName() != QStringLiteral("IDD_MAIN")) return;
        seenTitle = modal->windowTitle();
        iconSet = !modal->windowIcon().isNull();
        modal->close();
    });
    closer.start();

    CmelvoraApp application;
    char name[] = "melvora";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(application.Run(1, argv), 0);
    EXPECT_EQ(seenTitle, QStringLiteral("멜보라 시뮬"));
    EXPECT_TRUE(iconSet);
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("멜보라 시뮬"));
    EXPECT_EQ(QCoreApplication::applicationVersion(), QStringLiteral("2.0.0.1"));
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    EXPECT_EQ(application.MainWindow(), nullptr);

    // Qt's own words in Korean, when its translations are installed.
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Skipping returns from the test here, but a failure noted above still counts.
    if (!QFileInfo::exists(translations + QStringLiteral("/qtbase_ko.qm"))) {
        GTEST_SKIP() << "Qt's Korean translations are not installed (qt6-translations-l10n)";
    }
    const char* overwrite = "%1 already exists.\nDo you want to replace it?";
    // translate() hands back the source text when it finds no translation, so a different text
    // shows that a translator is in place.
    EXPECT_NE(QCoreApplication::translate("QFileDialog", overwrite), QString::fromLatin1(overwrite));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("취소"));
}

}  // namespace
