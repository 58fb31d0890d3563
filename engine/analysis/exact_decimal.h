#pragma once

#include <cstdint>

// A figure exactly as it is printed: `units` of 10^-decimals, already rounded the way its text rounds it. The exact
// analysis decides these digits from the figure's exact value (goal_analysis.h); the texts only lay them out.
struct ExactDecimal {
    std::uint64_t units = 0;
    std::int32_t decimals = 0;

    friend bool operator==(const ExactDecimal&, const ExactDecimal&) = default;
};

// How a figure's exact value becomes its printed digits.
enum class DecimalRounding {
    TowardZero,       // a mean of mesos, truncated to whole mesos as every mean of mesos is shown
    NearestEven,      // as "%f" prints: to the nearest, a tie to the even digit
    SquareRootFloor,  // a standard deviation from its variance: the whole part of the square root
};

struct DecimalForm {
    DecimalRounding rounding = DecimalRounding::TowardZero;
    std::int32_t decimals = 0;
};
