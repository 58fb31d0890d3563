#pragma once

#include "engine/analysis/chain_moves.h"
#include "engine/analysis/exact_share.h"
#include "engine/analysis/goal_chain.h"

#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>

// The share of samples that reach the target spending at most `mesos`, on the lattice of the charges' common
// divisor: every amount a sample can spend is a multiple of it, so a table of the chance of standing in each state
// having spent each multiple, filled in order of amount, holds every way with no rounding of amounts at all. Only the
// arithmetic rounds, and every term is positive, so its error is a small relative one (bounded in the .cpp): the
// bracket is a millionth of the share wide at worst. For goals of many attempts whose charges share a large divisor;
// queued_ways.h does the same for fewer attempts over any charges.
//
// The work is the states times the multiples within `mesos` (about a nanosecond each); nullopt, before any of it is
// done, when that passes `limits.work` or the rings of amounts an attempt into each state can reach would take more
// than `limits.memory` bytes. Asked to stop, it gives up (nullopt) within a block of multiples.
struct LatticeLimits {
    std::uint64_t work = 400'000'000;
    std::uint64_t memory = 64ull << 20;
};

std::optional<ExactShare> LatticeShareWithin(const GoalChain& chain, std::uint64_t mesos, LatticeLimits limits = {},
                                             std::stop_token stop = {});

// The walk both lattices make (the exact one above, and the coarse ones of queued_ways.h): each state's attempt moves
// it step[i] >= 1 multiples on, and a way counts as finished when its last attempt ends within `cells` multiples (at
// most cells - 1). The chances start as `starts`, in increasing order of multiple. Returns the finished chance;
// nullopt when the rings would take more than `memory` bytes, or when asked to stop.
struct LatticeStart {
    std::uint64_t multiple = 0;
    std::uint32_t state = 0;
    double chance = 0.0;
};
std::optional<double> WalkLattice(const ChainMoves& moves, std::span<const std::uint64_t> step, std::uint64_t cells,
                                  std::span<const LatticeStart> starts, std::uint64_t memory,
                                  const std::stop_token& stop);
