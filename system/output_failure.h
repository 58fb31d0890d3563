#pragma once

#include <iosfwd>
#include <streambuf>
#include <string>

// How writing an output stream failed, as the system said at the first failed write.
struct OutputFailure {
    bool failed = false;
    // The reader went away: a pipe closed at its far end (EPIPE; ERROR_BROKEN_PIPE, ERROR_NO_DATA or, under wine,
    // ERROR_PIPE_NOT_CONNECTED on Windows).
    // It only wanted no more, which is no error to report.
    bool readerGone = false;
    std::string reason;  // the system's own words, as "No space left on device"; empty when it gave none
};

// Passes everything to another buffer and keeps the first failure as the system describes it at once, before a later
// call can overwrite the error. Once a stream has failed it writes nothing more, so without this the reason is lost
// by the time anyone asks.
class FailureRecordingBuffer : public std::streambuf {
public:
    // `describe` reads the error of the write that has just failed, the system's way.
    FailureRecordingBuffer(std::streambuf* inner, OutputFailure (*describe)()) : inner_(inner), describe_(describe) {}

    const OutputFailure& Failure() const { return failure_; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    void Record();

    std::streambuf* inner_;
    OutputFailure (*describe_)();
    OutputFailure failure_;
};

// Wraps the stream's buffer in a FailureRecordingBuffer, kept until the program ends (the standard streams are
// flushed at exit, after every object of this program is gone).
FailureRecordingBuffer& RecordFailuresOf(std::ostream& stream, OutputFailure (*describe)());
