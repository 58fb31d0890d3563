#pragma once

#include "engine/analysis/goal_chain.h"

#include <cstdint>
#include <vector>

// Expected visits to every state of a goal's chain from one start, to double precision and no more: for planning
// the passes over the amounts (their grids, where they stop), never for a printed figure.
std::vector<double> ExpectedVisits(const GoalChain& chain, std::int32_t startState);

// The expected sum of a per-state amount over a sample's attempts from the start: sum of visits times amount.
double ExpectedSum(const std::vector<double>& visits, const std::vector<double>& perAttempt);
