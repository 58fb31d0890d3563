#include "res/resource.h"
#include "ui/platform/win32/win32_icon.h"

namespace platform {

Icon::Data::~Data() {
    if (big != nullptr) DestroyIcon(big);
    if (smallIcon != nullptr) DestroyIcon(smallIcon);
}

bool Icon::IsNull() const {
    return !data_ || data_->big == nullptr;
}

Icon LoadIconResource(int id) {
    HINSTANCE module = GetModuleHandleW(nullptr);
    auto load = [&](int metricX, int metricY) {
        return static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, GetSystemMetrics(metricX),
                                             GetSystemMetrics(metricY), LR_DEFAULTCOLOR));
    };
    auto data = std::make_shared<Icon::Data>();
    data->big = load(SM_CXICON, SM_CYICON);
    data->smallIcon = load(SM_CXSMICON, SM_CYSMICON);
    if (data->big == nullptr) return Icon();
    return Icon(std::move(data));
}

}  // namespace platform
