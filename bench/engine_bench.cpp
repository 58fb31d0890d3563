// Whole runs played each way a run can be played, side by side on the same settings and seed: attempt by attempt
// (the reference), folded on one thread, folded on every core, and folded on every core with the shortcut over
// repeated samples (what the window and the runner play); the folded loop alone, without the run around it; and a
// loop that does
// only the four draws and the arithmetic of an attempt, the floor for any attempt-by-attempt loop. Items are
// attempts, so items per second compare the ways directly; times are wall-clock, since threads do the work.
#include "engine/fast/folded_kernel.h"
#include "engine/fast/run_paths.h"
#include "engine/simulation.h"
#include "tests/engine/level150_settings.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Counts the attempts of a run from its completion notifications, which every way of playing sends alike.
class CountingObserver : public SampleObserver {
public:
    explicit CountingObserver(AttemptNotifications notifications) : notifications_(notifications) {}
    AttemptNotifications Notifications() const override { return notifications_; }
    void OnAttemptStarting(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    void OnSampleCompleted(std::int32_t attemptCount, std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {
        attempts += attemptCount;
    }
    void OnRunCompleted(const SampleTotals&) override {}
    std::int64_t attempts = 0;

private:
    AttemptNotifications notifications_;
};

SimSettings Settings(int samples, int start, int target, int guard) {
    SimSettings s = Level150(samples, start, target);
    s.firstGuardedStar = guard;
    return s;
}

constexpr std::uint32_t kSeed = 20240601;

void PlayRuns(benchmark::State& bench, RunPath path, SimSettings settings) {
    const AttemptNotifications notifications =
        path == RunPath::AttemptByAttempt ? AttemptNotifications::EveryAttempt : AttemptNotifications::Snapshots;
    std::int64_t attempts = 0;
    SimState state;
    SampleTotals totals;
    for (auto _ : bench) {
        SeedRandom(kSeed);
        CountingObserver observer(notifications);
        RunSimulationBy(path, settings, state, totals, observer);
        attempts = observer.attempts;
    }
    bench.SetItemsProcessed(bench.iterations() * attempts);
    bench.counters["attempts/run"] = static_cast<double>(attempts);
}

// The folded loop alone, on one thread: the same samples as folded_1thread, from the same generator state, with
// their attempts counted but nothing stored and nothing reported. What folded_1thread takes beyond this is what a
// run spends on each sample besides playing it: storing its totals (memory touched for the first time) and telling
// the observer.
void PlayKernel(benchmark::State& bench, SimSettings settings) {
    const folded::FoldedTables tables(settings);
    const std::int32_t n = settings.sampleCount;
    std::int64_t attempts = 0;
    for (auto _ : bench) {
        SeedRandom(kSeed);
        folded::Path path{RandomState(), tables.StartState(), tables.Prefix(), 0};
        folded::PairsCompletion completions[folded::kCompletionsPerCall];
        std::int64_t counted = 0;
        for (std::int32_t done = 0; done < n;) {
            std::int64_t pairs = folded::kPairsPerUnpack;
            const folded::Tally carried = path.tally;
            int count = 0;
            folded::PlayPairs(tables, path, pairs, completions, std::min(folded::kCompletionsPerCall, n - done), count);
            for (int k = 0; k < count; ++k) counted += folded::CompletedTally(completions[k], carried, k == 0).attempts;
            done += count;
            folded::Unpack(path.packed, path.tally);
        }
        attempts = counted;
    }
    bench.SetItemsProcessed(bench.iterations() * attempts);
    bench.counters["attempts/run"] = static_cast<double>(attempts);
}

// Four draws, the roll and the comparisons of an attempt on fixed ranges.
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

struct Setting {
    const char* name;
    SimSettings settings;
};

void RegisterRuns() {
    // Sample counts are chosen so a reference run takes about a second; 0 to 25 with 10,000 samples is the run that
    // wraps the generator's period many times over, where the shortcut pays.
    const Setting settings[] = {
        {"0to22", Settings(10000, 0, 22, 100)},
        {"12to17_guarded12", Settings(100000, 12, 17, 12)},
        {"0to25", Settings(100, 0, 25, 100)},
    };
    const struct {
        const char* name;
        RunPath path;
    } paths[] = {
        {"reference", RunPath::AttemptByAttempt},
        {"folded_1thread", RunPath::Folded},
        {"folded_all_threads", RunPath::FoldedThreads},
        {"period_shortcut", RunPath::FoldedThreadsWithPeriodShortcut},
    };
    for (const Setting& setting : settings) {
        for (const auto& path : paths) {
            benchmark::RegisterBenchmark((std::string(path.name) + "/" + setting.name).c_str(), PlayRuns, path.path,
                                         setting.settings)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MinTime(1.0);
        }
        benchmark::RegisterBenchmark((std::string("folded_loop_alone/") + setting.name).c_str(), PlayKernel,
                                     setting.settings)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(1.0);
    }
    for (const auto& path : {paths[1], paths[2], paths[3]}) {
        benchmark::RegisterBenchmark((std::string(path.name) + "/0to25_x10000").c_str(), PlayRuns, path.path,
                                     Settings(10000, 0, 25, 100))
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1);
    }
}

}  // namespace

BENCHMARK(MinimalLoop)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RegisterRuns();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
