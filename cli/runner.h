#pragma once

#include "cli/options.h"
#include "system/memory_limits.h"
#include "texts/result_texts.h"

#include <cstdint>
#include <iosfwd>
#include <string>

class ProgressLine;

// Does what the options ask: plays the run and prints its results, samples or statistics, or prints the cost table.
// Progress goes to `progress` when it is given. Returns the exit status.
int RunCommand(const CliOptions& options, std::ostream& out, std::ostream& err, ProgressLine* progress);

// The five result lines as the window labels them, for a run's totals, or for texts made otherwise (the exact means).
std::string ResultLines(const SampleTotals& totals, std::int32_t sampleCount);
std::string ResultLines(const ResultTexts& texts);

// Why a run of this many samples is refused for memory, naming the tightest of the limits (none known: the
// allocation itself failed).
std::string MemoryRefusal(std::int32_t sampleCount, std::uint64_t bytesPerSample, const MemoryLimits& limits);
