/*
 * Parses control-group text without touching the file system. Both functions report unusable input
 * through an empty result, 0 or an empty string, so callers need no separate error path.
 */
#include "system/cgroup_text.h"

#include <charconv>

std::uint64_t ParseCgroupMemoryLimit(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // Overflow sets ec, and trailing characters leave ptr short of the end: "12k" stops at the k
    // and gives 0, not 12.
    if (text.empty() || result.ec != std::errc() || result.ptr != end) return 0;
    return value;
}

std::string CgroupPathOf(std::string_view procSelfCgroup, bool unified) {
    std::string_view rest = procSelfCgroup;
    while (!rest.empty()) {
        const std::size_t newline = rest.find('\n');
        const std::string_view line = rest.substr(0, newline);
        rest = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);
        // id:controllers:path, where the path may itself hold colons.
        const std::size_t first = line.find(':');
        // A missing first colon is passed on as npos; first + 1 would wrap to 0 and search the
        // line again.
        const std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second == std::string_view::npos) continue;
        const std::string_view id = line.substr(0, first);
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        const std::string_view path = line.substr(second + 1);
        if (path.empty() || path.front() != '/') continue;
        if (unified) {
            if (id == "0" && controllers.empty()) return std::string(path);
            continue;
        }
        for (std::string_view list = controllers; !list.empty();) {
            const std::size_t comma = list.find(',');
            // Compares whole list entries, so "cpu,memory" matches at its second entry but a
            // longer name that merely contains "memory" does not.
            if (list.substr(0, comma) == "memory") return std::string(path);
            list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        }
    }
    return {};
}
