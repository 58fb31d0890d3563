// The folded run. Guaranteed successes (a chance time, the 100% event, the event at a sample's start) draw nothing,
// so they are played together with the ordinary attempt before them: every step then takes exactly one block of
// four draws, and between steps the only state is the star and whether one drop came just before. The four draws
// of a block come from one generator state through jump-ahead constants, and the block's outcome at any star
// depends only on where its 60-bit value falls among the thresholds of the run's success and destroy ranges.
#include "engine/attempt.h"
#include "engine/random.h"
#include "engine/roll_threshold.h"
#include "engine/run_paths.h"
#include "engine/sample_starts.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr RandomJump kDraw1 = RandomJumpOf(1), kDraw2 = RandomJumpOf(2), kDraw3 = RandomJumpOf(3),
                     kDraw4 = RandomJumpOf(4), kDraw8 = RandomJumpOf(8);
constexpr int kStates = 2 * kStarsPerKind;  // star × (no drop before, one drop before)
constexpr std::uint8_t kSlowBucket = 0xFF;
// Buckets on the top bits of the first draw. Fewer than its 15 bits keep the table small enough to stay in the
// first-level cache beside the step tables, at the price of a few more buckets that hold a threshold.
constexpr unsigned kBucketBits = 13;
constexpr unsigned kBucketValueBits = 60 - kBucketBits;  // each bucket covers 2^this block values
constexpr std::int64_t kMaxCount = std::numeric_limits<std::int32_t>::max();
// Two success and two destroy thresholds per star give at most 51 positions, so a pair of positions fits in 12 bits.
constexpr unsigned kMaxPairShift = 12;
static_assert((2 * kStarsPerKind + 1) * (2 * kStarsPerKind + 1) <= (1 << kMaxPairShift));

int StateOf(std::int32_t star, std::int32_t dropStreak) {
    return star * 2 + (dropStreak == -1 ? 1 : 0);
}

// What a sample gathers; wide, so that a sample too long for the 32-bit counts is seen instead of wrapping.
struct Tally {
    std::int64_t mesos = 0;
    std::int64_t attempts = 0;
    std::int64_t failures = 0;
    std::int64_t destructions = 0;
    std::int64_t chanceTimes = 0;
};

// The four counts of a few thousand steps added in one word, 16 bits each, and moved into a Tally before any can
// overflow: a step adds at most 3 attempts and 1 to each other count.
constexpr std::uint64_t PackCounts(std::int64_t attempts, std::int32_t failures, std::int32_t destructions,
                                   std::int32_t chanceTimes) {
    return static_cast<std::uint64_t>(attempts) | static_cast<std::uint64_t>(failures) << 16 |
           static_cast<std::uint64_t>(destructions) << 32 | static_cast<std::uint64_t>(chanceTimes) << 48;
}
constexpr std::int64_t kPairsPerUnpack = 8192;  // at most 6 attempts a pair

void Unpack(std::uint64_t& packed, Tally& tally) {
    tally.attempts += static_cast<std::int64_t>(packed & 0xFFFF);
    tally.failures += static_cast<std::int64_t>((packed >> 16) & 0xFFFF);
    tally.destructions += static_cast<std::int64_t>((packed >> 32) & 0xFFFF);
    tally.chanceTimes += static_cast<std::int64_t>(packed >> 48);
    packed = 0;
}

// One block played from one state: the ordinary attempt and the guaranteed ones it leads to.
struct Step {
    std::int64_t mesos = 0;
    std::uint64_t counts = 0;    // packed
    std::uint16_t nextBase = 0;  // the next state times the number of positions: where its steps begin
    bool completes = false;      // the target is reached: the sample ends and the next one starts
};

class FoldedTables {
public:
    explicit FoldedTables(const SimSettings& settings);

    // Where the value of the block drawn from generator state g falls among the thresholds: the number of
    // thresholds at or below it. The first draw alone almost always tells.
    unsigned Position(std::uint32_t g) const {
        const unsigned bucket = bucket_[(kDraw1.Apply(g) >> (31 - kBucketBits)) & ((1u << kBucketBits) - 1)];
        if (bucket != kSlowBucket) [[likely]] {
            return bucket;
        }
        return SlowPosition(BlockValue((kDraw1.Apply(g) >> 16) & 32767u, (kDraw2.Apply(g) >> 16) & 32767u,
                                       (kDraw3.Apply(g) >> 16) & 32767u, (kDraw4.Apply(g) >> 16) & 32767u));
    }
    const Step* Steps() const { return steps_.data(); }
    // The state two blocks on: at (state << PairShift()) + first position × positions + second position.
    const std::uint8_t* PairNext() const { return pairNext_.data(); }
    // Just wide enough for the run's pairs of positions: rows a whole 4 KiB apart would all fall in the same few
    // cache sets and evict one another.
    unsigned PairShift() const { return pairShift_; }
    int Positions() const { return positions_; }
    // The states a step can start from: every star below the target, with or without a drop before.
    int States() const { return states_; }
    // The start of every sample: the guaranteed attempts before its first roll, and where its first roll is played.
    const Tally& Prefix() const { return prefix_; }
    unsigned StartBase() const { return startState_ * positions_; }
    int StartState() const { return startState_; }
    // The start chain reaches the target without a roll: every sample is the same and draws nothing.
    bool Drawless() const { return drawless_; }

private:
    unsigned SlowPosition(std::uint64_t value) const {
        unsigned position = 0;
        while (position < thresholds_.size() && thresholds_[position] <= value) ++position;
        return position;
    }

    std::vector<std::uint64_t> thresholds_;  // sorted, distinct
    std::array<std::uint8_t, std::size_t{1} << kBucketBits> bucket_{};
    std::vector<Step> steps_;
    std::vector<std::uint8_t> pairNext_;
    int positions_ = 0;
    unsigned pairShift_ = 0;
    int states_ = 0;
    Tally prefix_;
    int startState_ = 0;
    bool drawless_ = false;
};

FoldedTables::FoldedTables(const SimSettings& settings) {
    const AttemptPlan plan(settings);
    const std::int32_t target = settings.targetStar;
    const std::int32_t afterDestruction = plan.StarAfterDestruction();
    states_ = 2 * target;

    for (std::int32_t star = 0; star < target; ++star) {
        thresholds_.push_back(RollThreshold(plan.At(star).successRange));
        thresholds_.push_back(RollThreshold(plan.At(star).destroyLimit));
    }
    std::sort(thresholds_.begin(), thresholds_.end());
    thresholds_.erase(std::unique(thresholds_.begin(), thresholds_.end()), thresholds_.end());
    positions_ = static_cast<int>(thresholds_.size()) + 1;

    // A bucket covers 2^kBucketValueBits values; its position is fixed unless a threshold lies inside it.
    for (std::uint64_t b = 0; b < bucket_.size(); ++b) {
        bucket_[b] = static_cast<std::uint8_t>(SlowPosition(b << kBucketValueBits));
    }
    for (std::uint64_t t : thresholds_) {
        if (t < kBlockValues && (t & ((std::uint64_t{1} << kBucketValueBits) - 1)) != 0) {
            bucket_[t >> kBucketValueBits] = kSlowBucket;
        }
    }

    // A roll that stands for each position: the roll of its lowest value.
    std::vector<std::int32_t> rollAt(static_cast<std::size_t>(positions_), 0);
    for (int p = 1; p < positions_; ++p) {
        const std::uint64_t lowest = thresholds_[static_cast<std::size_t>(p - 1)];
        rollAt[static_cast<std::size_t>(p)] = lowest < kBlockValues ? RollOfBlock(lowest) : 100001;  // never drawn
    }

    // The guaranteed attempts from a state until the next roll or the target.
    const auto playGuaranteed = [&](SimState& state, const SampleCounters& counters, std::int64_t& attempts) {
        while (state.currentStar < target && PlayGuaranteed(plan.At(state.currentStar), state, counters)) ++attempts;
    };

    {
        SimState state{0, settings.startStar, 0};
        std::int64_t mesos = 0;
        std::int32_t failures = 0, destructions = 0, chanceTimes = 0;
        const SampleCounters counters{&mesos, &failures, &destructions, &chanceTimes};
        playGuaranteed(state, counters, prefix_.attempts);
        prefix_.mesos = mesos;
        prefix_.chanceTimes = chanceTimes;
        drawless_ = state.currentStar == target;
        startState_ = drawless_ ? 0 : StateOf(state.currentStar, state.dropStreak);
    }

    steps_.resize(static_cast<std::size_t>(kStates * positions_));
    for (std::int32_t star = 0; star < target; ++star) {
        for (std::int32_t streak : {0, -1}) {
            for (int p = 0; p < positions_; ++p) {
                SimState state{0, star, streak};
                std::int64_t mesos = 0, attempts = 1;
                std::int32_t failures = 0, destructions = 0, chanceTimes = 0;
                const SampleCounters counters{&mesos, &failures, &destructions, &chanceTimes};
                PlayRolled(plan.At(star), rollAt[static_cast<std::size_t>(p)], afterDestruction, state, counters);
                playGuaranteed(state, counters, attempts);
                Step& step = steps_[static_cast<std::size_t>(StateOf(star, streak) * positions_ + p)];
                step.mesos = mesos;
                step.counts = PackCounts(attempts, failures, destructions, chanceTimes);
                step.completes = state.currentStar == target;
                const int next = step.completes ? startState_ : StateOf(state.currentStar, state.dropStreak);
                step.nextBase = static_cast<std::uint16_t>(next * positions_);
            }
        }
    }

    // Two blocks per lookup halve the chain of dependent loads that paces the run.
    while ((1 << pairShift_) < positions_ * positions_) ++pairShift_;
    pairNext_.assign(static_cast<std::size_t>(kStates) << pairShift_, 0);
    for (int state = 0; state < 2 * target; ++state) {
        for (int p1 = 0; p1 < positions_; ++p1) {
            const int middle = steps_[static_cast<std::size_t>(state * positions_ + p1)].nextBase;
            for (int p2 = 0; p2 < positions_; ++p2) {
                const int next = steps_[static_cast<std::size_t>(middle + p2)].nextBase / positions_;
                pairNext_[(static_cast<std::size_t>(state) << pairShift_) +
                          static_cast<std::size_t>(p1 * positions_ + p2)] = static_cast<std::uint8_t>(next);
            }
        }
    }
}

void Store(SampleTotals& totals, std::int32_t index, const Tally& tally) {
    const auto i = static_cast<std::size_t>(index);
    totals.mesos[i] = tally.mesos;
    totals.failures[i] = static_cast<std::int32_t>(tally.failures);
    totals.destructions[i] = static_cast<std::int32_t>(tally.destructions);
    totals.chanceTimes[i] = static_cast<std::int32_t>(tally.chanceTimes);
}

// Plays samples one after another from the generator state it holds.
class FoldedPlayer {
public:
    FoldedPlayer(const FoldedTables& tables, const SimSettings& settings, SampleObserver& observer)
        : tables_(tables), settings_(settings), observer_(observer) {}

    // Plays one sample from `generator`, which it leaves after the sample's last block; adds its blocks to `blocks`.
    Tally PlaySample(std::uint32_t& generator, std::uint64_t& blocks, std::int32_t sampleNumber);

private:
    void Snapshot(const Tally& tally, unsigned state, std::int32_t sampleNumber) {
        if (tally.attempts > kMaxCount) throw SampleTooLong(sampleNumber, false);
        const auto star = static_cast<std::int32_t>(state / 2);
        observer_.OnAttemptStarting(static_cast<std::int32_t>(tally.attempts), sampleNumber, star, settings_.starLimit);
    }

    const FoldedTables& tables_;
    const SimSettings& settings_;
    SampleObserver& observer_;
    std::int64_t untilUnpack_ = kPairsPerUnpack;
    std::int64_t untilSnapshot_ = 1;  // the first comes with the first unpacking
};

Tally FoldedPlayer::PlaySample(std::uint32_t& generator, std::uint64_t& blocks, std::int32_t sampleNumber) {
    const Step* const steps = tables_.Steps();
    const std::uint8_t* const pairNext = tables_.PairNext();
    const auto positions = static_cast<unsigned>(tables_.Positions());
    const unsigned pairShift = tables_.PairShift();
    const std::uint32_t sampleStart = generator;
    // The states this sample has been in at a block boundary where the generator stood where the sample started.
    std::uint64_t seenAtStart = std::uint64_t{1} << tables_.StartState();
    const auto checkEndless = [&](unsigned state) {
        // Back at the sample's first generator state, which comes round every 2^30 blocks: the same star state as at
        // an earlier such moment means the sample replays itself for ever.
        const std::uint64_t bit = std::uint64_t{1} << state;
        if ((seenAtStart & bit) != 0) throw SampleTooLong(sampleNumber, true);
        seenAtStart |= bit;
    };
    Tally tally = tables_.Prefix();
    std::uint64_t packed = 0;
    auto state = static_cast<unsigned>(tables_.StartState());
    std::uint32_t g = generator;
    std::uint64_t played = 0;
    std::int64_t untilUnpack = untilUnpack_;  // kept local so it stays in a register
    const FoldedTables& tables = tables_;
    // Two blocks at a time; a sample that ends on the first leaves the second to the next sample.
    for (;;) {
        const std::uint32_t middle = kDraw4.Apply(g), after = kDraw8.Apply(g);
        const unsigned p1 = tables.Position(g), p2 = tables.Position(middle);
        const Step& first = steps[state * positions + p1];
        tally.mesos += first.mesos;
        packed += first.counts;
        if (first.completes) {
            g = middle;
            played += 1;
            break;
        }
        const Step& second = steps[first.nextBase + p2];
        tally.mesos += second.mesos;
        packed += second.counts;
        played += 2;
        if (second.completes) {
            g = after;
            break;
        }
        const unsigned next = pairNext[(state << pairShift) + p1 * positions + p2];
        if (middle == sampleStart) [[unlikely]] {
            generator = middle;
            checkEndless(first.nextBase / positions);
        }
        if (after == sampleStart) [[unlikely]] {
            generator = after;
            checkEndless(next);
        }
        state = next;
        g = after;
        if (--untilUnpack == 0) [[unlikely]] {
            untilUnpack = kPairsPerUnpack;
            Unpack(packed, tally);
            if (--untilSnapshot_ == 0) {
                untilSnapshot_ = kStepsPerSnapshot / 2 / kPairsPerUnpack;
                Snapshot(tally, state, sampleNumber);
            }
        }
    }
    untilUnpack_ = untilUnpack;
    Unpack(packed, tally);
    if (tally.attempts > kMaxCount) throw SampleTooLong(sampleNumber, false);
    generator = g;
    blocks += played;
    return tally;
}

// Many threads. The block stream is cut into chunks handed out in order. A worker does not know the state at its
// chunk's start, so it plays every state with the same draws until they have all come to one state (checked as it
// goes, never assumed), then plays that one path to the chunk's end. The run's own thread stitches the chunks in
// order, picking the path of the state the previous chunk ended in, and sends every notification itself.

// A sample longer than this many blocks is left to the single thread, which watches for a sample that never ends.
constexpr std::uint64_t kLongSampleBlocks = std::uint64_t{1} << 28;

// What one path did over part of a chunk. Its first completion, or its partial when it has none, continues the sample
// the path came in with; later completions are whole samples.
struct Piece {
    struct Completion {
        Tally tally;
        std::uint32_t block;  // the block, within the chunk, that completed the sample
    };
    std::vector<Completion> completions;
    Tally partial;
};

struct ChunkResult {
    bool merged = false;
    std::vector<Piece> before;  // per starting state: up to the block where every state has come to one
    Piece after;                // the one path from there to the chunk's end
    unsigned endBase = 0;
    std::exception_ptr failure;
};

// Plays blocks [from, to) of a chunk on one path, adding to `piece`; two blocks per lookup, as a sample is played.
void PlayPath(const FoldedTables& tables, std::uint32_t& g, unsigned& base, std::uint32_t from, std::uint32_t to,
              Piece& piece) {
    const Step* const steps = tables.Steps();
    const std::uint8_t* const pairNext = tables.PairNext();
    const auto positions = static_cast<unsigned>(tables.Positions());
    const unsigned pairShift = tables.PairShift();
    Tally tally = piece.partial;  // a local, so that it can stay in registers
    std::uint64_t packed = 0;
    std::int64_t untilUnpack = kPairsPerUnpack;
    const auto play = [&](const Step& step, std::uint32_t block) {
        tally.mesos += step.mesos;
        packed += step.counts;
        if (step.completes) {
            Unpack(packed, tally);
            piece.completions.push_back({tally, block});
            tally = tables.Prefix();
        }
    };
    unsigned state = base / positions;
    std::uint32_t block = from;
    for (; to - block >= 2; block += 2) {
        const std::uint32_t middle = kDraw4.Apply(g);
        const unsigned p1 = tables.Position(g), p2 = tables.Position(middle);
        const Step& first = steps[state * positions + p1];
        play(first, block);
        play(steps[first.nextBase + p2], block + 1);
        state = pairNext[(state << pairShift) + p1 * positions + p2];
        g = kDraw8.Apply(g);
        if (--untilUnpack == 0) {
            Unpack(packed, tally);
            untilUnpack = kPairsPerUnpack;
        }
    }
    base = state * positions;
    if (block < to) {
        const Step& step = steps[base + tables.Position(g)];
        g = kDraw4.Apply(g);
        play(step, block);
        base = step.nextBase;
    }
    Unpack(packed, tally);
    piece.partial = tally;
}

ChunkResult PlayChunk(const FoldedTables& tables, std::uint32_t chunkStart, std::uint32_t chunkBlocks, int states) {
    ChunkResult result;
    const Step* const steps = tables.Steps();
    const unsigned positions = static_cast<unsigned>(tables.Positions());
    // Where every state stands after each block, until they are all one.
    std::vector<unsigned> bases(static_cast<std::size_t>(states));
    for (int s = 0; s < states; ++s) bases[static_cast<std::size_t>(s)] = static_cast<unsigned>(s) * positions;
    std::uint32_t g = chunkStart;
    std::uint32_t merge = 0;
    while (merge < chunkBlocks) {
        const unsigned p = tables.Position(g);
        g = kDraw4.Apply(g);
        ++merge;
        bool one = true;
        for (unsigned& base : bases) {
            base = steps[base + p].nextBase;
            one = one && base == bases[0];
        }
        if (one) break;
    }
    if (merge == chunkBlocks) return result;  // not merged: the stitching thread plays this chunk itself
    result.merged = true;
    result.before.resize(static_cast<std::size_t>(states));
    for (int s = 0; s < states; ++s) {
        std::uint32_t pathG = chunkStart;
        unsigned base = static_cast<unsigned>(s) * positions;
        PlayPath(tables, pathG, base, 0, merge, result.before[static_cast<std::size_t>(s)]);
    }
    unsigned base = bases[0];
    PlayPath(tables, g, base, merge, chunkBlocks, result.after);
    result.endBase = base;
    return result;
}

// Chunks played ahead by worker threads, handed to the stitching thread in order.
class ChunkPool {
public:
    ChunkPool(const FoldedTables& tables, std::uint32_t runStart, int workers, std::uint32_t chunkBlocks)
        : tables_(tables), chunkBlocks_(chunkBlocks) {
        window_ = static_cast<std::size_t>(2 * workers + 2);
        slots_.resize(window_);
        ready_.assign(window_, false);
        starts_ = runStart;
        for (int w = 0; w < workers; ++w) threads_.emplace_back([this](std::stop_token stop) { Work(stop); });
    }
    ~ChunkPool() {
        for (std::jthread& thread : threads_) thread.request_stop();
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
    }

    // The next chunk in order, once a worker has played it.
    ChunkResult Next() {
        std::unique_lock lock(mutex_);
        const std::size_t slot = taken_ % window_;
        changed_.wait(lock, [&] { return ready_[slot]; });
        ChunkResult result = std::move(slots_[slot]);
        ready_[slot] = false;
        ++taken_;
        changed_.notify_all();
        lock.unlock();
        if (result.failure) std::rethrow_exception(result.failure);
        return result;
    }

private:
    void Work(std::stop_token stop) {
        const RandomJump nextChunk = RandomJumpOf(std::uint64_t{4} * chunkBlocks_);
        for (;;) {
            std::uint64_t chunk;
            std::uint32_t start;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stopping_ || stop.stop_requested() || handed_ < taken_ + window_; });
                if (stopping_ || stop.stop_requested()) return;
                chunk = handed_++;
                start = starts_;
                starts_ = nextChunk.Apply(starts_);
            }
            ChunkResult result;
            try {
                result = PlayChunk(tables_, start, chunkBlocks_, tables_.States());
            } catch (...) {
                result.failure = std::current_exception();
            }
            {
                std::lock_guard lock(mutex_);
                slots_[chunk % window_] = std::move(result);
                ready_[chunk % window_] = true;
            }
            changed_.notify_all();
        }
    }

    const FoldedTables& tables_;
    const std::uint32_t chunkBlocks_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t window_ = 0;
    std::vector<ChunkResult> slots_;
    std::vector<bool> ready_;
    std::uint64_t handed_ = 0;
    std::uint64_t taken_ = 0;
    std::uint32_t starts_ = 0;  // the generator at the start of the next chunk to hand out
    bool stopping_ = false;
    std::vector<std::jthread> threads_;  // last, so they are joined before the rest goes
};

Tally operator+(Tally a, const Tally& b) {
    a.mesos += b.mesos;
    a.attempts += b.attempts;
    a.failures += b.failures;
    a.destructions += b.destructions;
    a.chanceTimes += b.chanceTimes;
    return a;
}

// Where the run stands between the threads and the single thread.
struct RunPosition {
    std::uint32_t runStart = 0;
    std::uint32_t generator = 0;  // at the start of the sample at state.sampleIndex
    std::uint64_t blocks = 0;     // the same place in blocks since the run's start
    std::int32_t repeatOf = -1;
};

// Plays samples on worker threads from the run's start. Returns true when a sample starts where an earlier one did
// and the shortcut is to copy the rest; false when every sample is played, or when the rest is left to the single
// thread (chunks that do not merge, or a very long sample), with `run` at the start of the next sample to play.
bool PlayOnThreads(const FoldedTables& tables, const SimSettings& settings, SimState& state, SampleTotals& totals,
                   SampleObserver& observer, bool periodShortcut, int workers, std::uint32_t chunkBlocks,
                   SampleStarts& starts, std::vector<std::int32_t>& attempts, RunPosition& run) {
    const RandomJump nextChunk = RandomJumpOf(std::uint64_t{4} * chunkBlocks);
    const std::int32_t n = settings.sampleCount;
    const auto positions = static_cast<unsigned>(tables.Positions());
    ChunkPool pool(tables, run.runStart, workers, chunkBlocks);
    Tally carry = tables.Prefix();  // the sample under way, as far as it has been stitched
    unsigned base = tables.StartBase();
    std::uint64_t chunkBlock = 0;
    std::uint32_t chunkStart = run.runStart;
    std::uint64_t sampleBlock = 0;  // where the sample under way started
    bool repeated = false;
    const auto stopAtSampleStart = [&] {
        run.blocks = sampleBlock;
        run.generator = RandomJumpOf(std::uint64_t{4} * sampleBlock).Apply(run.runStart);
    };
    // Returns true when stitching ends with this sample.
    const auto complete = [&](const Tally& tally, std::uint64_t lastBlock) {
        const std::int32_t i = state.sampleIndex;
        if (run.repeatOf < 0) {
            run.repeatOf = starts.Add(sampleBlock);
            if (run.repeatOf >= 0) {
                totals.distinctSamples = i;
                if (periodShortcut) {
                    repeated = true;
                    stopAtSampleStart();
                    return true;
                }
            }
        }
        if (tally.attempts > kMaxCount) throw SampleTooLong(i + 1, false);
        Store(totals, i, tally);
        if (periodShortcut) attempts[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(tally.attempts);
        observer.OnSampleCompleted(static_cast<std::int32_t>(tally.attempts), settings.targetStar, i + 1,
                                   settings.targetStar, settings.starLimit);
        ++state.sampleIndex;
        sampleBlock = lastBlock + 1;
        if (state.sampleIndex == n) {
            stopAtSampleStart();
            return true;
        }
        return false;
    };
    const auto stitch = [&](const Piece& piece) {
        for (std::size_t k = 0; k < piece.completions.size(); ++k) {
            const Piece::Completion& c = piece.completions[k];
            if (complete(k == 0 ? carry + c.tally : c.tally, chunkBlock + c.block)) return true;
        }
        carry = piece.completions.empty() ? carry + piece.partial : piece.partial;
        return false;
    };

    int unmergedInARow = 0;
    for (;;) {
        ChunkResult chunk = pool.Next();
        if (chunk.merged) {
            unmergedInARow = 0;
            if (stitch(chunk.before[base / positions]) || stitch(chunk.after)) return repeated;
            base = chunk.endBase;
        } else {
            // The states did not come to one; the state at the chunk's start is known here, so play it from there.
            Piece piece;
            std::uint32_t g = chunkStart;
            PlayPath(tables, g, base, 0, chunkBlocks, piece);
            if (stitch(piece)) return repeated;
            if (++unmergedInARow == 2) {
                // These settings keep states apart (two stars that swap places): one thread plays the rest.
                stopAtSampleStart();
                return false;
            }
        }
        chunkBlock += chunkBlocks;
        chunkStart = nextChunk.Apply(chunkStart);
        if (chunkBlock - sampleBlock > kLongSampleBlocks) {
            stopAtSampleStart();
            return false;
        }
        observer.OnAttemptStarting(static_cast<std::int32_t>(carry.attempts), state.sampleIndex + 1,
                                   static_cast<std::int32_t>(base / positions / 2), settings.starLimit);
    }
}

}  // namespace

void PlayFoldedRun(const SimSettings& settings, SimState& state, SampleTotals& totals, SampleObserver& observer,
                   bool periodShortcut, int threads, std::uint32_t chunkBlocks) {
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
