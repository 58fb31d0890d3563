#include "engine/rate_table.h"

// clang-format off
const std::array<RateEntry, 2 * kStarsPerKind> RateTable = {{
    // normal item: success %, destroy factor       star
    {95, 0}, {90, 0}, {85, 0}, {85, 0}, {80, 0},  //  0-4
    {75, 0}, {70, 0}, {65, 0}, {60, 0}, {55, 0},  //  5-9
    {45, 0}, {35, 0}, {30, 1}, {30, 2}, {30, 2},  // 10-14
    {30, 3}, {30, 3}, {30, 3}, {30, 3}, {30, 3},  // 15-19
    {30, 10}, {30, 10}, {3, 20}, {2, 30}, {1, 40},  // 20-24

    // superior item; the rows from 15 on are never reached, since its star limit is at most 15
    {50, 0}, {50, 0}, {45, 0}, {40, 0}, {40, 0},  //  0-4
    {40, 3}, {40, 5}, {40, 7}, {40, 7}, {37, 15},  //  5-9
    {35, 20}, {35, 25}, {3, 50}, {2, 50}, {1, 50},  // 10-14
    {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},  // 15-19
    {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},  // 20-24
}};
// clang-format on
