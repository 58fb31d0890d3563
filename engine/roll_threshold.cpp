#include "engine/roll_threshold.h"

#include <cfloat>
#include <limits>

#ifdef __FAST_MATH__
#error "the roll arithmetic must be exact IEEE double arithmetic: build without -ffast-math"
#endif
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD != 0
#error "the roll arithmetic must be evaluated in double precision, not in a wider format"
#endif
static_assert(std::numeric_limits<double>::is_iec559 &&
                  std::numeric_limits<double>::round_style == std::round_to_nearest,
              "the roll arithmetic needs IEEE doubles rounded to nearest");

std::int32_t RollOfBlock(std::uint64_t value) {
    // The same unrolled sum as DrawRoll: each draw divided by a power of two (exact), added in order.
    double sum = 0.0;
    sum += static_cast<double>((value >> 45) & 32767u) * (1.0 / 32768.0);
    sum += static_cast<double>((value >> 30) & 32767u) * (1.0 / 1073741824.0);
    sum += static_cast<double>((value >> 15) & 32767u) * (1.0 / 35184372088832.0);
    sum += static_cast<double>(value & 32767u) * (1.0 / 1152921504606846976.0);
    return static_cast<std::int32_t>(sum * 100000.0);
}

std::uint64_t RollThreshold(std::int32_t range) {
    // Every value below lo rolls below range; hi is the first known to reach it (or one past the last value).
    std::uint64_t lo = 0, hi = kBlockValues;
    while (lo < hi) {
        const std::uint64_t mid = lo + (hi - lo) / 2;
        if (RollOfBlock(mid) < range) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}
