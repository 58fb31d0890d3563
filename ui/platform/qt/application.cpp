#include "res/version.h"
#include "ui/platform/qt/qt_backend.h"
#include "ui/platform/qt/qt_icon.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QStyleFactory>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

// While the application opens the window system, Qt ends the program with a fatal message (and an abort) when no
// platform plugin can open it: the display named is not there, or the plugin is missing. The program's own text
// takes its place, and the program ends with status 1; Qt's warnings before it, which say what failed, pass on.
const std::string* whileOpeningText = nullptr;
QtMessageHandler earlierHandler = nullptr;

void WhileOpeningWindowSystem(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        if (earlierHandler != nullptr) {
            earlierHandler(type, context, message);
        } else {
            const QByteArray text = qFormatLogMessage(type, context, message).toLocal8Bit();
            std::fprintf(stderr, "%s\n", text.constData());
        }
        return;
    }
    std::fputs(whileOpeningText->c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

Backend& TheBackend() {
    static QtBackend backend;
    return backend;
}

int QtBackend::RunApplication(int argc, char** argv, const std::string& noWindowSystemText,
                              const std::function<bool()>& startUp) {
    // An embedding program (or a test) may already have created the Qt application.
    std::unique_ptr<QApplication> owned;
    if (QCoreApplication::instance() == nullptr) {
        if (!noWindowSystemText.empty()) {
            whileOpeningText = &noWindowSystemText;
            earlierHandler = qInstallMessageHandler(WhileOpeningWindowSystem);
        }
        owned = std::make_unique<QApplication>(argc, argv);
        if (!noWindowSystemText.empty()) qInstallMessageHandler(earlierHandler);
    }
    return startUp() ? QApplication::exec() : 0;
}

void QtBackend::InitApplication(const std::string& name) {
    QCoreApplication::setApplicationName(QString::fromStdString(name));
    QCoreApplication::setApplicationVersion(QStringLiteral(MELVORA_VERSION_STRING));
    QGuiApplication::setDesktopFileName(QStringLiteral("melvora"));
    // A Korean program whatever the desktop's language: Qt's own words (the file dialog, its overwrite question,
    // the buttons of a box) in Korean too, when Qt's translations are installed (qt6-translations-l10n).
    static QTranslator qtKorean;
    if (qtKorean.isEmpty() &&
        qtKorean.load(QStringLiteral("qtbase_ko"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&qtKorean);
    }
    // The same look on every desktop, close to the classic dialog look the layout was drawn for.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(style);
}

void QtBackend::SetOrganization(std::string_view name) {
    QCoreApplication::setOrganizationName(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

void QtBackend::SetApplicationIcon(const Icon& icon) {
    QApplication::setWindowIcon(QIconOf(icon));
}

}  // namespace platform
