#pragma once

// The values each setting may take, bounds included, written once: ValidateSettings (and so every run, cost table
// and analysis) checks these, both windows bound their fields by them and say them in their messages, and the
// runner checks its options by them and names them in its own.
#include "engine/rate_table.h"
#include "engine/settings.h"

#include <cstdint>
#include <limits>

template <typename T>
struct SettingRange {
    T low;
    T high;

    // Written so that a value that is not a number (a NaN) is outside every range.
    constexpr bool Holds(T value) const { return value >= low && value <= high; }
};

namespace setting_ranges {

// Samples in a run: as many as 32 bits count; the window's field takes at most 10,000.
inline constexpr SettingRange<std::int32_t> kSampleCount{1, std::numeric_limits<std::int32_t>::max()};
inline constexpr SettingRange<std::int32_t> kWindowSampleCount{1, 10000};

inline constexpr SettingRange<std::int32_t> kItemLevel{1, 200};

// Percentage points added to the success chance.
inline constexpr SettingRange<double> kStarCatchBonus{0.0, 10.0};

// A star of any item, before its level and kind are known: the rates cover this many stars.
inline constexpr SettingRange<std::int32_t> kAnyStar{0, kStarsPerKind};

// The start star: from 0 up to the item's star limit (settings.starLimit, from StarLimit).
constexpr SettingRange<std::int32_t> StartStar(const SimSettings& settings) {
    return {0, settings.starLimit};
}

// The target star: from the start star up to the item's star limit.
constexpr SettingRange<std::int32_t> TargetStar(const SimSettings& settings) {
    return {settings.startStar, settings.starLimit};
}

// A budget in mesos, for the share of samples that reach the target within it.
inline constexpr SettingRange<std::int64_t> kBudget{0, std::numeric_limits<std::int64_t>::max()};

}  // namespace setting_ranges
