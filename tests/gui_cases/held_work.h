#pragma once

// The work of the analysis dialog and of the spread dialog's exact curve, held until a test releases it, so that a
// test sees a dialog while it computes however fast the machine is; released, it computes as the dialog does. It
// counts the works that are running, and those that ended because they were asked to stop. No toolkit here.
#include "ui/analysis_dialog.h"
#include "ui/spread_dialog.h"

#include <condition_variable>
#include <mutex>
#include <new>
#include <stop_token>

namespace held_work {

// An Install makes every dialog started afterwards use it; the destructor restores the real work and must come after
// every dialog has gone.
class HeldWork {
public:
    HeldWork() = default;
    ~HeldWork() {
        SetAnalysisWork({});
        SetSpreadCurveWork({});
    }
    HeldWork(const HeldWork&) = delete;
    HeldWork& operator=(const HeldWork&) = delete;

    void Install() {
        SetAnalysisWork([this](const SimSettings& settings, std::stop_token stop) {
            AnalysisCurves curves;
            if (Hold(stop)) curves = ComputeAnalysisCurves(settings, stop);
            Leave(stop.stop_requested());
            return curves;
        });
    }
    void InstallForSpread() {
        SetSpreadCurveWork([this](const SimSettings& settings, std::stop_token stop) {
            CostDistribution curve;
            if (Hold(stop)) curve = ComputeSpreadCurve(settings, stop);
            Leave(stop.stop_requested());
            return curve;
        });
    }
    // Every dialog started afterwards fails its work with std::bad_alloc, as a computation that ran out of memory.
    static void InstallOutOfMemory() {
        SetAnalysisWork([](const SimSettings&, std::stop_token) -> AnalysisCurves { throw std::bad_alloc(); });
        SetSpreadCurveWork([](const SimSettings&, std::stop_token) -> CostDistribution { throw std::bad_alloc(); });
    }
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    int Running() const {
        std::lock_guard lock(mutex_);
        return running_;
    }
    int Started() const {
        std::lock_guard lock(mutex_);
        return started_;
    }
    int Stopped() const {
        std::lock_guard lock(mutex_);
        return stopped_;
    }

private:
    // Waits for the release; false when asked to stop first.
    bool Hold(const std::stop_token& stop) {
        std::unique_lock lock(mutex_);
        ++running_;
        ++started_;
        return changed_.wait(lock, stop, [this] { return released_; });
    }
    void Leave(bool stopped) {
        std::lock_guard lock(mutex_);
        --running_;
        if (stopped) ++stopped_;
    }

    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    bool released_ = false;
    int running_ = 0;
    int started_ = 0;
    int stopped_ = 0;
};

}  // namespace held_work
