#include "cli/console.h"
#include "cli/options.h"
#include "cli/runner.h"
#include "res/version.h"

#include <ctime>
#include <iostream>

int main(int argc, char** argv) {
    SetUpConsoleStreams();
    const std::vector<std::string> args(argv + 1, argv + argc);
    ParsedOptions parsed = ParseOptions(args);
    if (!parsed.options) {
        std::cerr << "melvora-cli: " << parsed.error << "\n";
        return 2;
    }
    CliOptions& options = *parsed.options;
    if (options.help) {
        std::cout << UsageText();
        return 0;
    }
    if (options.version) {
        std::cout << "melvora-cli " MELVORA_VERSION_STRING " (" MELVORA_DESCRIPTION ")\n";
        return 0;
    }
    // Seeded like the window: the calendar time in whole seconds, cut to 32 bits.
    if (!options.seed) options.seed = static_cast<std::uint32_t>(std::time(nullptr));
    std::ios::sync_with_stdio(false);
    std::ostream* progress = StandardErrorIsConsole() ? &std::cerr : nullptr;
    const int status = RunCommand(options, std::cout, std::cerr, progress);
    std::cout.flush();
    return status;
}
