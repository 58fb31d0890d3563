#pragma once

#include <cstdint>
#include <filesystem>
#include <streambuf>
#include <string>

// A file written whole or not at all. What is written goes to a temporary file in the target's folder, which
// replaces the target (rename(2); MoveFileExW on Windows) only when Commit finds every byte written and on the disk.
// A failure anywhere, or an AtomicFile dropped without Commit, removes the temporary file and leaves the target as
// it was: an old file is never lost to a cut copy. After the first failure nothing more is written, so a writer that
// checks its stream stops at once.
class AtomicFile : public std::streambuf {
public:
    explicit AtomicFile(const std::filesystem::path& target);
    ~AtomicFile() override;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Writes what is buffered, puts it on the disk and replaces the target. True when the target now holds exactly
    // what was written.
    bool Commit();

    bool Failed() const { return failed_; }
    // Why it failed, in the system's words; empty when it has not.
    const std::string& Reason() const { return reason_; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    bool WriteBuffered();
    void Fail(std::string reason);

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    std::intptr_t handle_ = -1;  // the temporary file's descriptor or HANDLE; -1 when none is open
    std::string buffer_;
    bool failed_ = false;
    bool committed_ = false;
    std::string reason_;
};
