/*
 * Plays one path through the block stream two blocks at a time, adding each step's mesos and
 * packed counts. It stops when the pair budget runs out or a block completes a sample, then writes
 * the path back. Moving the packed counts into the tally is left to the caller.
 */
#include "engine/folded_kernel.h"

namespace folded {

PairsEnd PlayPairs(const FoldedTables& tables, Path& path, std::int64_t& pairs) {
    const Step* const steps = tables.Steps();
    const std::uint8_t* const pairNext = tables.PairNext();
    const auto positions = static_cast<unsigned>(tables.Positions());
    const unsigned pairShift = tables.PairShift();
    // Locals, so that the loop keeps them in registers.
    std::uint32_t g = path.g;
    unsigned state = path.state;
    std::int64_t mesos = path.tally.mesos;
    std::uint64_t packed = path.packed;
    std::int64_t left = pairs;
    PairsEnd end = PairsEnd::Budget;
    do {
        const std::uint32_t middle = kDraw4.Apply(g), after = kDraw8.Apply(g);
        unsigned p1, p2;
        tables.Positions(g, middle, p1, p2);
        const Step& first = steps[state * positions + p1];
        mesos += first.mesos;
        packed += first.counts;
        if (first.completes) [[unlikely]] {
            // The pair's second block belongs to the next sample, so the generator stops after the
            // first.
            g = middle;
            state = first.next;
            end = PairsEnd::CompletedOnFirst;
            break;
        }
        const Step& second = steps[first.nextBase + p2];
        mesos += second.mesos;
        packed += second.counts;
        g = after;
        if (second.completes) [[unlikely]] {
            state = second.next;
            end = PairsEnd::CompletedOnSecond;
            break;
        }
        // The chain from one pair to the next is this one load.
        state = pairNext[(state << pairShift) + p1 * positions + p2];
    } while (--left != 0);
    path.g = g;
    path.state = state;
    path.tally.mesos = mesos;
    path.packed = packed;
    // A completing pair breaks out before the countdown: a budget of 10 completed in the third
    // pair leaves 8.
    pairs = left;
    return end;
}

}  // namespace folded
