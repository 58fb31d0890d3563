#pragma once

#include "engine/settings.h"

#include <cstdint>

// The highest star an item of this level and kind can reach.
std::int32_t StarLimit(std::int32_t level, ItemKind kind);

// Base mesos of one attempt at the star, a multiple of 100.
std::int32_t AttemptCost(std::int32_t star, std::int32_t level, ItemKind kind);

// Combined discount in percent for an attempt at the star.
std::int32_t DiscountPercent(std::int32_t star, const SimSettings& settings);

// Whether the destruction guard covers an ordinary attempt at the star.
bool GuardApplies(std::int32_t star, const SimSettings& settings);

// Mesos charged for one attempt at the star; guaranteed is true for a success without a roll.
std::int32_t AttemptCharge(std::int32_t star, bool guaranteed, const SimSettings& settings);
