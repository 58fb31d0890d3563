// How much memory this process may use, on Linux and other POSIX systems: installed memory, the control group's
// limit and the address-space limit.
#include "system/memory_query.h"
#include "system/cgroup_text.h"

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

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
    std::uint64_t smallest = 0;
    while (true) {
        const std::uint64_t limit = ParseCgroupMemoryLimit(ReadSmallFile(root + path + "/" + file));
        if (limit != 0 && (smallest == 0 || limit < smallest)) smallest = limit;
        if (path.empty() || path == "/") break;
        path.resize(path.rfind('/'));
    }
    return smallest;
}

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

}  // namespace

std::uint64_t PhysicalMemoryBytes() {
#if defined(_SC_PHYS_PAGES) && defined(_SC_PAGESIZE)
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0) return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
#endif
    return 0;
}

MemoryLimits QueryMemoryLimits() {
    MemoryLimits limits;
    limits.physical = PhysicalMemoryBytes();
    limits.cgroup = CgroupLimit();
    rlimit addressSpace{};
    if (getrlimit(RLIMIT_AS, &addressSpace) == 0 && addressSpace.rlim_cur != RLIM_INFINITY) {
        limits.addressSpace = static_cast<std::uint64_t>(addressSpace.rlim_cur);
    }
    return limits;
}
