#pragma once

#include "engine/memory_limits.h"

#include <cstdint>
#include <string>
#include <string_view>

// Asks the system for the limits on this process's memory. Unknown limits are left at 0.
MemoryLimits QueryMemoryLimits();

// Installed physical memory in bytes, or 0 when the system does not tell.
std::uint64_t PhysicalMemoryBytes();

// The parts of the query that read text, kept apart so they can be tried on any text.

// The value of a cgroup memory-limit file ("1073741824\n"); 0 for "max" (no limit) or anything unreadable.
std::uint64_t ParseCgroupMemoryLimit(std::string_view text);

// This process's control group from /proc/self/cgroup: the cgroup v2 path (line "0::/path") when `unified`, else
// the path in the v1 hierarchy that has the memory controller ("4:memory:/path"). Empty when there is none.
std::string CgroupPathOf(std::string_view procSelfCgroup, bool unified);
