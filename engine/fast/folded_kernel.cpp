/*
 * Plays blocks two at a time through the step tables while the pairs and the room for completions
 * last. The path is copied into locals on entry and written back at the end, so a sample cut off
 * by the budget resumes when the next call gets the same path.
 */
#include "engine/fast/folded_kernel.h"

namespace folded {

std::uint32_t PlayPairs(const FoldedTables& tables, Path& path, std::int64_t& pairs, PairsCompletion* completions,
                        int capacity, int& count) {
    const Step* const steps = tables.Steps();
    const std::uint8_t* const pairNext = tables.PairNext();
    const auto positions = static_cast<unsigned>(tables.Positions());
    const unsigned pairShift = tables.PairShift();
    // Locals, so that the loop keeps them in registers.
    std::uint32_t g = path.g;
    unsigned state = path.state;
    std::int64_t mesos = path.tally.mesos;
    std::uint64_t packed = path.packed;
    const std::int64_t budget = pairs;
    std::int64_t left = budget;
    std::uint32_t shortPairs = 0;  // pairs that ended after their first block
    int done = 0;
    // Records the sample just completed and starts the next.
    const auto complete = [&] {
        // `left` still includes the current pair, hence the + 1. If the third pair completes on
        // its first block and no earlier pair was short, this gives 2 * 3 - 1 = 5.
        completions[done] = {mesos, packed, static_cast<std::uint32_t>(2 * (budget - left + 1)) - shortPairs};
        ++done;
        mesos = tables.Prefix().mesos;
        packed = tables.PrefixPacked();
        state = tables.StartState();
    };
    do {
        const std::uint32_t middle = kDraw4.Apply(g), after = kDraw8.Apply(g);
        unsigned p1, p2;
        tables.Positions(g, middle, p1, p2);
        const Step& first = steps[state * positions + p1];
        mesos += first.mesos;
        packed += first.counts;
        if (first.completes) [[unlikely]] {
            ++shortPairs;
            complete();
            // The pair's second block goes unplayed, so the next sample starts from the generator
            // after one block.
            g = middle;
            if (done == capacity) {
                // `break` skips the loop's own decrement, so the pair is counted here.
                --left;
                break;
            }
            continue;
        }
        const Step& second = steps[first.nextBase + p2];
        mesos += second.mesos;
        packed += second.counts;
        g = after;
        if (second.completes) [[unlikely]] {
            complete();
            if (done == capacity) {
                --left;
                break;
            }
            continue;
        }
        // The chain from one pair to the next is this one load.
        state = pairNext[(state << pairShift) + p1 * positions + p2];
    } while (--left != 0);
    path.g = g;
    path.state = state;
    // The old tally belongs to the first sample completed, so its counts must not carry into the
    // one under way.
    if (done != 0) path.tally = Tally{};
    path.tally.mesos = mesos;
    path.packed = packed;
    pairs = left;
    count = done;
    return static_cast<std::uint32_t>(2 * (budget - left)) - shortPairs;
}

}  // namespace folded
