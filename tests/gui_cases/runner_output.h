#pragma once

// What the runner prints for a window's settings, for the window tests of every backend that hold a window's
// figures to the runner's. No toolkit here.
#include "cli/runner.h"
#include "engine/settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

namespace dialog_cases {

// The runner's standard output for these options, without a progress line; the test fails when the runner does.
inline std::string RunnerOutput(CliOptions options) {
    options.quiet = true;
    std::ostringstream out, err;
    EXPECT_EQ(RunCommand(options, out, err, nullptr), 0) << err.str();
    return out.str();
}

// A run of the settings from this seed: the results with --stats, or one line per sample with --csv.
inline std::string RunnerOutput(const SimSettings& settings, std::uint32_t seed, OutputMode mode) {
    CliOptions options;
    options.settings = settings;
    options.seed = seed;
    options.mode = mode;
    options.stats = mode == OutputMode::Results;
    return RunnerOutput(options);
}

// The exact analysis (--exact, with the budget when one is given, as --budget) or the choices (--compare).
inline std::string RunnerOutput(const SimSettings& settings, Method method, std::int64_t budget = -1) {
    CliOptions options;
    options.settings = settings;
    options.method = method;
    if (budget >= 0) options.budgets.push_back(budget);
    return RunnerOutput(options);
}

}  // namespace dialog_cases
