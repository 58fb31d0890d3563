#include "engine/sample_starts.h"

#include <algorithm>

SampleStarts::SampleStarts(std::int32_t sampleCount) {
    offsets_.reserve(static_cast<std::size_t>(sampleCount));
}

std::int32_t SampleStarts::Add(std::uint64_t blockPosition) {
    const auto index = static_cast<std::int32_t>(offsets_.size());
    const std::uint64_t period = blockPosition >> kPeriodBits;
    const auto offset = static_cast<std::uint32_t>(blockPosition & ((std::uint64_t{1} << kPeriodBits) - 1));
    while (periodStarts_.size() <= period) periodStarts_.push_back(index);
    // Starts rise, so within this period only the latest can share the offset (a sample that drew nothing), and
    // each earlier period's offsets are sorted.
    if (static_cast<std::size_t>(periodStarts_[period]) < offsets_.size() && offsets_.back() == offset) {
        return index - 1;
    }
    for (std::uint64_t p = 0; p < period; ++p) {
        const auto first = offsets_.begin() + periodStarts_[p];
        const auto last = offsets_.begin() + periodStarts_[p + 1];
        const auto found = std::lower_bound(first, last, offset);
        if (found != last && *found == offset) return static_cast<std::int32_t>(found - offsets_.begin());
    }
    offsets_.push_back(offset);
    return -1;
}
