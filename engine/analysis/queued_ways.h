#pragma once

#include "engine/analysis/exact_share.h"
#include "engine/analysis/goal_chain.h"

#include <cstdint>
#include <optional>
#include <stop_token>

// Every way of spending at most `mesos`, followed in order of the amount spent with every amount kept exactly (no
// grid): the same ways as exact_share.h, with weights in doubles instead of exact integers, so that goals of a few
// hundred attempts over a handful of charges are within reach. Where the passes' grid blurs a step of a short goal's
// curve (many samples spending exactly the same), this puts a budget on the right side of it.
//
// Every term is positive, so the arithmetic's error is a small relative one, bounded in the .cpp: the bracket is a
// millionth of the share wide at worst. nullopt when the ways take more than `limits.work` steps (each one way into
// one state at one amount, some 10 ns) or more than `limits.memory` bytes at once; asked to stop, it gives up soon.
//
// With `limits.lightest` above 0, only the heavy ways are followed so: where the chance of standing in a state having
// spent an amount is below it, that chance goes on over a coarse lattice of `limits.coarseCells` multiples up to
// `mesos` instead, twice, once with every amount rounded down to a multiple and once up. The steps of the curve are the
// heavy ways' (many samples spending exactly the same), kept exact; the light ways, spread thin, add a bracket of about
// their share of the curve within a few multiples of `mesos`. The result then brackets the share, no longer exactly.
struct QueuedWaysLimits {
    std::uint64_t work = 10'000'000;
    std::uint64_t memory = 64ull << 20;
    double lightest = 0.0;
    std::uint64_t coarseCells = 1'000'000;
};

std::optional<ExactShare> QueuedWaysShare(const GoalChain& chain, std::uint64_t mesos, QueuedWaysLimits limits = {},
                                          std::stop_token stop = {});
