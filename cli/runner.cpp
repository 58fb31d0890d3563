/*
 * Carries out a parsed command and returns its exit status. RunCommand prints the cost table,
 * passes the exact and compare methods to RunExact, or plays the samples with a CliObserver, which
 * prints the results itself once the run completes. Results go to out, refusals and failures to
 * err. Both the run and the exact analysis are checked against the memory limits first and still
 * catch std::bad_alloc, as a limit is no promise that the memory can be had.
 */
#include "cli/runner.h"

#include "system/progress_line.h"
#include "system/memory_query.h"
#include "engine/simulation.h"
#include "engine/fast/run_paths.h"
#include "res/dialog_template.h"
#include "res/resource.h"
#include "engine/analysis/choices.h"
#include "engine/analysis/cost_distribution.h"
#include "engine/analysis/goal_analysis.h"
#include "texts/cost_table.h"
#include "texts/exact_texts.h"
#include "texts/result_texts.h"
#include "texts/spread.h"

#include <chrono>
#include <span>
#include <ostream>
#include <system_error>

namespace {

// Takes the caption from the window's dialog template, so both show the same words. The control
// must exist in the main dialog, because the lookup's result is used directly.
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

    // Snapshots of the attempt under way come many times a second; the run plays at full speed in between.
    AttemptNotifications Notifications() const override { return AttemptNotifications::Snapshots; }
    std::uint64_t MemoryLimit() const override { return SmallestMemoryLimit(QueryMemoryLimits()); }

    void OnAttemptStarting(std::int32_t attemptCount, std::int32_t sampleNumber, std::int32_t, std::int32_t) override {
        // attemptCount covers only the sample under way, so it is added to the finished total and
        // not accumulated. With 500 attempts finished, snapshots at 10 and 20 give 510 and 520.
        attempts_ = attemptsOfCompletedSamples_ + static_cast<std::uint64_t>(attemptCount);
        // The sample under way is not done yet: during sample 5 the line says 4.
        if (progress_ != nullptr) ShowProgress(sampleNumber - 1);
    }

    void OnSampleCompleted(std::int32_t attemptCount, std::int32_t, std::int32_t sampleNumber, std::int32_t,
                           std::int32_t) override {
        attemptsOfCompletedSamples_ += static_cast<std::uint64_t>(attemptCount);
        attempts_ = attemptsOfCompletedSamples_;
        // Reading the clock after every sample would cost more than a short sample; every 1024 is often enough.
        if (progress_ != nullptr && (sampleNumber & 0x3FF) == 0) ShowProgress(sampleNumber);
    }

    void OnRunCompleted(const SampleTotals& totals) override {
        // Cleared before anything is printed, or the results would start on the progress line's
        // row.
        if (progress_ != nullptr) progress_->Clear();
        const std::int32_t n = options_.settings.sampleCount;
        if (options_.mode == OutputMode::Csv) {
            WriteSampleCsv(out_, totals, n);
            return;
        }
        out_ << ResultLines(totals, n);
        if (!options_.stats) return;
        // Without a positive count of distinct samples, all n are taken as distinct.
        out_ << SpreadLines(ComputeSpread(totals, n, totals.distinctSamples > 0 ? totals.distinctSamples : n));
        // A view of the first n values without a copy, so the totals must hold at least n.
        const std::span<const std::int64_t> mesos(totals.mesos.data(), static_cast<std::size_t>(n));
        for (const std::int64_t budget : options_.budgets) {
            out_ << kBudgetShareLabel << " (" << AmountText(static_cast<std::uint64_t>(budget))
                 << ")  : " << BudgetShareText(mesos, budget) << "\n";
        }
    }

private:
    using Clock = std::chrono::steady_clock;

    void ShowProgress(std::int32_t samplesDone) {
        const Clock::time_point now = Clock::now();
        // Both callbacks come through here, so the limit of one line per 100 ms holds for them
        // together.
        if (now - lastShown_ < std::chrono::milliseconds(100)) return;
        lastShown_ = now;
        const double seconds = std::chrono::duration<double>(now - started_).count();
        // The average since the start, not the speed of the last interval: 3000000 attempts after
        // 1.5 seconds show as 2000000 per second. The test avoids a division by zero.
        const auto perSecond = static_cast<std::uint64_t>(seconds > 0 ? static_cast<double>(attempts_) / seconds : 0);
        progress_->Show(std::to_string(samplesDone) + " / " + std::to_string(options_.settings.sampleCount) +
                        " samples, " + FormatGrouped(perSecond) + " attempts/s");
    }

    const CliOptions& options_;
    std::ostream& out_;
    // Not owned. Null when no line is wanted, so every use tests it first.
    ProgressLine* progress_;
    Clock::time_point started_;
    // Must stay declared below started_, from which it is initialized, since members are set up in
    // the order of declaration. Starting equal, it holds back the first line for 100 ms.
    Clock::time_point lastShown_;
    std::uint64_t attempts_ = 0;
    std::uint64_t attemptsOfCompletedSamples_ = 0;
};

}  // namespace

std::string ResultLines(const SampleTotals& totals, std::int32_t sampleCount) {
    return ResultLines(MakeResultTexts(totals, sampleCount));
}

// Shared by a played run and the exact analysis, so both print the same five labelled lines.
std::string ResultLines(const ResultTexts& texts) {
    return LabelOf(res::IDC_MESO_MEAN_LABEL) + " " + texts.mesoMean + "\n" + LabelOf(res::IDC_MESO_STDDEV_LABEL) + " " +
           texts.mesoStdDev + "\n" + LabelOf(res::IDC_CHANCE_LABEL) + " " + texts.chanceMean + "\n" +
           LabelOf(res::IDC_FAIL_LABEL) + " " + texts.failMean + "\n" + LabelOf(res::IDC_DESTROY_LABEL) + " " +
           texts.destroyMean + "\n";
}

std::string MemoryRefusal(std::int32_t sampleCount, std::uint64_t bytesPerSample, const MemoryLimits& limits) {
    const std::uint64_t limit = SmallestMemoryLimit(limits);
    // Finds the limit's source by comparing values. When two are equal, the control group is named
    // before the address space, and physical memory is what remains.
    const char* which = limit == limits.cgroup         ? "the control group allows"
                        : limit == limits.addressSpace ? "the address-space limit allows (ulimit -v)"
                                                       : "of physical memory";
    std::string text = FormatGrouped(static_cast<std::uint64_t>(sampleCount)) + " samples need " +
                       FormatGrouped(static_cast<std::uint64_t>(sampleCount) * bytesPerSample) + " bytes";
    // With a limit of 0 there is none to quote. RunCommand passes empty limits for this when the
    // allocation failed although the check had passed.
    if (limit == 0) return text + ", more than could be allocated; use fewer samples";
    return text + ", more than half of the " + FormatGrouped(limit) + " bytes " + which + "; use fewer samples";
}

namespace {

// The exact analysis instead of a run: no generator and no progress line.
int PrintExact(const CliOptions& options, std::ostream& out, std::ostream& err, std::uint64_t memoryLimit) {
    const SimSettings& settings = options.settings;
    if (options.method == Method::Compare) {
        // The choices' rows side by side on every core, as many as the memory allows.
        const ChoiceTable table = CompareChoices(settings, 0.01, {}, CurvesSideBySide(memoryLimit));
        out << TableText(ChoiceTableCells(table)) << ChoiceSummaryText(table);
        return 0;
    }
    const GoalAnalysis analysis = AnalyzeGoal(settings);
    // Must be tested before the costs are computed: a goal that never ends has no distribution to
    // print.
    if (analysis.neverEnds) {
        err << "melvora-cli: " << NeverEndingText(analysis, settings.targetStar) << "\n";
        return 1;
    }
    const CostDistribution distribution = ComputeCostDistribution(settings);
    if (options.mode == OutputMode::Csv) {
        const double reached = WriteCurveCsv(out, distribution);
        // The note goes to err, so the CSV on out stays pure data, and the status stays 0 because
        // the lines written are still valid.
        if (reached < 0.999) {
            err << "melvora-cli: the curve ends at share " << FixedText(reached, 3)
                << ": past it the computation could not bound the mesos spent\n";
        }
        return 0;
    }
    out << ResultLines(ExactResultTexts(analysis.printedMeans)) << ExactSpreadLines(analysis, distribution);
    // The share is read from the distribution, not counted over samples, so --budget needs no
    // --stats here.
    for (const std::int64_t budget : options.budgets) {
        const SpreadRow row = ExactBudgetRow(distribution, static_cast<std::uint64_t>(budget));
        out << row.label << "  : " << row.value << "\n";
    }
    out << "\n" << TableText(StarTable(analysis));
    return 0;
}

// The analysis's memory is checked against the process's limits first, as a run's is, and what still fails to be
// allocated ends the command with a sentence rather than an abort.
int RunExact(const CliOptions& options, std::ostream& out, std::ostream& err) {
    const MemoryLimits limits = QueryMemoryLimits();
    const std::uint64_t limit = SmallestMemoryLimit(limits);
    // The argument is the limit to quote, or 0 when the allocation itself failed: the check below
    // passes the first, the catch passes the second.
    const auto refusal = [&](std::uint64_t known) {
        std::string text = "the exact analysis needs up to " + FormatGrouped(kCurveMemory) + " bytes";
        if (known == 0) return text + ", more than could be allocated";
        return text + ", more than half of the " + FormatGrouped(known) + " bytes this process may use";
    };
    if (!CurveFits(limit)) {
        err << "melvora-cli: " << refusal(limit) << "\n";
        return 1;
    }
    try {
        return PrintExact(options, out, err, limit);
    } catch (const std::bad_alloc&) {
        err << "melvora-cli: " << refusal(0) << "\n";
        return 1;
    }
}

}  // namespace

// Returns 0 on success and 1 on every failure it reports. The caller keeps ownership of progress,
// which may be null.
int RunCommand(const CliOptions& options, std::ostream& out, std::ostream& err, ProgressLine* progress) {
    // The cost table comes from the settings alone, so it needs no memory check, generator or
    // observer.
    if (options.mode == OutputMode::CostTable) {
        out << CostTableText(options.settings);
        return 0;
    }
    if (options.method != Method::Run) return RunExact(options, out, err);
    const std::int32_t sampleCount = options.settings.sampleCount;
    // --stats sorts a copy of the mesos spent beside the run's own totals.
    const std::uint64_t extraBytesPerSample = options.stats ? sizeof(std::int64_t) : 0;
    // The extra bytes count in the check and in the message alike: with --stats, 1000000 samples
    // need 8000000 bytes more. Checking first refuses the run before any sample is played.
    if (const MemoryLimits limits = QueryMemoryLimits();
        !SampleTotalsFit(sampleCount, extraBytesPerSample, SmallestMemoryLimit(limits))) {
        err << "melvora-cli: " << MemoryRefusal(sampleCount, kBytesPerSample + extraBytesPerSample, limits) << "\n";
        return 1;
    }
    // Must come before the run, which draws from this generator. A missing seed falls back to 0
    // here.
    SeedRandom(options.seed.value_or(0));
    SimState state;
    SampleTotals totals;
    CliObserver observer(options, out, options.quiet ? nullptr : progress);
    try {
        RunSimulation(options.settings, state, totals, observer);
    } catch (const std::bad_alloc&) {
        // An exception can skip OnRunCompleted, which normally clears the line, so each handler
        // clears it before writing its message.
        if (progress != nullptr) progress->Clear();
        err << "melvora-cli: " << MemoryRefusal(sampleCount, kBytesPerSample + extraBytesPerSample, {}) << "\n";
        return 1;
    } catch (const SampleTooLong& e) {
        if (progress != nullptr) progress->Clear();
        // One exception type covers two cases: a sample that repeats itself for ever, and one that
        // outgrows the 32-bit attempt counter.
        if (e.Endless()) {
            err << "melvora-cli: sample " << e.SampleNumber()
                << " never ends: it has come back to a generator state and star it was in before, so it would repeat "
                   "the same attempts for ever; change the settings\n";
        } else {
            err << "melvora-cli: sample " << e.SampleNumber()
                << " takes more than 2147483647 attempts, more than can be counted; change the settings\n";
        }
        return 1;
    } catch (const std::system_error& e) {
        // The run plays on its own thread when the system has no other; this is what even that could not get.
        if (progress != nullptr) progress->Clear();
        // Adds the system's own reason for the error code.
        err << "melvora-cli: the system has no thread to play the run on: " << e.code().message() << "\n";
        return 1;
    }
    return 0;
}
