#include "system/console.h"

namespace console_text {

std::size_t CompleteUtf8Prefix(std::string_view text) {
    // Look back at most three bytes for the lead byte of the last character.
    const std::size_t size = text.size();
    for (std::size_t back = 1; back <= 4 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(text[size - back]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: the lead is further back
        const std::size_t length = byte < 0x80    ? 1
                                   : byte >= 0xF8 ? 1
                                   : byte >= 0xF0 ? 4
                                   : byte >= 0xE0 ? 3
                                   : byte >= 0xC0 ? 2
                                                  : 1;
        return back < length ? size - back : size;
    }
    return size;
}

}  // namespace console_text
