/*
 * Works out how far an item can be raised and what one attempt costs in mesos. AttemptCharge joins
 * the pricing: it takes the rounded base from AttemptCost, the percentage from DiscountPercent
 * and, for a rolled normal attempt, the surcharge GuardApplies decides. No state is kept between
 * calls.
 */
#include "engine/rules.h"

#include <cmath>

std::int32_t StarLimit(std::int32_t level, ItemKind kind) {
    if (kind == ItemKind::Normal) {
        if (level >= 138) return 25;
        if (level >= 128) return 20;
        if (level >= 118) return 15;
        if (level >= 108) return 10;
        if (level >= 98) return 8;
        if (level >= 1) return 5;
        return level;
    }
    // Bands run from the highest level down, so the first match wins; below 80 the level itself is
    // the limit, so level 79 gives 79.
    if (level >= 150) return 15;
    if (level >= 110) return 8;
    if (level >= 80) return 3;
    return level;
}

std::int32_t AttemptCost(std::int32_t star, std::int32_t level, ItemKind kind) {
    // Every step is double arithmetic in this order; the rounding of the last step depends on it.
    double x;
    if (kind == ItemKind::Normal) {
        double g;
        if (star < 10) {
            g = (star + 1) / 25.0;
        } else if (star < 15) {
            g = std::pow(static_cast<double>(star + 1), 2.7) / 400.0;
        } else {
            g = std::pow(static_cast<double>(star + 1), 2.7) / 200.0;
        }
        x = std::pow(static_cast<double>(level), 3.0) * g + 1000.0;
    } else {
        const std::int32_t band = (level / 10) * 10;
        x = std::pow(static_cast<double>(band), 3.56);
    }
    // Rounds to the nearest hundred, halves upward: a normal level 101 item at star 0 gives
    // 42212.04, hence 42200.
    return static_cast<std::int32_t>(std::floor(x / 100.0 + 0.5) * 100.0);
}

std::int32_t DiscountPercent(std::int32_t star, const SimSettings& settings) {
    std::int32_t discount = settings.eventDiscount;
    if (settings.itemKind == ItemKind::Normal && star <= 16) {
        discount += settings.mvpDiscount + settings.pcRoomDiscount;
    }
    return discount;
}

bool GuardApplies(std::int32_t star, const SimSettings& settings) {
    // With firstGuardedStar at 100 no star meets both bounds, so the guard is off.
    return settings.itemKind == ItemKind::Normal && settings.firstGuardedStar <= star && star <= 16;
}

std::int32_t AttemptCharge(std::int32_t star, bool guaranteed, const SimSettings& settings) {
    const std::int32_t base = AttemptCost(star, settings.itemLevel, settings.itemKind);
    // Exact, since the base is a multiple of 100, so whole percents need no rounding: 136000 at
    // 30% off is 1360 * 70 = 95200.
    const std::int32_t hundreds = base / 100;
    const std::int32_t discount = DiscountPercent(star, settings);
    if (guaranteed) return hundreds * (100 - discount);
    if (settings.itemKind == ItemKind::Superior) return base;
    // The guard adds the whole base cost once more; the discount is taken once, on the base.
    if (GuardApplies(star, settings)) return hundreds * (200 - discount);
    return hundreds * (100 - discount);
}
