#include "cli/runner.h"

#include "cli/progress_line.h"
#include "engine/physical_memory.h"
#include "engine/simulation.h"
#include "res/dialog_template.h"
#include "res/resource.h"
#include "texts/cost_table.h"
#include "texts/result_texts.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ostream>

namespace {

std::string LabelOf(int controlId) {
    const res::DialogTemplate* dialog = res::FindDialogTemplate(res::IDD_MAIN);
    const res::ControlTemplate* control = res::FindControl(*dialog, controlId);
    return std::string(control->caption);
}

// Prints the run's output when it completes and, on a terminal, a progress line at most ten times a second.
class CliObserver : public SampleObserver {
public:
    CliObserver(const CliOptions& options, std::ostream& out, ProgressLine* progress)
        : options_(options), out_(out), progress_(progress), started_(Clock::now()), lastShown_(started_) {}

    void OnAttemptStarting(std::int32_t, std::int32_t sampleNumber, std::int32_t, std::int32_t) override {
        ++attempts_;
        // Reading the clock on every attempt would cost more than the attempt; every 64k attempts is often enough.
        if (progress_ != nullptr && (attempts_ & 0xFFFF) == 0) ShowProgress(sampleNumber - 1);
    }

    void OnSampleCompleted(std::int32_t, std::int32_t, std::int32_t sampleNumber, std::int32_t, std::int32_t) override {
        if (progress_ != nullptr && (sampleNumber & 0x3FF) == 0) ShowProgress(sampleNumber);
    }

    void OnRunCompleted(const SampleTotals& totals) override {
        if (progress_ != nullptr) progress_->Clear();
        const std::int32_t n = options_.settings.sampleCount;
        if (options_.mode == OutputMode::Csv) {
            WriteCsv(totals, n);
            return;
        }
        out_ << ResultLines(totals, n);
        if (options_.stats) out_ << SpreadLines(totals, n);
    }

private:
    using Clock = std::chrono::steady_clock;

    void ShowProgress(std::int32_t samplesDone) {
        const Clock::time_point now = Clock::now();
        if (now - lastShown_ < std::chrono::milliseconds(100)) return;
        lastShown_ = now;
        const double seconds = std::chrono::duration<double>(now - started_).count();
        const auto perSecond = static_cast<std::uint64_t>(seconds > 0 ? static_cast<double>(attempts_) / seconds : 0);
        progress_->Show(std::to_string(samplesDone) + " / " + std::to_string(options_.settings.sampleCount) +
                        " samples, " + FormatGrouped(perSecond) + " attempts/s");
    }

    void WriteCsv(const SampleTotals& totals, std::int32_t n) {
        out_ << "sample,mesos,failures,destructions,chance_times\n";
        std::string line;
        for (std::int32_t i = 0; i < n; ++i) {
            const auto k = static_cast<std::size_t>(i);
            line = std::to_string(i + 1) + ',' + std::to_string(totals.mesos[k]) + ',' +
                   std::to_string(totals.failures[k]) + ',' + std::to_string(totals.destructions[k]) + ',' +
                   std::to_string(totals.chanceTimes[k]) + '\n';
            out_ << line;
        }
    }

    const CliOptions& options_;
    std::ostream& out_;
    ProgressLine* progress_;
    Clock::time_point started_;
    Clock::time_point lastShown_;
    std::uint64_t attempts_ = 0;
};

}  // namespace

std::string ResultLines(const SampleTotals& totals, std::int32_t sampleCount) {
    const ResultTexts texts = MakeResultTexts(totals, sampleCount);
    return LabelOf(res::IDC_MESO_MEAN_LABEL) + " " + texts.mesoMean + "\n" + LabelOf(res::IDC_MESO_STDDEV_LABEL) + " " +
           texts.mesoStdDev + "\n" + LabelOf(res::IDC_CHANCE_LABEL) + " " + texts.chanceMean + "\n" +
           LabelOf(res::IDC_FAIL_LABEL) + " " + texts.failMean + "\n" + LabelOf(res::IDC_DESTROY_LABEL) + " " +
           texts.destroyMean + "\n";
}

std::string SpreadLines(const SampleTotals& totals, std::int32_t sampleCount) {
    std::vector<std::int64_t> sorted(totals.mesos.begin(), totals.mesos.begin() + sampleCount);
    std::sort(sorted.begin(), sorted.end());
    const auto n = static_cast<std::uint64_t>(sampleCount);
    // Nearest rank: the smallest value with at least p percent of the samples at or below it.
    const auto at = [&](std::uint64_t percent) {
        const std::uint64_t rank = std::max<std::uint64_t>(1, (percent * n + 99) / 100);
        return AmountText(static_cast<std::uint64_t>(sorted[rank - 1]));
    };
    const auto intact = static_cast<std::uint64_t>(
        std::count(totals.destructions.begin(), totals.destructions.begin() + sampleCount, 0));
    char share[64];
    std::snprintf(share, sizeof share, "%.2f%% (%llu / %llu)",
                  100.0 * static_cast<double>(intact) / static_cast<double>(n), static_cast<unsigned long long>(intact),
                  static_cast<unsigned long long>(n));
    return "소비 메소(중앙값)  : " + at(50) + "\n" + "소비 메소(상위 10% 경계)  : " + at(90) + "\n" +
           "소비 메소(상위 1% 경계)  : " + at(99) + "\n" + "소비 메소(최대)  : " + at(100) + "\n" +
           "파괴 없이 완료한 표본  : " + share + "\n";
}

std::string MemoryRefusal(std::int32_t sampleCount, std::uint64_t bytesPerSample, const MemoryLimits& limits) {
    const std::uint64_t limit = SmallestMemoryLimit(limits);
    const char* which = limit == limits.cgroup         ? "the control group allows"
                        : limit == limits.addressSpace ? "the address-space limit allows (ulimit -v)"
                                                       : "of physical memory";
    std::string text = FormatGrouped(static_cast<std::uint64_t>(sampleCount)) + " samples need " +
                       FormatGrouped(static_cast<std::uint64_t>(sampleCount) * bytesPerSample) + " bytes";
    if (limit == 0) return text + ", more than could be allocated; use fewer samples";
    return text + ", more than half of the " + FormatGrouped(limit) + " bytes " + which + "; use fewer samples";
}

int RunCommand(const CliOptions& options, std::ostream& out, std::ostream& err, ProgressLine* progress) {
    if (options.mode == OutputMode::CostTable) {
        out << CostTableText(options.settings);
        return 0;
    }
    const std::int32_t sampleCount = options.settings.sampleCount;
    // --stats sorts a copy of the mesos spent beside the run's own totals.
    const std::uint64_t extraBytesPerSample = options.stats ? sizeof(std::int64_t) : 0;
    if (const MemoryLimits limits = QueryMemoryLimits(); !SampleTotalsFit(sampleCount, extraBytesPerSample, limits)) {
        err << "melvora-cli: " << MemoryRefusal(sampleCount, kBytesPerSample + extraBytesPerSample, limits) << "\n";
        return 1;
    }
    SeedRandom(options.seed.value_or(0));
    SimState state;
    SampleTotals totals;
    CliObserver observer(options, out, options.quiet ? nullptr : progress);
    try {
        RunSimulation(options.settings, state, totals, observer);
    } catch (const std::bad_alloc&) {
        if (progress != nullptr) progress->Clear();
        err << "melvora-cli: " << MemoryRefusal(sampleCount, kBytesPerSample + extraBytesPerSample, {}) << "\n";
        return 1;
    }
    return 0;
}
