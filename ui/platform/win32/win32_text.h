#pragma once

// Texts cross as UTF-8 in the platform layer and as UTF-16 at the Windows API.
#include <string>
#include <string_view>

namespace platform::win32 {

std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);

}  // namespace platform::win32
