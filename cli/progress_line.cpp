#include "cli/progress_line.h"

#include <sys/ioctl.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdint>

namespace {

constexpr char kClearLine[] = "\r\033[K";

// What the interrupt handler may read: written by the run's thread only, read by the handler.
volatile std::sig_atomic_t gLineShown = 0;
int gLineFd = -1;
struct sigaction gPreviousInterrupt;
bool gHandlerInstalled = false;

extern "C" void ClearLineOnInterrupt(int signal) {
    // Only async-signal-safe calls: write, then the default action (restored by SA_RESETHAND) stops the program
    // as an interrupt, so the shell sees status 130 and a script around it stops too.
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

// Decodes one UTF-8 character at `at`; a byte that does not start a valid sequence counts as one character.
std::size_t NextCharacter(std::string_view text, std::size_t at, std::uint32_t& code) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (at + length > text.size()) length = 1;
    code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3F);
    return length;
}

int ColumnsOf(std::uint32_t code) {
    const bool wide = (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF) ||
                      (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
                      (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60) ||
                      (code >= 0xFFE0 && code <= 0xFFE6) || (code >= 0x1F300 && code <= 0x1FAFF) ||
                      (code >= 0x20000 && code <= 0x3FFFD);
    return wide ? 2 : 1;
}

}  // namespace

ProgressLine::ProgressLine(int fd) : fd_(fd) {
    gLineFd = fd;
    gLineShown = 0;
    struct sigaction previous {};
    // An interrupt the caller ignores (a background job) stays ignored.
    if (sigaction(SIGINT, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN && !gHandlerInstalled) {
        struct sigaction action {};
        action.sa_handler = ClearLineOnInterrupt;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        if (sigaction(SIGINT, &action, &gPreviousInterrupt) == 0) gHandlerInstalled = true;
    }
}

ProgressLine::~ProgressLine() {
    Clear();
    if (gHandlerInstalled) {
        sigaction(SIGINT, &gPreviousInterrupt, nullptr);
        gHandlerInstalled = false;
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

std::string ProgressLine::Fit(std::string_view text, int columns) {
    std::string fitted;
    int used = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::uint32_t code = 0;
        const std::size_t length = NextCharacter(text, at, code);
        // Control characters would move the cursor; the line holds none of its own.
        if (code < 0x20 || code == 0x7F) break;
        used += ColumnsOf(code);
        if (used >= columns) break;
        fitted.append(text.substr(at, length));
        at += length;
    }
    return fitted;
}

int ProgressLine::Columns() const {
    winsize size{};
    if (ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}
