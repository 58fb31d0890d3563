#pragma once

#include "ui/platform/system_menu.h"

class QMenu;

namespace platform {

// The system menu of a Qt window: a popup opened by a right click on the window's background and by Alt+Space.
class QtSystemMenu : public SystemMenu {
public:
    explicit QtSystemMenu(QMenu* menu) : menu_(menu) {}

    void AppendSeparator() override;
    void AppendItem(unsigned command, std::string_view caption) override;

private:
    QMenu* menu_;
};

}  // namespace platform
