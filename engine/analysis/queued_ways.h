#pragma once

#include "engine/analysis/exact_share.h"
#include "engine/analysis/goal_chain.h"

#include <cstdint>
#include <optional>
#include <stop_token>
#include <utility>
#include <vector>

// Every way of spending at most `mesos`, followed in order of the amount spent with every amount kept exactly (no
// grid): the same ways as exact_share.h, with weights in doubles instead of exact integers, so that goals of a few
// hundred attempts over a handful of charges are within reach. Where the passes' grid blurs a step of a short goal's
// curve (many samples spending exactly the same), this puts a budget on the right side of it.
//
// Every term is positive, so the arithmetic's error is a small relative one, bounded in the .cpp: the bracket is a
// millionth of the share wide at worst. nullopt when the ways take more than `limits.work` steps (each one way into
// one state at one amount, some 10 ns) or more than `limits.memory` bytes at once; asked to stop, it gives up soon.
struct QueuedWaysLimits {
    std::uint64_t work = 10'000'000;
    std::uint64_t memory = 64ull << 20;
};

std::optional<ExactShare> QueuedWaysShare(const GoalChain& chain, std::uint64_t mesos, QueuedWaysLimits limits = {},
                                          std::stop_token stop = {});

// The first stretch of every way from the start, up to the target or the first destruction, spending at most
// `mesos`: the share that reaches the target with no destruction, and the chance that the first destruction costs
// exactly each amount, so that a share within `mesos` is the first plus the sum over the amounts d of their chance
// times the share from the restart state within mesos - d. For goals whose first stretch has few charges (15 to 18
// stars) but many ways after a destruction.
struct FirstStretch {
    ExactShare finished;
    std::vector<std::pair<std::uint64_t, ExactShare>> destroyedAt;  // ascending amounts
};
std::optional<FirstStretch> QueuedFirstStretch(const GoalChain& chain, std::uint64_t mesos,
                                               QueuedWaysLimits limits = {}, std::stop_token stop = {});
