#include "engine/analysis/lattice_share.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// into[u] += from[u] * p: the two never overlap (different states' rings, or one ring's parts a block apart), which
// lets the compiler use vector instructions.
void AddScaled(double* __restrict into, const double* __restrict from, double p, std::uint64_t length) {
    for (std::uint64_t u = 0; u < length; ++u) into[u] += from[u] * p;
}

}  // namespace

// The multiples are taken a block at a time, a block no longer than the smallest step, so nothing arrives in the
// block being read: each state's block moves into its next states' rings in one contiguous sweep. Each state's ring
// spans the largest step of a state that moves into it and a block: an arrival lands past the block and within the
// ring, and so does a start placed before its block is read.
std::optional<double> WalkLattice(const ChainMoves& m, std::span<const std::uint64_t> step, std::uint64_t cells,
                                  std::span<const LatticeStart> starts, std::uint64_t memory,
                                  const std::stop_token& stop) {
    const std::size_t states = step.size();
    const std::uint64_t block = std::min<std::uint64_t>(*std::min_element(step.begin(), step.end()), 4096);
    if (block == 0) return std::nullopt;
    std::vector<std::uint64_t> ringOf(states, 2 * block);
    for (std::size_t i = 0; i < states; ++i) {
        for (std::uint32_t j = m.firstMove[i]; j < m.firstMove[i + 1]; ++j) {
            // A step past the cells never lands.
            ringOf[m.moves[j].next] = std::max(ringOf[m.moves[j].next], std::min(step[i], cells) + block);
        }
    }
    std::uint64_t slots = 0;
    for (const std::uint64_t r : ringOf) slots += r;
    if (slots > memory / sizeof(double)) return std::nullopt;

    // The chance of state i at multiple k is chance[start[i] + k mod ringOf[i]].
    std::vector<double> chance(slots, 0.0);
    std::vector<std::uint64_t> start(states, 0);
    for (std::size_t i = 1; i < states; ++i) start[i] = start[i - 1] + ringOf[i - 1];
    std::size_t nextStart = 0;
    double finished = 0.0;
    for (std::uint64_t from = 0; from < cells; from += block) {
        if (stop.stop_requested()) return std::nullopt;
        const std::uint64_t to = std::min(cells, from + block);
        for (; nextStart < starts.size() && starts[nextStart].multiple < to; ++nextStart) {
            const LatticeStart& s = starts[nextStart];
            chance[start[s.state] + s.multiple % ringOf[s.state]] += s.chance;
        }
        for (std::size_t i = 0; i < states; ++i) {
            // Only the multiples whose attempt stays within the cells move on.
            const std::uint64_t last = cells > step[i] ? std::min(to, cells - step[i]) : from;
            double* ring = &chance[start[i]];
            for (std::uint64_t k = from; k < to;) {
                const std::uint64_t at = k % ringOf[i];
                const std::uint64_t run = std::min(to - k, ringOf[i] - at);
                double* here = ring + at;
                const std::uint64_t moving = k < last ? std::min(run, last - k) : 0;
                if (moving > 0 && m.finishing[i] != 0.0) {
                    for (std::uint64_t t = 0; t < moving; ++t) finished += here[t] * m.finishing[i];
                }
                for (std::uint32_t j = m.firstMove[i]; j < m.firstMove[i + 1] && moving > 0; ++j) {
                    const std::size_t n = m.moves[j].next;
                    double* into = &chance[start[n]];
                    for (std::uint64_t t = 0; t < moving;) {
                        const std::uint64_t there = (k + t + step[i]) % ringOf[n];
                        const std::uint64_t length = std::min(moving - t, ringOf[n] - there);
                        AddScaled(into + there, here + t, m.moves[j].chance, length);
                        t += length;
                    }
                }
                std::fill(here, here + run, 0.0);
                k += run;
            }
        }
    }
    return finished;
}

// Error: ChainMoves::Gamma, the finished share summing at most cells * states terms.
std::optional<ExactShare> LatticeShareWithin(const GoalChain& chain, std::uint64_t mesos, LatticeLimits limits,
                                             std::stop_token stop) {
    if (chain.states.empty()) return ExactShare{1.0, 1.0};
    const std::size_t states = chain.states.size();
    std::uint64_t unit = 0;
    for (const ChainState& s : chain.states) {
        if (s.charge <= 0) return std::nullopt;  // a free attempt leaves the amounts with no order to fill them in
        unit = std::gcd(unit, static_cast<std::uint64_t>(s.charge));
    }
    const std::uint64_t cells = mesos / unit + 1;
    if (cells > limits.work / states) return std::nullopt;
    const ChainMoves m = LayOutMoves(chain);
    std::vector<std::uint64_t> step(states);
    for (std::size_t i = 0; i < states; ++i) step[i] = static_cast<std::uint64_t>(chain.states[i].charge) / unit;
    const LatticeStart first{0, 0, 1.0};
    const std::optional<double> finished = WalkLattice(m, step, cells, std::span(&first, 1), limits.memory, stop);
    if (!finished) return std::nullopt;

    const double gamma = m.Gamma(mesos, static_cast<double>(cells) * static_cast<double>(states));
    if (!(gamma < 0x1p-20)) return std::nullopt;
    return ExactShare{*finished / (1.0 + gamma), std::min(1.0, *finished / (1.0 - gamma))};
}
