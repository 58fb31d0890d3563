#include "engine/analysis/dyadic_interval.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kScale = DyadicInterval::kScale;
// Far past any figure, and still a factor 2^140 inside WideInt's range: an end that could not be bounded.
const WideInt kUnbounded = WideInt(1).ShiftedLeft(240);

WideInt PowerOfTen(int decimals) {
    std::uint64_t p = 1;
    for (int i = 0; i < decimals; ++i) p *= 10;
    return WideInt::FromUnsigned(p);
}

// floor(sqrt(n)) for n >= 0: a double's estimate, then corrected exactly; past 2^128 (a root past 2^64, which no
// figure prints) the estimate's own.
WideInt FloorSquareRoot(const WideInt& n) {
    if (n.IsNegative() || n.IsZero()) return WideInt();
    if (n.BitWidth() > 128) return kUnbounded;
    const auto estimate = static_cast<std::uint64_t>(std::min(std::sqrt(n.ToDouble(0)), 0x1p63));
    WideInt k = WideInt::FromUnsigned(estimate);
    while (k * k > n) k -= WideInt(1);
    while ((k + WideInt(1)) * (k + WideInt(1)) <= n) k += WideInt(1);
    return k;
}

// The digits an exact value end / 2^64 prints as.
WideInt PrintedEnd(const WideInt& end, DecimalForm form) {
    switch (form.rounding) {
        case DecimalRounding::TowardZero: {
            const WideInt scaled = end * PowerOfTen(form.decimals);
            return scaled.IsNegative() ? scaled.CeilShiftedRight(kScale) : scaled.FloorShiftedRight(kScale);
        }
        case DecimalRounding::NearestEven: {
            const WideInt scaled = end * PowerOfTen(form.decimals);
            const WideInt whole = scaled.FloorShiftedRight(kScale);
            const WideInt rest = scaled - whole.ShiftedLeft(kScale);
            const WideInt half = WideInt(1).ShiftedLeft(kScale - 1);
            const bool odd = (whole.LowWord() & 1) != 0;
            return rest > half || (rest == half && odd) ? whole + WideInt(1) : whole;
        }
        case DecimalRounding::SquareRootFloor:
            return FloorSquareRoot(end.FloorShiftedRight(kScale));
    }
    return WideInt();
}

}  // namespace

DyadicInterval DyadicInterval::Whole(std::int64_t value) {
    const WideInt v = WideInt(value).ShiftedLeft(kScale);
    return {v, v};
}

DyadicInterval DyadicInterval::Around(const WideInt& value, const WideInt& error, int scale) {
    return {(value - error).FloorScaled(kScale - scale), (value + error).CeilScaled(kScale - scale)};
}

DyadicInterval operator+(const DyadicInterval& a, const DyadicInterval& b) {
    return {a.low_ + b.low_, a.high_ + b.high_};
}

DyadicInterval operator-(const DyadicInterval& a, const DyadicInterval& b) {
    return {a.low_ - b.high_, a.high_ - b.low_};
}

DyadicInterval operator*(const DyadicInterval& a, const DyadicInterval& b) {
    const int widths =
        std::max(a.low_.BitWidth(), a.high_.BitWidth()) + std::max(b.low_.BitWidth(), b.high_.BitWidth());
    if (widths > WideInt::kBits - 8) return {-kUnbounded, kUnbounded};
    const WideInt products[] = {a.low_ * b.low_, a.low_ * b.high_, a.high_ * b.low_, a.high_ * b.high_};
    const WideInt low = *std::min_element(std::begin(products), std::end(products));
    const WideInt high = *std::max_element(std::begin(products), std::end(products));
    return {low.FloorShiftedRight(kScale), high.CeilShiftedRight(kScale)};
}

DyadicInterval DyadicInterval::TimesChance(std::uint64_t count) const {
    return {low_.TimesUnsigned(count).FloorShiftedRight(60), high_.TimesUnsigned(count).CeilShiftedRight(60)};
}

DyadicInterval DyadicInterval::TimesWhole(std::uint64_t factor) const {
    return {low_.TimesUnsigned(factor), high_.TimesUnsigned(factor)};
}

DyadicInterval DyadicInterval::DividedBy(const DyadicInterval& divisor) const {
    if (low_.IsNegative() || !(divisor.low_ > WideInt())) return {WideInt(), kUnbounded};
    // A quotient estimated in doubles, moved outward well past its rounding, then checked exactly: q is a lower
    // end when q * divisor.high <= low, an upper one when q * divisor.low >= high (all at the scale 2^128).
    const double up = 1.0 + 0x1p-45;
    WideInt low;
    if (!low_.IsZero()) {
        const double q = low_.LowerDouble(kScale) / divisor.high_.UpperDouble(kScale) / up;
        low = WideInt::FloorOfScaled(q, kScale);
        if (low * divisor.high_ > low_.ShiftedLeft(kScale)) low = WideInt();
    }
    const double q = high_.UpperDouble(kScale) / divisor.low_.LowerDouble(kScale) * up;
    WideInt high = std::isfinite(q) && q < 0x1p200 ? WideInt::FloorOfScaled(q, kScale) + WideInt(1) : kUnbounded;
    if (high * divisor.low_ < high_.ShiftedLeft(kScale)) high = kUnbounded;
    return {low, high};
}

DyadicInterval DyadicInterval::AtLeast(std::int64_t low) const {
    const WideInt l = WideInt(low).ShiftedLeft(kScale);
    return {std::max(low_, l), std::max(high_, l)};
}

DyadicInterval DyadicInterval::Within(std::int64_t low, std::int64_t high) const {
    const WideInt l = WideInt(low).ShiftedLeft(kScale), h = WideInt(high).ShiftedLeft(kScale);
    return {std::clamp(low_, l, h), std::clamp(high_, l, h)};
}

std::optional<ExactDecimal> DyadicInterval::Printed(DecimalForm form) const {
    if (high_ >= kUnbounded) return std::nullopt;
    const WideInt low = PrintedEnd(low_, form);
    if (low != PrintedEnd(high_, form) || low.IsNegative() || low.BitWidth() > 64) return std::nullopt;
    return ExactDecimal{low.LowWord(), form.decimals};
}

double DyadicInterval::Middle() const {
    return (low_ + high_).ToDouble(kScale + 1);
}
