#pragma once

#include "engine/settings.h"

#include <string>

// The per-star cost table for these settings: a header line and one row per star below the item's star limit,
// every line ending in a line feed. The caller checks the settings first.
std::string CostTableText(const SimSettings& settings);
