#pragma once

// What the memory query reads from Linux control-group files, kept apart from the files so it can be tried on any
// text, on any system.
#include <cstdint>
#include <string>
#include <string_view>

// The value of a cgroup memory-limit file ("1073741824\n"); 0 for "max" (no limit) or anything unreadable.
std::uint64_t ParseCgroupMemoryLimit(std::string_view text);

// This process's control group from /proc/self/cgroup: the cgroup v2 path (line "0::/path") when `unified`, else
// the path in the v1 hierarchy that has the memory controller ("4:memory:/path"). Empty when there is none.
std::string CgroupPathOf(std::string_view procSelfCgroup, bool unified);
