#pragma once

#include "engine/analysis/cost_distribution.h"
#include "engine/analysis/exact_decimal.h"
#include "engine/settings.h"

#include <cstdint>
#include <stop_token>
#include <vector>

// The player's choices for a goal side by side: the destruction guard (none, from 12, from 15) and star catch (the
// bonus typed in, or none), with the goal's event, MVP and PC-room options as they are. Choices that make the very
// same goal (a guard over stars the goal never attempts, or no star catch typed) share one row.

struct Choice {
    std::int32_t firstGuardedStar = 100;  // 100, 12 or 15
    double starCatchBonus = 0.0;
};

struct ChoiceRow {
    // The choices this row stands for, in the table's order: one, or several that make the same goal.
    std::vector<Choice> choices;
    bool current = false;    // the settings' own choice is among them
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
    // One row per distinct goal, in the order guard none, 12, 15, each with the typed bonus and then with none.
    std::vector<ChoiceRow> rows;
    // Indexes into rows, or -1. By mean: -1 when every row never ends. By the 90th percentile: -1 also when the
    // brackets do not decide which is lowest; `p90Undecided` then holds the rows that may be.
    std::int32_t cheapestByMean = -1;
    std::int32_t cheapestByP90 = -1;
    std::vector<std::int32_t> p90Undecided;
};

// The settings must pass ValidateSettings. Percentile brackets here are within `relativeWidth` (1% by default: the
// table is for choosing); where they leave the lowest 90th percentile undecided, its contenders are worked out at
// 0.1%. Asked to stop, it returns soon with an unfinished table, which the caller throws away.
// `curvesAtOnce` rows are worked out side by side, each on a thread of its own: each may take kCurveMemory.
ChoiceTable CompareChoices(const SimSettings& settings, double relativeWidth = 0.01, const std::stop_token& stop = {},
                           unsigned curvesAtOnce = 1);
