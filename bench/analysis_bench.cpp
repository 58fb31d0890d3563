// The exact analysis on one core: the means, per-star table and destruction counts (every goal under a millisecond;
// a sweep of goals across the options says how slow the slowest is and how often the exact rational solve runs),
// the cumulative curve with its brackets, a budget's share on a step of the curve, and the table of six choices;
// beside them the sampled answer to the same question, a run of 0 -> 25 with 10,000 samples, and how many times longer
// it takes than the exact one. The curve's counters say how far its brackets came: the widest percentile bracket
// relative to its amount (the goal is 0.1%), and the share the curve covers.
#include "engine/analysis/choices.h"
#include "engine/analysis/cost_distribution.h"
#include "engine/analysis/goal_analysis.h"
#include "engine/fast/run_paths.h"
#include "engine/simulation.h"
#include "tests/engine/level150_settings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <sstream>

namespace {

SimSettings Goal(int start, int target, double bonus, ItemKind kind = ItemKind::Normal) {
    SimSettings s = Level150(1, start, target, bonus);
    s.itemKind = kind;
    s.starLimit = StarLimit(150, kind);
    return s;
}

// A goal of another level with the guard and the discounts, star catch 4.5.
SimSettings Discounted(int level, int start, int target, int firstGuardedStar, int mvp, int pcRoom) {
    SimSettings s = Goal(start, target, 4.5);
    s.itemLevel = level;
    s.starLimit = StarLimit(level, ItemKind::Normal);
    s.firstGuardedStar = firstGuardedStar;
    s.mvpDiscount = mvp;
    s.pcRoomDiscount = pcRoom;
    return s;
}

struct NamedGoal {
    const char* name;
    SimSettings settings;
};

const NamedGoal kGoals[] = {
    {"0to10", Goal(0, 10, 4.5)},
    {"12to17", Goal(12, 17, 4.5)},
    {"0to17", Goal(0, 17, 4.5)},
    {"12to22", Goal(12, 22, 4.5)},
    {"0to22", Goal(0, 22, 4.5)},
    {"0to22_nocatch", Goal(0, 22, 0.0)},
    {"0to23_nocatch", Goal(0, 23, 0.0)},
    {"0to24_nocatch", Goal(0, 24, 0.0)},
    {"0to25", Goal(0, 25, 4.5)},
    {"0to25_nocatch", Goal(0, 25, 0.0)},
    // The slowest means before their figures a hair from a printed boundary were decided from intervals: star 20's
    // destruction chance 30.625% and 7.4e-15 more, and 0.1388475 destructions less 4.0e-20.
    {"21to22_nocatch", Goal(21, 22, 0.0)},
    {"superior7to8_catch10_level10", [] {
         SimSettings s = Goal(7, 8, 10.0, ItemKind::Superior);
         s.itemLevel = 10;
         s.starLimit = StarLimit(10, ItemKind::Superior);
         return s;
     }()},
    {"superior0to15_nocatch", Goal(0, 15, 0.0, ItemKind::Superior)},
    {"superior0to15_nocatch_sale", [] {
         SimSettings s = Goal(0, 15, 0.0, ItemKind::Superior);
         s.eventDiscount = 30;  // chance times cost less: no longer one charge
         return s;
     }()},
};

void ExactMeans(benchmark::State& state, SimSettings settings) {
    for (auto _ : state) benchmark::DoNotOptimize(AnalyzeGoal(settings));
}

// The means of a sweep of goals across the options: how long the slowest takes, and how often a printed figure's
// proven interval holds a printed boundary, so that the exact rational solve decides it.
void MeansSweep(benchmark::State& state) {
    std::vector<SimSettings> goals;
    for (const ItemKind kind : {ItemKind::Normal, ItemKind::Superior}) {
        for (const int level : {100, 130, 150, 200}) {
            const int limit = StarLimit(level, kind);
            for (const int start : {0, 5, 10, 12, 15, 17, 20, 22}) {
                for (int target = start + 1; target <= limit; ++target) {
                    for (const double bonus : {0.0, 4.5}) {
                        for (const int guard : {100, 12, 15}) {
                            for (const int options : {0, 1, 2}) {
                                SimSettings s = Goal(start, target, bonus, kind);
                                s.itemLevel = level;
                                s.starLimit = limit;
                                s.firstGuardedStar = guard;
                                s.event100 = options == 1;
                                if (options == 2) {
                                    s.eventDiscount = 30;
                                    s.mvpDiscount = 10;
                                    s.pcRoomDiscount = 5;
                                }
                                goals.push_back(s);
                            }
                        }
                    }
                }
            }
        }
    }
    double slowest = 0.0;
    const SimSettings* slowestGoal = nullptr;
    int fallbacks = 0, undecided = 0;
    for (auto _ : state) {
        for (const SimSettings& s : goals) {
            // CPU time, the least of three: a shared machine's other work (its preemptions, the caches it empties)
            // does not count against the goal.
            double least = 0.0;
            for (int round = 0; round < 3; ++round) {
                const std::clock_t begin = std::clock();
                const GoalAnalysis a = AnalyzeGoal(s);
                const double took = 1e6 * static_cast<double>(std::clock() - begin) / CLOCKS_PER_SEC;
                least = round == 0 ? took : std::min(least, took);
                if (round == 0) {
                    fallbacks += a.undecidedFigures > 0 ? 1 : 0;
                    undecided += a.undecidedFigures;
                }
            }
            if (least > slowest) {
                slowest = least;
                slowestGoal = &s;
            }
        }
    }
    if (slowestGoal != nullptr) {
        const SimSettings& s = *slowestGoal;
        std::ostringstream label;
        label << "slowest: " << (s.itemKind == ItemKind::Superior ? "superior " : "") << "level " << s.itemLevel << ", "
              << s.startStar << " to " << s.targetStar << ", star catch " << s.starCatchBonus << ", guard "
              << s.firstGuardedStar << (s.event100 ? ", 100% event" : "") << (s.eventDiscount > 0 ? ", sale" : "");
        state.SetLabel(label.str());
    }
    state.counters["goals"] = static_cast<double>(goals.size());
    state.counters["slowest_cpu_us"] = slowest;
    state.counters["goals_falling_back"] = fallbacks;
    state.counters["figures_undecided"] = undecided;
}

void ExactCurve(benchmark::State& state, SimSettings settings) {
    CostDistribution d;
    for (auto _ : state) d = ComputeCostDistribution(settings);
    double widest = 0.0;
    for (const double p : kReportedPercentiles) {
        const AmountBracket a = d.Percentile(p);
        widest = std::max(widest, a.bounded ? static_cast<double>(a.high - a.low) / static_cast<double>(a.low) : 1.0);
    }
    state.counters["widest_bracket_%"] = 100.0 * widest;
    // The widest share bracket over amounts across the curve (the goal is 0.0001).
    const AmountBracket top = d.Percentile(0.999);
    double widestShare = 0.0;
    for (int k = 1; top.bounded && k <= 400; ++k) {
        const ShareBracket s = d.ShareWithin(static_cast<std::uint64_t>(static_cast<double>(top.high) * k / 300.0));
        widestShare = std::max(widestShare, s.high - s.low);
    }
    state.counters["widest_share"] = widestShare;
    state.counters["covered_share"] = 1.0 - d.UnfinishedShare();
    state.counters["meets_goal"] = d.MeetsGoal() ? 1 : 0;
}

// A player's budget where the passes' bracket spans a step of the curve (the nearest-rank amount of a share, where many
// samples spend exactly the same): the share the runner's --budget and the analysis dialog print, and both widths.
void BudgetOnAStep(benchmark::State& state, SimSettings settings, double share) {
    const CostDistribution d = ComputeCostDistribution(settings);
    const std::uint64_t budget = d.Percentile(share).low;
    ShareBracket s;
    for (auto _ : state) s = d.BudgetShare(budget);
    const ShareBracket passes = d.ShareWithin(budget);
    state.counters["passes_width"] = passes.high - passes.low;
    state.counters["budget_width"] = s.high - s.low;
}

void Choices(benchmark::State& state, SimSettings settings) {
    for (auto _ : state) benchmark::DoNotOptimize(CompareChoices(settings));
}

class Quiet : public SampleObserver {
public:
    AttemptNotifications Notifications() const override { return AttemptNotifications::Snapshots; }
    void OnAttemptStarting(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    void OnSampleCompleted(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    void OnRunCompleted(const SampleTotals& totals) override { distinct = totals.distinctSamples; }
    std::int32_t distinct = 0;
};

// What --stats answers the same question with: 10,000 samples of 0 -> 25 from the seed of the issue, played as the
// runner plays them (on every core, with the shortcut over repeated samples).
void Sampled0To25(benchmark::State& state) {
    SimSettings s = Goal(0, 25, 4.5);
    s.sampleCount = 10000;
    Quiet observer;
    for (auto _ : state) {
        SeedRandom(20240601);
        SimState simState;
        SampleTotals totals;
        RunSimulation(s, simState, totals, observer);
    }
    state.counters["distinct_samples"] = observer.distinct;
}

void Exact0To25(benchmark::State& state) {
    const SimSettings s = Goal(0, 25, 4.5);
    for (auto _ : state) {
        benchmark::DoNotOptimize(AnalyzeGoal(s));
        benchmark::DoNotOptimize(ComputeCostDistribution(s));
    }
}

int Register() {
    for (const NamedGoal& g : kGoals) {
        benchmark::RegisterBenchmark((std::string("means/") + g.name).c_str(), ExactMeans, g.settings)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("means/sweep", MeansSweep)->Unit(benchmark::kMillisecond)->Iterations(1);
    for (const NamedGoal& g : kGoals) {
        benchmark::RegisterBenchmark((std::string("curve/") + g.name).c_str(), ExactCurve, g.settings)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    const struct {
        const char* name;
        SimSettings settings;
        double share;
    } steps[] = {
        // Restarts after many attempts at cheap stars whose charges share only 4 mesos.
        {"13to18_level136_guard15_mvp3_pc", Discounted(136, 13, 18, 15, 3, 5), 35.0 / 301.0},
        // Every star guarded, charges in 5 mesos.
        {"12to15_level128_guard12_mvp5", Discounted(128, 12, 15, 12, 5, 0), 0.05},
    };
    for (const auto& step : steps) {
        benchmark::RegisterBenchmark((std::string("budget/") + step.name).c_str(), BudgetOnAStep, step.settings,
                                     step.share)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    for (const char* name : {"12to17", "0to17", "0to22", "0to22_nocatch", "0to24_nocatch", "0to25", "0to25_nocatch"}) {
        const auto g = std::find_if(std::begin(kGoals), std::end(kGoals),
                                    [&](const NamedGoal& goal) { return std::string(goal.name) == name; });
        benchmark::RegisterBenchmark((std::string("choices/") + name).c_str(), Choices, g->settings)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2);
    }
    benchmark::RegisterBenchmark("exact_0to25", Exact0To25)->Unit(benchmark::kMillisecond)->Iterations(2);
    benchmark::RegisterBenchmark("sampled_0to25x10000", Sampled0To25)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime();
    return 0;
}
const int kRegistered = Register();

}  // namespace

BENCHMARK_MAIN();
