#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// What each system does for AtomicFile: system/posix/atomic_file.cpp and system/win32/atomic_file.cpp. Each returns
// false with the system's reason on failure.
namespace atomic_file_system {

// Creates a new file in the folder of `target`, named after it, that no one else has; the target's own permissions
// where it exists.
bool CreateTemporary(const std::filesystem::path& target, std::filesystem::path& temporary, std::intptr_t& handle,
                     std::string& reason);
bool WriteAll(std::intptr_t handle, const char* data, std::size_t size, std::string& reason);
// Puts the file on the disk, closes it and moves it over the target.
bool Replace(std::intptr_t handle, const std::filesystem::path& temporary, const std::filesystem::path& target,
             std::string& reason);
// Closes the file when it is open and removes it.
void Discard(std::intptr_t handle, const std::filesystem::path& temporary);

}  // namespace atomic_file_system
