#include "engine/analysis/queued_ways.h"

#include "engine/analysis/chain_moves.h"
#include "engine/analysis/lattice_share.h"

#include <algorithm>
#include <vector>

namespace {

// One way into a state at an amount, not yet merged with the others into the same state at the same amount.
struct Arrival {
    std::uint64_t amount = 0;
    std::uint32_t state = 0;
    double chance = 0.0;
};

// The arrivals waiting at one charge, oldest first: a vector whose taken front is dropped once it is half of it.
class ArrivalQueue {
public:
    bool Empty() const { return head_ == items_.size(); }
    const Arrival& Front() const { return items_[head_]; }
    void Push(const Arrival& a) { items_.push_back(a); }
    void Pop() {
        if (++head_ * 2 >= items_.size() && head_ >= 1024) {
            items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
            head_ = 0;
        }
    }
    std::size_t Bytes() const { return items_.capacity() * sizeof(Arrival); }

private:
    std::vector<Arrival> items_;
    std::size_t head_ = 0;
};

struct Followed {
    double finished = 0.0;            // the heavy ways' share that reaches the target within the amount
    std::vector<LatticeStart> light;  // the light ways left to the coarse lattice, at their amounts in mesos
    std::uint64_t work = 0;
};

// Each distinct charge has a queue: the arrivals an attempt of that charge makes from amount x land at x + charge,
// and the amounts are taken in increasing order, so each queue fills in increasing order too, and the next amount is
// the smallest of the queues' fronts: no search and no hashing.
std::optional<Followed> Follow(const GoalChain& chain, const ChainMoves& m, std::uint64_t mesos,
                               const QueuedWaysLimits& limits, const std::stop_token& stop) {
    const std::size_t states = chain.states.size();
    std::vector<std::uint64_t> charges;
    for (const ChainState& s : chain.states) charges.push_back(static_cast<std::uint64_t>(s.charge));
    std::vector<std::uint64_t> distinct = charges;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    std::vector<std::uint32_t> queueOf(states);
    for (std::size_t i = 0; i < states; ++i) {
        queueOf[i] = static_cast<std::uint32_t>(std::lower_bound(distinct.begin(), distinct.end(), charges[i]) -
                                                distinct.begin());
    }

    Followed out;
    std::vector<ArrivalQueue> queues(distinct.size());
    std::vector<double> merged(states, 0.0);
    std::vector<std::uint32_t> present;  // the states with a merged chance at the current amount
    merged[0] = 1.0;
    present.push_back(0);
    std::uint64_t amount = 0, amounts = 0;
    for (;;) {
        for (const std::uint32_t i : present) {
            const double chance = merged[i];
            merged[i] = 0.0;
            // Every way on from here spends more than the amount (this attempt alone, or the least way to the target,
            // which is at least this attempt's charge).
            if (m.leastToFinish[i] > mesos - amount) continue;
            if (chance < limits.lightest) {
                out.light.push_back(LatticeStart{amount, i, chance});
                continue;
            }
            const std::uint64_t spent = amount + charges[i];
            if (m.finishing[i] != 0.0) out.finished += chance * m.finishing[i];
            ArrivalQueue& queue = queues[queueOf[i]];
            for (std::uint32_t j = m.firstMove[i]; j < m.firstMove[i + 1]; ++j) {
                const std::uint32_t next = m.moves[j].next;
                if (m.leastToFinish[next] > mesos - spent) continue;
                queue.Push(Arrival{spent, next, chance * m.moves[j].chance});
            }
            out.work += m.firstMove[i + 1] - m.firstMove[i] + 1;
        }
        present.clear();
        if (out.work > limits.work) return std::nullopt;
        if (++amounts % 4096 == 0) {
            if (stop.stop_requested()) return std::nullopt;
            std::size_t memory = out.light.capacity() * sizeof(out.light[0]);
            for (const ArrivalQueue& queue : queues) memory += queue.Bytes();
            if (memory > limits.memory) return std::nullopt;
        }

        amount = UINT64_MAX;
        for (const ArrivalQueue& queue : queues) {
            if (!queue.Empty()) amount = std::min(amount, queue.Front().amount);
        }
        if (amount == UINT64_MAX) break;
        for (ArrivalQueue& queue : queues) {
            while (!queue.Empty() && queue.Front().amount == amount) {
                const Arrival& a = queue.Front();
                if (merged[a.state] == 0.0) present.push_back(a.state);
                merged[a.state] += a.chance;
                queue.Pop();
            }
        }
    }
    return out;
}

// The light ways on a lattice of a coarse unit U: a way's amount rounded down to a multiple, and every charge too,
// never passes its true amount, so what finishes within `mesos` there bounds the share from above; rounded up, from
// below. U is at most the smallest charge, so every attempt moves at least one multiple on.
//
// Error: a way counted on the lattice rounded down makes at most cells / (smallest step) attempts there, after at
// most mesos / (smallest charge) heavy ones; ChainMoves::GammaOver with those, summing the heavy ways' terms and two
// lattices' cells times states more, and a light way's chance added once to at most all the others that start at its
// state and multiple.
std::optional<ExactShare> WithLightWays(const GoalChain& chain, const ChainMoves& m, std::uint64_t mesos,
                                        const Followed& f, std::uint64_t coarseCells, std::uint64_t memory,
                                        const std::stop_token& stop) {
    const std::size_t states = chain.states.size();
    const std::uint64_t unit = std::max<std::uint64_t>(1, std::min(m.smallestCharge, mesos / coarseCells));
    const std::uint64_t cells = mesos / unit + 1;
    if (cells > 4 * coarseCells + 4) return std::nullopt;  // charges too small for the lattice's cells
    std::vector<std::uint64_t> down(states), up(states);
    for (std::size_t i = 0; i < states; ++i) {
        const auto charge = static_cast<std::uint64_t>(chain.states[i].charge);
        down[i] = charge / unit;
        up[i] = (charge + unit - 1) / unit;
    }
    std::vector<LatticeStart> starts = f.light;
    for (LatticeStart& s : starts) s.multiple /= unit;
    const std::optional<double> most = WalkLattice(m, down, cells, starts, memory, stop);
    if (!most) return std::nullopt;
    starts = f.light;
    for (LatticeStart& s : starts) s.multiple = (s.multiple + unit - 1) / unit;
    const std::optional<double> least = WalkLattice(m, up, cells, starts, memory, stop);
    if (!least) return std::nullopt;

    const double attempts = static_cast<double>(mesos / m.smallestCharge + cells / (m.smallestCharge / unit) + 1);
    const double sums = static_cast<double>(f.work) + 2.0 * static_cast<double>(cells) * static_cast<double>(states) +
                        static_cast<double>(f.light.size());
    const double gamma = m.GammaOver(attempts, sums);
    if (!(gamma < 0x1p-20)) return std::nullopt;
    return ExactShare{(f.finished + *least) / (1.0 + gamma), std::min(1.0, (f.finished + *most) / (1.0 - gamma))};
}

}  // namespace

// Error with no light ways: ChainMoves::Gamma, the finished share summing at most `work` terms.
std::optional<ExactShare> QueuedWaysShare(const GoalChain& chain, std::uint64_t mesos, QueuedWaysLimits limits,
                                          std::stop_token stop) {
    if (chain.states.empty()) return ExactShare{1.0, 1.0};
    for (const ChainState& s : chain.states) {
        if (s.charge <= 0) return std::nullopt;  // a free attempt leaves the amounts with no order to follow
    }
    const ChainMoves m = LayOutMoves(chain);
    const std::optional<Followed> f = Follow(chain, m, mesos, limits, stop);
    if (!f) return std::nullopt;
    if (f->light.empty()) {
        const double gamma = m.Gamma(mesos, static_cast<double>(f->work));
        if (!(gamma < 0x1p-20)) return std::nullopt;
        return ExactShare{f->finished / (1.0 + gamma), std::min(1.0, f->finished / (1.0 - gamma))};
    }
    // Fewer cells where the rings of the finer lattice would not fit (a charge near the amount itself).
    for (std::uint64_t cells = limits.coarseCells; cells >= 1000 && !stop.stop_requested(); cells /= 4) {
        if (std::optional<ExactShare> share = WithLightWays(chain, m, mesos, *f, cells, limits.memory, stop)) {
            return share;
        }
    }
    return std::nullopt;
}
