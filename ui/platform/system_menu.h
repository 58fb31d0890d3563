#pragma once

#include <string_view>

namespace platform {

// The window's system menu: its standard commands, and what a dialog appends. Choosing an item sends its command
// to the dialog's system-command handler.
class SystemMenu {
public:
    virtual ~SystemMenu() = default;

    virtual void AppendSeparator() = 0;
    virtual void AppendItem(unsigned command, std::string_view caption) = 0;
};

}  // namespace platform
