#include "ui/platform/application.h"

#include "res/resource.h"
#include "res/string_table.h"
#include "res/version.h"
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
const std::string* noWindowSystemText = nullptr;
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
    std::fputs(noWindowSystemText->c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

Application::Application(std::string_view name) : name_(name) {}

Application::~Application() = default;

int Application::Run(int argc, char** argv) {
    // An embedding program (or a test) may already have created the Qt application.
    std::unique_ptr<QApplication> owned;
    if (QCoreApplication::instance() == nullptr) {
        if (!noWindowSystemText_.empty()) {
            noWindowSystemText = &noWindowSystemText_;
            earlierHandler = qInstallMessageHandler(WhileOpeningWindowSystem);
        }
        owned = std::make_unique<QApplication>(argc, argv);
        if (!noWindowSystemText_.empty()) qInstallMessageHandler(earlierHandler);
    }
    return StartApplication() ? QApplication::exec() : 0;
}

bool Application::InitBase() {
    if (name_.empty()) name_ = std::string(res::LoadResourceString(res::IDS_APP_TITLE));
    QCoreApplication::setApplicationName(QString::fromStdString(name_));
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
    return true;
}

void Application::SetRegistryKey(std::string_view key) {
    QCoreApplication::setOrganizationName(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())));
}

void Application::SetApplicationIcon(const Icon& icon) {
    if (!icon.IsNull()) QApplication::setWindowIcon(icon.Get()->icon);
}

}  // namespace platform
