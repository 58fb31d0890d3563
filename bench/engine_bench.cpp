// Attempts per second of a whole run against a loop that does only the four draws and the arithmetic of an attempt.
#include "engine/simulation.h"

#include <benchmark/benchmark.h>

namespace {

class NullObserver : public SampleObserver {
public:
    void OnAttemptStarting(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    void OnSampleCompleted(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    void OnRunCompleted(const SampleTotals&) override {}
};

// Counts attempts without doing anything else, so a run's attempt count is known for the rate.
class CountingObserver : public NullObserver {
public:
    void OnAttemptStarting(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override { ++attempts; }
    std::int64_t attempts = 0;
};

SimSettings Settings(int start, int target, int guard) {
    SimSettings s;
    s.sampleCount = 200;
    s.itemLevel = 150;
    s.starCatchBonus = 4.5;
    s.startStar = start;
    s.targetStar = target;
    s.firstGuardedStar = guard;
    s.starLimit = StarLimit(150, ItemKind::Normal);
    return s;
}

std::int64_t AttemptsOf(const SimSettings& s, std::uint32_t seed) {
    SeedRandom(seed);
    SimState state;
    SampleTotals totals;
    CountingObserver counter;
    RunSimulation(s, state, totals, counter);
    return counter.attempts;
}

void Run(benchmark::State& bench, const SimSettings& s) {
    const std::int64_t attempts = AttemptsOf(s, 12345);
    SimState state;
    SampleTotals totals;
    NullObserver observer;
    for (auto _ : bench) {
        SeedRandom(12345);
        RunSimulation(s, state, totals, observer);
    }
    bench.SetItemsProcessed(bench.iterations() * attempts);
    bench.counters["attempts/run"] = static_cast<double>(attempts);
}

// Four draws, the roll and the comparisons of an attempt on fixed ranges: the floor for any attempt loop.
void MinimalLoop(benchmark::State& bench) {
    constexpr std::int64_t kAttempts = 1 << 20;
    SeedRandom(12345);
    std::int64_t mesos = 0;
    std::int32_t star = 0, failures = 0, destructions = 0, streak = 0;
    for (auto _ : bench) {
        for (std::int64_t i = 0; i < kAttempts; ++i) {
            mesos += 1351000;
            const std::int32_t roll = DrawRoll();
            if (roll < 34500) {
                ++star;
                streak = 0;
            } else if (roll < 35810) {
                star = 12;
                ++destructions;
                streak = 0;
            } else {
                ++failures;
                --star;
                --streak;
            }
            star &= 15;
        }
    }
    benchmark::DoNotOptimize(mesos + star + failures + destructions + streak);
    bench.SetItemsProcessed(bench.iterations() * kAttempts);
}

void Normal0To22(benchmark::State& bench) {
    Run(bench, Settings(0, 22, 100));
}
void Guarded12To17(benchmark::State& bench) {
    Run(bench, Settings(12, 17, 12));
}

BENCHMARK(MinimalLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(Normal0To22)->Unit(benchmark::kMillisecond);
BENCHMARK(Guarded12To17)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
