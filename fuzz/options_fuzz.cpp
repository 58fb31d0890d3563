// Feeds arbitrary command lines to the runner's option reader: the input is split at NUL bytes into arguments. What
// it accepts must be settings a run accepts, with the star limit of the item's level and kind; what it refuses must
// come with a message that is one line of text a terminal shows as it is.
#include "cli/options.h"
#include "engine/rules.h"
#include "engine/run.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args;
    if (size > 0) args.emplace_back();
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\0') {
            args.emplace_back();
        } else {
            args.back() += static_cast<char>(data[i]);
        }
    }
    const ParsedOptions parsed = ParseOptions(args);
    if (!parsed.options) {
        Require(!parsed.error.empty());
        for (const char c : parsed.error) {
            const auto byte = static_cast<unsigned char>(c);
            Require(byte >= 0x20 && byte != 0x7F);
        }
        return 0;
    }
    Require(parsed.error.empty());
    const CliOptions& options = *parsed.options;
    if (options.help || options.version) return 0;
    const SimSettings& s = options.settings;
    Require(ValidateSettings(s));
    Require(s.starLimit == StarLimit(s.itemLevel, s.itemKind));
    Require(s.itemKind != ItemKind::Superior || s.itemLevel == 150);
    Require(!options.stats || options.mode == OutputMode::Results);
    return 0;
}
