#pragma once

#include <cstdint>

// A block of four 15-bit draws read as one 60-bit value: r1·2^45 + r2·2^30 + r3·2^15 + r4.
inline constexpr std::uint64_t kBlockValues = std::uint64_t{1} << 60;

inline constexpr std::uint64_t BlockValue(std::uint32_t r1, std::uint32_t r2, std::uint32_t r3, std::uint32_t r4) {
    return (std::uint64_t{r1} << 45) | (std::uint64_t{r2} << 30) | (std::uint64_t{r3} << 15) | std::uint64_t{r4};
}

// The roll that DrawRoll makes from the block's draws, with the same double arithmetic in the same order.
std::int32_t RollOfBlock(std::uint64_t value);

// The smallest block value whose roll is at least `range`, or kBlockValues when no roll reaches it. The roll never
// falls as the value grows, so "roll < range" is exactly "value < RollThreshold(range)".
//
// This rests on the roll arithmetic being IEEE double precision rounded to nearest, as the language's default
// floating point gives; a build that lets the compiler reassociate or contract it (fast-math) would change both the
// rolls and the thresholds, so it is refused at compile time and the agreement is tested at run time.
std::uint64_t RollThreshold(std::int32_t range);
