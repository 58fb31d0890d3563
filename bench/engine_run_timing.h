#pragma once

// The engine's side of the window-run benchmarks: the same run the window plays, timed with an observer that does
// nothing.
#include "engine/fast/run_paths.h"
#include "engine/simulation.h"

#include <chrono>
#include <cstdint>

namespace bench {

using Clock = std::chrono::steady_clock;

// Takes progress snapshots as the window does, so both play the same fast run.
class NullObserver : public SampleObserver {
public:
    AttemptNotifications Notifications() const override { return AttemptNotifications::Snapshots; }
    void OnAttemptStarting(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    void OnSampleCompleted(std::int32_t attemptCount, std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {
        attempts += attemptCount;
    }
    void OnRunCompleted(const SampleTotals&) override {}
    std::int64_t attempts = 0;
};

// Seconds the engine alone takes for the run; `attempts` gets its attempt count.
inline double EngineSeconds(const SimSettings& settings, std::uint32_t seed, std::int64_t& attempts) {
    SeedRandom(seed);
    SimState state;
    SampleTotals totals;
    NullObserver observer;
    const Clock::time_point begin = Clock::now();
    RunSimulation(settings, state, totals, observer);
    attempts = observer.attempts;
    return std::chrono::duration<double>(Clock::now() - begin).count();
}

}  // namespace bench
