#pragma once

#include <cstdint>
#include <vector>

// Where each sample of a run started, to find the first sample that starts from the same generator state as an
// earlier one. Positions are counted in blocks of four draws from the start of the run; the generator repeats every
// 2^30 blocks, so two samples start from the same state exactly when their positions differ by a multiple of that.
// Holds four bytes per sample.
class SampleStarts {
public:
    static constexpr int kPeriodBits = 30;

    explicit SampleStarts(std::int32_t sampleCount);

    // Records the next sample's start. Returns the index of an earlier sample that started from the same state, or
    // -1; once a match has been found nothing more need be recorded.
    std::int32_t Add(std::uint64_t blockPosition);

    // The recorded start of a sample, modulo the period.
    std::uint32_t PositionOf(std::int32_t sampleIndex) const { return offsets_[static_cast<std::size_t>(sampleIndex)]; }

private:
    std::vector<std::uint32_t> offsets_;      // position modulo the period, per sample; rising within a period
    std::vector<std::int32_t> periodStarts_;  // the first sample recorded in each period
};
