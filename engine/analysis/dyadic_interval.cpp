#include "engine/analysis/dyadic_interval.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kScale = DyadicInterval::kScale;
// Far past any figure (2^176, where a variance of mesos stays below 2^126), and still a factor 2^79 inside WideInt's
// range: an end that could not be bounded.
const WideInt kUnbounded = WideInt(1).ShiftedLeft(kScale + 176);

bool Unbounded(const WideInt& low, const WideInt& high) {
    return high >= kUnbounded || low <= -kUnbounded;
}

// floor(n / d) for n >= 0 and d > 0: a quotient estimated in doubles from below and the exact remainder, again
// until the remainder is below d; each round takes some fifty bits off the remainder.
WideInt FloorQuotient(const WideInt& n, const WideInt& d) {
    WideInt quotient, rest = n;
    const double divisor = d.UpperDouble(0);
    while (rest >= d) {
        WideInt step = WideInt::FloorOfScaled(rest.LowerDouble(0) / divisor * (1.0 - 0x1p-50), 0);
        if (!(step > WideInt())) step = WideInt(1);  // rest >= d: at least one more
        quotient += step;
        rest -= step * d;
    }
    return quotient;
}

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

// The digits an exact value end / 2^kScale prints as.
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
    if (Unbounded(a.low_, a.high_) || Unbounded(b.low_, b.high_)) return {-kUnbounded, kUnbounded};
    // Factors too wide for the product (the square of a mean of mesos, some 2^190 each) lose their lowest bits
    // first, each end outward: a few units of 2^-(kScale - drop), far below anything printed.
    const int widths =
        std::max(a.low_.BitWidth(), a.high_.BitWidth()) + std::max(b.low_.BitWidth(), b.high_.BitWidth());
    const int drop = std::max(0, (widths - (WideInt::kBits - 8) + 1) / 2);
    if (2 * drop > kScale) return {-kUnbounded, kUnbounded};
    const WideInt aLow = a.low_.FloorShiftedRight(drop), aHigh = a.high_.CeilShiftedRight(drop);
    const WideInt bLow = b.low_.FloorShiftedRight(drop), bHigh = b.high_.CeilShiftedRight(drop);
    const WideInt products[] = {aLow * bLow, aLow * bHigh, aHigh * bLow, aHigh * bHigh};
    const WideInt low = *std::min_element(std::begin(products), std::end(products));
    const WideInt high = *std::max_element(std::begin(products), std::end(products));
    return {low.FloorShiftedRight(kScale - 2 * drop), high.CeilShiftedRight(kScale - 2 * drop)};
}

DyadicInterval DyadicInterval::TimesChance(std::uint64_t count) const {
    return {low_.TimesUnsigned(count).FloorShiftedRight(60), high_.TimesUnsigned(count).CeilShiftedRight(60)};
}

DyadicInterval DyadicInterval::TimesWhole(std::uint64_t factor) const {
    return {low_.TimesUnsigned(factor), high_.TimesUnsigned(factor)};
}

DyadicInterval DyadicInterval::DividedBy(const DyadicInterval& divisor) const {
    if (low_.IsNegative() || !(divisor.low_ > WideInt()) || Unbounded(divisor.low_, divisor.high_) ||
        high_.BitWidth() + kScale > WideInt::kBits - 2) {
        return {WideInt(), kUnbounded};
    }
    // Exact quotients on the grid, each rounded outward: low / divisor.high down, high / divisor.low up.
    const WideInt low = FloorQuotient(low_.ShiftedLeft(kScale), divisor.high_);
    const WideInt high = FloorQuotient(high_.ShiftedLeft(kScale) + divisor.low_ - WideInt(1), divisor.low_);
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
    if (Unbounded(low_, high_)) return std::nullopt;
    const WideInt low = PrintedEnd(low_, form);
    if (low != PrintedEnd(high_, form) || low.IsNegative() || low.BitWidth() > 64) return std::nullopt;
    return ExactDecimal{low.LowWord(), form.decimals};
}

double DyadicInterval::Middle() const {
    return (low_ + high_).ToDouble(kScale + 1);
}
