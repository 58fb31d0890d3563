/*
 * Pins star limits, attempt costs, discounts and final charges to literal expected values. The
 * parts build on each other: an expected charge is a cost from the level 150 table times a
 * percentage, so a change to the cost rules shows up in the charge tests too. No random draw takes
 * part, so the tests can run in any order.
 */
#include "engine/rules.h"

#include <gtest/gtest.h>

namespace {

// Sets no discount, event or guard, so whatever a test adds is all that moves the price.
SimSettings Level150(ItemKind kind = ItemKind::Normal) {
    SimSettings s;
    s.itemLevel = 150;
    s.itemKind = kind;
    return s;
}

TEST(StarLimit, BandEdges) {
    struct Case {
        int level;
        ItemKind kind;
        int limit;
    };
    // Each inner band is tested at its first and last level: 98 and 107 both give 8 stars, while
    // 97 gives 5 and 108 gives 10. Outside the bands the level itself comes back, as with normal 0
    // and -3 and superior 79.
    const Case cases[] = {
        {1, ItemKind::Normal, 5},     {97, ItemKind::Normal, 5},    {98, ItemKind::Normal, 8},
        {107, ItemKind::Normal, 8},   {108, ItemKind::Normal, 10},  {117, ItemKind::Normal, 10},
        {118, ItemKind::Normal, 15},  {127, ItemKind::Normal, 15},  {128, ItemKind::Normal, 20},
        {137, ItemKind::Normal, 20},  {138, ItemKind::Normal, 25},  {200, ItemKind::Normal, 25},
        {0, ItemKind::Normal, 0},     {-3, ItemKind::Normal, -3},   {150, ItemKind::Superior, 15},
        {149, ItemKind::Superior, 8}, {110, ItemKind::Superior, 8}, {109, ItemKind::Superior, 3},
        {80, ItemKind::Superior, 3},  {79, ItemKind::Superior, 79},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(StarLimit(c.level, c.kind), c.limit);
    }
}

TEST(AttemptCost, Level150NormalEveryStar) {
    // Indexed by the star an attempt starts from. The first ten follow 136000 + 135000 * star, so
    // star 9 costs 1351000; the price then jumps at star 10 and again at star 15.
    const int expected[25] = {136000,   271000,   406000,   541000,   676000,   811000,   946000,   1081000,  1216000,
                              1351000,  5470800,  6919400,  8588400,  10490600, 12638500, 30087200, 35437900, 41351400,
                              47850600, 54958200, 62696400, 71087200, 80152000, 89912300, 100389000};
    for (int star = 0; star < 25; ++star) {
        SCOPED_TRACE(star);
        EXPECT_EQ(AttemptCost(star, 150, ItemKind::Normal), expected[star]);
    }
}

TEST(AttemptCost, OtherLevelsAndSuperior) {
    struct Case {
        int star, level;
        ItemKind kind;
        int cost;
    };
    // A superior item's cost ignores the star and the last digit of the level: stars 0, 7 and 14
    // at levels 150 and 159 all cost 55832200. Normal costs are rounded to hundreds, which hides
    // the star at level 1.
    const Case cases[] = {
        {0, 1, ItemKind::Normal, 1000},         {24, 1, ItemKind::Normal, 1000},
        {1, 25, ItemKind::Normal, 2300},  // x is exactly 2250: the half goes upward
        {0, 100, ItemKind::Normal, 41000},      {15, 98, ItemKind::Normal, 8391200},
        {10, 140, ItemKind::Normal, 4448200},   {24, 200, ItemKind::Normal, 237957700},
        {0, 150, ItemKind::Superior, 55832200}, {14, 150, ItemKind::Superior, 55832200},
        {7, 159, ItemKind::Superior, 55832200}, {0, 90, ItemKind::Normal, 30200},
        {4, 90, ItemKind::Normal, 146800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "star " << c.star << " level " << c.level);
        EXPECT_EQ(AttemptCost(c.star, c.level, c.kind), c.cost);
    }
}

TEST(DiscountPercent, MembershipDiscountsStopAfterStar16AndNeverReachSuperior) {
    SimSettings s = Level150();
    s.eventDiscount = 30;
    s.mvpDiscount = 5;
    s.pcRoomDiscount = 5;
    // Discounts add up rather than compound: 30 + 5 + 5 = 40.
    EXPECT_EQ(DiscountPercent(0, s), 40);
    EXPECT_EQ(DiscountPercent(16, s), 40);
    EXPECT_EQ(DiscountPercent(17, s), 30);
    s.itemKind = ItemKind::Superior;
    EXPECT_EQ(DiscountPercent(0, s), 30);
}

TEST(AttemptCharge, WorkedCharges) {
    SimSettings saleGuard12 = Level150();
    saleGuard12.firstGuardedStar = 12;
    saleGuard12.eventDiscount = 30;
    saleGuard12.mvpDiscount = 5;
    saleGuard12.pcRoomDiscount = 5;
    // The guard adds one full cost that no discount reduces: 8588400 * (60 + 100) / 100 =
    // 13741440. At star 17 the guard no longer applies and only the event discount is left, so
    // 41351400 * 70 / 100 = 28945980.
    EXPECT_EQ(AttemptCharge(12, false, saleGuard12), 13741440);
    EXPECT_EQ(AttemptCharge(17, false, saleGuard12), 28945980);

    SimSettings guard15 = Level150();
    guard15.firstGuardedStar = 15;
    guard15.eventDiscount = 30;
    guard15.mvpDiscount = 10;
    guard15.pcRoomDiscount = 5;
    EXPECT_EQ(AttemptCharge(16, false, guard15), 54928745);
    // The cost of star 14 is 12638500; dividing it by 100 before multiplying by the 55 percent
    // left keeps the expected value a whole number.
    EXPECT_EQ(AttemptCharge(14, false, guard15), 126385 * 55) << "below the guard the plain rate applies";

    SimSettings event100 = Level150();
    event100.event100 = true;
    event100.mvpDiscount = 10;
    event100.firstGuardedStar = 12;
    EXPECT_EQ(AttemptCharge(10, true, event100), 4923720);
    EXPECT_EQ(AttemptCharge(15, true, event100), 300872 * 90) << "a guaranteed success is never guarded";

    SimSettings superior = Level150(ItemKind::Superior);
    superior.firstGuardedStar = 12;
    superior.mvpDiscount = 10;
    // Neither the guard nor the membership discount touches a superior item, so the full cost
    // remains.
    EXPECT_EQ(AttemptCharge(12, false, superior), 55832200);
    EXPECT_EQ(AttemptCharge(3, true, superior), 55832200);
    superior.eventDiscount = 30;
    EXPECT_EQ(AttemptCharge(3, false, superior), 55832200);
    EXPECT_EQ(AttemptCharge(3, true, superior), 39082540);
}

}  // namespace
