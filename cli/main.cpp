#include "system/console.h"
#include "cli/options.h"
#include "system/progress_line.h"
#include "cli/runner.h"
#include "res/version.h"

#include <ctime>
#include <iostream>
#include <memory>

namespace {

constexpr int kStatusBadInput = 2;
constexpr int kStatusOutputLost = 1;
constexpr int kStandardError = 2;  // the descriptor, on every system

// Writes what standard output still holds and tells whether everything printed arrived. A lost output (a full
// disk, /dev/full, a closed descriptor) is an error like any other, with the system's reason from the write that
// failed; a reader that went away (`| head -1`) only wanted no more, so that passes without a message.
int FinishOutput(int status) {
    std::cout.flush();
    if (!std::cout) {
        const OutputFailure failure = StandardOutputFailure();
        if (!failure.readerGone) {
            std::cerr << "melvora-cli: could not write standard output";
            if (!failure.reason.empty()) std::cerr << ": " << failure.reason;
            std::cerr << "\n";
        }
        status = kStatusOutputLost;
    }
    std::cerr.flush();
    return status;
}

int Run(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    ParsedOptions parsed = ParseOptions(args);
    if (!parsed.options) {
        std::cerr << "melvora-cli: " << parsed.error << "\n";
        return kStatusBadInput;
    }
    CliOptions& options = *parsed.options;
    if (options.help) {
        std::cout << UsageText();
        return 0;
    }
    if (options.version) {
        std::cout << "melvora-cli " MELVORA_VERSION_STRING " (" MELVORA_DESCRIPTION ")\n" MELVORA_LICENSE_NOTICE;
        return 0;
    }
    // Seeded like the window: the calendar time in whole seconds, cut to 32 bits.
    if (!options.seed) options.seed = static_cast<std::uint32_t>(std::time(nullptr));
    std::ios::sync_with_stdio(false);
    std::unique_ptr<ProgressLine> progress;
    if (!options.quiet && StandardErrorIsConsole()) progress = std::make_unique<ProgressLine>(kStandardError);
    return RunCommand(options, std::cout, std::cerr, progress.get());
}

}  // namespace

int main(int argc, char** argv) {
    SetUpConsoleStreams();
    if (!StandardOutputIsOpen()) {
        std::cerr << "melvora-cli: standard output is closed\n";
        return kStatusOutputLost;
    }
    return FinishOutput(Run(argc, argv));
}
