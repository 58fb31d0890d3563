#pragma once

#include "engine/analysis/cost_distribution.h"
#include "engine/analysis/exact_decimal.h"
#include "engine/settings.h"

#include <array>
#include <cstdint>
#include <stop_token>

// The player's choices for a goal side by side: the destruction guard (none, from 12, from 15) and star catch
// (the bonus typed in, or none), with the goal's event, MVP and PC-room options as they are.

struct ChoiceRow {
    std::int32_t firstGuardedStar = 100;  // 100, 12 or 15
    double starCatchBonus = 0.0;
    bool current = false;    // the settings' own choice (the first such row when two rows are the same)
    bool neverEnds = false;  // the other figures are then not set
    double meanMesos = 0.0;
    AmountBracket median;
    AmountBracket p90;
    double noDestructionChance = 0.0;
    double meanDestructions = 0.0;
    // As printed (goal_analysis.h): the mean in whole mesos, the chance of no destruction as a percent to two
    // decimals, the mean destructions to six.
    ExactDecimal printedMeanMesos;
    ExactDecimal printedNoDestruction;
    ExactDecimal printedMeanDestructions;
};

struct ChoiceTable {
    // Guard none, 12, 15, each with the typed bonus and then with 0.
    std::array<ChoiceRow, 6> rows;
    // Indexes into rows, or -1 when every row never ends. The 90th percentile compares the brackets' middles.
    std::int32_t cheapestByMean = -1;
    std::int32_t cheapestByP90 = -1;
};

// The settings must pass ValidateSettings. Percentile brackets here are within `relativeWidth` (1% by default:
// the table is for choosing, and it is six analyses in one). Asked to stop, it returns soon with an unfinished table,
// which the caller throws away.
ChoiceTable CompareChoices(const SimSettings& settings, double relativeWidth = 0.01, const std::stop_token& stop = {});
