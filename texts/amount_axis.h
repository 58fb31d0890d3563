#pragma once

#include <cstdint>
#include <vector>

// The axis of mesos spent that every cost chart draws across: round amounts as edges, plain or logarithmic under
// one rule, so the run's histogram and the exact curve read alike.
struct AmountAxis {
    // Enhancement costs have a long tail of destructions that would squeeze everything else into the first bar:
    // the axis is logarithmic when the largest amount is at least twenty times the smallest.
    bool logarithmic = false;
    // Round amounts (1, 2 and 5 times a power of ten apart on a plain axis, at most about twenty steps; on a
    // logarithmic one the finest set of round leading figures that keeps to about thirty), from the smallest amount
    // or just below it to just above the largest; at least a tenth of the largest wide, around the amounts.
    std::vector<std::uint64_t> edges;
    // Edges worth a label.
    std::vector<std::uint64_t> ticks;
};

// The axis over amounts from `smallest` to `largest` (smallest <= largest).
AmountAxis MakeAmountAxis(std::uint64_t smallest, std::uint64_t largest);

// Where an amount stands across the axis: 0 at the first edge, 1 at the last; below 0 or above 1 outside.
double AxisPosition(const AmountAxis& axis, std::uint64_t amount);
// The amount at a position across the axis, the inverse of AxisPosition (clamped to the edges).
std::uint64_t AxisAmount(const AmountAxis& axis, double position);
