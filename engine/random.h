#pragma once

#include <cstdint>

// The process-wide generator: a 32-bit linear congruential state whose draws are 15 bits wide. The 15-bit range is
// part of how a roll is made, so it must not be replaced by another generator. Kept inline: the attempt loop draws
// four values per attempt.
namespace random_detail {
inline std::uint32_t generatorState = 1;
}

inline void SeedRandom(std::uint32_t seed) {
    random_detail::generatorState = seed;
}

// The generator's state, so a run played away from the global one can continue from it and leave it where the
// attempt-by-attempt run would.
inline std::uint32_t RandomState() {
    return random_detail::generatorState;
}

// The generator's step taken `draws` times at once: state × multiplier + increment, modulo 2^32.
struct RandomJump {
    std::uint32_t multiplier = 1;
    std::uint32_t increment = 0;

    constexpr std::uint32_t Apply(std::uint32_t state) const { return state * multiplier + increment; }
};

constexpr RandomJump RandomJumpOf(std::uint64_t draws) {
    RandomJump result;
    RandomJump power{214013u, 2531011u};  // one draw
    for (; draws != 0; draws >>= 1) {
        if (draws & 1)
            result = {result.multiplier * power.multiplier, result.increment * power.multiplier + power.increment};
        power = {power.multiplier * power.multiplier, power.increment * power.multiplier + power.increment};
    }
    return result;
}

inline std::int32_t NextRandom() {
    random_detail::generatorState = random_detail::generatorState * 214013u + 2531011u;
    return static_cast<std::int32_t>((random_detail::generatorState >> 16) & 32767u);
}

// One roll on the probability scale of 100000, from exactly four draws: 0 to 99999, and 100000 in one rounding case.
inline std::int32_t DrawRoll() {
    // The budget shrinks by 2^-15 per draw and the loop runs while it stays above 1, so it always makes four draws;
    // the loop is unrolled here. Dividing by a power of two is exact, so multiplying by its reciprocal gives the same
    // sum, added in the same order.
    double sum = 0.0;
    sum += NextRandom() * (1.0 / 32768.0);
    sum += NextRandom() * (1.0 / 1073741824.0);
    sum += NextRandom() * (1.0 / 35184372088832.0);
    sum += NextRandom() * (1.0 / 1152921504606846976.0);
    return static_cast<std::int32_t>(sum * 100000.0);
}
