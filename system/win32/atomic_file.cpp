/*
 * Replaces a file's content so that the target stays untouched until the new content is complete.
 * CreateTemporary opens a new file beside the target, WriteAll fills it, and Replace flushes,
 * closes and moves it over the target; Discard cleans up when that path is abandoned. The handle
 * passes between these calls as an integer, and a failing step leaves the system's message in the
 * reason.
 */
#include "system/atomic_file.h"
#include "system/atomic_file_system.h"

#include "system/win32/windows_api.h"

#include <string>
#include <system_error>

namespace atomic_file_system {
namespace {

std::string LastReason() {
    // Must run straight after the failed call: another API call in between may overwrite the
    // thread's last error.
    return std::system_category().message(static_cast<int>(GetLastError()));
}

HANDLE HandleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

bool CreateTemporary(const std::filesystem::path& target, std::filesystem::path& temporary, std::intptr_t& handle,
                     std::string& reason) {
    // In the target's folder, so that the move replaces the target on the same volume; not hidden, since the
    // attribute would travel with the file.
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : L".";
    const std::wstring stem = target.filename().wstring() + L"." + std::to_wstring(GetCurrentProcessId()) + L"-";
    for (unsigned attempt = 0;; ++attempt) {
        const std::filesystem::path candidate = folder / (stem + std::to_wstring(attempt) + L".tmp");
        const HANDLE file =
            CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            temporary = candidate;
            handle = reinterpret_cast<std::intptr_t>(file);
            return true;
        }
        // Only a taken name earns another number: report.txt in process 4321 tries
        // report.txt.4321-0.tmp, then report.txt.4321-1.tmp, up to number 1000.
        if (GetLastError() != ERROR_FILE_EXISTS || attempt == 1000) {
            reason = LastReason();
            return false;
        }
    }
}

bool WriteAll(std::intptr_t handle, const char* data, std::size_t size, std::string& reason) {
    while (size > 0) {
        // WriteFile takes a 32-bit count, so 2.5 GiB goes out as 1, 1 and 0.5 GiB.
        const DWORD piece = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(HandleOf(handle), data, piece, &written, nullptr)) {
            reason = LastReason();
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// The handle is spent after this call, on failure too, so a later Discard must get -1 for it.
bool Replace(std::intptr_t handle, const std::filesystem::path& temporary, const std::filesystem::path& target,
             std::string& reason) {
    const HANDLE file = HandleOf(handle);
    if (!FlushFileBuffers(file)) {
        reason = LastReason();
        CloseHandle(file);
        return false;
    }
    if (!CloseHandle(file)) {
        reason = LastReason();
        return false;
    }
    if (!MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        reason = LastReason();
        return false;
    }
    return true;
}

void Discard(std::intptr_t handle, const std::filesystem::path& temporary) {
    if (handle != -1) CloseHandle(HandleOf(handle));
    if (!temporary.empty()) DeleteFileW(temporary.c_str());
}

}  // namespace atomic_file_system
