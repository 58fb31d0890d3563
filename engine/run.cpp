#include "engine/run.h"

#include "engine/setting_ranges.h"

bool SampleTotalsFit(std::int64_t sampleCount, std::uint64_t extraBytesPerSample, std::uint64_t limit) {
    if (sampleCount < 0) return false;
    if (limit == 0) return true;  // unknown: leave it to the allocator
    const std::uint64_t allowed = limit / 2;
    const auto count = static_cast<std::uint64_t>(sampleCount);
    // Divided, not multiplied, so that no figure can overflow.
    return extraBytesPerSample <= allowed && count <= allowed / (kBytesPerSample + extraBytesPerSample);
}

bool ValidateSettings(const SimSettings& s) {
    using namespace setting_ranges;
    // The rates cover 25 stars; a superior item below level 80 has its level for a limit, and a target past the
    // rates is refused.
    return TargetStar(s).Holds(s.targetStar) && kAnyStar.Holds(s.targetStar) && kSampleCount.Holds(s.sampleCount) &&
           kItemLevel.Holds(s.itemLevel) && kStarCatchBonus.Holds(s.starCatchBonus) && StartStar(s).Holds(s.startStar);
}
