/*
 * Answers the help and version options on standard output, and otherwise opens the simulator's
 * window and returns its run's exit status. Options are handled before the display check, so they
 * work on a machine without one. A missing display ends the program with status 1 and points to
 * melvora-cli.
 */
#include "app/application.h"
#include "res/version.h"
#include "ui/platform/display.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

namespace {

constexpr char kUsage[] =
    "Usage: melvora [OPTION]...\n"
    "Opens the enhancement simulator's window (멜보라 시뮬).\n"
    "\n"
    "  -h, --help       show this help and exit\n"
    "  -V, --version    show the version and exit\n"
    "\n"
    "The window needs a display (X11 or Wayland). Without one, melvora-cli plays the same simulations and prints\n"
    "the same results; see melvora-cli --help.\n";

constexpr char kUseTheRunner[] = "melvora-cli plays the same simulations without a window; see melvora-cli --help.\n";

// Flushes standard output and says so when what was printed did not arrive.
int FinishOutput() {
    // Cleared so that a value left by an earlier call is not reported as the reason; zero
    // afterwards means none is known.
    errno = 0;
    std::cout.flush();
    if (std::cout) return 0;
    const int error = errno;
    // EPIPE means the reader closed the pipe early, so no message is printed, but the status is
    // still 1.
    if (error != EPIPE) {
        std::cerr << "melvora: could not write standard output";
        if (error != 0) std::cerr << ": " << std::strerror(error);
        std::cerr << "\n";
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // The first recognised option wins: "-V -h" prints only the version. Other arguments are
    // passed over here and reach Run.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::cout << kUsage;
            return FinishOutput();
        }
        if (arg == "-V" || arg == "--version") {
            std::cout << "melvora " MELVORA_VERSION_STRING " (" MELVORA_DESCRIPTION ")\n" MELVORA_LICENSE_NOTICE;
            return FinishOutput();
        }
    }
    if (!platform::HasDisplay(argc, argv)) {
        std::cerr << "melvora: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are not set).\n"
                  << kUseTheRunner;
        return 1;
    }
    CmelvoraApp application;
    // A display that is named but cannot be reached (DISPLAY=:999) is found only when the window system opens.
    application.SetNoWindowSystemText(
        std::string("melvora: no display to show the window on (the window system could not be opened).\n") +
        kUseTheRunner);
    return application.Run(argc, argv);
}
