#include "engine/analysis/queued_ways.h"

#include "engine/analysis/chain_moves.h"

#include <algorithm>
#include <utility>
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
    double finished = 0.0;
    double gamma = 0.0;  // every share below is within a factor (1 +- gamma) of the computed one
    std::vector<std::pair<std::uint64_t, double>> destroyedAt;
};

// Each distinct charge has a queue: the arrivals an attempt of that charge makes from amount x land at x + charge,
// and the amounts are taken in increasing order, so each queue fills in increasing order too, and the next amount is
// the smallest of the queues' fronts: no search and no hashing.
//
// Error: ChainMoves::Gamma, the finished share summing at most `work` terms.
std::optional<Followed> Follow(const GoalChain& chain, std::uint64_t mesos, QueuedWaysLimits limits,
                               const std::stop_token& stop, bool stopAtDestruction) {
    const std::size_t states = chain.states.size();
    std::vector<std::uint64_t> charges;
    for (const ChainState& s : chain.states) {
        if (s.charge <= 0) return std::nullopt;  // a free attempt leaves the amounts with no order to follow
        charges.push_back(static_cast<std::uint64_t>(s.charge));
    }
    std::vector<std::uint64_t> distinct = charges;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());

    std::vector<std::uint32_t> queueOf(states);
    for (std::size_t i = 0; i < states; ++i) {
        queueOf[i] = static_cast<std::uint32_t>(std::lower_bound(distinct.begin(), distinct.end(), charges[i]) -
                                                distinct.begin());
    }
    const ChainMoves m = LayOutMoves(chain, stopAtDestruction);

    Followed out;
    std::vector<ArrivalQueue> queues(distinct.size());
    std::vector<double> merged(states, 0.0);
    std::vector<std::uint32_t> present;  // the states with a merged chance at the current amount
    merged[0] = 1.0;
    present.push_back(0);
    std::uint64_t amount = 0, work = 0, amounts = 0;
    for (;;) {
        for (const std::uint32_t i : present) {
            const double chance = merged[i];
            merged[i] = 0.0;
            const std::uint64_t spent = amount + charges[i];
            if (spent > mesos) continue;  // this attempt alone passes the amount
            if (m.finishing[i] != 0.0) out.finished += chance * m.finishing[i];
            if (m.destroying[i] != 0.0) out.destroyedAt.emplace_back(spent, chance * m.destroying[i]);
            ArrivalQueue& queue = queues[queueOf[i]];
            for (std::uint32_t j = m.firstMove[i]; j < m.firstMove[i + 1]; ++j) {
                queue.Push(Arrival{spent, m.moves[j].next, chance * m.moves[j].chance});
            }
            work += m.firstMove[i + 1] - m.firstMove[i] + 1;
        }
        present.clear();
        if (work > limits.work) return std::nullopt;
        if (++amounts % 4096 == 0) {
            if (stop.stop_requested()) return std::nullopt;
            std::size_t memory = out.destroyedAt.capacity() * sizeof(out.destroyedAt[0]);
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

    out.gamma = m.Gamma(mesos, static_cast<double>(work));
    if (!(out.gamma < 0x1p-20)) return std::nullopt;
    return out;
}

ExactShare Bracket(double share, double gamma) {
    return ExactShare{share / (1.0 + gamma), std::min(1.0, share / (1.0 - gamma))};
}

}  // namespace

std::optional<ExactShare> QueuedWaysShare(const GoalChain& chain, std::uint64_t mesos, QueuedWaysLimits limits,
                                          std::stop_token stop) {
    if (chain.states.empty()) return ExactShare{1.0, 1.0};
    const std::optional<Followed> f = Follow(chain, mesos, limits, stop, false);
    if (!f) return std::nullopt;
    return Bracket(f->finished, f->gamma);
}

std::optional<FirstStretch> QueuedFirstStretch(const GoalChain& chain, std::uint64_t mesos, QueuedWaysLimits limits,
                                               std::stop_token stop) {
    FirstStretch first;
    if (chain.states.empty()) {
        first.finished = ExactShare{1.0, 1.0};
        return first;
    }
    std::optional<Followed> f = Follow(chain, mesos, limits, stop, true);
    if (!f) return std::nullopt;
    first.finished = Bracket(f->finished, f->gamma);
    // The same amount is reached from several states: merged here, one more rounding each (within the gamma's
    // count of `work` additions).
    std::sort(f->destroyedAt.begin(), f->destroyedAt.end());
    for (const auto& [amount, chance] : f->destroyedAt) {
        if (!first.destroyedAt.empty() && first.destroyedAt.back().first == amount) {
            first.destroyedAt.back().second.low += chance;
        } else {
            first.destroyedAt.emplace_back(amount, ExactShare{chance, chance});
        }
    }
    for (auto& [amount, share] : first.destroyedAt) share = Bracket(share.low, f->gamma);
    return first;
}
