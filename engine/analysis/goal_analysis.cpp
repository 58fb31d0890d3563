#include "engine/analysis/goal_analysis.h"

#include "engine/analysis/bounded_solve.h"
#include "engine/analysis/dyadic_interval.h"
#include "engine/analysis/goal_chain.h"
#include "engine/analysis/rational_solve.h"
#include "engine/analysis/rational_value.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr DecimalForm kWholeMesos{DecimalRounding::TowardZero, 0};
constexpr DecimalForm kStdDev{DecimalRounding::SquareRootFloor, 0};
constexpr DecimalForm kCount{DecimalRounding::NearestEven, 6};
constexpr DecimalForm kStarAttempts{DecimalRounding::NearestEven, 3};
constexpr DecimalForm kPercent{DecimalRounding::NearestEven, 2};

// States that can reach the target, found backwards along the outcomes that can happen.
std::vector<bool> CanFinish(const GoalChain& chain) {
    const std::size_t n = chain.states.size();
    std::vector<bool> finishes(n, false);
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t i = 0; i < n; ++i) {
            if (finishes[i]) continue;
            const ChainState& s = chain.states[i];
            for (const ChainOutcome& o : {s.success, s.destruction, s.failure}) {
                if (o.count == 0) continue;
                if (o.next == kTargetState || finishes[static_cast<std::size_t>(o.next)]) {
                    finishes[i] = true;
                    changed = true;
                    break;
                }
            }
        }
    }
    return finishes;
}

// The states every sample starting from `source` passes exactly once: every way from there to the target passes
// them (so, as the goal ends, every sample reaches them) and no way leads from them back to them. A star of the 100%
// event just below the target is one: its attempts are exactly 1 and its mesos exactly its charge, which no bound
// around a computed value could decide.
std::vector<bool> VisitedOnce(const GoalChain& chain, std::size_t source) {
    const std::size_t n = chain.states.size();
    const auto reaches = [&](std::size_t from, std::size_t avoided, std::size_t wanted) {
        // Whether `wanted` (n for the target) is reachable from `from` in at least one move without passing `avoided`.
        std::vector<char> seen(n, 0);
        std::vector<std::size_t> stack = {from};
        bool first = true;
        while (!stack.empty()) {
            const std::size_t i = stack.back();
            stack.pop_back();
            if (!first && i == avoided) continue;
            first = false;
            const ChainState& s = chain.states[i];
            for (const ChainOutcome& o : {s.success, s.destruction, s.failure}) {
                if (o.count == 0) continue;
                const std::size_t next = o.next == kTargetState ? n : static_cast<std::size_t>(o.next);
                if (next == wanted) return true;
                if (next < n && next != avoided && !seen[next]) {
                    seen[next] = 1;
                    stack.push_back(next);
                }
            }
        }
        return false;
    };
    std::vector<bool> once(n, false);
    for (std::size_t j = 0; j < n; ++j) {
        once[j] = !reaches(j, n, j) && (j == source || !reaches(source, j, n));
    }
    return once;
}

// The solutions a goal's figures come from, as values of one kind: proven intervals, or exact rationals.
template <typename V>
struct Solutions {
    std::vector<V> mesos;          // x = N c: the mesos still to spend from each state
    std::vector<V> secondMoment;   // y = N (c (2x - c)): the square of the mesos still to spend
    std::vector<V> visits;         // v = N^T e_start
    std::vector<V> restartVisits;  // N^T e_restart (empty without a restart)
    std::vector<V> clean;          // N' f: the chance of finishing with no destruction
};

// Every printed figure's value, written once for both kinds of value.
template <typename V>
struct Figures {
    V mesos, variance, chanceTimes, failures, destructions, attempts;
    std::vector<std::int32_t> stars;
    std::vector<V> starAttempts, starMesos, starDestructions, starChance;  // the chance as a share
    std::array<V, 4> shares;                                               // of 0, 1, 2, 3 or more destructions
    V cleanAgain;  // the chance of no further destruction, from the restart state
};

template <typename V>
Figures<V> ComputeFigures(const GoalChain& chain, const Solutions<V>& s) {
    Figures<V> f;
    const std::size_t n = chain.states.size();
    f.mesos = s.mesos[0].AtLeast(0);
    f.variance = (s.secondMoment[0] - f.mesos * f.mesos).AtLeast(0);
    std::vector<std::size_t> slot(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::int32_t star = chain.states[i].star;
        const auto at = std::lower_bound(f.stars.begin(), f.stars.end(), star);
        if (at == f.stars.end() || *at != star) f.stars.insert(at, star);
    }
    const std::size_t starCount = f.stars.size();
    f.starAttempts.resize(starCount);
    f.starMesos.resize(starCount);
    f.starDestructions.resize(starCount);
    std::vector<V> again(starCount);  // the destructions at each star expected from the restart state
    for (std::size_t i = 0; i < n; ++i) {
        const ChainState& c = chain.states[i];
        const auto k =
            static_cast<std::size_t>(std::lower_bound(f.stars.begin(), f.stars.end(), c.star) - f.stars.begin());
        const V& v = s.visits[i];
        f.attempts = f.attempts + v;
        if (c.chanceTime) f.chanceTimes = f.chanceTimes + v;
        f.failures = f.failures + v.TimesChance(c.failure.count);
        f.destructions = f.destructions + v.TimesChance(c.destruction.count);
        f.starAttempts[k] = f.starAttempts[k] + v;
        f.starMesos[k] = f.starMesos[k] + v.TimesWhole(static_cast<std::uint64_t>(c.charge));
        f.starDestructions[k] = f.starDestructions[k] + v.TimesChance(c.destruction.count);
        if (!s.restartVisits.empty()) again[k] = again[k] + s.restartVisits[i].TimesChance(c.destruction.count);
    }
    // After a destruction the item restarts from one state, so the destructions at a star after the first one there
    // are those expected from the restart: E[from start] = P(at least one) * (1 + E[from restart]).
    for (std::size_t k = 0; k < starCount; ++k) {
        f.starChance.push_back(
            s.restartVisits.empty()
                ? V()
                : f.starDestructions[k].AtLeast(0).DividedBy((V::Whole(1) + again[k]).AtLeast(1)).Within(0, 1));
    }
    // After the first destruction every further one is the same trial again from the restart state, so the count is
    // geometric from there.
    const V first = s.clean[0].Within(0, 1);
    const V restart =
        chain.restartState >= 0 ? s.clean[static_cast<std::size_t>(chain.restartState)].Within(0, 1) : V::Whole(1);
    const V notFirst = (V::Whole(1) - first).Within(0, 1), notAgain = (V::Whole(1) - restart).Within(0, 1);
    f.cleanAgain = restart;
    f.shares = {first, (notFirst * restart).Within(0, 1), (notFirst * notAgain * restart).Within(0, 1),
                (notFirst * notAgain * notAgain).Within(0, 1)};
    return f;
}

// Sets every figure the values decide, and the doubles from them when `doubles` is set; returns how many printed
// figures were left undecided.
template <typename V>
int TakeFigures(const Figures<V>& f, bool doubles, GoalAnalysis& a) {
    int undecided = 0;
    const auto take = [&](const V& value, DecimalForm form, ExactDecimal& printed) {
        if (const std::optional<ExactDecimal> digits = value.Printed(form)) {
            printed = *digits;
        } else {
            ++undecided;
        }
    };
    const auto percent = [](const V& share) { return share.TimesWhole(100); };
    PrintedMeans& p = a.printedMeans;
    take(f.mesos, kWholeMesos, p.mesos);
    take(f.variance, kStdDev, p.mesosStdDev);
    take(f.chanceTimes, kCount, p.chanceTimes);
    take(f.failures, kCount, p.failures);
    take(f.destructions, kCount, p.destructions);
    a.perStar.resize(f.stars.size());
    for (std::size_t k = 0; k < f.stars.size(); ++k) {
        StarFigures& star = a.perStar[k];
        star.star = f.stars[k];
        take(f.starAttempts[k], kStarAttempts, star.printedAttempts);
        take(f.starMesos[k], kWholeMesos, star.printedMesos);
        take(percent(f.starChance[k]), kPercent, star.printedDestructionChance);
        if (doubles) {
            star.attempts = f.starAttempts[k].Middle();
            star.mesos = f.starMesos[k].Middle();
            star.destructions = f.starDestructions[k].Middle();
            star.destructionChance = f.starChance[k].Middle();
        }
    }
    for (std::size_t d = 0; d < 4; ++d) take(percent(f.shares[d]), kPercent, a.printedDestructionShares[d]);
    if (doubles) {
        GoalMeans& m = a.means;
        m.mesos = f.mesos.Middle();
        m.mesosStdDev = std::sqrt(std::max(0.0, f.variance.Middle()));
        m.chanceTimes = f.chanceTimes.Middle();
        m.failures = f.failures.Middle();
        m.destructions = f.destructions.Middle();
        m.attempts = f.attempts.Middle();
        const double first = std::clamp(f.shares[0].Middle(), 0.0, 1.0);
        const double again = std::clamp(f.cleanAgain.Middle(), 0.0, 1.0);
        a.destructionCounts = {first};
        double rest = 1.0 - first;  // the chance of more destructions than listed so far
        constexpr std::size_t kMostListed = 1000;
        while (a.destructionCounts.size() < 3 || (rest > 1e-12 && a.destructionCounts.size() < kMostListed)) {
            a.destructionCounts.push_back(rest * again);
            rest *= 1.0 - again;
        }
        a.threeOrMoreDestructions = f.shares[3].Middle();
    }
    return undecided;
}

// The bounded solutions of a goal, refined as far as each figure needs.
class BoundedSolutions {
public:
    explicit BoundedSolutions(const GoalChain& chain) : chain_(chain), solver_(chain) {}

    // Solves every system to a bound far below half a printed unit (about 2^-20 of one), or with `toGridLimit`
    // refines them as far as their grids allow; false when some bound could not be proven.
    bool Solve(bool toGridLimit) {
        const auto solve = [&](ChainSystemKind kind, const BoundedRhs& rhs, double target,
                               std::optional<BoundedSolution>& s) {
            if (s && s->atGridLimit) return;
            s = solver_.Solve(kind, rhs, toGridLimit ? 0.0 : target, s ? &*s : nullptr);
        };
        std::int32_t largestCharge = 1;
        for (const ChainState& state : chain_.states) largestCharge = std::max(largestCharge, state.charge);
        // Whole mesos; the second moment's right-hand side takes 2 c |x - x^| from it, times T.
        solve(ChainSystemKind::Forward, solver_.Charges(), 0x1p-30, mesos_);
        if (!mesos_->bounded) return false;
        // y = N (c (2x - c)), the right-hand side from x^, exact on x^'s grid and within 2 c |x - x^| of the true
        // one.
        BoundedRhs square{{}, mesos_->scale, 0.0};
        double largestError = 0.0;
        for (std::size_t i = 0; i < chain_.states.size(); ++i) {
            const std::int32_t c = chain_.states[i].charge;
            const WideInt twice = mesos_->value[i].ShiftedLeft(1) - WideInt(c).ShiftedLeft(mesos_->scale);
            square.value.push_back(twice.TimesUnsigned(static_cast<std::uint64_t>(c)));
            largestError = std::max(largestError, mesos_->error[i].UpperDouble(mesos_->scale));
        }
        square.error = 2.0 * largestCharge * largestError * (1.0 + 0x1p-50);
        // A solution refined further from one for an earlier x^ is still bounded against this right-hand side; one
        // kept as it was is still bounded against its own, which was within its error of the true one too.
        // The variance y_0 - x_0^2 prints as the whole part of its square root, the deviation, which is near x_0 for
        // every goal that is not nearly certain.
        const double deviationScale = 1.0 + mesos_->value[0].Abs().UpperDouble(mesos_->scale);
        solve(ChainSystemKind::Forward, square, 0x1p-20 * deviationScale, secondMoment_);
        // Counts to six decimals, and the mesos per star: the visits times charges.
        const double visitTarget = 0x1p-40 / largestCharge;
        solve(ChainSystemKind::Transposed, solver_.UnitAt(0), visitTarget, visits_);
        if (chain_.restartState > 0) {
            solve(ChainSystemKind::Transposed, solver_.UnitAt(static_cast<std::size_t>(chain_.restartState)),
                  visitTarget, restartVisits_);
        }
        solve(ChainSystemKind::Clean, solver_.CleanFinishes(), 0x1p-40, clean_);
        for (const auto* s : {&secondMoment_, &visits_, &restartVisits_, &clean_}) {
            if (*s && !(*s)->bounded) return false;
        }
        return true;
    }

    bool AtGridLimit() const {
        for (const auto* s : {&mesos_, &secondMoment_, &visits_, &restartVisits_, &clean_}) {
            if (*s && !(*s)->atGridLimit) return false;
        }
        return true;
    }

    Solutions<DyadicInterval> Intervals() const {
        Solutions<DyadicInterval> s;
        s.mesos = IntervalsOf(*mesos_);
        s.secondMoment = IntervalsOf(*secondMoment_);
        s.visits = IntervalsOf(*visits_);
        const std::vector<bool> once = VisitedOnce(chain_, 0);
        for (std::size_t i = 0; i < once.size(); ++i) {
            if (once[i]) s.visits[i] = DyadicInterval::Whole(1);
        }
        if (chain_.restartState > 0) s.restartVisits = IntervalsOf(*restartVisits_);
        if (chain_.restartState == 0) s.restartVisits = s.visits;
        s.clean = IntervalsOf(*clean_);
        return s;
    }

private:
    static std::vector<DyadicInterval> IntervalsOf(const BoundedSolution& s) {
        std::vector<DyadicInterval> v;
        for (std::size_t i = 0; i < s.value.size(); ++i)
            v.push_back(DyadicInterval::Around(s.value[i], s.error[i], s.scale));
        return v;
    }

    const GoalChain& chain_;
    ChainSolver solver_;
    std::optional<BoundedSolution> mesos_, secondMoment_, visits_, restartVisits_, clean_;
};

Solutions<RationalValue> ExactSolutions(const GoalChain& chain) {
    RationalSolutions exact = SolveChainExactly(chain);
    const auto values = [](std::vector<RationalValue::Rational>& from) {
        std::vector<RationalValue> v;
        for (auto& r : from) v.emplace_back(std::move(r));
        return v;
    };
    return {values(exact.mesos), values(exact.secondMoment), values(exact.visits), values(exact.restartVisits),
            values(exact.clean)};
}

}  // namespace

GoalAnalysis AnalyzeGoal(const SimSettings& settings) {
    GoalAnalysis a;
    const GoalChain chain = BuildGoalChain(settings);
    const std::size_t n = chain.states.size();
    if (n == 0) {
        a.destructionCounts = {1.0, 0.0, 0.0};
        a.printedDestructionShares[0] = {10000, 2};
        for (std::size_t d = 1; d < 4; ++d) a.printedDestructionShares[d] = {0, 2};
        a.printedMeans = {{0, 0}, {0, 0}, {0, 6}, {0, 6}, {0, 6}};
        return a;
    }
    const std::vector<bool> finishes = CanFinish(chain);
    for (std::size_t i = 0; i < n; ++i) {
        if (finishes[i]) continue;
        const std::int32_t star = chain.states[i].star;
        // The highest such star is where the way up ends: its attempts never succeed.
        if (!a.neverEnds || star > a.stuckStar) a.stuckStar = star;
        a.neverEnds = true;
    }
    if (a.neverEnds) return a;

    // First to a bound far below half a printed unit; where a figure is still undecided, to the limit of the grid
    // (where an exactly representable answer comes out exact); and where even that cannot decide, exactly.
    BoundedSolutions bounded(chain);
    int undecided = -1;
    if (bounded.Solve(false)) {
        undecided = TakeFigures(ComputeFigures(chain, bounded.Intervals()), true, a);
        if (undecided > 0 && !bounded.AtGridLimit() && bounded.Solve(true)) {
            undecided = TakeFigures(ComputeFigures(chain, bounded.Intervals()), true, a);
        }
    }
    if (undecided != 0) {
        a.undecidedFigures = undecided;
        TakeFigures(ComputeFigures(chain, ExactSolutions(chain)), undecided < 0, a);
    }
    return a;
}
