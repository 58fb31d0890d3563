#include "ui/platform/win32/win32_backend.h"

#include <commctrl.h>

namespace platform {

Backend& TheBackend() {
    static Win32Backend backend;
    return backend;
}

// The system's window manager is always there, so nothing can fail to open, and the arguments are the program's.
int Win32Backend::RunApplication(int, char**, const std::string&, const std::function<bool()>& startUp) {
    // A start-up that runs its dialog modally returns false: the program then ends with it.
    if (!startUp()) return 0;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

void Win32Backend::InitApplication(const std::string&) {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
}

}  // namespace platform
