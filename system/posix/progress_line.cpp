#include "system/progress_line.h"

#include <sys/ioctl.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstddef>

namespace {

constexpr char kClearLine[] = "\r\033[K";

// What the interrupt handler may read: written by the run's thread only, read by the handler.
volatile std::sig_atomic_t gLineShown = 0;
int gLineFd = -1;

// The signals that stop a run by default with a line on the terminal: Ctrl-C, and kill's own.
constexpr int kStopSignals[] = {SIGINT, SIGTERM};
constexpr std::size_t kStopSignalCount = sizeof kStopSignals / sizeof kStopSignals[0];
struct sigaction gPrevious[kStopSignalCount];
bool gInstalled[kStopSignalCount] = {};

extern "C" void ClearLineOnInterrupt(int signal) {
    // Only async-signal-safe calls: write, then the default action (restored by SA_RESETHAND) stops the program
    // by the same signal, so the shell sees status 130 (143 for SIGTERM) and a script around it stops too.
    if (gLineShown != 0) {
        const ssize_t ignored = write(gLineFd, kClearLine, sizeof kClearLine - 1);
        static_cast<void>(ignored);
    }
    raise(signal);
}

void WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // a progress line is not worth failing for
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace

ProgressLine::ProgressLine(int fd) : fd_(fd) {
    gLineFd = fd;
    gLineShown = 0;
    for (std::size_t i = 0; i < kStopSignalCount; ++i) {
        struct sigaction previous {};
        // A signal the caller ignores (an interrupt to a background job) stays ignored, one it handles is its own.
        if (gInstalled[i] || sigaction(kStopSignals[i], nullptr, &previous) != 0 || previous.sa_handler != SIG_DFL) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = ClearLineOnInterrupt;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        if (sigaction(kStopSignals[i], &action, &gPrevious[i]) == 0) gInstalled[i] = true;
    }
}

ProgressLine::~ProgressLine() {
    Clear();
    for (std::size_t i = 0; i < kStopSignalCount; ++i) {
        if (!gInstalled[i]) continue;
        sigaction(kStopSignals[i], &gPrevious[i], nullptr);
        gInstalled[i] = false;
    }
}

void ProgressLine::Show(std::string_view text) {
    std::string line(1, '\r');
    line += Fit(text, Columns());
    line += "\033[K";
    // Marked before it is written: an interrupt that comes while it is written, or just after, must clear it.
    shown_ = true;
    gLineShown = 1;
    WriteAll(fd_, line);
}

void ProgressLine::Clear() {
    if (!shown_) return;
    WriteAll(fd_, kClearLine);
    shown_ = false;
    gLineShown = 0;
}

int ProgressLine::Columns() const {
    winsize size{};
    if (ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}
