#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

// An unsigned 128-bit number in two 64-bit words with just what the statistics need: exact sums of 64-bit values
// and of their squares, division by a sample count, and the nearest double. Standard C++ only, since not every
// compiler has a 128-bit integer type.
class WideSum {
public:
    constexpr WideSum() = default;
    constexpr explicit WideSum(std::uint64_t low) : low_(low) {}
    constexpr WideSum(std::uint64_t high, std::uint64_t low) : high_(high), low_(low) {}

    static constexpr WideSum Max() { return WideSum(~std::uint64_t{0}, ~std::uint64_t{0}); }

    // The full product of two 64-bit values, from four 32-bit partial products.
    static constexpr WideSum Product(std::uint64_t a, std::uint64_t b) {
        constexpr std::uint64_t kHalf = 0xFFFF'FFFFu;
        const std::uint64_t a0 = a & kHalf, a1 = a >> 32, b0 = b & kHalf, b1 = b >> 32;
        const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
        // At most three 32-bit values: no carry is lost.
        const std::uint64_t middle = (p00 >> 32) + (p01 & kHalf) + (p10 & kHalf);
        return WideSum(p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & kHalf));
    }

    constexpr std::uint64_t High() const { return high_; }
    constexpr std::uint64_t Low() const { return low_; }

    // Adds and reports whether the sum fitted; when it did not, the value wrapped round modulo 2^128.
    constexpr bool Add(const WideSum& other) {
        const std::uint64_t low = low_ + other.low_;
        const std::uint64_t carry = low < low_ ? 1 : 0;
        const std::uint64_t partial = high_ + other.high_;
        const std::uint64_t high = partial + carry;
        const bool fitted = partial >= high_ && high >= partial;
        low_ = low;
        high_ = high;
        return fitted;
    }

    // Adds, stopping at Max() instead of wrapping round.
    constexpr void AddSaturating(const WideSum& other) {
        if (!Add(other)) *this = Max();
    }

    // The quotient, truncated; divisor must not be 0. Long division in 32-bit digits keeps every step in 64 bits.
    constexpr WideSum DividedBy(std::uint32_t divisor) const {
        const std::uint64_t digits[4] = {high_ >> 32, high_ & 0xFFFF'FFFFu, low_ >> 32, low_ & 0xFFFF'FFFFu};
        std::uint64_t quotient[4] = {};
        std::uint64_t remainder = 0;
        for (int i = 0; i < 4; ++i) {
            const std::uint64_t current = (remainder << 32) | digits[i];
            quotient[i] = current / divisor;
            remainder = current % divisor;
        }
        return WideSum((quotient[0] << 32) | quotient[1], (quotient[2] << 32) | quotient[3]);
    }

    // The nearest double, ties to even, as a conversion of a built-in 128-bit integer gives.
    double ToDouble() const {
        if (high_ == 0) return static_cast<double>(low_);
        // Keep the top 64 bits and fold every bit shifted out into the lowest one: a double has 53 bits, so the
        // folded bit only decides ties, exactly as the lost bits would.
        const int shift = std::bit_width(high_);
        const std::uint64_t top = shift == 64 ? high_ : (high_ << (64 - shift)) | (low_ >> shift);
        const std::uint64_t lost = shift == 64 ? low_ : low_ & ((std::uint64_t{1} << shift) - 1);
        return std::ldexp(static_cast<double>(top | (lost != 0 ? 1 : 0)), shift);
    }

    friend constexpr bool operator==(const WideSum&, const WideSum&) = default;

private:
    std::uint64_t high_ = 0;
    std::uint64_t low_ = 0;
};
