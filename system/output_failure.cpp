/*
 * Forwards each stream operation to the inner buffer and, when one fails, calls describe_ before
 * returning to the stream. Later failures leave the first record untouched.
 */
#include "system/output_failure.h"

#include <cerrno>
#include <ostream>

FailureRecordingBuffer::int_type FailureRecordingBuffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    // Cleared so that an error left by some earlier call is not taken for the reason of this one.
    errno = 0;
    const int_type result = inner_->sputc(traits_type::to_char_type(c));
    if (traits_type::eq_int_type(result, traits_type::eof())) Record();
    return result;
}

std::streamsize FailureRecordingBuffer::xsputn(const char* text, std::streamsize count) {
    errno = 0;
    const std::streamsize written = inner_->sputn(text, count);
    if (written < count) Record();
    return written;
}

int FailureRecordingBuffer::sync() {
    errno = 0;
    const int result = inner_->pubsync();
    if (result != 0) Record();
    return result;
}

void FailureRecordingBuffer::Record() {
    if (!failure_.failed) failure_ = describe_();
    // Set after the assignment, which replaces the whole record and may bring failed as false.
    failure_.failed = true;
}

FailureRecordingBuffer& RecordFailuresOf(std::ostream& stream, OutputFailure (*describe)()) {
    auto* buffer = new FailureRecordingBuffer(stream.rdbuf(), describe);  // never deleted, see above
    stream.rdbuf(buffer);
    return *buffer;
}
