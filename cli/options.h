#pragma once

#include "engine/settings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class OutputMode { Results, Csv, CostTable };

// What answers the question: a run of samples, or the exact analysis of the goal (--exact), or the table of the
// player's choices (--compare).
enum class Method { Run, Exact, Compare };

struct CliOptions {
    SimSettings settings;  // with the star limit worked out from level and kind
    std::optional<std::uint32_t> seed;
    OutputMode mode = OutputMode::Results;
    Method method = Method::Run;
    std::vector<std::int64_t> budgets;  // --budget, in the order given
    bool stats = false;
    bool quiet = false;
    bool help = false;
    bool version = false;
};

struct ParsedOptions {
    std::optional<CliOptions> options;  // empty when the command line was refused
    std::string error;                  // one line naming the option and what it allows
};

// Reads the arguments after the program name. Settings that the run would refuse are refused here, with the check
// that failed.
ParsedOptions ParseOptions(const std::vector<std::string>& args);

// Why a run would refuse these settings, in the order the checks are made, or empty when it would not.
std::string DescribeRefusal(const SimSettings& settings);

// The text as it may be shown on a terminal: printable characters (UTF-8 included) as they are, control characters,
// a backslash and bytes that are not UTF-8 as escapes (\e, \n, \x9b, \\).
std::string PrintableText(std::string_view text);

std::string UsageText();
