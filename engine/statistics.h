#pragma once

#include <cstdint>

// Mean of the mesos spent, truncated to whole mesos. Exact even when the grand total passes 2^64 - 1.
std::uint64_t MeanMeso(const std::int64_t* mesos, std::int32_t n);

// Sample standard deviation (divisor n - 1) about the truncated mean that MeanMeso gives, truncated to whole mesos.
std::uint64_t MesoStdDev(const std::int64_t* mesos, std::uint64_t mean, std::int32_t n);

// Mean of one count array, summed in index order in double precision.
double MeanCount(const std::int32_t* counts, std::int32_t n);
