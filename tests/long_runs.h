#pragma once

#include <cstdlib>

// Runs of a billion attempts and more (past the generator's period, samples that never end) take seconds even
// optimised, and minutes unoptimised or under a sanitizer: they are played in an optimised build, and not where
// MELVORA_SKIP_LONG_RUNS is set. ./test sets it for the suite under wine, after the Linux suite has played them on the
// same engine code; ./test windows and ./test release play them under wine too.
inline bool LongRunsSkipped() {
#ifdef NDEBUG
    const char* skip = std::getenv("MELVORA_SKIP_LONG_RUNS");
    return skip != nullptr && *skip != '\0';
#else
    return true;
#endif
}
