/*
 * Converts text between UTF-8 and UTF-16, in each direction with one call that measures the result
 * and a second that fills a string of that size.
 */
#include "ui/platform/win32/win32_text.h"

#include "ui/platform/win32/win32_api.h"

namespace platform::win32 {

std::wstring Widen(std::string_view text) {
    if (text.empty()) return {};
    // Passing the length explicitly keeps a terminating null out of the count, so the string holds
    // the text alone.
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

std::string Narrow(std::wstring_view text) {
    if (text.empty()) return {};
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size, nullptr, nullptr);
    return narrow;
}

}  // namespace platform::win32
