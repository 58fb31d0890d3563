/*
 * Connects std::cout to a failure recorder that reads errno, and answers questions about the
 * standard descriptors. The recorder pointer stays null until SetUpConsoleStreams runs.
 */
#include "system/console.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <system_error>

namespace {

FailureRecordingBuffer* standardOutput = nullptr;

OutputFailure DescribeErrno() {
    const int error = errno;
    OutputFailure failure;
    failure.readerGone = error == EPIPE;
    // With errno at 0 the reason stays empty; message(0) would give a text for success.
    if (error != 0) failure.reason = std::generic_category().message(error);
    return failure;
}

}  // namespace

void SetUpConsoleStreams() {
    // Turned off first: libstdc++ gives the standard streams new buffers then, which would drop the recorder.
    std::ios::sync_with_stdio(false);
    standardOutput = &RecordFailuresOf(std::cout, DescribeErrno);
}

OutputFailure StandardOutputFailure() {
    return standardOutput != nullptr ? standardOutput->Failure() : OutputFailure{};
}

bool StandardOutputIsOpen() {
    // Reading the descriptor's flags fails when it is closed, and writes nothing to find out.
    return fcntl(STDOUT_FILENO, F_GETFD) != -1;
}

bool StandardErrorIsConsole() {
    return isatty(STDERR_FILENO) != 0;
}
