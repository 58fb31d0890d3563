#pragma once

// The memory this process may use, as the system tells it: posix/memory_query.cpp or win32/memory_query.cpp,
// whichever the build compiles. The runner and the window pass the tightest limit on to the engine's runs.
#include "system/memory_limits.h"

#include <cstdint>

// Asks the system for the limits on this process's memory. Unknown limits are left at 0.
MemoryLimits QueryMemoryLimits();

// Installed physical memory in bytes, or 0 when the system does not tell.
std::uint64_t PhysicalMemoryBytes();
