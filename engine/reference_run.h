#pragma once

#include "engine/run.h"

// Plays every sample attempt by attempt, with OnAttemptStarting before every attempt: the rules as they read, and
// the reference that the fast run is held to. For settings that pass ValidateSettings and totals with room reserved
// for every sample; throws SampleTooLong as RunSimulation does, and sends no OnRunCompleted.
void PlayAttemptByAttempt(const SimSettings& settings, SimState& state, SampleTotals& totals, SampleObserver& observer);
