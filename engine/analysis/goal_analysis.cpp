#include "engine/analysis/goal_analysis.h"

#include "engine/analysis/goal_chain.h"
#include "engine/analysis/linear_solve.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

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
                if (o.probability <= 0.0) continue;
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

}  // namespace

GoalAnalysis AnalyzeGoal(const SimSettings& settings) {
    GoalAnalysis a;
    const GoalChain chain = BuildGoalChain(settings);
    const std::size_t n = chain.states.size();
    if (n == 0) {
        a.destructionCounts = {1.0, 0.0, 0.0};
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

    ChainSystem system(chain);
    const std::vector<double> visits = system.VisitsFrom(0);
    std::vector<double> charge(n), remaining;
    for (std::size_t i = 0; i < n; ++i) charge[i] = chain.states[i].charge;
    remaining = system.TotalsOf(charge);  // the expected mesos still to spend from each state

    // Law of total variance, one attempt at a time: the spread of what the next state still expects to cost around
    // what this state expects after its charge, summed over the visits. Every term is positive, so nothing cancels.
    double variance = 0.0;
    std::map<std::int32_t, StarFigures> stars;
    for (std::size_t i = 0; i < n; ++i) {
        const ChainState& s = chain.states[i];
        const double v = visits[i];
        const double after = remaining[i] - charge[i];
        double spread = 0.0;
        for (const ChainOutcome& o : {s.success, s.destruction, s.failure}) {
            if (o.probability <= 0.0) continue;
            const double next = o.next == kTargetState ? 0.0 : remaining[static_cast<std::size_t>(o.next)];
            spread += o.probability * (next - after) * (next - after);
        }
        variance += v * spread;

        a.means.attempts += v;
        a.means.mesos += v * charge[i];
        if (s.chanceTime) a.means.chanceTimes += v;
        a.means.failures += v * s.failure.probability;
        a.means.destructions += v * s.destruction.probability;
        StarFigures& star = stars[s.star];
        star.star = s.star;
        star.attempts += v;
        star.mesos += v * charge[i];
        star.destructions += v * s.destruction.probability;
    }
    a.means.mesosStdDev = std::sqrt(std::max(0.0, variance));

    // After a destruction the item restarts from one state, so the destructions at a star after the first one there
    // are those expected from the restart: E[from start] = P(at least one) * (1 + E[from restart]).
    if (chain.restartState >= 0) {
        const std::vector<double> fromRestart =
            chain.restartState == 0 ? visits : system.VisitsFrom(static_cast<std::size_t>(chain.restartState));
        std::map<std::int32_t, double> again;
        for (std::size_t i = 0; i < n; ++i)
            again[chain.states[i].star] += fromRestart[i] * chain.states[i].destruction.probability;
        for (auto& [star, figures] : stars) {
            figures.destructionChance = figures.destructions / (1.0 + again[star]);
        }
    }
    for (const auto& [star, figures] : stars) a.perStar.push_back(figures);

    // The chance of finishing before any destruction, from each state; after the first destruction every further
    // one is the same trial again from the restart state, so the count is geometric from there.
    const std::vector<double> clean = system.FinishWithoutDestruction();
    const double first = std::clamp(clean[0], 0.0, 1.0);
    const double again =
        chain.restartState >= 0 ? std::clamp(clean[static_cast<std::size_t>(chain.restartState)], 0.0, 1.0) : 1.0;
    a.destructionCounts.push_back(first);
    double rest = 1.0 - first;  // the chance of more destructions than listed so far
    constexpr std::size_t kMostListed = 1000;
    while (a.destructionCounts.size() < 3 || (rest > 1e-12 && a.destructionCounts.size() < kMostListed)) {
        a.destructionCounts.push_back(rest * again);
        rest *= 1.0 - again;
    }
    a.threeOrMoreDestructions = (1.0 - first) * (1.0 - again) * (1.0 - again);
    a.residual = system.LargestResidual();
    return a;
}
