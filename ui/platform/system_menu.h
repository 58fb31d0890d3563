#pragma once

#include <string_view>

class QMenu;

namespace platform {

// The window's system menu: its standard commands, and what a dialog appends. Choosing an item sends its command
// to the dialog's system-command handler. Opened by a right click on the window's background and by Alt+Space.
class SystemMenu {
public:
    explicit SystemMenu(QMenu* menu) : menu_(menu) {}

    void AppendSeparator();
    void AppendItem(unsigned command, std::string_view caption);

private:
    QMenu* menu_;
};

}  // namespace platform
