/*
 * Passes the application object's start-up and settings on to the backend. Run hands over
 * StartApplication as a callback, so the derived start-up runs inside RunApplication.
 */
#include "ui/platform/application.h"

#include "res/resource.h"
#include "res/string_table.h"
#include "ui/platform/backend.h"

namespace platform {

Application::Application(std::string_view name) : name_(name) {}

Application::~Application() = default;

int Application::Run(int argc, char** argv) {
    return TheBackend().RunApplication(argc, argv, noWindowSystemText_, [this] { return StartApplication(); });
}

bool Application::InitBase() {
    // A name given to the constructor wins over the string resource.
    if (name_.empty()) name_ = std::string(res::LoadResourceString(res::IDS_APP_TITLE));
    TheBackend().InitApplication(name_);
    return true;
}

void Application::SetRegistryKey(std::string_view key) {
    TheBackend().SetOrganization(key);
}

void Application::SetApplicationIcon(const Icon& icon) {
    // The backend must not be given an empty icon.
    if (!icon.IsNull()) TheBackend().SetApplicationIcon(icon);
}

}  // namespace platform
