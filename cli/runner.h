#pragma once

#include "cli/options.h"

#include <iosfwd>

// Does what the options ask: plays the run and prints its results, samples or statistics, or prints the cost table.
// Progress goes to `progress` when it is given. Returns the exit status.
int RunCommand(const CliOptions& options, std::ostream& out, std::ostream& err, std::ostream* progress);

// The five result lines as the window labels them, for a run's totals.
std::string ResultLines(const SampleTotals& totals, std::int32_t sampleCount);
