/*
 * Builds the lookup tables that turn random draws into finished attempts. The constructor gathers
 * the thresholds of the stars below the target, which cut the block values into positions, and
 * maps first draws to positions through buckets. With one roll standing for each position, it
 * plays the attempt rules from each state, records the results as steps and chains the steps into
 * pairs. The order matters: buckets and rolls need the sorted thresholds, steps need the start
 * state, and pairs need the steps.
 */
#include "engine/fast/folded_tables.h"

#include "engine/attempt.h"

#include <algorithm>

namespace folded {

// Two success and two destroy thresholds per star give at most 51 positions, which a bucket and a step's base hold.
static_assert(2 * kStarsPerKind + 1 < 0xFF && kStates * (2 * kStarsPerKind + 1) <= 0xFFFF);

Tally operator+(Tally a, const Tally& b) {
    a.mesos += b.mesos;
    a.attempts += b.attempts;
    a.failures += b.failures;
    a.destructions += b.destructions;
    a.chanceTimes += b.chanceTimes;
    return a;
}

// A threshold equal to the value counts as passed: with thresholds 10 and 20, value 9 gives 0, 10
// gives 1 and 20 gives 2. The bucket loop in the constructor counts the same way, so both lookups
// agree.
unsigned FoldedTables::PositionOfValue(std::uint64_t value) const {
    return static_cast<unsigned>(std::upper_bound(thresholds_.begin(), thresholds_.end(), value) - thresholds_.begin());
}

// Needed when a threshold lies inside the bucket, so the first draw leaves the position open.
// Jumps from g yield the block's four draws, 15 bits each; advancing the generator stays with the
// caller.
unsigned FoldedTables::SlowPosition(std::uint32_t g) const {
    const auto draw = [g](RandomJump jump) { return (jump.Apply(g) >> 16) & 32767u; };
    return PositionOfValue(BlockValue(draw(kDraw1), draw(RandomJumpOf(2)), draw(RandomJumpOf(3)), draw(kDraw4)));
}

double FoldedTables::PositionShare(int position) const {
    const auto index = static_cast<std::size_t>(position);
    // Without the clamp, a threshold past the last block value would make the unsigned subtraction
    // wrap; with it, such a position gets a share of 0.
    const std::uint64_t low = index == 0 ? 0 : std::min(thresholds_[index - 1], kBlockValues);
    const std::uint64_t high = index == thresholds_.size() ? kBlockValues : std::min(thresholds_[index], kBlockValues);
    return static_cast<double>(high - low) / static_cast<double>(kBlockValues);
}

FoldedTables::FoldedTables(const SimSettings& settings) {
    const AttemptPlan plan(settings);
    const std::int32_t target = settings.targetStar;
    const std::int32_t afterDestruction = plan.StarAfterDestruction();
    states_ = 2 * target;

    for (std::int32_t star = 0; star < target; ++star) {
        thresholds_.push_back(RollThreshold(plan.At(star).successRange));
        thresholds_.push_back(RollThreshold(plan.At(star).destroyLimit));
    }
    std::sort(thresholds_.begin(), thresholds_.end());
    thresholds_.erase(std::unique(thresholds_.begin(), thresholds_.end()), thresholds_.end());
    positions_ = static_cast<int>(thresholds_.size()) + 1;

    // A bucket covers 2^kBucketValueBits values; its position is fixed unless a threshold lies inside it.
    unsigned below = 0;  // thresholds at or below the bucket's lowest value
    for (std::uint64_t b = 0; b < bucket_.size(); ++b) {
        while (below < thresholds_.size() && thresholds_[below] <= b << kBucketValueBits) ++below;
        bucket_[b] = static_cast<std::uint8_t>(below);
    }
    for (std::uint64_t t : thresholds_) {
        // A threshold on a bucket's lowest value does not split it, as the loop above has already
        // counted it. One past the last block value would index outside the table.
        if (t < kBlockValues && (t & ((std::uint64_t{1} << kBucketValueBits) - 1)) != 0) {
            bucket_[t >> kBucketValueBits] = kSlowBucket;
        }
    }

    // A roll that stands for each position: the roll of its lowest value.
    std::vector<std::int32_t> rollAt(static_cast<std::size_t>(positions_), 0);
    for (int p = 1; p < positions_; ++p) {
        const std::uint64_t lowest = thresholds_[static_cast<std::size_t>(p - 1)];
        rollAt[static_cast<std::size_t>(p)] = lowest < kBlockValues ? RollOfBlock(lowest) : 100001;  // never drawn
    }

    // The guaranteed attempts from a state until the next roll or the target.
    const auto playGuaranteed = [&](SimState& state, const SampleCounters& counters, std::int64_t& attempts) {
        while (state.currentStar < target && PlayGuaranteed(plan.At(state.currentStar), state, counters)) ++attempts;
    };

    {
        SimState state{0, settings.startStar, 0};
        std::int64_t mesos = 0;
        std::int32_t failures = 0, destructions = 0, chanceTimes = 0;
        const SampleCounters counters{&mesos, &failures, &destructions, &chanceTimes};
        playGuaranteed(state, counters, prefix_.attempts);
        prefix_.mesos = mesos;
        prefix_.chanceTimes = chanceTimes;
        drawless_ = state.currentStar == target;
        // At the target StateOf would give 2 × target, one past the last state, so 0 is stored
        // instead.
        startState_ = drawless_ ? 0 : StateOf(state.currentStar, state.dropStreak);
    }

    steps_.resize(static_cast<std::size_t>(kStates * positions_));
    for (std::int32_t star = 0; star < target; ++star) {
        for (std::int32_t streak : {0, -1}) {
            for (int p = 0; p < positions_; ++p) {
                SimState state{0, star, streak};
                // The rolled attempt itself is the 1; guaranteed ones add to it.
                std::int64_t mesos = 0, attempts = 1;
                std::int32_t failures = 0, destructions = 0, chanceTimes = 0;
                const SampleCounters counters{&mesos, &failures, &destructions, &chanceTimes};
                // One roll per position is enough: no threshold lies inside a position, so all its
                // values end alike at every star.
                PlayRolled(plan.At(star), rollAt[static_cast<std::size_t>(p)], afterDestruction, state, counters);
                playGuaranteed(state, counters, attempts);
                Step& step =
                    steps_[StateOf(star, streak) * static_cast<unsigned>(positions_) + static_cast<unsigned>(p)];
                step.mesos = mesos;
                step.counts = PackCounts(attempts, failures, destructions, chanceTimes);
                step.completes = state.currentStar == target;
                // A completing step leads straight into the next sample, but its totals leave out
                // that sample's prefix, which whoever plays the path must add.
                step.next = static_cast<std::uint8_t>(step.completes ? startState_
                                                                     : StateOf(state.currentStar, state.dropStreak));
                step.nextBase = static_cast<std::uint16_t>(step.next * positions_);
            }
        }
    }

    // Two blocks per lookup halve the chain of dependent loads that paces the run.
    while ((1 << pairShift_) < positions_ * positions_) ++pairShift_;
    // Rows are rounded up to a power of two: 7 positions make 49 pairs, so the shift is 6 and the
    // last 15 entries of each row stay unused.
    pairNext_.assign(static_cast<std::size_t>(states_) << pairShift_, 0);
    for (int state = 0; state < states_; ++state) {
        for (int p1 = 0; p1 < positions_; ++p1) {
            const Step& first = steps_[static_cast<std::size_t>(state * positions_ + p1)];
            for (int p2 = 0; p2 < positions_; ++p2) {
                const Step& second = steps_[static_cast<std::size_t>(first.nextBase + p2)];
                pairNext_[(static_cast<std::size_t>(state) << pairShift_) +
                          static_cast<std::size_t>(p1 * positions_ + p2)] = second.next;
            }
        }
    }
}

}  // namespace folded
