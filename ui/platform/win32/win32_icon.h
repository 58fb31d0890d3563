#pragma once

// What an Icon holds in the Win32 backend: private to the backend and its tests.
#include "ui/platform/icon.h"
#include "ui/platform/win32/win32_api.h"

namespace platform {

struct Win32IconData : Icon::Data {
    HICON big = nullptr;        // the system's icon size, for the task switcher, painting and dragging
    HICON smallIcon = nullptr;  // the small size, for the caption and the task bar

    Win32IconData() = default;
    Win32IconData(const Win32IconData&) = delete;
    Win32IconData& operator=(const Win32IconData&) = delete;
    ~Win32IconData() override;
    bool IsNull() const override { return big == nullptr; }
};

// The icon's handles; null handles for an empty icon.
inline const Win32IconData& Win32IconOf(const Icon& icon) {
    static const Win32IconData none;
    return icon.Get() != nullptr ? *static_cast<const Win32IconData*>(icon.Get()) : none;
}

}  // namespace platform
