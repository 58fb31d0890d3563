#include "engine/analysis/pass_curve.h"

#include <algorithm>
#include <limits>

std::uint64_t Grid::BucketOf(std::uint64_t mesos) const {
    return static_cast<std::uint64_t>(static_cast<unsigned __int128>(mesos) * den / num);
}

std::uint64_t Grid::AmountAt(std::uint64_t bucket) const {
    const unsigned __int128 amount = static_cast<unsigned __int128>(bucket) * num / den;
    return amount > std::numeric_limits<std::uint64_t>::max() ? std::numeric_limits<std::uint64_t>::max()
                                                               : static_cast<std::uint64_t>(amount);
}

std::uint64_t Grid::WholeBuckets(std::uint64_t charge) const { return charge * den / num; }

double Grid::Fraction(std::uint64_t charge) const {
    return static_cast<double>(charge * den % num) / static_cast<double>(num);
}

double KnotStep(double share) { return std::clamp((1.0 - share) * 0x1p-12, 0x1p-30, 0x1p-18); }

namespace {

// The last knot at or below the bucket, or null before the first.
const Knot* KnotAtOrBelow(const std::vector<Knot>& knots, std::uint64_t bucket) {
    const auto after = std::upper_bound(knots.begin(), knots.end(), bucket,
                                        [](std::uint64_t b, const Knot& k) { return b < k.bucket; });
    return after == knots.begin() ? nullptr : &*std::prev(after);
}

}  // namespace

double PassCurve::LeastAt(std::uint64_t bucket) const {
    const Knot* below = KnotAtOrBelow(knots, std::min(bucket, lastBucket));
    return below ? below->share : 0.0;
}

double PassCurve::MostAt(std::uint64_t bucket) const {
    if (bucket > lastBucket) return 1.0;
    const Knot* below = KnotAtOrBelow(knots, bucket);
    if (!below) return KnotStep(0.0);
    return below->bucket == bucket ? below->share : below->share + KnotStep(below->share);
}

std::uint64_t PassCurve::FirstBucketMaybe(double share) const {
    // Before the first knot the share is below a step; after a knot, below the knot's share plus its step, which
    // grows with the share, so the knots whose reach stays below the share come first.
    if (share <= KnotStep(0.0)) return 0;
    auto k = std::partition_point(knots.begin(), knots.end(),
                                  [&](const Knot& knot) { return knot.share + KnotStep(knot.share) < share; });
    for (; k != knots.end(); ++k) {
        // At the knot's own bucket the share is the knot's; in the buckets after it, up to the next knot, it may be
        // up to a step more.
        if (k->share >= share) return k->bucket;
        const auto next = std::next(k);
        if (next == knots.end() || next->bucket > k->bucket + 1) return k->bucket + 1;
    }
    return lastBucket + 1;
}

std::uint64_t PassCurve::FirstBucketSurely(double share) const {
    const auto k =
        std::partition_point(knots.begin(), knots.end(), [&](const Knot& knot) { return knot.share < share; });
    return k == knots.end() ? lastBucket + 1 : k->bucket;
}
