#pragma once

#include "ui/platform/system_menu.h"
#include "ui/platform/win32/win32_api.h"

namespace platform {

// The window's native system menu; its items arrive as WM_SYSCOMMAND.
class Win32SystemMenu : public SystemMenu {
public:
    explicit Win32SystemMenu(HMENU menu) : menu_(menu) {}

    void AppendSeparator() override;
    void AppendItem(unsigned command, std::string_view caption) override;

private:
    HMENU menu_;
};

}  // namespace platform
