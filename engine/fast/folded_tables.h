#pragma once

// The tables a folded run plays from. Guaranteed successes (a chance time, the 100% event, the event at a sample's
// start) draw nothing, so they are played together with the ordinary attempt before them: every step then takes
// exactly one block of four draws, and between steps the only state is the star and whether one drop came just
// before. The four draws of a block come from one generator state through jump-ahead constants, and the block's
// outcome at any star depends only on where its 60-bit value falls among the thresholds of the run's success and
// destroy ranges: its position.
#include "engine/random.h"
#include "engine/rate_table.h"
#include "engine/roll_threshold.h"
#include "engine/settings.h"

#include <array>
#include <cstdint>
#include <vector>

namespace folded {

inline constexpr RandomJump kDraw1 = RandomJumpOf(1), kDraw4 = RandomJumpOf(4), kDraw5 = RandomJumpOf(5),
                            kDraw8 = RandomJumpOf(8);

// A step starts from a star below the target, with or without a drop just before.
inline constexpr int kStates = 2 * kStarsPerKind;

inline unsigned StateOf(std::int32_t star, std::int32_t dropStreak) {
    return static_cast<unsigned>(star * 2 + (dropStreak == -1 ? 1 : 0));
}

// What a sample gathers; wide, so that a sample too long for the 32-bit counts is seen instead of wrapping.
struct Tally {
    std::int64_t mesos = 0;
    std::int64_t attempts = 0;
    std::int64_t failures = 0;
    std::int64_t destructions = 0;
    std::int64_t chanceTimes = 0;
};

Tally operator+(Tally a, const Tally& b);

// The four counts of a few thousand steps added in one word, 16 bits each, and moved into a Tally before any can
// overflow: a step adds at most 3 attempts and 1 to each other count.
constexpr std::uint64_t PackCounts(std::int64_t attempts, std::int32_t failures, std::int32_t destructions,
                                   std::int32_t chanceTimes) {
    return static_cast<std::uint64_t>(attempts) | static_cast<std::uint64_t>(failures) << 16 |
           static_cast<std::uint64_t>(destructions) << 32 | static_cast<std::uint64_t>(chanceTimes) << 48;
}

// Pairs of steps whose packed counts are safe to add up: at most 6 attempts a pair, and one more pair that ends a
// sample.
inline constexpr std::int64_t kPairsPerUnpack = 8192;

inline void Unpack(std::uint64_t& packed, Tally& tally) {
    tally.attempts += static_cast<std::int64_t>(packed & 0xFFFF);
    tally.failures += static_cast<std::int64_t>((packed >> 16) & 0xFFFF);
    tally.destructions += static_cast<std::int64_t>((packed >> 32) & 0xFFFF);
    tally.chanceTimes += static_cast<std::int64_t>(packed >> 48);
    packed = 0;
}

// One block played from one state: the ordinary attempt and the guaranteed ones it leads to.
struct Step {
    std::int64_t mesos = 0;
    std::uint64_t counts = 0;    // packed
    std::uint16_t nextBase = 0;  // the next state times the number of positions: where its steps begin
    std::uint8_t next = 0;       // the next state; the sample's start state when this step completes it
    bool completes = false;      // the target is reached: the sample ends and the next one starts
};

class FoldedTables {
public:
    explicit FoldedTables(const SimSettings& settings);

    // Where the value of the block drawn from generator state g falls among the thresholds: the number of
    // thresholds at or below it. The first draw alone almost always tells.
    unsigned Position(std::uint32_t g) const {
        const unsigned bucket = Bucket(g);
        if (bucket != kSlowBucket) [[likely]] {
            return bucket;
        }
        return SlowPosition(g);
    }
    // Two positions at once, with one test for the rare bucket that holds a threshold.
    void Positions(std::uint32_t g1, std::uint32_t g2, unsigned& p1, unsigned& p2) const {
        p1 = Bucket(g1);
        p2 = Bucket(g2);
        if (((p1 | p2) & 0x80) != 0) [[unlikely]] {
            if (p1 == kSlowBucket) p1 = SlowPosition(g1);
            if (p2 == kSlowBucket) p2 = SlowPosition(g2);
        }
    }
    // The step from each state and position, at state × Positions() + position.
    const Step* Steps() const { return steps_.data(); }
    int Positions() const { return positions_; }
    // The share of all block values that fall at a position: the chance a block lands there.
    double PositionShare(int position) const;
    // The state two blocks on, at (state << PairShift()) + first position × Positions() + second position.
    const std::uint8_t* PairNext() const { return pairNext_.data(); }
    // Just wide enough for the run's pairs of positions: rows a whole 4 KiB apart would all fall in the same few
    // cache sets and evict one another.
    unsigned PairShift() const { return pairShift_; }
    // The states a step can start from: every star below the target, with or without a drop before.
    int States() const { return states_; }
    // The start of every sample: the guaranteed attempts before its first roll, and where its first roll is played.
    const Tally& Prefix() const { return prefix_; }
    // The prefix's counts, packed: a few attempts and at most one chance time.
    std::uint64_t PrefixPacked() const {
        return PackCounts(prefix_.attempts, 0, 0, static_cast<std::int32_t>(prefix_.chanceTimes));
    }
    unsigned StartState() const { return startState_; }
    // The start chain reaches the target without a roll: every sample is the same and draws nothing.
    bool Drawless() const { return drawless_; }

private:
    static constexpr std::uint8_t kSlowBucket = 0xFF;
    // Buckets on the top bits of the first draw. Fewer than its 15 bits keep the table small enough to stay in the
    // first-level cache beside the step tables, at the price of a few more buckets that hold a threshold.
    static constexpr unsigned kBucketBits = 13;
    static constexpr unsigned kBucketValueBits = 60 - kBucketBits;  // each bucket covers 2^this block values

    // The position when the first draw alone tells, or kSlowBucket.
    unsigned Bucket(std::uint32_t g) const {
        return bucket_[(kDraw1.Apply(g) >> (31 - kBucketBits)) & ((1u << kBucketBits) - 1)];
    }
    unsigned SlowPosition(std::uint32_t g) const;
    unsigned PositionOfValue(std::uint64_t value) const;

    std::vector<std::uint64_t> thresholds_;  // sorted, distinct
    std::array<std::uint8_t, std::size_t{1} << kBucketBits> bucket_{};
    std::vector<Step> steps_;
    std::vector<std::uint8_t> pairNext_;
    int positions_ = 0;
    unsigned pairShift_ = 0;
    int states_ = 0;
    Tally prefix_;
    unsigned startState_ = 0;
    bool drawless_ = false;
};

}  // namespace folded
