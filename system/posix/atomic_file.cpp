#include "system/atomic_file.h"
#include "system/atomic_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace atomic_file_system {
namespace {

std::string Reason(int error) {
    return std::generic_category().message(error);
}

// The permissions a new file gets from open(2): everyone may read and write, less the umask.
mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

bool CreateTemporary(const std::filesystem::path& target, std::filesystem::path& temporary, std::intptr_t& handle,
                     std::string& reason) {
    // Hidden, in the target's folder: a rename within one file system replaces the target in one step.
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::string name = folder.string();
    name += "/.";
    name += target.filename().string();
    name += ".XXXXXX";
    std::vector<char> pattern(name.begin(), name.end());
    pattern.push_back('\0');
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd == -1) {
        reason = Reason(errno);
        return false;
    }
    temporary = pattern.data();
    // mkostemp makes the file private to its owner; the saved file keeps the target's permissions, or a new file's.
    struct stat old {};
    const mode_t mode = stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : NewFileMode();
    fchmod(fd, mode);
    handle = fd;
    return true;
}

bool WriteAll(std::intptr_t handle, const char* data, std::size_t size, std::string& reason) {
    const auto fd = static_cast<int>(handle);
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            reason = Reason(errno);
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool Replace(std::intptr_t handle, const std::filesystem::path& temporary, const std::filesystem::path& target,
             std::string& reason) {
    const auto fd = static_cast<int>(handle);
    // A file system may report a full disk only now, when the data goes to it.
    if (fsync(fd) != 0) {
        reason = Reason(errno);
        close(fd);
        return false;
    }
    if (close(fd) != 0) {
        reason = Reason(errno);
        return false;
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        reason = Reason(errno);
        return false;
    }
    // The rename itself on the disk too: best effort, the file is whole whatever happens to it.
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    if (const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir != -1) {
        fsync(dir);
        close(dir);
    }
    return true;
}

void Discard(std::intptr_t handle, const std::filesystem::path& temporary) {
    if (handle != -1) close(static_cast<int>(handle));
    if (!temporary.empty()) unlink(temporary.c_str());
}

}  // namespace atomic_file_system
