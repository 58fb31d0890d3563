/*
 * Carries one fraction through a formula without rounding, since each operator and scaling hands
 * its work to unlimited-precision rationals. Precision is given up only on the way out, in
 * Printed, which yields scaled decimal digits, or in Middle, which yields a double.
 */
#pragma once

#include "engine/analysis/exact_decimal.h"

#include <boost/multiprecision/cpp_int.hpp>

#include <cstdint>
#include <limits>
#include <optional>

// An exact rational value with the operations of DyadicInterval, so one formula serves both: a figure is computed
// from proven intervals first, and from exact rationals when an interval cannot decide its digits.
class RationalValue {
public:
    using Rational = boost::multiprecision::cpp_rational;
    using Integer = boost::multiprecision::cpp_int;

    RationalValue() = default;
    explicit RationalValue(Rational value) : value_(std::move(value)) {}
    static RationalValue Whole(std::int64_t value) { return RationalValue(Rational(value)); }

    friend RationalValue operator+(const RationalValue& a, const RationalValue& b) {
        return RationalValue(a.value_ + b.value_);
    }
    friend RationalValue operator-(const RationalValue& a, const RationalValue& b) {
        return RationalValue(a.value_ - b.value_);
    }
    friend RationalValue operator*(const RationalValue& a, const RationalValue& b) {
        return RationalValue(a.value_ * b.value_);
    }
    // The count is in units of 2^-60, so 1 << 59 halves the value and 1 << 60 leaves it as it is.
    RationalValue TimesChance(std::uint64_t count) const {
        return RationalValue(value_ * Rational(Integer(count), Integer(1) << 60));
    }
    RationalValue TimesWhole(std::uint64_t factor) const { return RationalValue(value_ * Integer(factor)); }
    // A zero divisor makes the library throw, so callers must rule it out.
    RationalValue DividedBy(const RationalValue& divisor) const { return RationalValue(value_ / divisor.value_); }
    // An exact value is already where it is known to be.
    RationalValue AtLeast(std::int64_t) const { return *this; }
    RationalValue Within(std::int64_t, std::int64_t) const { return *this; }

    std::optional<ExactDecimal> Printed(DecimalForm form) const {
        Integer power = 1;
        for (int i = 0; i < form.decimals; ++i) power *= 10;
        const Rational scaled = value_ * power;
        const Integer n = numerator(scaled), d = denominator(scaled);  // d > 0
        Integer whole = n / d;
        // Integer division truncates toward zero: -7/2 gives -3, and this step makes it -4.
        // NearestEven relies on the floor for a remainder that is never negative.
        if (n < 0 && whole * d != n) whole -= 1;  // floor
        switch (form.rounding) {
            case DecimalRounding::TowardZero:
                whole = n / d;
                break;
            case DecimalRounding::NearestEven: {
                const Integer twiceRest = 2 * (n - whole * d);
                // A tie goes to the even neighbour: 5/2 stays at 2, 7/2 goes from 3 to 4.
                if (twiceRest > d || (twiceRest == d && bit_test(whole, 0))) whole += 1;
                break;
            }
            case DecimalRounding::SquareRootFloor:
                // Flooring before the root cannot change the root's floor: 35/4 becomes 8, then 2.
                whole = whole < 0 ? Integer(0) : Integer(sqrt(whole));
                break;
        }
        // Tested after rounding, so -1/4 to the nearest whole passes as 0.
        if (whole < 0 || whole > std::numeric_limits<std::uint64_t>::max()) return std::nullopt;
        return ExactDecimal{whole.convert_to<std::uint64_t>(), form.decimals};
    }
    double Middle() const { return value_.convert_to<double>(); }

    const Rational& Value() const { return value_; }

private:
    Rational value_;
};
