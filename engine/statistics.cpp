#include "engine/statistics.h"

#include <cmath>

using uint128 = unsigned __int128;

std::uint64_t MeanMeso(const std::int64_t* mesos, std::int32_t n) {
    // Elements are never negative; the 128-bit total keeps the mean exact where a 64-bit total would wrap.
    uint128 total = 0;
    for (std::int32_t i = 0; i < n; ++i) total += static_cast<std::uint64_t>(mesos[i]);
    return static_cast<std::uint64_t>(total / static_cast<uint128>(n));
}

std::uint64_t MesoStdDev(const std::int64_t* mesos, std::uint64_t mean, std::int32_t n) {
    // Squares are summed exactly. The sum stays below the square of the grand total, so it only nears 2^128 for
    // totals far past 2^64; there it saturates instead of wrapping round to a small figure.
    constexpr uint128 kMax = ~static_cast<uint128>(0);
    uint128 sum = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        const auto x = static_cast<std::uint64_t>(mesos[i]);
        const std::uint64_t deviation = x >= mean ? x - mean : mean - x;
        const uint128 square = static_cast<uint128>(deviation) * deviation;
        sum = sum > kMax - square ? kMax : sum + square;
    }
    const uint128 quotient = sum / static_cast<uint128>(n - 1);
    const double root = std::sqrt(static_cast<double>(quotient));
    return static_cast<std::uint64_t>(root);
}

double MeanCount(const std::int32_t* counts, std::int32_t n) {
    double sum = 0.0;
    for (std::int32_t i = 0; i < n; ++i) sum += static_cast<double>(counts[i]);
    return sum / static_cast<double>(n);
}
