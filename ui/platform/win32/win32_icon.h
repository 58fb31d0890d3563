#pragma once

// What an Icon holds in the Win32 backend: private to the backend and its tests.
#include "ui/platform/icon.h"
#include "ui/platform/win32/win32_api.h"

namespace platform {

struct Icon::Data {
    HICON big = nullptr;        // the system's icon size, for the task switcher, painting and dragging
    HICON smallIcon = nullptr;  // the small size, for the caption and the task bar
    ~Data();
};

}  // namespace platform
