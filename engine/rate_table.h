#pragma once

#include "engine/settings.h"

#include <array>
#include <cstdint>

struct RateEntry {
    std::int32_t successPercent;
    // Share in whole percent of the non-success range that destroys the item.
    std::int32_t destroyFactor;
};

inline constexpr int kStarsPerKind = 25;

// 25 rows per kind, normal kind first: the row for kind k and star n is k * 25 + n.
extern const std::array<RateEntry, 2 * kStarsPerKind> RateTable;

inline const RateEntry& RateFor(ItemKind kind, int star) {
    return RateTable[static_cast<int>(kind) * kStarsPerKind + star];
}
