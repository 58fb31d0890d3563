#include "engine/analysis/cost_distribution.h"

#include "engine/analysis/exact_share.h"
#include "engine/analysis/lattice_share.h"
#include "engine/analysis/queued_ways.h"
#include "engine/analysis/roundoff.h"
#include "engine/analysis/split_pass.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();

// The levels a pass's bracket is tried at: a level is the share of samples whose rounding may stray further than
// the deviation allowed for it. A lower level allows a wider deviation; each pair is a valid bracket on its own, so
// the answers keep the narrowest.
constexpr double kLevels[] = {1e-10, 1e-8, 1e-6, 1e-5};

// The most attempts a way to an amount may take for the ways to be followed exactly: beyond, they grow too many.
// On a grid that rounds nothing, a percentile bracket wider than its goal can only be a share that the curve reaches
// at a jump to within the arithmetic, which is rare and worth following further.
constexpr std::uint64_t kDeepest = 40;
constexpr std::uint64_t kDeepestOnExactGrid = 200;

// A budget's share follows the ways at a state and an amount with at least this chance exactly, the rest on a coarse
// lattice (queued_ways.h): a step of the curve is many samples spending exactly the same, which are heavy ways.
constexpr double kLightWay = 1e-5;

// Lighter ways followed exactly where the bracket is still wider than the goal; fewer where the heavy ways are too
// many to follow.
std::optional<ExactShare> HeavyWaysShare(const GoalChain& chain, std::uint64_t mesos, double goal,
                                         const std::stop_token& stop) {
    const std::optional<ExactShare> share = QueuedWaysShare(chain, mesos, {.lightest = kLightWay}, stop);
    if (stop.stop_requested()) return std::nullopt;
    if (!share) return QueuedWaysShare(chain, mesos, {.lightest = 10 * kLightWay}, stop);
    if (share->high - share->low > goal) {
        if (std::optional<ExactShare> finer = QueuedWaysShare(chain, mesos, {.lightest = kLightWay / 10}, stop)) {
            return finer;
        }
    }
    return share;
}

std::uint64_t Times(std::uint64_t attempts, std::uint64_t charge) {
    const unsigned __int128 amount = static_cast<unsigned __int128>(attempts) * charge;
    return amount > kLargest ? kLargest : static_cast<std::uint64_t>(amount);
}

// The smallest whole amount at or above the start of a bucket: b num / den rounded up.
std::uint64_t AmountAtOrAbove(const Grid& grid, std::uint64_t bucket) {
    const unsigned __int128 scaled = static_cast<unsigned __int128>(bucket) * grid.num;
    const unsigned __int128 amount = (scaled + grid.den - 1) / grid.den;
    return amount > kLargest ? kLargest : static_cast<std::uint64_t>(amount);
}

std::uint64_t AddClamped(std::uint64_t a, double b) {
    const double sum = static_cast<double>(a) + std::ceil(b);
    return sum >= 1.8e19 ? kLargest : a + static_cast<std::uint64_t>(std::ceil(b));
}

}  // namespace

CostDistribution::CostDistribution(std::vector<BracketedPass> passes, std::optional<RestartTail> tail,
                                   double relativeWidth)
    : passes_(std::move(passes)), tail_(std::move(tail)) {
    CheckGoal(relativeWidth);
}

CostDistribution::CostDistribution(AttemptCountDistribution attempts, std::uint64_t charge, double relativeWidth)
    : attempts_(std::move(attempts)), attemptCharge_(charge) {
    CheckGoal(relativeWidth);
}

void CostDistribution::CheckGoal(double relativeWidth) {
    relativeWidth_ = relativeWidth;
    meetsGoal_ = true;
    for (const double p : kReportedPercentiles) {
        const AmountBracket a = Percentile(p);
        if (!a.bounded || static_cast<double>(a.high - a.low) > relativeWidth * static_cast<double>(a.low)) {
            meetsGoal_ = false;
        }
    }
}

void CostDistribution::KeepChain(std::shared_ptr<const GoalChain> chain, double relativeWidth, double shareWidth) {
    shareWidth_ = shareWidth;
    smallestCharge_ = SmallestCharge(*chain);
    chain_ = std::move(chain);
    CheckGoal(relativeWidth);
}

// A bracket wider than the goal between two amounts, on a goal short enough for every way to them to be followed: the
// percentile is its lower end when the exact share there reaches the share, and its upper end when the exact share
// just below it does not. Shares are the reported ones, thousandths.
AmountBracket CostDistribution::OnAtom(AmountBracket a, double share) const {
    if (!chain_ || !a.bounded || a.low >= a.high || smallestCharge_ == 0) return a;
    if (static_cast<double>(a.high - a.low) <= relativeWidth_ * static_cast<double>(a.low)) return a;
    const bool exactGrid = std::any_of(passes_.begin(), passes_.end(), [&](const BracketedPass& p) {
        return p.noise.Exact() && p.curve.grid.AmountAt(p.curve.lastBucket) >= a.high;
    });
    if (a.high / smallestCharge_ > (exactGrid ? kDeepestOnExactGrid : kDeepest)) return a;
    const double thousandths = share * 1000.0;
    const double whole = std::round(thousandths);
    if (std::abs(thousandths - whole) > 1e-6) return a;
    const auto numerator = static_cast<std::uint64_t>(whole);
    if (const auto atLow = ShareWithinReaches(*chain_, a.low, numerator, 1000); atLow && *atLow) {
        return {a.low, a.low, true};
    } else if (atLow) {
        if (const auto belowHigh = ShareWithinReaches(*chain_, a.high - 1, numerator, 1000); belowHigh && !*belowHigh) {
            return {a.high, a.high, true};
        }
    }
    return a;
}

// F(x) lies in [F~(x - t) - e, F~(x + t) + e] for the pass's own curve F~, its deviation t at a level and e the
// level, the noise bound's failure and the curve's slack (rounding_noise.h); the lower end needs t <= x.
ShareBracket BracketedPass::ShareWithin(std::uint64_t mesos) const {
    const BracketedPass& pass = *this;
    const PassCurve& c = curve;
    ShareBracket best{0.0, 1.0};
    for (const double level : kLevels) {
        const double t = pass.noise.Deviation(static_cast<double>(mesos), level);
        const double extra = c.slack + (pass.noise.Exact() ? 0.0 : level + pass.noise.Failure());
        ShareBracket s{0.0, 1.0};
        const std::uint64_t up = c.grid.BucketOf(AddClamped(mesos, t));
        if (up <= c.lastBucket) s.high = std::min(1.0, c.MostAt(up) + extra);
        if (t <= static_cast<double>(mesos)) {
            const auto down = static_cast<std::uint64_t>(std::floor(static_cast<double>(mesos) - t));
            s.low = std::max(0.0, c.LeastAt(c.grid.BucketOf(std::min(down, mesos))) - extra);
        }
        best.low = std::max(best.low, s.low);
        best.high = std::min(best.high, s.high);
        if (pass.noise.Exact()) break;
    }
    return best;
}

// The least amount x whose upper bound may reach the share lies at or above the first bucket the curve may reach it
// in, less the deviation there; the least x whose lower bound surely reaches it is the first bucket the curve surely
// reaches it in plus the deviation at x itself, found by a few steps of x = base + t(x) (t grows slowly with x).
AmountBracket BracketedPass::Percentile(double share) const {
    const BracketedPass& pass = *this;
    const PassCurve& c = curve;
    AmountBracket best{0, kLargest, false};
    for (const double level : kLevels) {
        const double extra = c.slack + (pass.noise.Exact() ? 0.0 : level + pass.noise.Failure());
        const std::uint64_t maybe = c.FirstBucketMaybe(share - extra);
        const std::uint64_t at = pass.noise.Exact() ? AmountAtOrAbove(c.grid, maybe) : c.grid.AmountAt(maybe);
        const double t = pass.noise.Deviation(static_cast<double>(at), level);
        const std::uint64_t low =
            t >= static_cast<double>(at) ? 0 : static_cast<std::uint64_t>(std::floor(static_cast<double>(at) - t));
        best.low = std::max(best.low, low);
        if (share + extra <= 1.0) {
            const std::uint64_t surely = c.FirstBucketSurely(share + extra);
            if (surely <= c.lastBucket) {
                const std::uint64_t base = AmountAtOrAbove(c.grid, surely);
                std::uint64_t x = base;
                for (int step = 0; step < 6; ++step)
                    x = AddClamped(base, pass.noise.Deviation(static_cast<double>(x), level));
                // Valid once x - t(x) >= base and t(x) <= x (the lower end's condition).
                const double tx = pass.noise.Deviation(static_cast<double>(x), level);
                if (static_cast<double>(x) - std::ceil(tx) >= static_cast<double>(base) &&
                    tx <= static_cast<double>(x)) {
                    if (!best.bounded || x < best.high) best.high = x;
                    best.bounded = true;
                }
            }
        }
        if (pass.noise.Exact()) break;
    }
    if (!best.bounded) best.high = std::max(best.low, c.grid.AmountAt(c.lastBucket));
    return best;
}

ShareBracket CostDistribution::BudgetShare(std::uint64_t mesos, std::stop_token stop) const {
    const ShareBracket s = ShareWithin(mesos);
    if (s.high - s.low <= shareWidth_ || !chain_ || smallestCharge_ == 0) return s;
    std::optional<ExactShare> better;
    if (mesos / smallestCharge_ <= kDeepest) better = ExactShareWithin(*chain_, mesos, 200000, stop);
    if (!better && !stop.stop_requested()) better = HeavyWaysShare(*chain_, mesos, shareWidth_, stop);
    if (!better && !stop.stop_requested()) better = LatticeShareWithin(*chain_, mesos, {}, stop);
    if (!better || stop.stop_requested()) return s;
    // Both hold the truth.
    const ShareBracket both{std::max(s.low, better->low), std::min(s.high, better->high)};
    return both.low <= both.high ? both : ShareBracket{better->low, better->high};
}

ShareBracket CostDistribution::ShareWithin(std::uint64_t mesos) const {
    if (attemptCharge_ > 0) {
        const AttemptCountDistribution::Share s = attempts_.FinishedWithin(mesos / attemptCharge_);
        return {s.low, s.high};
    }
    ShareBracket s{0.0, 1.0};
    for (const BracketedPass& pass : passes_) {
        const ShareBracket on = pass.ShareWithin(mesos);
        s.low = std::max(s.low, on.low);
        s.high = std::min(s.high, on.high);
    }
    if (tail_ && tail_->HasEnvelope() && mesos > tail_->Window().to) {
        const RestartTail::Unfinished u = tail_->UnfinishedBeyond(mesos);
        s.low = std::max(s.low, 1.0 - u.high);
        s.high = std::min(s.high, 1.0 - u.low);
    }
    s.high = std::max(s.high, s.low);
    return s;
}

AmountBracket CostDistribution::Percentile(double share) const {
    if (attemptCharge_ > 0) {
        const AttemptCountDistribution::Attempts a = attempts_.Percentile(share);
        return OnAtom({Times(a.low, attemptCharge_), Times(a.high, attemptCharge_), a.bounded}, share);
    }
    AmountBracket a{0, kLargest, false};
    std::uint64_t covered = 0;
    for (const BracketedPass& pass : passes_) {
        const AmountBracket on = pass.Percentile(share);
        a.low = std::max(a.low, on.low);
        if (on.bounded) {
            a.high = a.bounded ? std::min(a.high, on.high) : on.high;
            a.bounded = true;
        }
        covered = std::max(covered, pass.curve.grid.AmountAt(pass.curve.lastBucket));
    }
    if (tail_ && tail_->HasEnvelope()) {
        const RestartTail::Amount t = tail_->AmountLeaving(1.0 - share);
        if (t.low) a.low = std::max(a.low, *t.low);
        if (t.high) {
            a.high = a.bounded ? std::min(a.high, *t.high) : *t.high;
            a.bounded = true;
        }
    }
    if (!a.bounded) a.high = std::max(a.low, covered);
    a.low = std::min(a.low, a.high);
    return OnAtom(a, share);
}

std::uint64_t CostDistribution::CoveredUpTo() const {
    if (attemptCharge_ > 0) return Times(attempts_.Reach(), attemptCharge_);
    std::uint64_t covered = 0;
    for (const BracketedPass& pass : passes_)
        covered = std::max(covered, pass.curve.grid.AmountAt(pass.curve.lastBucket));
    if (tail_ && tail_->HasEnvelope()) {
        // As far as the tail's upper bound falls: the cycles longer than its window keep it from falling to 0.
        for (const double left : {1e-9, 1e-8, 1e-7, 1e-6, 1e-5}) {
            if (const auto far = tail_->AmountLeaving(left).high) {
                covered = std::max(covered, *far);
                break;
            }
        }
    }
    return covered;
}

double CostDistribution::UnfinishedShare() const {
    if (attemptCharge_ > 0) return attempts_.UnfinishedAtReach();
    return std::max(0.0, 1.0 - ShareWithin(CoveredUpTo()).low);
}
