#pragma once

#include <cstdint>
#include <vector>

// What one pass over the amounts leaves behind: the cumulative share of the samples whose grid cost lies within each
// bucket, kept as the points where it grew by a step. docs/exact-analysis.md says how a pass plays and why the
// share it computes brackets the true one.

// A grid of buckets num / den mesos wide. A width that is a whole fraction of a charge charges it a whole number of
// buckets exactly.
struct Grid {
    std::uint64_t num = 1;
    std::uint64_t den = 1;

    double Mesos() const { return static_cast<double>(num) / static_cast<double>(den); }
    // The bucket an amount lies in (rounded down), and the amount where a bucket starts (rounded down to whole mesos,
    // saturating at the largest 64-bit amount).
    std::uint64_t BucketOf(std::uint64_t mesos) const;
    std::uint64_t AmountAt(std::uint64_t bucket) const;
    // A charge as whole buckets and the fraction of a bucket left over: charge = (whole + fraction) buckets.
    std::uint64_t WholeBuckets(std::uint64_t charge) const;
    double Fraction(std::uint64_t charge) const;
    bool Exact(std::uint64_t charge) const { return charge * den % num == 0; }
};

// The share had reached `share` by the end of `bucket`.
struct Knot {
    std::uint64_t bucket;
    double share;
};

// The step in share between two knots: between them the share lies less than a step above the earlier one. 2^-18 of
// share, and 2^-12 of what is left unfinished in the far tail, so that the highest percentiles stay as sharp as the
// median.
double KnotStep(double share);

struct PassCurve {
    Grid grid;
    // The last bucket played; past it nothing is known but that the share keeps growing.
    std::uint64_t lastBucket = 0;
    std::vector<Knot> knots;
    // How far the computed shares may lie from the exact ones of the pass's own grid: the rounding of the double
    // arithmetic and the crumbs of mass the pass let go.
    double slack = 0.0;

    // The least and the most the computed share can be by the end of a bucket (at most lastBucket).
    double LeastAt(std::uint64_t bucket) const;
    double MostAt(std::uint64_t bucket) const;
    // The first bucket by whose end the share may have reached `share` (MostAt), and the first by whose end it
    // surely has (LeastAt); past lastBucket when the pass never got there.
    std::uint64_t FirstBucketMaybe(double share) const;
    std::uint64_t FirstBucketSurely(double share) const;
    double FinishedAtLeast() const { return knots.empty() ? 0.0 : knots.back().share; }
};
