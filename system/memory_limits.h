#pragma once

#include <cstdint>

// What bounds the memory a process may take, in bytes; 0 where a bound is unknown or there is none.
struct MemoryLimits {
    std::uint64_t physical = 0;      // installed memory
    std::uint64_t cgroup = 0;        // the smallest memory limit of this process's control group and its parents
    std::uint64_t addressSpace = 0;  // RLIMIT_AS, or the address space a Windows process has
};

// The tightest of the known limits, or 0 when none is known.
std::uint64_t SmallestMemoryLimit(const MemoryLimits& limits);
