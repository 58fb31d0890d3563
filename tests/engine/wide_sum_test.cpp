/*
 * Checks 128-bit unsigned arithmetic held as a high and a low 64-bit word: products, sums,
 * division by a 32-bit divisor and conversion to double. Worked cases sit on the word boundaries,
 * where a carry, a remainder or a rounding has to cross. Where the compiler offers its own 128-bit
 * integer, a long pseudo-random run then compares the same operations with it, carrying one
 * running total through all rounds.
 */
#include "engine/wide_sum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr std::uint64_t kMax64 = std::numeric_limits<std::uint64_t>::max();

TEST(WideSum, ProductsCarryAcrossTheWords) {
    struct Case {
        std::uint64_t a, b;
        WideSum product;
    };
    // The two-argument constructor takes the high word first, so 2^32 * 2^32 = 2^64 is WideSum(1,
    // 0).
    const Case cases[] = {
        {0, kMax64, WideSum(0, 0)},
        {1, kMax64, WideSum(0, kMax64)},
        {std::uint64_t{1} << 32, std::uint64_t{1} << 32, WideSum(1, 0)},
        {kMax64, kMax64, WideSum(kMax64 - 1, 1)},                                 // (2^64 - 1)^2 = 2^128 - 2^65 + 1
        {10'000'000'000, 10'000'000'000, WideSum(5, 7'766'279'631'452'241'920)},  // 10^20
        {0xFFFF'FFFF, 0xFFFF'FFFF, WideSum(0, 0xFFFF'FFFE'0000'0001)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " * " << c.b);
        EXPECT_EQ(WideSum::Product(c.a, c.b), c.product);
        // Swapping the factors must give the same product, which exercises the cross terms from
        // both sides.
        EXPECT_EQ(WideSum::Product(c.b, c.a), c.product);
    }
}

// Add returns true while the total fits in 128 bits. On overflow it returns false and leaves the
// total modulo 2^128, whereas AddSaturating stops at the maximum.
TEST(WideSum, AddCarriesAndTellsWhenItWraps) {
    WideSum sum(kMax64);
    EXPECT_TRUE(sum.Add(WideSum(1)));
    EXPECT_EQ(sum, WideSum(1, 0));

    // The low word goes from 2^64 - 2 to 2^64 - 1 without a carry, so the largest value is reached
    // and still counts as fitting.
    WideSum almost(kMax64, kMax64 - 1);
    EXPECT_TRUE(almost.Add(WideSum(1)));
    EXPECT_EQ(almost, WideSum::Max());

    // The carry out of the low word is what overflows here; the high words alone fit.
    WideSum carried(kMax64, kMax64);
    EXPECT_FALSE(carried.Add(WideSum(1)));
    EXPECT_EQ(carried, WideSum(0, 0));

    WideSum highs(kMax64, 0);
    EXPECT_FALSE(highs.Add(WideSum(1, 0)));

    // Plain addition would wrap the high word to 0 and leave 5; the saturated total stays at the
    // maximum, also when more is added.
    WideSum saturated(kMax64, 5);
    saturated.AddSaturating(WideSum(1, 0));
    EXPECT_EQ(saturated, WideSum::Max());
    saturated.AddSaturating(WideSum(1));
    EXPECT_EQ(saturated, WideSum::Max());
}

TEST(WideSum, DivisionTruncates) {
    struct Case {
        WideSum dividend;
        std::uint32_t divisor;
        WideSum quotient;
    };
    // The remainder of the high word has to pass down into the low one. For WideSum(3, 0) / 4 the
    // high quotient is 0 with remainder 3, so the low word becomes 3 * 2^64 / 4 = 3 * 2^62.
    const Case cases[] = {
        {WideSum(7), 2, WideSum(3)},
        {WideSum(1, 0), 2, WideSum(0, std::uint64_t{1} << 63)},
        {WideSum(5, 7'766'279'631'452'241'920), 3, WideSum(1, 14'886'589'259'623'781'717u)},  // 10^20 / 3
        {WideSum::Max(), 1, WideSum::Max()},
        {WideSum::Max(), 0xFFFF'FFFF, WideSum(0x1'0000'0001, 0x0000'0001'0000'0001)},
        {WideSum(3, 0), 4, WideSum(0, std::uint64_t{3} << 62)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dividend.High() << ":" << c.dividend.Low() << " / " << c.divisor);
        EXPECT_EQ(c.dividend.DividedBy(c.divisor), c.quotient);
    }
}

TEST(WideSum, ToDoubleRoundsToNearestWithTiesToEven) {
    const double two64 = std::ldexp(1.0, 64);
    struct Case {
        WideSum value;
        double expected;
    };
    // Around 2^64 doubles are 2^12 apart.
    const Case cases[] = {
        {WideSum(0), 0.0},
        {WideSum(kMax64), two64},
        {WideSum(1, 0), two64},
        {WideSum(1, 2048), two64},                // a tie goes to the even neighbour below
        {WideSum(1, 2049), two64 + 4096},         // just past the tie
        {WideSum(1, 4096 + 2048), two64 + 8192},  // a tie goes to the even neighbour above
        {WideSum(1, 4096 + 2047), two64 + 4096},
        {WideSum::Max(), std::ldexp(1.0, 128)},
        {WideSum(std::uint64_t{1} << 63, 1), std::ldexp(1.0, 127)},  // a lost bit far below does not round up
        {WideSum(0x001F'FFFF'FFFF'FFFF, kMax64), std::ldexp(1.0, 117)},
    };
    // In the last case 53 set bits are followed by 64 more, so rounding up carries through the
    // whole significand to 2^117.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value.High() << ":" << c.value.Low());
        EXPECT_EQ(c.value.ToDouble(), c.expected);
    }
}

#if defined(__SIZEOF_INT128__)
// Where the compiler has a 128-bit integer it is the reference, over values that reach every carry and rounding.
TEST(WideSum, AgreesWithTheCompilersOwn128BitIntegers) {
    using Reference = unsigned __int128;
    // The seed is fixed so that a failing round repeats, and it must not be zero, because shifts
    // and exclusive-ors would keep a zero state at zero.
    std::uint64_t state = 0x9E37'79B9'7F4A'7C15u;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // Short and long values alike, so words are often full and often nearly empty.
        return state >> (state % 64);
    };
    Reference reference = 0;
    WideSum sum;
    // The total carries over between rounds, so an ASSERT ends the test at the first difference
    // instead of letting every later round repeat it.
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t a = next(), b = next();
        // Setting the lowest bit keeps the divisor from being zero.
        const std::uint32_t divisor = static_cast<std::uint32_t>(next()) | 1u;
        const Reference product = static_cast<Reference>(a) * b;
        const WideSum wide = WideSum::Product(a, b);
        ASSERT_EQ(wide, WideSum(static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)));
        const Reference next_reference = reference + product;
        // The reference wraps modulo 2^128 too. Since the product is below 2^128, the new total is
        // smaller than the old one exactly when it wrapped, which is when Add must return false.
        ASSERT_EQ(sum.Add(wide), next_reference >= reference) << i;
        reference = next_reference;
        ASSERT_EQ(sum, WideSum(static_cast<std::uint64_t>(reference >> 64), static_cast<std::uint64_t>(reference)));
        const Reference quotient = reference / divisor;
        ASSERT_EQ(sum.DividedBy(divisor),
                  WideSum(static_cast<std::uint64_t>(quotient >> 64), static_cast<std::uint64_t>(quotient)));
        ASSERT_EQ(sum.ToDouble(), static_cast<double>(reference)) << i;
        ASSERT_EQ(wide.ToDouble(), static_cast<double>(product)) << i;
    }
}
#endif

}  // namespace
