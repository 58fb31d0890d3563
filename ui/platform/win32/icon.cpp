/*
 * Loads icons from the program's resources in the system's large and small sizes and holds both
 * handles in one shared object that destroys them with its last reference.
 */
#include "res/resource.h"
#include "ui/platform/win32/win32_backend.h"
#include "ui/platform/win32/win32_icon.h"

namespace platform {

Win32IconData::~Win32IconData() {
    if (big != nullptr) DestroyIcon(big);
    if (smallIcon != nullptr) DestroyIcon(smallIcon);
}

Icon Win32Backend::LoadIconResource(int id) {
    HINSTANCE module = GetModuleHandleW(nullptr);
    auto load = [&](int metricX, int metricY) {
        return static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, GetSystemMetrics(metricX),
                                             GetSystemMetrics(metricY), LR_DEFAULTCOLOR));
    };
    auto data = std::make_shared<Win32IconData>();
    data->big = load(SM_CXICON, SM_CYICON);
    data->smallIcon = load(SM_CXSMICON, SM_CYSMICON);
    // The large image is required: without it the result is a null icon, and data frees any small
    // one.
    if (data->big == nullptr) return Icon();
    return Icon(std::move(data));
}

IconSize Win32Backend::SystemIconSize() {
    return {GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
}

}  // namespace platform
