/*
 * Skips zeros, which would otherwise win as the smallest: limits of 8, 0 and 4 give 4.
 */
#include "system/memory_limits.h"

#include <initializer_list>

std::uint64_t SmallestMemoryLimit(const MemoryLimits& limits) {
    std::uint64_t smallest = 0;
    for (const std::uint64_t limit : {limits.physical, limits.cgroup, limits.addressSpace}) {
        if (limit != 0 && (smallest == 0 || limit < smallest)) smallest = limit;
    }
    return smallest;
}
