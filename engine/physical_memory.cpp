// The one engine file that asks the operating system: how much memory this process may use.
#include "engine/physical_memory.h"

#include <charconv>
#include <fstream>
#include <sstream>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

#ifndef _WIN32
// A file that cannot be opened reads as empty text, which the parsers below turn into no limit or
// no path.
std::string ReadSmallFile(const std::string& path) {
    std::ifstream file(path);
    if (!file) return {};
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The smallest limit set on the group at `path` under `root`, or on any group above it: a parent's limit binds its
// children too.
std::uint64_t SmallestGroupLimit(const std::string& root, std::string path, const char* file) {
    // Zero means no limit found yet, so the first limit read replaces it instead of being compared
    // with it.
    std::uint64_t smallest = 0;
    while (true) {
        const std::uint64_t limit = ParseCgroupMemoryLimit(ReadSmallFile(root + path + "/" + file));
        if (limit != 0 && (smallest == 0 || limit < smallest)) smallest = limit;
        if (path.empty() || path == "/") break;
        // Drops the last component: "/a/b" becomes "/a", then the empty path, whose round reads
        // the file at `root` itself and ends the loop. The path must start with a slash, as
        // CgroupPathOf ensures, or rfind would find nothing to cut at.
        path.resize(path.rfind('/'));
    }
    return smallest;
}

// Combines the limits of the unified and the v1 hierarchy, since a process can be listed in both;
// 0 when neither sets one.
std::uint64_t CgroupLimit() {
    const std::string groups = ReadSmallFile("/proc/self/cgroup");
    std::uint64_t smallest = 0;
    const auto take = [&](std::uint64_t limit) {
        if (limit != 0 && (smallest == 0 || limit < smallest)) smallest = limit;
    };
    if (const std::string path = CgroupPathOf(groups, true); !path.empty()) {
        // Mounted alone (unified), or beside the v1 hierarchies (hybrid).
        take(SmallestGroupLimit("/sys/fs/cgroup", path, "memory.max"));
        take(SmallestGroupLimit("/sys/fs/cgroup/unified", path, "memory.max"));
    }
    if (const std::string path = CgroupPathOf(groups, false); !path.empty()) {
        take(SmallestGroupLimit("/sys/fs/cgroup/memory", path, "memory.limit_in_bytes"));
    }
    return smallest;
}
#endif

}  // namespace

// Reads a whole decimal number, so "4096\n" gives 4096. Anything else gives 0, meaning no limit:
// empty text, the word "max", or a number too large for 64 bits.
std::uint64_t ParseCgroupMemoryLimit(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character that is no digit, so the end check is what refuses
    // "12kB".
    if (text.empty() || result.ec != std::errc() || result.ptr != end) return 0;
    return value;
}

// Finds this process's group in the text of /proc/self/cgroup, empty when no line fits. With
// `unified` the line "0::/a" gives "/a"; without it, "4:cpu,memory:/b" gives "/b".
std::string CgroupPathOf(std::string_view procSelfCgroup, bool unified) {
    std::string_view rest = procSelfCgroup;
    while (!rest.empty()) {
        const std::size_t newline = rest.find('\n');
        const std::string_view line = rest.substr(0, newline);
        rest = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);
        // id:controllers:path, where the path may itself hold colons.
        const std::size_t first = line.find(':');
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
        // Whole entries of the comma-separated list are compared, so a controller whose name
        // merely contains "memory" does not match.
        for (std::string_view list = controllers; !list.empty();) {
            const std::size_t comma = list.find(',');
            if (list.substr(0, comma) == "memory") return std::string(path);
            list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        }
    }
    return {};
}

// Returns 0 when the system gives no answer.
std::uint64_t PhysicalMemoryBytes() {
#ifdef _WIN32
    MEMORYSTATUSEX status{};
    // GlobalMemoryStatusEx fails unless the structure's size is filled in first.
    status.dwLength = sizeof status;
    if (GlobalMemoryStatusEx(&status)) return status.ullTotalPhys;
#elif defined(_SC_PHYS_PAGES) && defined(_SC_PAGESIZE)
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf reports failure as -1. Both factors are widened before multiplying, since 1048576
    // pages of 4096 bytes are 2^32, too much for a 32-bit long.
    if (pages > 0 && pageSize > 0) return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
#endif
    return 0;
}

MemoryLimits QueryMemoryLimits() {
    MemoryLimits limits;
    limits.physical = PhysicalMemoryBytes();
#ifdef _WIN32
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    // A 32-bit process has 2 to 4 GB of addresses whatever the machine holds.
    if (GlobalMemoryStatusEx(&status)) limits.addressSpace = status.ullTotalVirtual;
#else
    limits.cgroup = CgroupLimit();
    rlimit addressSpace{};
    // The soft limit is the one enforced. RLIM_INFINITY means none is set, so the field is then
    // left alone rather than given a huge number.
    if (getrlimit(RLIMIT_AS, &addressSpace) == 0 && addressSpace.rlim_cur != RLIM_INFINITY) {
        limits.addressSpace = static_cast<std::uint64_t>(addressSpace.rlim_cur);
    }
#endif
    return limits;
}
