#include "cli/runner.h"

#include "engine/simulation.h"
#include "res/dialog_template.h"
#include "res/resource.h"
#include "texts/cost_table.h"
#include "texts/result_texts.h"
#include "texts/spread.h"

#include <chrono>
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
    CliObserver(const CliOptions& options, std::ostream& out, std::ostream* progress)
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
        if (progress_ != nullptr && shownAny_) *progress_ << "\r\033[K" << std::flush;
        const std::int32_t n = options_.settings.sampleCount;
        if (options_.mode == OutputMode::Csv) {
            WriteSampleCsv(out_, totals, n);
            return;
        }
        out_ << ResultLines(totals, n);
        // Every sample counts as distinct until the run tells which ones replay an earlier one.
        if (options_.stats) out_ << SpreadLines(ComputeSpread(totals, n, n));
    }

private:
    using Clock = std::chrono::steady_clock;

    void ShowProgress(std::int32_t samplesDone) {
        const Clock::time_point now = Clock::now();
        if (now - lastShown_ < std::chrono::milliseconds(100)) return;
        lastShown_ = now;
        shownAny_ = true;
        const double seconds = std::chrono::duration<double>(now - started_).count();
        const auto perSecond = static_cast<std::uint64_t>(seconds > 0 ? static_cast<double>(attempts_) / seconds : 0);
        *progress_ << "\r" << samplesDone << " / " << options_.settings.sampleCount << " samples, "
                   << FormatGrouped(perSecond) << " attempts/s\033[K" << std::flush;
    }

    const CliOptions& options_;
    std::ostream& out_;
    std::ostream* progress_;
    Clock::time_point started_;
    Clock::time_point lastShown_;
    std::uint64_t attempts_ = 0;
    bool shownAny_ = false;
};

}  // namespace

std::string ResultLines(const SampleTotals& totals, std::int32_t sampleCount) {
    const ResultTexts texts = MakeResultTexts(totals, sampleCount);
    return LabelOf(res::IDC_MESO_MEAN_LABEL) + " " + texts.mesoMean + "\n" + LabelOf(res::IDC_MESO_STDDEV_LABEL) + " " +
           texts.mesoStdDev + "\n" + LabelOf(res::IDC_CHANCE_LABEL) + " " + texts.chanceMean + "\n" +
           LabelOf(res::IDC_FAIL_LABEL) + " " + texts.failMean + "\n" + LabelOf(res::IDC_DESTROY_LABEL) + " " +
           texts.destroyMean + "\n";
}

int RunCommand(const CliOptions& options, std::ostream& out, std::ostream& err, std::ostream* progress) {
    if (options.mode == OutputMode::CostTable) {
        out << CostTableText(options.settings);
        return 0;
    }
    SeedRandom(options.seed.value_or(0));
    SimState state;
    SampleTotals totals;
    CliObserver observer(options, out, options.quiet ? nullptr : progress);
    try {
        RunSimulation(options.settings, state, totals, observer);
    } catch (const std::bad_alloc&) {
        err << "melvora-cli: " << options.settings.sampleCount << " samples need "
            << FormatGrouped(static_cast<std::uint64_t>(options.settings.sampleCount) * kBytesPerSample)
            << " bytes, more than this machine's memory allows; use fewer samples\n";
        return 1;
    }
    return 0;
}
