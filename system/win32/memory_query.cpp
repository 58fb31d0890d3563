// How much memory this process may use, on Windows: installed memory and the address space the process has.
#include "system/memory_query.h"

#include "system/win32/windows_api.h"

namespace {

bool MemoryStatus(MEMORYSTATUSEX& status) {
    status = {};
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) != 0;
}

}  // namespace

std::uint64_t PhysicalMemoryBytes() {
    MEMORYSTATUSEX status;
    return MemoryStatus(status) ? status.ullTotalPhys : 0;
}

MemoryLimits QueryMemoryLimits() {
    MemoryLimits limits;
    MEMORYSTATUSEX status;
    if (MemoryStatus(status)) {
        limits.physical = status.ullTotalPhys;
        // A 32-bit process has 2 to 4 GB of addresses whatever the machine holds.
        limits.addressSpace = status.ullTotalVirtual;
    }
    return limits;
}
