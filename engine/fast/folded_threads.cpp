// Many threads. The block stream is cut into chunks handed out in order. A worker does not know the state at its
// chunk's start, so it plays every state with the same draws until they have all come to one state (checked as it
// goes, never assumed), then plays that one path to the chunk's end. The run's own thread stitches the chunks in
// order: it knows the state the previous chunk ended in, plays the few blocks before the merge from there, and sends
// every notification itself.
#include "engine/fast/folded_kernel.h"
#include "engine/fast/folded_run.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace folded {
namespace {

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
    std::uint32_t mergeBlock = 0;  // every state stands in the same state after this many blocks
    unsigned mergedState = 0;
    Piece after;  // the one path from there to the chunk's end
    unsigned endState = 0;
    std::exception_ptr failure;
};

// Plays blocks [from, to) of a chunk on one path from generator state g, adding to `piece`. Gives up, leaving
// `piece` unfinished, once `stop` is requested: the run is over and nobody will read it.
void PlayPath(const FoldedTables& tables, std::uint32_t& g, unsigned& state, std::uint32_t from, std::uint32_t to,
              Piece& piece, const std::stop_token& stop = {}) {
    Path path{g, state, piece.partial, 0};
    std::uint32_t block = from;
    PairsCompletion completions[kCompletionsPerCall];
    for (;;) {
        std::int64_t pairs = std::min<std::int64_t>(kPairsPerUnpack, (to - block) / 2);
        if (pairs == 0) break;
        if (stop.stop_requested()) return;
        const Tally carried = path.tally;
        int count = 0;
        const std::uint32_t played = PlayPairs(tables, path, pairs, completions, kCompletionsPerCall, count);
        for (int k = 0; k < count; ++k) {
            piece.completions.push_back(
                {CompletedTally(completions[k], carried, k == 0), block + completions[k].blocks - 1});
        }
        block += played;
        Unpack(path.packed, path.tally);
    }
    if (block < to) {
        const bool completes = PlayBlock(tables, path).completes;
        Unpack(path.packed, path.tally);
        if (completes) {
            piece.completions.push_back({path.tally, block});
            path.tally = tables.Prefix();
        }
        ++block;
    }
    piece.partial = path.tally;
    g = path.g;
    state = path.state;
}

ChunkResult PlayChunk(const FoldedTables& tables, std::uint32_t chunkStart, std::uint32_t chunkBlocks,
                      const std::stop_token& stop) {
    ChunkResult result;
    const Step* const steps = tables.Steps();
    const auto positions = static_cast<unsigned>(tables.Positions());
    // The distinct states the chunk may stand in after each block, until only one is left.
    unsigned live[kStates];
    unsigned count = static_cast<unsigned>(tables.States());
    for (unsigned s = 0; s < count; ++s) live[s] = s;
    std::uint32_t g = chunkStart;
    std::uint32_t block = 0;
    while (count > 1 && block < chunkBlocks) {
        const unsigned p = tables.Position(g);
        g = kDraw4.Apply(g);
        ++block;
        std::uint64_t seen = 0;
        unsigned kept = 0;
        for (unsigned i = 0; i < count; ++i) {
            const unsigned next = steps[live[i] * positions + p].next;
            const std::uint64_t bit = std::uint64_t{1} << next;
            if ((seen & bit) == 0) {
                seen |= bit;
                live[kept++] = next;
            }
        }
        count = kept;
    }
    if (count > 1) return result;  // not merged: the stitching thread plays this chunk itself
    result.merged = true;
    result.mergeBlock = block;
    result.mergedState = live[0];
    unsigned state = live[0];
    PlayPath(tables, g, state, block, chunkBlocks, result.after, stop);
    result.endState = state;
    return result;
}

// Chunks played ahead by worker threads and by the run's own thread, handed to the run's thread in order. The run's
// thread plays a chunk itself whenever the next one in order is not ready, so the machine's cores are shared by
// exactly as many threads and none of them sleeps and wakes for every chunk.
class ChunkPool {
public:
    ChunkPool(const FoldedTables& tables, std::uint32_t firstStart, int threads, std::uint32_t chunkBlocks,
              const ThreadStarter& startThread)
        : tables_(tables), chunkBlocks_(chunkBlocks), nextChunk_(RandomJumpOf(std::uint64_t{4} * chunkBlocks)) {
        // Chunks played ahead of the stitching: enough that a worker rarely waits while the run's thread plays a
        // chunk of its own, few enough that little is played past the run's end.
        window_ = static_cast<std::size_t>(4 * threads);
        slots_.resize(window_);
        ready_.assign(window_, false);
        starts_ = firstStart;
        threads_.reserve(static_cast<std::size_t>(threads - 1));
        // A system out of threads or memory (a process limit, ulimit -v) refuses some: the run is exact on any
        // number of them, so it goes on with those it got.
        for (int w = 1; w < threads; ++w) {
            std::function<void(std::stop_token)> work = [this](std::stop_token stop) { Work(stop); };
            try {
                threads_.push_back(startThread ? startThread(std::move(work)) : std::jthread(std::move(work)));
            } catch (const std::system_error&) {
                break;
            } catch (const std::bad_alloc&) {
                break;
            }
        }
    }
    ~ChunkPool() {
        for (std::jthread& thread : threads_) thread.request_stop();
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
    }

    // The worker threads that started, beside the run's own.
    std::size_t Workers() const { return threads_.size(); }

    // The next chunk in order.
    ChunkResult Next() {
        std::unique_lock lock(mutex_);
        const std::size_t slot = taken_ % window_;
        while (!ready_[slot]) {
            if (handed_ < taken_ + window_) {
                PlayOne(lock, {});
            } else {
                changed_.wait(lock);
            }
        }
        ChunkResult result = std::move(slots_[slot]);
        ready_[slot] = false;
        ++taken_;
        lock.unlock();
        changed_.notify_all();
        if (result.failure) std::rethrow_exception(result.failure);
        return result;
    }

private:
    // Takes the next chunk to hand out and plays it with the lock released. A worker stops short when the pool
    // goes, so that the run's end does not wait for a chunk past it.
    void PlayOne(std::unique_lock<std::mutex>& lock, const std::stop_token& stop) {
        const std::uint64_t chunk = handed_++;
        const std::uint32_t start = starts_;
        starts_ = nextChunk_.Apply(starts_);
        lock.unlock();
        ChunkResult result;
        try {
            result = PlayChunk(tables_, start, chunkBlocks_, stop);
        } catch (...) {
            result.failure = std::current_exception();
        }
        lock.lock();
        slots_[chunk % window_] = std::move(result);
        ready_[chunk % window_] = true;
    }

    void Work(std::stop_token stop) {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return stopping_ || stop.stop_requested() || handed_ < taken_ + window_; });
            if (stopping_ || stop.stop_requested()) return;
            PlayOne(lock, stop);
            lock.unlock();
            changed_.notify_all();
            lock.lock();
        }
    }

    const FoldedTables& tables_;
    const std::uint32_t chunkBlocks_;
    const RandomJump nextChunk_;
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

}  // namespace

bool PlayOnThreads(const FoldedTables& tables, const SimSettings& settings, SimState& state, SampleTotals& totals,
                   SampleObserver& observer, bool periodShortcut, int threads, std::uint32_t chunkBlocks,
                   const ThreadStarter& startThread, SampleStarts& starts, std::vector<std::int32_t>& attempts,
                   RunPosition& run) {
    const RandomJump nextChunk = RandomJumpOf(std::uint64_t{4} * chunkBlocks);
    const std::int32_t n = settings.sampleCount;
    // The first chunk starts where the next sample does.
    ChunkPool pool(tables, run.generator, threads, chunkBlocks, startThread);
    if (pool.Workers() == 0) return false;  // no thread to be had: the single thread plays it all, from here
    Tally carry = tables.Prefix();  // the sample under way, as far as it has been stitched
    unsigned pathState = tables.StartState();
    std::uint64_t chunkBlock = run.blocks;  // where the chunk to stitch next starts, in blocks into the run
    std::uint32_t chunkStart = run.generator;
    std::uint64_t sampleBlock = run.blocks;  // where the sample under way started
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
        Store(totals, tally);
        if (periodShortcut) attempts.push_back(static_cast<std::int32_t>(tally.attempts));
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
        // The state at the chunk's start is known here: play from it up to where the worker's states merged, or
        // over the whole chunk when they did not.
        Piece head;
        std::uint32_t g = chunkStart;
        PlayPath(tables, g, pathState, 0, chunk.merged ? chunk.mergeBlock : chunkBlocks, head);
        if (stitch(head)) return repeated;
        if (chunk.merged) {
            unmergedInARow = 0;
            if (pathState != chunk.mergedState) throw std::logic_error("chunk states did not merge");
            if (stitch(chunk.after)) return repeated;
            pathState = chunk.endState;
        } else if (++unmergedInARow == 2) {
            // These settings keep states apart (two stars that swap places): one thread plays the rest.
            stopAtSampleStart();
            return false;
        }
        chunkBlock += chunkBlocks;
        chunkStart = nextChunk.Apply(chunkStart);
        if (chunkBlock - sampleBlock > kLongSampleBlocks) {
            stopAtSampleStart();
            return false;
        }
        observer.OnAttemptStarting(static_cast<std::int32_t>(carry.attempts), state.sampleIndex + 1,
                                   static_cast<std::int32_t>(pathState / 2), settings.starLimit);
    }
}

}  // namespace folded
