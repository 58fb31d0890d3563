#pragma once

#include <array>
#include <cmath>
#include <compare>
#include <cstdint>

// A signed integer of 384 bits in two's complement, with just what the exact means need: sums, products, shifts and
// exact conversions from doubles. Every value the analysis keeps in one is a fixed-point number: an integer count of
// 2^-scale, so the residuals of its solutions are computed without any rounding (bounded_solve.h). Standard C++
// only, since not every compiler has a 128-bit integer type; the analysis keeps its values below 2^300, so no sum
// or product here ever leaves the range.
class WideInt {
public:
    static constexpr int kWords = 6;
    static constexpr int kBits = 64 * kWords;

    constexpr WideInt() = default;
    constexpr explicit WideInt(std::int64_t value) {
        words_[0] = static_cast<std::uint64_t>(value);
        const std::uint64_t fill = value < 0 ? ~std::uint64_t{0} : 0;
        for (int i = 1; i < kWords; ++i) words_[i] = fill;
    }
    static constexpr WideInt FromUnsigned(std::uint64_t value) {
        WideInt w;
        w.words_[0] = value;
        return w;
    }

    // floor(value * 2^shift), exactly: a finite double is an integer of 53 bits times a power of two.
    static WideInt FloorOfScaled(double value, int shift) {
        int exponent = 0;
        const double fraction = std::frexp(value, &exponent);  // value = fraction * 2^exponent, 0.5 <= |fraction| < 1
        if (fraction == 0.0) return WideInt();
        const auto mantissa = static_cast<std::int64_t>(std::ldexp(fraction, 53));  // exact
        const int power = exponent - 53 + shift;
        const WideInt m(mantissa);
        return power >= 0 ? m.ShiftedLeft(power) : m.FloorShiftedRight(-power);
    }
    // The nearest integer to value * 2^shift (halves upward).
    static WideInt NearestOfScaled(double value, int shift) {
        return (FloorOfScaled(value, shift + 1) + WideInt(1)).FloorShiftedRight(1);
    }

    constexpr bool IsNegative() const { return (words_[kWords - 1] >> 63) != 0; }
    constexpr bool IsZero() const {
        for (const std::uint64_t w : words_) {
            if (w != 0) return false;
        }
        return true;
    }

    constexpr WideInt operator-() const {
        WideInt r;
        std::uint64_t carry = 1;
        for (int i = 0; i < kWords; ++i) {
            r.words_[i] = ~words_[i] + carry;
            carry = carry != 0 && r.words_[i] == 0 ? 1 : 0;
        }
        return r;
    }
    constexpr WideInt Abs() const { return IsNegative() ? -*this : *this; }

    constexpr WideInt& operator+=(const WideInt& other) {
        std::uint64_t carry = 0;
        for (int i = 0; i < kWords; ++i) {
            const std::uint64_t partial = words_[i] + other.words_[i];
            const std::uint64_t sum = partial + carry;
            carry = (partial < words_[i] ? 1 : 0) + (sum < partial ? 1 : 0);
            words_[i] = sum;
        }
        return *this;
    }
    constexpr WideInt& operator-=(const WideInt& other) { return *this += -other; }
    friend constexpr WideInt operator+(WideInt a, const WideInt& b) { return a += b; }
    friend constexpr WideInt operator-(WideInt a, const WideInt& b) { return a -= b; }

    // The product; the low words of a two's complement product are those of the unsigned one.
    friend constexpr WideInt operator*(const WideInt& a, const WideInt& b) {
        WideInt r;
        for (int i = 0; i < kWords; ++i) {
            if (a.words_[i] == 0) continue;
            std::uint64_t carry = 0;
            for (int j = 0; i + j < kWords; ++j) {
                std::uint64_t high = 0;
                const std::uint64_t low = MultiplyWords(a.words_[i], b.words_[j], high);
                AddWithCarry(r.words_[i + j], low, carry, high);
                carry = high;
            }
        }
        return r;
    }
    // The product by a count (an outcome's block values, a charge, a power of ten).
    constexpr WideInt TimesUnsigned(std::uint64_t factor) const {
        WideInt r;
        std::uint64_t carry = 0;
        for (int i = 0; i < kWords; ++i) {
            std::uint64_t high = 0;
            const std::uint64_t low = MultiplyWords(words_[i], factor, high);
            AddWithCarry(r.words_[i], low, carry, high);
            carry = high;
        }
        return r;
    }

    constexpr WideInt ShiftedLeft(int bits) const {
        WideInt r;
        const int whole = bits / 64, part = bits % 64;
        for (int i = kWords - 1; i >= whole; --i) {
            std::uint64_t w = words_[i - whole] << part;
            if (part != 0 && i - whole - 1 >= 0) w |= words_[i - whole - 1] >> (64 - part);
            r.words_[i] = w;
        }
        return r;
    }
    // floor(value / 2^bits), an arithmetic shift.
    constexpr WideInt FloorShiftedRight(int bits) const {
        if (bits >= kBits) return IsNegative() ? WideInt(-1) : WideInt();
        WideInt r;
        const std::uint64_t fill = IsNegative() ? ~std::uint64_t{0} : 0;
        const int whole = bits / 64, part = bits % 64;
        for (int i = 0; i < kWords; ++i) {
            const int from = i + whole;
            const std::uint64_t low = from < kWords ? words_[from] : fill;
            const std::uint64_t high = from + 1 < kWords ? words_[from + 1] : fill;
            r.words_[i] = part == 0 ? low : (low >> part) | (high << (64 - part));
        }
        return r;
    }
    // ceil(value / 2^bits).
    constexpr WideInt CeilShiftedRight(int bits) const { return -(-*this).FloorShiftedRight(bits); }
    // value * 2^bits for bits of either sign, rounded toward minus or plus infinity.
    constexpr WideInt FloorScaled(int bits) const { return bits >= 0 ? ShiftedLeft(bits) : FloorShiftedRight(-bits); }
    constexpr WideInt CeilScaled(int bits) const { return bits >= 0 ? ShiftedLeft(bits) : CeilShiftedRight(-bits); }

    // The number of bits of the magnitude: 0 for 0, 1 for 1 and -1, and so on.
    constexpr int BitWidth() const {
        const WideInt m = Abs();
        for (int i = kWords - 1; i >= 0; --i) {
            if (m.words_[i] != 0) return 64 * i + WordWidth(m.words_[i]);
        }
        return 0;
    }

    // value * 2^-scale as a double rounded toward minus or plus infinity (at most a few units of roundoff away).
    double LowerDouble(int scale) const { return Approximate(scale, -1); }
    double UpperDouble(int scale) const { return Approximate(scale, +1); }
    // value * 2^-scale as the nearest double or one next to it.
    double ToDouble(int scale) const { return Approximate(scale, 0); }

    friend constexpr bool operator==(const WideInt&, const WideInt&) = default;
    friend constexpr std::strong_ordering operator<=>(const WideInt& a, const WideInt& b) {
        if (a.IsNegative() != b.IsNegative()) {
            return a.IsNegative() ? std::strong_ordering::less : std::strong_ordering::greater;
        }
        for (int i = kWords - 1; i >= 0; --i) {
            if (a.words_[i] != b.words_[i]) {
                return a.words_[i] < b.words_[i] ? std::strong_ordering::less : std::strong_ordering::greater;
            }
        }
        return std::strong_ordering::equal;
    }

    // The low 64 bits, for a value known to be in [0, 2^64).
    constexpr std::uint64_t LowWord() const { return words_[0]; }

private:
    static constexpr int WordWidth(std::uint64_t w) {
        int width = 0;
        while (w != 0) {
            ++width;
            w >>= 1;
        }
        return width;
    }

    // The full product of two words, from four 32-bit partial products.
    static constexpr std::uint64_t MultiplyWords(std::uint64_t a, std::uint64_t b, std::uint64_t& high) {
        constexpr std::uint64_t kHalf = 0xFFFF'FFFFu;
        const std::uint64_t a0 = a & kHalf, a1 = a >> 32, b0 = b & kHalf, b1 = b >> 32;
        const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
        const std::uint64_t middle = (p00 >> 32) + (p01 & kHalf) + (p10 & kHalf);  // at most three 32-bit values
        high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
        return (middle << 32) | (p00 & kHalf);
    }
    // word += low + carry, the carries out added to high (which cannot overflow: high <= 2^64 - 2).
    static constexpr void AddWithCarry(std::uint64_t& word, std::uint64_t low, std::uint64_t carry,
                                       std::uint64_t& high) {
        const std::uint64_t partial = word + low;
        high += partial < word ? 1 : 0;
        word = partial + carry;
        high += word < partial ? 1 : 0;
    }

    // The magnitude's top 64 bits, times 2^(its position - scale), nudged by one unit of the last place of the
    // 64-bit value toward the wanted side; the conversion to double then rounds by at most one more unit.
    double Approximate(int scale, int direction) const {
        const bool negative = IsNegative();
        const WideInt m = Abs();
        const int width = m.BitWidth();
        if (width == 0) return 0.0;
        const int drop = width > 64 ? width - 64 : 0;
        std::uint64_t top = m.FloorShiftedRight(drop).words_[0];
        const bool inexact = drop > 0 && m.FloorShiftedRight(drop).ShiftedLeft(drop) != m;
        double magnitude = std::ldexp(static_cast<double>(top), drop - scale);
        if (direction != 0 && (inexact || top >= (std::uint64_t{1} << 53))) {
            // Away from zero for the upper end of a positive value and the lower end of a negative one.
            const bool away = (direction > 0) != negative;
            magnitude *= away ? 1.0 + 0x1p-50 : 1.0 - 0x1p-50;
        }
        return negative ? -magnitude : magnitude;
    }

    std::array<std::uint64_t, kWords> words_{};
};
