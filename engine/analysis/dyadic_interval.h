#pragma once

#include "engine/analysis/exact_decimal.h"
#include "engine/analysis/wide_int.h"

#include <cstdint>
#include <optional>

// An interval [lo, hi] whose ends are exact multiples of 2^-128, for the figures computed from bounded solutions
// (bounded_solve.h). Every operation rounds its ends outward, so the true value stays inside; a figure's digits are
// decided when both ends print the same (every way a figure is printed is monotonic), and only then. The grid is
// finer than any solution's bound, so that a figure a hair from a printed boundary (2^-64 of a count) is decided
// by the solutions refined to their grids, not by the grid of the interval.
class DyadicInterval {
public:
    static constexpr int kScale = 128;

    DyadicInterval() = default;  // [0, 0]
    static DyadicInterval Whole(std::int64_t value);
    // The values within `error` of `value`, both in units of 2^-scale.
    static DyadicInterval Around(const WideInt& value, const WideInt& error, int scale);

    friend DyadicInterval operator+(const DyadicInterval& a, const DyadicInterval& b);
    friend DyadicInterval operator-(const DyadicInterval& a, const DyadicInterval& b);
    friend DyadicInterval operator*(const DyadicInterval& a, const DyadicInterval& b);
    // Times count / 2^60, an outcome's chance (count >= 0).
    DyadicInterval TimesChance(std::uint64_t count) const;
    DyadicInterval TimesWhole(std::uint64_t factor) const;
    // A non-negative value over a positive one.
    DyadicInterval DividedBy(const DyadicInterval& divisor) const;
    // What is known of the true value besides: it is at least `low` (and at most `high`).
    DyadicInterval AtLeast(std::int64_t low) const;
    DyadicInterval Within(std::int64_t low, std::int64_t high) const;

    // The printed digits, when every value of the interval prints them.
    std::optional<ExactDecimal> Printed(DecimalForm form) const;
    double Middle() const;

    const WideInt& Low() const { return low_; }
    const WideInt& High() const { return high_; }

private:
    DyadicInterval(const WideInt& low, const WideInt& high) : low_(low), high_(high) {}
    WideInt low_, high_;
};
