#pragma once

// The unit roundoff of a double, u = 2^-53, and gamma(n) = n u / (1 - n u): n roundings of positive terms, each within
// a factor 1 +- u, stay within a factor 1 +- gamma(n) together (for n u < 1).
inline constexpr double kUnitRoundoff = 0x1p-53;

inline double RoundingGamma(double roundings) {
    return roundings * kUnitRoundoff / (1.0 - roundings * kUnitRoundoff);
}
