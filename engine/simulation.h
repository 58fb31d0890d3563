#pragma once

// The simulation engine: rules, attempt and generator, what a run reports, statistics. RunSimulation, which plays
// a run, is in engine/fast/run_paths.h.
#include "engine/attempt.h"
#include "engine/random.h"
#include "engine/rate_table.h"
#include "engine/rules.h"
#include "engine/run.h"
#include "engine/settings.h"
#include "engine/statistics.h"
