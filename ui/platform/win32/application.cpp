#include "ui/platform/application.h"

#include "res/resource.h"
#include "res/string_table.h"
#include "ui/platform/win32/win32_api.h"

#include <commctrl.h>

namespace platform {

Application::Application(std::string_view name) : name_(name) {}

Application::~Application() = default;

int Application::Run(int, char**) {
    // A start-up that runs its dialog modally returns false: the program then ends with it.
    if (!StartApplication()) return 0;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

bool Application::InitBase() {
    if (name_.empty()) name_ = std::string(res::LoadResourceString(res::IDS_APP_TITLE));
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    return true;
}

void Application::SetRegistryKey(std::string_view) {
    // The program keeps no settings, so no key is ever opened.
}

void Application::SetApplicationIcon(const Icon&) {
    // Each window takes its icons from WM_SETICON and the executable's first icon group.
}

}  // namespace platform
