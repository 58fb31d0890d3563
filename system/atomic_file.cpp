/*
 * Collects stream output in memory and passes it to the temporary file once 65536 bytes have
 * gathered, on a flush or at Commit. The object ends either committed or failed, and in both
 * states xsputn accepts nothing more. The system calls sit behind atomic_file_system, so the logic
 * here is the same on each platform.
 */
#include "system/atomic_file.h"
#include "system/atomic_file_system.h"

#include <utility>

namespace {

// Written out in pieces of this size: few system calls, little memory.
constexpr std::size_t kBufferSize = std::size_t{1} << 16;

}  // namespace

AtomicFile::AtomicFile(const std::filesystem::path& target) : target_(target) {
    std::string reason;
    if (!atomic_file_system::CreateTemporary(target_, temporary_, handle_, reason)) {
        // Reset first, so that Fail does not try to discard a file that was never created.
        handle_ = -1;
        Fail(std::move(reason));
        return;
    }
    buffer_.reserve(kBufferSize);
}

AtomicFile::~AtomicFile() {
    if (!committed_ && handle_ != -1) atomic_file_system::Discard(handle_, temporary_);
}

AtomicFile::int_type AtomicFile::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char one = traits_type::to_char_type(c);
    return xsputn(&one, 1) == 1 ? c : traits_type::eof();
}

std::streamsize AtomicFile::xsputn(const char* text, std::streamsize count) {
    if (failed_ || committed_) return 0;
    buffer_.append(text, static_cast<std::size_t>(count));
    // Tested after appending, so a piece can exceed the buffer size: 100000 bytes on top of 10 go
    // out as 100010.
    if (buffer_.size() >= kBufferSize && !WriteBuffered()) return 0;
    return count;
}

int AtomicFile::sync() {
    return !failed_ && WriteBuffered() ? 0 : -1;
}

bool AtomicFile::WriteBuffered() {
    std::string reason;
    if (!atomic_file_system::WriteAll(handle_, buffer_.data(), buffer_.size(), reason)) {
        Fail(std::move(reason));
        return false;
    }
    buffer_.clear();
    return true;
}

bool AtomicFile::Commit() {
    // A repeated call changes nothing and gives the first outcome again.
    if (failed_ || committed_) return committed_;
    if (!WriteBuffered()) return false;
    std::string reason;
    const bool replaced = atomic_file_system::Replace(handle_, temporary_, target_, reason);
    handle_ = -1;  // closed either way; a temporary file left behind is removed below
    if (!replaced) {
        // Replace has already closed the handle; passing -1 removes the file without closing a
        // descriptor twice.
        atomic_file_system::Discard(-1, temporary_);
        failed_ = true;
        reason_ = std::move(reason);
        return false;
    }
    committed_ = true;
    return true;
}

void AtomicFile::Fail(std::string reason) {
    failed_ = true;
    reason_ = std::move(reason);
    if (handle_ != -1) atomic_file_system::Discard(handle_, temporary_);
    handle_ = -1;
    buffer_.clear();
}
