#include "ui/platform/application.h"

#include "res/resource.h"
#include "res/string_table.h"
#include "res/version.h"
#include "ui/platform/qt/qt_icon.h"

#include <QApplication>
#include <QIcon>
#include <QStyleFactory>

namespace platform {

Application::Application(std::string_view name) : name_(name) {}

Application::~Application() = default;

int Application::Run(int argc, char** argv) {
    // An embedding program (or a test) may already have created the Qt application.
    std::unique_ptr<QApplication> owned;
    if (QCoreApplication::instance() == nullptr) owned = std::make_unique<QApplication>(argc, argv);
    return StartApplication() ? QApplication::exec() : 0;
}

bool Application::InitBase() {
    if (name_.empty()) name_ = std::string(res::LoadResourceString(res::IDS_APP_TITLE));
    QCoreApplication::setApplicationName(QString::fromStdString(name_));
    QCoreApplication::setApplicationVersion(QStringLiteral(MELVORA_VERSION_STRING));
    QGuiApplication::setDesktopFileName(QStringLiteral("melvora"));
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
