#include "engine/statistics.h"

#include "engine/wide_sum.h"

#include <cmath>

std::uint64_t MeanMeso(const std::int64_t* mesos, std::int32_t n) {
    // Elements are never negative; the 128-bit total keeps the mean exact where a 64-bit total would wrap.
    WideSum total;
    for (std::int32_t i = 0; i < n; ++i) total.Add(WideSum(static_cast<std::uint64_t>(mesos[i])));
    return total.DividedBy(static_cast<std::uint32_t>(n)).Low();
}

std::uint64_t MesoStdDev(const std::int64_t* mesos, std::uint64_t mean, std::int32_t n) {
    // Squares are summed exactly. The sum stays below the square of the grand total, so it only nears 2^128 for
    // totals far past 2^64; there it saturates instead of wrapping round to a small figure.
    WideSum sum;
    for (std::int32_t i = 0; i < n; ++i) {
        const auto x = static_cast<std::uint64_t>(mesos[i]);
        const std::uint64_t deviation = x >= mean ? x - mean : mean - x;
        sum.AddSaturating(WideSum::Product(deviation, deviation));
    }
    const double root = std::sqrt(sum.DividedBy(static_cast<std::uint32_t>(n - 1)).ToDouble());
    return static_cast<std::uint64_t>(root);
}

double MeanCount(const std::int32_t* counts, std::int32_t n) {
    double sum = 0.0;
    for (std::int32_t i = 0; i < n; ++i) sum += static_cast<double>(counts[i]);
    return sum / static_cast<double>(n);
}
