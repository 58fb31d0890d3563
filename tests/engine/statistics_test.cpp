/*
 * Checks the whole-number mean and deviation of meso amounts, and the fractional mean of counts,
 * against worked values. The deviation takes its mean from the caller, so the tests compute or
 * state the truncated mean first and pass that same value on.
 */
#include "engine/statistics.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

TEST(Statistics, MeanAndDeviationOfWorkedArrays) {
    struct Case {
        std::vector<std::int64_t> mesos;
        std::uint64_t mean;
        std::uint64_t deviation;  // only read for two or more elements
    };
    // The expected deviation divides the summed squares by one less than the element count and
    // truncates the root. For 5, 6, 8 the mean 19 / 3 becomes 6, the squares 1 + 0 + 4 make 5, and
    // the root of 5 / 2 becomes 1.
    const Case cases[] = {
        {{10, 11}, 10, 1},
        {{1, 2}, 1, 1},  // about the truncated mean, not the exact one
        {{7, 7, 7}, 7, 0},
        {{5, 6, 8}, 6, 1},
        {{100, 200, 600}, 300, 264},
        {{0, 10'000'000'000}, 5'000'000'000, 7071067811},  // squares past 64 bits
        {{42}, 42, 0},
    };
    for (const Case& c : cases) {
        const auto n = static_cast<std::int32_t>(c.mesos.size());
        SCOPED_TRACE(testing::PrintToString(c.mesos));
        const std::uint64_t mean = MeanMeso(c.mesos.data(), n);
        EXPECT_EQ(mean, c.mean);
        // One element would make that divisor zero.
        if (n >= 2) {
            EXPECT_EQ(MesoStdDev(c.mesos.data(), mean, n), c.deviation);
        }
    }
}

TEST(Statistics, MeanStaysExactWhenTheGrandTotalPasses64Bits) {
    const std::int64_t big = 9'000'000'000'000'000'000;  // three of them pass 2^64 - 1
    const std::vector<std::int64_t> mesos = {big, big, big + 3};
    EXPECT_EQ(MeanMeso(mesos.data(), 3), 9'000'000'000'000'000'001u);
    // Distances of 1, 1 and 2 from the mean give squares summing to 6, and the root of 6 / 2
    // truncates to 1.
    EXPECT_EQ(MesoStdDev(mesos.data(), 9'000'000'000'000'000'001u, 3), 1u);
}

TEST(Statistics, DeviationSaturatesInsteadOfWrappingWhenTheSquaresPass128Bits) {
    // 32 samples alternating between nothing and the most a sample can hold: the squares sum past 2^128 - 1.
    std::vector<std::int64_t> mesos;
    for (int i = 0; i < 16; ++i) {
        mesos.push_back(0);
        mesos.push_back(std::numeric_limits<std::int64_t>::max());
    }
    // The mean is 16 * (2^63 - 1) / 32, which truncates to 2^62 - 1.
    const std::uint64_t mean = MeanMeso(mesos.data(), 32);
    EXPECT_EQ(mean, 4'611'686'018'427'387'903u);
    // sqrt((2^128 - 1) / 31), truncated
    EXPECT_EQ(MesoStdDev(mesos.data(), mean, 32), 3'313'133'040'769'224'192u);
}

TEST(Statistics, MeanCount) {
    const std::vector<std::int32_t> oneTwo = {1, 2};
    const std::vector<std::int32_t> third = {0, 0, 1};
    const std::vector<std::int32_t> twos = {2, 2, 2};
    EXPECT_EQ(MeanCount(oneTwo.data(), 2), 1.5);
    EXPECT_EQ(MeanCount(third.data(), 3), 1.0 / 3.0);
    EXPECT_EQ(MeanCount(twos.data(), 3), 2.0);
}

}  // namespace
