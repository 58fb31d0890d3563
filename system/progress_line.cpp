#include "system/progress_line.h"

#include <cstdint>

// The line's text, the same on every system; writing it to the terminal or console is in posix/progress_line.cpp
// and win32/progress_line.cpp.

namespace {

// Decodes one UTF-8 character at `at`; a byte that does not start a valid sequence counts as one character.
std::size_t NextCharacter(std::string_view text, std::size_t at, std::uint32_t& code) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (at + length > text.size()) length = 1;
    code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3F);
    return length;
}

int ColumnsOf(std::uint32_t code) {
    const bool wide = (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF) ||
                      (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
                      (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60) ||
                      (code >= 0xFFE0 && code <= 0xFFE6) || (code >= 0x1F300 && code <= 0x1FAFF) ||
                      (code >= 0x20000 && code <= 0x3FFFD);
    return wide ? 2 : 1;
}

}  // namespace

std::string ProgressLine::Fit(std::string_view text, int columns) {
    std::string fitted;
    int used = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::uint32_t code = 0;
        const std::size_t length = NextCharacter(text, at, code);
        // Control characters would move the cursor; the line holds none of its own.
        if (code < 0x20 || code == 0x7F) break;
        used += ColumnsOf(code);
        if (used >= columns) break;
        fitted.append(text.substr(at, length));
        at += length;
    }
    return fitted;
}
