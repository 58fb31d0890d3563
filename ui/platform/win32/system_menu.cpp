/*
 * Adds separators and captioned commands at the end of a native menu, each caption widened to
 * UTF-16 first.
 */
#include "ui/platform/win32/win32_system_menu.h"

#include "ui/platform/win32/win32_text.h"

namespace platform {

void Win32SystemMenu::AppendSeparator() {
    AppendMenuW(menu_, MF_SEPARATOR, 0, nullptr);
}

void Win32SystemMenu::AppendItem(unsigned command, std::string_view caption) {
    AppendMenuW(menu_, MF_STRING, command, win32::Widen(caption).c_str());
}

}  // namespace platform
