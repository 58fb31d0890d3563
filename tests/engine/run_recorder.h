/*
 * An observer that stores a run's callbacks in public fields, so a test can compare them once the
 * run has returned. Attempts and completions are appended and counters only grow, while the
 * reported totals are replaced, so use a new recorder for each run to be checked alone.
 */
#pragma once

#include "engine/run.h"

#include <cstdint>
#include <vector>

// Records what a run reports: completions and totals always; attempt notifications as the observer asked for them.
class RunRecorder : public SampleObserver {
public:
    // Fields follow the callback's argument order; all share one type, so a swapped pair would
    // still compile.
    struct Attempt {
        std::int32_t attemptCount, sampleNumber, currentStar, starLimit;
        bool operator==(const Attempt&) const = default;
    };
    struct Completion {
        std::int32_t attemptCount, targetStar, sampleNumber, currentStar, starLimit;
        bool operator==(const Completion&) const = default;
    };

    explicit RunRecorder(AttemptNotifications notifications = AttemptNotifications::EveryAttempt,
                         bool keepAttempts = true)
        : notifications_(notifications), keepAttempts_(keepAttempts) {}

    AttemptNotifications Notifications() const override { return notifications_; }
    // Counts even when attempts are not kept, which spares memory in very long runs.
    void OnAttemptStarting(std::int32_t a, std::int32_t n, std::int32_t star, std::int32_t limit) override {
        ++attemptNotifications;
        if (keepAttempts_) attempts.push_back({a, n, star, limit});
    }
    void OnSampleCompleted(std::int32_t a, std::int32_t target, std::int32_t n, std::int32_t star,
                           std::int32_t limit) override {
        completions.push_back({a, target, n, star, limit});
    }
    // Copies the totals, because the run empties its own before it returns.
    void OnRunCompleted(const SampleTotals& totals) override {
        reported = totals;
        ++runCompletions;
    }

    std::vector<Attempt> attempts;
    std::vector<Completion> completions;
    std::int64_t attemptNotifications = 0;
    SampleTotals reported;
    int runCompletions = 0;

private:
    AttemptNotifications notifications_;
    bool keepAttempts_;
};
