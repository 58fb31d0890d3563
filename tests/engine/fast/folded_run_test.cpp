/*
 * Holds the folded ways of playing a run, on one thread or several and with or without the period
 * shortcut, to the attempt-by-attempt run as reference. The first tests cover what folding rests
 * on: block thresholds that decide like rolls, and jumps through the generator's sequence. Play
 * then seeds the generator, runs one path and keeps what the observer received, and ExpectSameRun
 * compares two such results down to the generator state left for the next run. The last tests
 * cover samples that are stopped as too long and runs longer than the generator's period.
 */
#include "engine/attempt.h"
#include "engine/random.h"
#include "engine/roll_threshold.h"
#include "engine/rules.h"
#include "engine/fast/run_paths.h"
#include "level150_settings.h"
#include "never_ending_settings.h"
#include "run_recorder.h"
#include "tests/long_runs.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

TEST(RollThreshold, SplitsTheBlockValuesExactlyWhereTheRollReachesTheRange) {
    for (std::int32_t range : {1, 2, 126, 34500, 35810, 50000, 58500, 95000, 99999, 100000}) {
        SCOPED_TRACE(range);
        // The threshold is the smallest block value whose roll reaches the range, so "value <
        // threshold" can stand in for "roll < range". The two checks at t - 1 and t pin it
        // exactly, which needs rolls that never fall as the block value grows.
        const std::uint64_t t = RollThreshold(range);
        ASSERT_GT(t, 0u);
        ASSERT_LT(t, kBlockValues);
        EXPECT_LT(RollOfBlock(t - 1), range);
        EXPECT_GE(RollOfBlock(t), range);
    }
    // At the ends the comparison has one answer for all blocks: no value is below 0, and every
    // value is below kBlockValues.
    EXPECT_EQ(RollThreshold(0), 0u) << "every roll reaches 0";
    EXPECT_EQ(RollThreshold(-5), 0u);
    EXPECT_EQ(RollThreshold(100001), kBlockValues) << "no roll reaches above 100000";
    EXPECT_EQ(RollThreshold(105000), kBlockValues);
    // The one rounding case: the sum rounds up to 1.0 from draws 32767, 32767, 32767, 32704.
    EXPECT_EQ(RollThreshold(100000), BlockValue(32767, 32767, 32767, 32704));
    EXPECT_EQ(RollOfBlock(BlockValue(16384, 0, 0, 0)), 50000);
    EXPECT_EQ(RollOfBlock(BlockValue(0, 16384, 0, 0)), 1);
    EXPECT_EQ(RollOfBlock(BlockValue(32767, 32767, 32767, 32703)), 99999);
}

TEST(RollThreshold, AgreesWithTheGeneratorsOwnRolls) {
    // The roll of a block equals DrawRoll on the same draws, and comparing the block's value with a threshold
    // decides like comparing the roll with the range. A build whose floating point is not plain IEEE double
    // arithmetic fails here.
    const std::int32_t ranges[] = {700, 30000, 34500, 35810, 60000, 99000, 100000};
    std::uint64_t thresholds[std::size(ranges)];
    for (std::size_t k = 0; k < std::size(ranges); ++k) thresholds[k] = RollThreshold(ranges[k]);
    SeedRandom(777);
    for (int i = 0; i < 200000; ++i) {
        // The generator's state is itself a valid seed, so seeding with it below rewinds the four
        // draws and lets DrawRoll take the same ones. Afterwards the generator stands past the
        // block, and the next round tests fresh draws.
        const std::uint32_t before = RandomState();
        const auto r1 = static_cast<std::uint32_t>(NextRandom()), r2 = static_cast<std::uint32_t>(NextRandom()),
                   r3 = static_cast<std::uint32_t>(NextRandom()), r4 = static_cast<std::uint32_t>(NextRandom());
        const std::uint64_t value = BlockValue(r1, r2, r3, r4);
        SeedRandom(before);
        const std::int32_t roll = DrawRoll();
        ASSERT_EQ(RollOfBlock(value), roll);
        for (std::size_t k = 0; k < std::size(ranges); ++k) ASSERT_EQ(value < thresholds[k], roll < ranges[k]);
    }
}

TEST(RandomJump, EqualsThatManyDraws) {
    for (std::uint64_t draws : {0ull, 1ull, 4ull, 1000ull, 123457ull}) {
        SCOPED_TRACE(draws);
        SeedRandom(20240601);
        for (std::uint64_t i = 0; i < draws; ++i) NextRandom();
        // Apply works on the state it is given and leaves the generator alone, so RandomState()
        // still holds the result of the draws made one by one. Zero draws must give the seed back,
        // and 1 and 123457 are not whole blocks of four.
        EXPECT_EQ(RandomJumpOf(draws).Apply(20240601), RandomState());
    }
    EXPECT_EQ(RandomJumpOf(std::uint64_t{1} << 32).Apply(99), 99u) << "the generator's period is 2^32 draws";
}

struct RunCase {
    const char* what;
    SimSettings settings;
    std::uint32_t seed;
};

// Runs chosen for their differences: guards, discounts, events, superior items and very short
// samples. Sample counts shrink as samples grow longer, because the reference plays and records
// every attempt of each run.
std::vector<RunCase> RunCases() {
    std::vector<RunCase> cases;
    cases.push_back({"0 to 22, catch 4.5", Level150(100, 0, 22, 4.5), 20240601});
    {
        SimSettings s = Level150(3000, 12, 17, 4.5);
        s.firstGuardedStar = 12;
        cases.push_back({"12 to 17 guarded from 12", s, 7});
    }
    {
        SimSettings s = Level150(800, 10, 20, 4.5);
        s.firstGuardedStar = 15;
        s.mvpDiscount = 10;
        s.pcRoomDiscount = 5;
        cases.push_back({"10 to 20 guarded from 15, discounts", s, 11});
    }
    {
        SimSettings s = Level150(300, 0, 20, 0.0);
        s.event100 = true;
        cases.push_back({"100% event, catch 0", s, 12});
    }
    {
        SimSettings s = Level150(300, 0, 19, 10.0);
        s.eventDiscount = 30;
        s.mvpDiscount = 3;
        cases.push_back({"30% sale, catch 10", s, 13});
    }
    cases.push_back({"catch 0, 0 to 18", Level150(200, 0, 18, 0.0), 14});
    cases.push_back({"to the limit, catch 10", Level150(2, 0, 25, 10.0), 15});
    cases.push_back({"24 to 25", Level150(3, 24, 25, 4.5), 16});
    cases.push_back({"start equal to target", Level150(3, 7, 7, 4.5), 17});
    {
        // Star 0 succeeds by the event without a roll, so these samples end without drawing
        // anything. The folded paths must still report each of them and leave the generator where
        // it was.
        SimSettings s = Level150(5, 0, 1, 0.0);
        s.event100 = true;
        cases.push_back({"event alone reaches the target", s, 18});
    }
    {
        SimSettings s = Level150(40, 15, 16, 4.5);
        s.event100 = true;
        cases.push_back({"event at the start star", s, 19});
    }
    {
        SimSettings s = Level150(1000, 2, 4, 9.999);
        s.itemLevel = 50;
        s.starLimit = StarLimit(50, ItemKind::Normal);
        s.event100 = true;
        cases.push_back({"level 50, 2 to 4, catch 9.999, event", s, 20});
    }
    {
        SimSettings s = Level150(300, 0, 12, 0.0);
        s.itemKind = ItemKind::Superior;
        s.starLimit = StarLimit(150, ItemKind::Superior);
        s.event100 = true;  // no effect on a superior item
        s.eventDiscount = 30;
        cases.push_back({"superior 0 to 12, catch 0", s, 21});
    }
    {
        SimSettings s = Level150(60, 3, 10, 4.5);
        s.itemKind = ItemKind::Superior;
        s.itemLevel = 10;
        s.starLimit = StarLimit(10, ItemKind::Superior);
        cases.push_back({"superior level 10 to its limit", s, 22});
    }
    return cases;
}

struct Played {
    RunRecorder recorder;
    SimState state;
    std::uint32_t generatorAfter = 0;
};

// Plays one run from a fresh seed and keeps everything the comparisons need. The reference path
// announces every attempt and the others only snapshots, so the recorder has to ask for the kind
// that suits the path.
Played Play(RunPath path, const SimSettings& settings, std::uint32_t seed, bool keepAttempts = true,
            ThreadTuning tuning = {}) {
    Played played{RunRecorder(path == RunPath::AttemptByAttempt ? AttemptNotifications::EveryAttempt
                                                                : AttemptNotifications::Snapshots,
                              keepAttempts),
                  {},
                  0};
    SeedRandom(seed);
    SampleTotals totals;
    EXPECT_TRUE(RunSimulationBy(path, settings, played.state, totals, played.recorder, tuning));
    // Read straight after the run, before anything else can draw: this is the state from which a
    // following run would continue.
    played.generatorAfter = RandomState();
    // A finished run leaves the caller's totals without storage. The figures have to be read from
    // what the recorder was given.
    EXPECT_EQ(totals.mesos.capacity(), 0u);
    return played;
}

// A failed ASSERT leaves only this function, and the calling test goes on with its next case. The
// sizes are asserted first because the loop indexes both sides with the same i.
void ExpectSameRun(const Played& fast, const Played& reference) {
    const SampleTotals& a = fast.recorder.reported;
    const SampleTotals& b = reference.recorder.reported;
    ASSERT_EQ(a.mesos.size(), b.mesos.size());
    for (std::size_t i = 0; i < a.mesos.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "sample " << i + 1);
        ASSERT_EQ(a.mesos[i], b.mesos[i]);
        ASSERT_EQ(a.failures[i], b.failures[i]);
        ASSERT_EQ(a.destructions[i], b.destructions[i]);
        ASSERT_EQ(a.chanceTimes[i], b.chanceTimes[i]);
    }
    EXPECT_EQ(a.distinctSamples, b.distinctSamples);
    EXPECT_EQ(a.certain, b.certain);
    EXPECT_EQ(fast.recorder.completions, reference.recorder.completions);
    EXPECT_EQ(fast.recorder.runCompletions, 1);
    EXPECT_EQ(fast.generatorAfter, reference.generatorAfter) << "the next run must continue the same sequence";
    EXPECT_EQ(fast.state.sampleIndex, reference.state.sampleIndex);
    EXPECT_EQ(fast.state.currentStar, reference.state.currentStar);
    EXPECT_EQ(fast.state.dropStreak, reference.state.dropStreak);
}

// Every snapshot carries the exact arguments of an attempt the reference run announced.
void ExpectSnapshotsAreAttempts(const Played& fast, const Played& reference) {
    // Sample number and attempt count together identify an attempt. Both runs need their attempts
    // kept: without the reference's nothing is found, and without the fast run's the loop has
    // nothing to check.
    std::map<std::pair<std::int32_t, std::int32_t>, RunRecorder::Attempt> announced;
    for (const RunRecorder::Attempt& a : reference.recorder.attempts) announced[{a.sampleNumber, a.attemptCount}] = a;
    for (const RunRecorder::Attempt& s : fast.recorder.attempts) {
        const auto found = announced.find({s.sampleNumber, s.attemptCount});
        ASSERT_NE(found, announced.end()) << "sample " << s.sampleNumber << " attempt " << s.attemptCount;
        EXPECT_EQ(found->second, s);
    }
}

TEST(FoldedRun, EverySampleAsTheAttemptByAttemptRun) {
    for (const RunCase& c : RunCases()) {
        SCOPED_TRACE(c.what);
        // The reference is the slow part, so it is played once for each case and shared by the
        // paths compared with it.
        const Played reference = Play(RunPath::AttemptByAttempt, c.settings, c.seed);
        for (RunPath path : {RunPath::Folded, RunPath::FoldedWithPeriodShortcut}) {
            SCOPED_TRACE(path == RunPath::Folded ? "folded" : "folded with shortcut");
            const Played fast = Play(path, c.settings, c.seed);
            ExpectSameRun(fast, reference);
            ExpectSnapshotsAreAttempts(fast, reference);
        }
    }
}

TEST(FoldedRun, OnThreadsEverySampleAsTheAttemptByAttemptRun) {
    // Small chunks, so that runs are stitched from many, with samples split across chunk boundaries; threads from
    // the start, and from the first sample to end after a few thousand blocks.
    const ThreadTuning tunings[] = {{2048, 0, {}}, {65536, 0, {}}, {2048, 3000, {}}};
    for (const RunCase& c : RunCases()) {
        SCOPED_TRACE(c.what);
        const Played reference = Play(RunPath::AttemptByAttempt, c.settings, c.seed);
        for (RunPath path : {RunPath::FoldedThreads, RunPath::FoldedThreadsWithPeriodShortcut}) {
            SCOPED_TRACE(path == RunPath::FoldedThreads ? "threads" : "threads with shortcut");
            // The result must not depend on where chunks are cut or when threads take over, so
            // every tuning is held to the same reference.
            for (const ThreadTuning& tuning : tunings) {
                SCOPED_TRACE(testing::Message()
                             << tuning.chunkBlocks << " blocks a chunk, threads after " << *tuning.blocksBeforeThreads);
                const Played fast = Play(path, c.settings, c.seed, true, tuning);
                ExpectSameRun(fast, reference);
                ExpectSnapshotsAreAttempts(fast, reference);
            }
        }
    }
}

TEST(FoldedRun, ThreadsThatCannotStartLeaveTheSameRun) {
    // A system out of threads (a process limit, ulimit -v) refuses them with std::system_error: the run plays on
    // with the workers it got, down to its own thread alone, and nothing in its figures changes.
    struct Case {
        const char* what;
        int granted;  // threads started before the system refuses
    };
    const Case cases[] = {{"none starts", 0}, {"one starts", 1}};
    const SimSettings settings = Level150(400, 0, 22, 4.5);
    const Played reference = Play(RunPath::AttemptByAttempt, settings, 20240601);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (RunPath path : {RunPath::FoldedThreads, RunPath::FoldedThreadsWithPeriodShortcut}) {
            int asked = 0;
            ThreadTuning tuning{2048, 0, {}};
            tuning.startThread = [&](std::function<void(std::stop_token)> work) {
                // The count rises on every request, refused ones included. With granted 1 the
                // first request gets a thread and the second throws; with granted 0 the first one
                // already throws.
                if (asked++ >= c.granted) throw std::system_error(EAGAIN, std::generic_category(), "thread");
                return std::jthread(std::move(work));
            };
            const Played fast = Play(path, settings, 20240601, true, tuning);
            // Without a request for a thread the refusal would never have happened, and the
            // comparisons below would prove nothing about it.
            EXPECT_GE(asked, 1);
            ExpectSameRun(fast, reference);
            ExpectSnapshotsAreAttempts(fast, reference);
        }
    }
}

TEST(FoldedRun, SnapshotsComeEveryFewThousandSteps) {
    const SimSettings s = Level150(10, 24, 25, 4.5);
    const Played reference = Play(RunPath::AttemptByAttempt, s, 5);
    const Played fast = Play(RunPath::Folded, s, 5);
    ExpectSameRun(fast, reference);
    // A step plays at most three attempts, so a run of A attempts has more than A / 3 / interval snapshots.
    const auto attempts = static_cast<std::int64_t>(reference.recorder.attempts.size());
    // Makes the lower bound below worth checking: with more than ten intervals of attempts it is
    // at least 10 / 3, cut to 3, and not 0.
    ASSERT_GT(attempts, 10 * kStepsPerSnapshot);
    EXPECT_GE(fast.recorder.attemptNotifications, attempts / 3 / kStepsPerSnapshot);
    // With attempts worth 12 intervals, for example, the two bounds allow from 4 to 13
    // notifications.
    EXPECT_LT(fast.recorder.attemptNotifications, attempts / kStepsPerSnapshot + 2);
}

TEST(FoldedRun, RunSimulationTakesTheFastPathForSnapshotObservers) {
    const SimSettings s = Level150(50, 10, 18, 4.5);
    const Played reference = Play(RunPath::AttemptByAttempt, s, 2024);
    // Nothing but the kind of notification asked for here tells RunSimulation that it may skip
    // announcing single attempts.
    RunRecorder recorder(AttemptNotifications::Snapshots);
    SeedRandom(2024);
    SimState state;
    SampleTotals totals;
    ASSERT_TRUE(RunSimulation(s, state, totals, recorder));
    EXPECT_EQ(recorder.reported.mesos, reference.recorder.reported.mesos);
    EXPECT_EQ(recorder.completions, reference.recorder.completions);
    // This shows that the fast path was taken. The other figures would agree on either path.
    EXPECT_LT(recorder.attempts.size(), reference.recorder.attempts.size() / 100);
    EXPECT_EQ(RandomState(), reference.generatorAfter);
}

TEST(FoldedRun, SuccessiveRunsContinueOneSequence) {
    const SimSettings first = Level150(30, 12, 18, 4.5);
    const SimSettings second = Level150(20, 0, 15, 0.0);
    std::vector<std::int64_t> expected;
    for (RunPath path : {RunPath::AttemptByAttempt, RunPath::FoldedWithPeriodShortcut}) {
        // Seeded once for each path and not between the two runs, so the second run's figures are
        // right only if the first left the generator at the exact draw where it ended.
        SeedRandom(31);
        std::vector<std::int64_t> mesos;
        for (const SimSettings& s : {first, second}) {
            RunRecorder recorder(AttemptNotifications::Snapshots, false);
            SimState state;
            SampleTotals totals;
            ASSERT_TRUE(RunSimulationBy(path, s, state, totals, recorder));
            mesos.insert(mesos.end(), recorder.reported.mesos.begin(), recorder.reported.mesos.end());
        }
        // The first path fills the expectation. Its 30 + 20 samples make the vector non-empty, so
        // the second path is sure to reach the comparison.
        if (expected.empty()) {
            expected = mesos;
        } else {
            EXPECT_EQ(mesos, expected);
        }
    }
}

}  // namespace

namespace {

// What is left after a run that should have been stopped. capacityAfter starts at 1, so that a
// value never filled in cannot pass for totals given back.
struct StoppedRun {
    bool thrown = false;
    bool endless = false;
    std::int32_t sampleNumber = 0;
    std::size_t capacityAfter = 1;
    int runCompletions = 0;
};

StoppedRun PlayUntilStopped(RunPath path, const SimSettings& settings, std::uint32_t seed, ThreadTuning tuning = {}) {
    SeedRandom(seed);
    RunRecorder recorder(
        path == RunPath::AttemptByAttempt ? AttemptNotifications::EveryAttempt : AttemptNotifications::Snapshots,
        false);
    SimState state;
    SampleTotals totals;
    StoppedRun stopped;
    // Only SampleTooLong is caught. Any other exception reaches the test framework as a failure,
    // and a run that ends normally leaves thrown false.
    try {
        RunSimulationBy(path, settings, state, totals, recorder, tuning);
    } catch (const SampleTooLong& e) {
        stopped.thrown = true;
        stopped.endless = e.Endless();
        stopped.sampleNumber = e.SampleNumber();
    }
    // Read after the exception has left the run, so it shows whether the storage is released on
    // that way out as well.
    stopped.capacityAfter = totals.mesos.capacity() + totals.chanceTimes.capacity();
    stopped.runCompletions = recorder.runCompletions;
    return stopped;
}

TEST(SampleTooLong, SampleThatComesBackToItsStartStateIsStopped) {
    if (LongRunsSkipped()) GTEST_SKIP() << "a billion attempts; run in an optimised build";
    // On threads after the single thread's head start, and from the start (as a sample that never ends is expected
    // to be long): they hand a sample that long back to the run's thread, which finds the repeat.
    const ThreadTuning singleFirst{kChunkBlocks, kBlocksBeforeThreads, {}}, threadsFirst{kChunkBlocks, 0, {}};
    for (const auto& [path, tuning] : {std::pair{RunPath::FoldedWithPeriodShortcut, ThreadTuning{}},
                                       std::pair{RunPath::FoldedThreadsWithPeriodShortcut, singleFirst},
                                       std::pair{RunPath::FoldedThreadsWithPeriodShortcut, threadsFirst},
                                       std::pair{RunPath::AttemptByAttempt, ThreadTuning{}}}) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(path) << ", threads after "
                                        << tuning.blocksBeforeThreads.value_or(kBlocksBeforeThreads));
        // Two samples are asked for, but the first never ends, so the stop must name sample 1 and
        // no run completion may be announced.
        const StoppedRun stopped = PlayUntilStopped(path, NeverEnding(2), 1, tuning);
        EXPECT_TRUE(stopped.thrown);
        EXPECT_TRUE(stopped.endless);
        EXPECT_EQ(stopped.sampleNumber, 1);
        EXPECT_EQ(stopped.capacityAfter, 0u) << "the totals are given back";
        EXPECT_EQ(stopped.runCompletions, 0);
    }
}

TEST(SampleTooLong, AttemptsBeyondThirtyTwoBitsStopTheRun) {
    if (LongRunsSkipped()) GTEST_SKIP() << "two billion attempts; run in an optimised build";
    // This path does not look for the repeat, so the sample plays on until its attempt count no
    // longer fits a signed 32-bit number, beyond 2147483647. The stop therefore does not call the
    // sample endless, although its settings are of the same kind as in the test above.
    const StoppedRun stopped = PlayUntilStopped(RunPath::Folded, NeverEnding(1), 2);
    EXPECT_TRUE(stopped.thrown);
    EXPECT_FALSE(stopped.endless);
    EXPECT_EQ(stopped.sampleNumber, 1);
}

TEST(PeriodShortcut, RunLongerThanThePeriodRepeatsItsSamplesExactly) {
    if (LongRunsSkipped()) GTEST_SKIP() << "more than a billion attempts; run in an optimised build";
    // Both hold more than one period of the generator. Samples of about 700,000 attempts span many chunks, so the
    // repeat is found at a chunk's first completion; samples of about 560 attempts come over a hundred to a chunk,
    // so it is found among them.
    const struct {
        // A period of 2^32 draws is 2^30 blocks of four, about 1.07 billion. The cases play about
        // 2500 * 700,000 = 1.75 billion and 2,500,000 * 560 = 1.4 billion attempts. A period
        // covers more attempts than blocks, because a chance time draws nothing.
        const char* what;
        SimSettings settings;
        std::int32_t fewestDistinct;
    } cases[] = {{"0 to 25", Level150(2500, 0, 25), 1000}, {"0 to 22", Level150(2500000, 0, 22), 2000000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The reference here is the threaded run without the shortcut, which really plays every
        // sample. Snapshots are not compared, so no attempts are kept.
        const Played folded = Play(RunPath::FoldedThreads, c.settings, 20240601, false);
        for (RunPath path : {RunPath::FoldedWithPeriodShortcut, RunPath::FoldedThreadsWithPeriodShortcut}) {
            const Played shortcut = Play(path, c.settings, 20240601, false);
            ExpectSameRun(shortcut, folded);
        }
        const std::int32_t distinct = folded.recorder.reported.distinctSamples;
        // The lower bound catches a repeat reported too early. The upper one proves that the run
        // did pass the repeat, without which the shortcut would have had nothing to do.
        EXPECT_GT(distinct, c.fewestDistinct);
        EXPECT_LT(distinct, c.settings.sampleCount);
    }
}

}  // namespace
