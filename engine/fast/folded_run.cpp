// A folded run on one thread, and the run as a whole: the worker threads first when there are any, then the single
// thread, and the shortcut over samples that repeat.
#include "engine/fast/folded_run.h"
#include "engine/fast/expected_length.h"
#include "engine/fast/folded_kernel.h"
#include "engine/fast/run_paths.h"

#include <algorithm>
#include <vector>

namespace folded {

void Store(SampleTotals& totals, const Tally& tally) {
    totals.mesos.push_back(tally.mesos);
    totals.failures.push_back(static_cast<std::int32_t>(tally.failures));
    totals.destructions.push_back(static_cast<std::int32_t>(tally.destructions));
    totals.chanceTimes.push_back(static_cast<std::int32_t>(tally.chanceTimes));
}

namespace {

// Plays samples one after another on the run's thread, from wherever the threads left the run.
class FoldedPlayer {
public:
    FoldedPlayer(const FoldedTables& tables, const SimSettings& settings, SampleObserver& observer,
                 SampleTotals& totals, SampleStarts& starts, std::vector<std::int32_t>& attempts, bool periodShortcut,
                 std::uint32_t runStart)
        : tables_(tables),
          settings_(settings),
          observer_(observer),
          totals_(totals),
          starts_(starts),
          attempts_(attempts),
          periodShortcut_(periodShortcut),
          runStart_(runStart) {}

    // Plays from the sample at state.sampleIndex, which starts `run.blocks` blocks into the run, to the last sample,
    // or to the first sample that ends once `blocks` blocks have been played. Returns true when a sample starts
    // where an earlier one did and the shortcut is to copy the rest from there; `run` then holds the repeat, and
    // otherwise where the next sample starts (the generator after the last sample once all are played).
    bool Play(SimState& state, RunPosition& run, std::uint64_t blocks);

private:
    // Records where the sample under way started, once; true when the shortcut takes over from it.
    bool StartSample(SimState& state, RunPosition& run) {
        if (started_) return false;
        started_ = true;
        if (run.repeatOf < 0) {
            run.repeatOf = starts_.Add(sampleStart_);
            if (run.repeatOf >= 0) {
                totals_.distinctSamples = state.sampleIndex;
                return periodShortcut_;
            }
        }
        return false;
    }

    [[noreturn]] void TooLong(std::int32_t sampleNumber, bool endless, std::uint32_t generator) {
        SeedRandom(generator);
        throw SampleTooLong(sampleNumber, endless);
    }
    std::uint32_t SampleStartGenerator() const {
        return RandomJumpOf(std::uint64_t{4} * sampleStart_).Apply(runStart_);
    }

    const FoldedTables& tables_;
    const SimSettings& settings_;
    SampleObserver& observer_;
    SampleTotals& totals_;
    SampleStarts& starts_;
    std::vector<std::int32_t>& attempts_;
    const bool periodShortcut_;
    const std::uint32_t runStart_;
    std::uint64_t sampleStart_ = 0;  // blocks into the run where the sample under way started
    bool started_ = false;
};

bool FoldedPlayer::Play(SimState& state, RunPosition& run, std::uint64_t blocks) {
    // The generator comes back to where a sample started every 2^30 blocks, always between two pairs. The same
    // star state there as at an earlier such moment means the sample replays itself for ever.
    constexpr std::uint64_t kPeriodBlocks = std::uint64_t{1} << SampleStarts::kPeriodBits;
    const std::int32_t n = settings_.sampleCount;
    std::int64_t untilUnpack = kPairsPerUnpack;
    std::int64_t untilSnapshot = 1;  // the first comes with the first unpacking
    std::uint64_t seenAtStart = std::uint64_t{1} << tables_.StartState();
    Path path{run.generator, tables_.StartState(), tables_.Prefix(), 0};
    std::uint64_t position = run.blocks;  // where the path stands, in blocks into the run
    const std::uint64_t stopAfter = blocks > ~run.blocks ? ~std::uint64_t{0} : run.blocks + blocks;
    sampleStart_ = run.blocks;
    started_ = false;
    PairsCompletion completions[kCompletionsPerCall];
    while (state.sampleIndex < n) {
        if (StartSample(state, run)) return true;
        const std::uint64_t sinceStart = position - sampleStart_;
        const auto budget = static_cast<std::int64_t>(std::min<std::uint64_t>(
            static_cast<std::uint64_t>(untilUnpack), (kPeriodBlocks - sinceStart % kPeriodBlocks) / 2));
        std::int64_t left = budget;
        const Tally carried = path.tally;
        int count = 0;
        const std::uint32_t played =
            PlayPairs(tables_, path, left, completions, std::min(kCompletionsPerCall, n - state.sampleIndex), count);
        untilUnpack -= budget - left;
        for (int k = 0; k < count; ++k) {
            if (k > 0 && StartSample(state, run)) return true;
            const Tally tally = CompletedTally(completions[k], carried, k == 0);
            const std::int32_t i = state.sampleIndex;
            if (tally.attempts > kMaxCount) TooLong(i + 1, false, SampleStartGenerator());
            Store(totals_, tally);
            const auto attempts = static_cast<std::int32_t>(tally.attempts);
            if (periodShortcut_) attempts_.push_back(attempts);
            observer_.OnSampleCompleted(attempts, settings_.targetStar, i + 1, settings_.targetStar,
                                        settings_.starLimit);
            ++state.sampleIndex;
            sampleStart_ = position + completions[k].blocks;
            started_ = false;
        }
        position += played;
        if (count != 0 && sampleStart_ >= stopAfter && state.sampleIndex < n) {
            // The path has gone on into the next sample; it starts again from that sample's start.
            run.blocks = sampleStart_;
            run.generator = SampleStartGenerator();
            return false;
        }
        if (count == 0 && (position - sampleStart_) % kPeriodBlocks == 0) {
            const std::uint64_t bit = std::uint64_t{1} << path.state;
            if ((seenAtStart & bit) != 0) TooLong(state.sampleIndex + 1, true, path.g);
            seenAtStart |= bit;
        }
        if (count != 0) seenAtStart = std::uint64_t{1} << tables_.StartState();
        if (untilUnpack == 0) {
            // The counts move into the tally before they can overflow, and now and then a snapshot goes out.
            untilUnpack = kPairsPerUnpack;
            Unpack(path.packed, path.tally);
            if (path.tally.attempts > kMaxCount) TooLong(state.sampleIndex + 1, false, SampleStartGenerator());
            if (--untilSnapshot == 0 && state.sampleIndex < n) {
                untilSnapshot = kStepsPerSnapshot / 2 / kPairsPerUnpack;
                observer_.OnAttemptStarting(static_cast<std::int32_t>(path.tally.attempts), state.sampleIndex + 1,
                                            static_cast<std::int32_t>(path.state / 2), settings_.starLimit);
            }
        }
    }
    run.generator = path.g;
    run.blocks = position;
    return false;
}

}  // namespace
}  // namespace folded

void PlayFoldedRun(const SimSettings& settings, SimState& state, SampleTotals& totals, SampleObserver& observer,
                   bool periodShortcut, int threads, ThreadTuning tuning) {
    using namespace folded;
    const FoldedTables tables(settings);
    const std::int32_t n = settings.sampleCount;
    const std::int32_t target = settings.targetStar;
    const std::int32_t limit = settings.starLimit;

    if (tables.Drawless()) {
        // Every sample is the start chain alone: certain, so all are alike without one replaying another.
        for (state.sampleIndex = 0; state.sampleIndex < n; ++state.sampleIndex) {
            Store(totals, tables.Prefix());
            observer.OnSampleCompleted(static_cast<std::int32_t>(tables.Prefix().attempts), target,
                                       state.sampleIndex + 1, target, limit);
        }
        totals.distinctSamples = n;
        totals.certain = true;
        state.currentStar = target;
        state.dropStreak = 0;
        return;
    }

    const std::uint32_t runStart = RandomState();
    SampleStarts starts(n);
    std::vector<std::int32_t> attempts;  // per sample, for the samples a repeat copies
    if (periodShortcut) attempts.reserve(static_cast<std::size_t>(n));
    totals.distinctSamples = n;
    state.sampleIndex = 0;
    RunPosition run;
    run.runStart = runStart;
    run.generator = runStart;
    FoldedPlayer player(tables, settings, observer, totals, starts, attempts, periodShortcut, runStart);
    bool copyTheRest = false;
    if (threads > 1) {
        const std::uint64_t before = tuning.blocksBeforeThreads.value_or(
            ExpectedBlocksPerSample(tables) * n >= kLongRunBlocks ? 0 : kBlocksBeforeThreads);
        copyTheRest = player.Play(state, run, before);
        if (!copyTheRest && state.sampleIndex < n) {
            copyTheRest = PlayOnThreads(tables, settings, state, totals, observer, periodShortcut, threads,
                                        tuning.chunkBlocks, tuning.startThread, starts, attempts, run);
        }
    }
    if (!copyTheRest) copyTheRest = player.Play(state, run, ~std::uint64_t{0});
    std::uint32_t generator = run.generator;
    const std::int32_t repeatOf = run.repeatOf;

    if (state.sampleIndex < n) {
        // Sample i starts where sample repeatOf did, so from here on every sample is the one `cycle` before it.
        const std::int32_t cycle = state.sampleIndex - repeatOf;
        for (; state.sampleIndex < n; ++state.sampleIndex) {
            const auto to = static_cast<std::size_t>(state.sampleIndex);
            const std::size_t from = to - static_cast<std::size_t>(cycle);
            // Room was reserved for every sample, so appending never moves what is copied.
            totals.mesos.push_back(totals.mesos[from]);
            totals.failures.push_back(totals.failures[from]);
            totals.destructions.push_back(totals.destructions[from]);
            totals.chanceTimes.push_back(totals.chanceTimes[from]);
            attempts.push_back(attempts[from]);
            observer.OnSampleCompleted(attempts[to], target, state.sampleIndex + 1, target, limit);
        }
        // The run ends where a sample after the last would start: where the matching sample of the cycle started.
        const std::int32_t same = repeatOf + (n - repeatOf) % cycle;
        generator = RandomJumpOf(std::uint64_t{4} * starts.PositionOf(same)).Apply(runStart);
    }
    SeedRandom(generator);
    state.currentStar = target;
    state.dropStreak = 0;
}
