// A folded run on one thread, and the run as a whole: the worker threads first when there are any, then the single
// thread, and the shortcut over samples that repeat.
#include "engine/folded_kernel.h"
#include "engine/folded_run.h"
#include "engine/run_paths.h"

#include <algorithm>
#include <vector>

namespace folded {

void Store(SampleTotals& totals, std::int32_t index, const Tally& tally) {
    const auto i = static_cast<std::size_t>(index);
    totals.mesos[i] = tally.mesos;
    totals.failures[i] = static_cast<std::int32_t>(tally.failures);
    totals.destructions[i] = static_cast<std::int32_t>(tally.destructions);
    totals.chanceTimes[i] = static_cast<std::int32_t>(tally.chanceTimes);
}

namespace {

// Plays samples one after another from the generator state it is given.
class FoldedPlayer {
public:
    FoldedPlayer(const FoldedTables& tables, const SimSettings& settings, SampleObserver& observer)
        : tables_(tables), settings_(settings), observer_(observer) {}

    // Plays one sample from `generator`, which it leaves after the sample's last block; adds its blocks to `blocks`.
    Tally PlaySample(std::uint32_t& generator, std::uint64_t& blocks, std::int32_t sampleNumber);

private:
    // Every kPairsPerUnpack pairs: the counts move into the tally, and now and then a snapshot goes out.
    void PairsDone(Path& path, std::int32_t sampleNumber) {
        untilUnpack_ = kPairsPerUnpack;
        Unpack(path.packed, path.tally);
        if (--untilSnapshot_ == 0) {
            untilSnapshot_ = kStepsPerSnapshot / 2 / kPairsPerUnpack;
            if (path.tally.attempts > kMaxCount) throw SampleTooLong(sampleNumber, false);
            const auto star = static_cast<std::int32_t>(path.state / 2);
            observer_.OnAttemptStarting(static_cast<std::int32_t>(path.tally.attempts), sampleNumber, star,
                                        settings_.starLimit);
        }
    }

    const FoldedTables& tables_;
    const SimSettings& settings_;
    SampleObserver& observer_;
    std::int64_t untilUnpack_ = kPairsPerUnpack;
    std::int64_t untilSnapshot_ = 1;  // the first comes with the first unpacking
};

Tally FoldedPlayer::PlaySample(std::uint32_t& generator, std::uint64_t& blocks, std::int32_t sampleNumber) {
    // The generator comes back to where the sample started every 2^30 blocks, always between two pairs. The same
    // star state there as at an earlier such moment means the sample replays itself for ever.
    constexpr std::uint64_t kPeriodPairs = std::uint64_t{1} << (SampleStarts::kPeriodBits - 1);
    std::uint64_t seenAtStart = std::uint64_t{1} << tables_.StartState();
    Path path{generator, tables_.StartState(), tables_.Prefix(), 0};
    std::uint64_t pairs = 0;  // played in full, without completing the sample
    for (;;) {
        const std::uint64_t toStart = kPeriodPairs - pairs % kPeriodPairs;
        const auto budget = static_cast<std::int64_t>(std::min<std::uint64_t>(untilUnpack_, toStart));
        std::int64_t left = budget;
        const PairsEnd end = PlayPairs(tables_, path, left);
        pairs += static_cast<std::uint64_t>(budget - left);
        untilUnpack_ -= budget - left;
        if (end != PairsEnd::Budget) {
            blocks += 2 * pairs + (end == PairsEnd::CompletedOnFirst ? 1 : 2);
            break;
        }
        if (pairs % kPeriodPairs == 0) {
            const std::uint64_t bit = std::uint64_t{1} << path.state;
            if ((seenAtStart & bit) != 0) {
                generator = path.g;
                throw SampleTooLong(sampleNumber, true);
            }
            seenAtStart |= bit;
        }
        if (untilUnpack_ == 0) PairsDone(path, sampleNumber);
    }
    Unpack(path.packed, path.tally);
    if (path.tally.attempts > kMaxCount) throw SampleTooLong(sampleNumber, false);
    generator = path.g;
    return path.tally;
}

}  // namespace
}  // namespace folded

void PlayFoldedRun(const SimSettings& settings, SimState& state, SampleTotals& totals, SampleObserver& observer,
                   bool periodShortcut, int threads, std::uint32_t chunkBlocks) {
    using namespace folded;
    const FoldedTables tables(settings);
    const std::int32_t n = settings.sampleCount;
    const std::int32_t target = settings.targetStar;
    const std::int32_t limit = settings.starLimit;

    if (tables.Drawless()) {
        // Every sample is the start chain alone and they all start from the same generator state.
        for (state.sampleIndex = 0; state.sampleIndex < n; ++state.sampleIndex) {
            Store(totals, state.sampleIndex, tables.Prefix());
            observer.OnSampleCompleted(static_cast<std::int32_t>(tables.Prefix().attempts), target,
                                       state.sampleIndex + 1, target, limit);
        }
        totals.distinctSamples = 1;
        state.currentStar = target;
        state.dropStreak = 0;
        return;
    }

    const std::uint32_t runStart = RandomState();
    SampleStarts starts(n);
    std::vector<std::int32_t> attempts;  // per sample, for the samples a repeat copies
    if (periodShortcut) attempts.resize(static_cast<std::size_t>(n));
    totals.distinctSamples = n;
    state.sampleIndex = 0;
    RunPosition run;
    run.runStart = runStart;
    run.generator = runStart;
    bool copyTheRest = false;
    if (threads > 1) {
        copyTheRest = PlayOnThreads(tables, settings, state, totals, observer, periodShortcut, threads, chunkBlocks,
                                    starts, attempts, run);
    }
    std::uint32_t generator = run.generator;
    std::uint64_t blocks = run.blocks;
    std::int32_t repeatOf = run.repeatOf;
    FoldedPlayer player(tables, settings, observer);

    for (; !copyTheRest && state.sampleIndex < n; ++state.sampleIndex) {
        const std::int32_t i = state.sampleIndex;
        if (repeatOf < 0) {
            repeatOf = starts.Add(blocks);
            if (repeatOf >= 0) {
                totals.distinctSamples = i;
                if (periodShortcut) break;
            }
        }
        Tally tally;
        try {
            tally = player.PlaySample(generator, blocks, i + 1);
        } catch (const SampleTooLong&) {
            SeedRandom(generator);
            throw;
        }
        Store(totals, i, tally);
        if (periodShortcut) attempts[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(tally.attempts);
        observer.OnSampleCompleted(static_cast<std::int32_t>(tally.attempts), target, i + 1, target, limit);
    }

    if (state.sampleIndex < n) {
        // Sample i starts where sample repeatOf did, so from here on every sample is the one `cycle` before it.
        const std::int32_t cycle = state.sampleIndex - repeatOf;
        for (; state.sampleIndex < n; ++state.sampleIndex) {
            const auto to = static_cast<std::size_t>(state.sampleIndex);
            const std::size_t from = to - static_cast<std::size_t>(cycle);
            totals.mesos[to] = totals.mesos[from];
            totals.failures[to] = totals.failures[from];
            totals.destructions[to] = totals.destructions[from];
            totals.chanceTimes[to] = totals.chanceTimes[from];
            attempts[to] = attempts[from];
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
