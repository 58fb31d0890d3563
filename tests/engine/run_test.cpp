/*
 * Tests a whole run from settings to reported totals: validation, the memory check, play,
 * notifications and the release of the totals. Most tests seed the shared generator, run
 * RunSimulation with a RunRecorder and then read the recorder, since the caller's totals are empty
 * again by that time. Seeding has to come just before the run, because each draw moves the
 * generator on. Refused settings return false, while a sample count too large for memory throws.
 */
#include "engine/run.h"
#include "engine/fast/run_paths.h"
#include "engine/random.h"
#include "engine/rules.h"
#include "level150_settings.h"
#include "run_recorder.h"
#include "system/memory_query.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// The star limit here is 50, so a target of 26 is within it and only the bound of 25 stars can
// refuse it.
void SuperiorLevel50(SimSettings& s, std::int32_t target) {
    s.itemKind = ItemKind::Superior;
    s.itemLevel = 50;
    s.starLimit = StarLimit(50, ItemKind::Superior);
    s.targetStar = target;
}

TEST(ValidateSettings, EachCheckAtItsBounds) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*change)(SimSettings&);
        bool valid;
    };
    const Case cases[] = {
        {"defaults", [](SimSettings&) {}, true},
        {"level 1", [](SimSettings& s) { s.itemLevel = 1; }, true},
        {"level 200", [](SimSettings& s) { s.itemLevel = 200; }, true},
        {"level 0", [](SimSettings& s) { s.itemLevel = 0; }, false},
        {"level 201", [](SimSettings& s) { s.itemLevel = 201; }, false},
        {"bonus 0", [](SimSettings& s) { s.starCatchBonus = 0.0; }, true},
        {"bonus 10", [](SimSettings& s) { s.starCatchBonus = 10.0; }, true},
        {"bonus above 10", [](SimSettings& s) { s.starCatchBonus = 10.000000001; }, false},
        {"bonus negative", [](SimSettings& s) { s.starCatchBonus = -0.1; }, false},
        {"bonus NaN", [](SimSettings& s) { s.starCatchBonus = std::numeric_limits<double>::quiet_NaN(); }, false},
        {"start -1", [](SimSettings& s) { s.startStar = -1; }, false},
        {"target at limit", [](SimSettings& s) { s.targetStar = 25; }, true},
        {"target above limit", [](SimSettings& s) { s.targetStar = 26; }, false},
        {"target below start", [](SimSettings& s) { s.startStar = 11; }, false},
        // A superior item below level 80 has its level for a limit, past the 25 stars the rates cover.
        {"superior level 50, target 25", [](SimSettings& s) { SuperiorLevel50(s, 25); }, true},
        {"superior level 50, target 26", [](SimSettings& s) { SuperiorLevel50(s, 26); }, false},
        {"samples 0", [](SimSettings& s) { s.sampleCount = 0; }, false},
        {"samples 1", [](SimSettings& s) { s.sampleCount = 1; }, true},
        {"samples 20000", [](SimSettings& s) { s.sampleCount = 20000; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from valid settings, so its one change alone decides the result. The
        // star limit stays at 25, the value for level 150, even when a case changes the level:
        // level 1 passes with target 10, though StarLimit would give it only 5.
        SimSettings s = Level150(1, 0, 10);
        c.change(s);
        EXPECT_EQ(ValidateSettings(s), c.valid);
    }
}

TEST(RunSimulation, TwoAttemptRunAfterSeedOne) {
    // The expected totals depend on this seed: its first two draws both succeed, so the sample
    // pays for star 0 and star 1 once each.
    SeedRandom(1);
    SimSettings s = Level150(1, 0, 2, 0.0);
    SimState state;
    SampleTotals totals;
    RunRecorder observer;
    ASSERT_TRUE(RunSimulation(s, state, totals, observer));
    ASSERT_EQ(observer.reported.mesos.size(), 1u);
    EXPECT_EQ(observer.reported.mesos[0], 136000 + 271000);
    EXPECT_EQ(observer.reported.failures[0], 0);
    EXPECT_EQ(observer.reported.destructions[0], 0);
    EXPECT_EQ(observer.reported.chanceTimes[0], 0);
    ASSERT_EQ(observer.attempts.size(), 2u);
    // The count is of attempts already made, so the first notification carries 0.
    EXPECT_EQ(observer.attempts[0].attemptCount, 0);
    EXPECT_EQ(observer.attempts[0].currentStar, 0);
    EXPECT_EQ(observer.attempts[1].attemptCount, 1);
    EXPECT_EQ(observer.attempts[1].currentStar, 1);
    // Emptied, and their memory given back: a run of many samples must not stay resident after it.
    EXPECT_EQ(totals.mesos.capacity(), 0u);
    EXPECT_EQ(totals.failures.capacity(), 0u);
    EXPECT_EQ(totals.destructions.capacity(), 0u);
    EXPECT_EQ(totals.chanceTimes.capacity(), 0u);
    // The state is not reset at the end of a run: it keeps the number of samples played and the
    // star the last one reached.
    EXPECT_EQ(state.sampleIndex, 1);
    EXPECT_EQ(state.currentStar, 2);
}

TEST(RunSimulation, StartEqualToTargetMakesNoAttempt) {
    SimSettings s = Level150(3, 7, 7);
    SimState state;
    SampleTotals totals;
    RunRecorder observer;
    ASSERT_TRUE(RunSimulation(s, state, totals, observer));
    EXPECT_TRUE(observer.attempts.empty());
    // A sample without attempts still reports its completion, and samples are numbered from 1.
    ASSERT_EQ(observer.completions.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(observer.completions[i].attemptCount, 0);
        EXPECT_EQ(observer.completions[i].sampleNumber, i + 1);
        EXPECT_EQ(observer.completions[i].currentStar, 7);
        EXPECT_EQ(observer.reported.mesos[i], 0);
    }
}

TEST(RunSimulation, CertainSamplesAreAllDistinct) {
    // Samples that draw nothing are alike because they are certain, not because the generator came round.
    struct Case {
        const char* name;
        SimSettings settings;
        bool certain;
    };
    // The event makes the step from star 10 certain. The same step without it, in the last case,
    // needs a draw and so must not be reported as certain.
    SimSettings event = Level150(5, 10, 11);
    event.event100 = true;
    SimSettings eventFromZero = Level150(4, 0, 1, 0.0);
    eventFromZero.event100 = true;
    const Case cases[] = {
        {"start equal to target", Level150(3, 7, 7), true},
        {"100% event, 10 to 11", event, true},
        {"100% event, 0 to 1", eventFromZero, true},
        {"a drawn step", Level150(5, 10, 11), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeedRandom(1);
        SimState state;
        SampleTotals totals;
        RunRecorder observer;
        ASSERT_TRUE(RunSimulation(c.settings, state, totals, observer));
        EXPECT_EQ(observer.reported.certain, c.certain);
        // Holds for certain samples too: five identical samples still count as five distinct ones.
        EXPECT_EQ(observer.reported.distinctSamples, c.settings.sampleCount);
        EXPECT_FALSE(totals.certain) << "released with the totals";
    }
}

TEST(RunSimulation, NotificationsFollowEachSample) {
    SeedRandom(2024);
    SimSettings s = Level150(50, 10, 18);
    SimState state;
    SampleTotals totals;
    RunRecorder observer;
    ASSERT_TRUE(RunSimulation(s, state, totals, observer));
    ASSERT_EQ(observer.completions.size(), 50u);
    EXPECT_EQ(observer.runCompletions, 1);

    // Replay the attempts of each sample: counts run 0, 1, 2... with the sample's number, the first from the start
    // star, and the completion carries the number of attempts made.
    std::size_t next = 0;
    for (int sample = 1; sample <= 50; ++sample) {
        SCOPED_TRACE(sample);
        int count = 0;
        // Attempts of all samples lie in one list. The loop stops at the first attempt with
        // another sample number, so an attempt out of place would be left behind and fail the
        // final check that the whole list was used.
        while (next < observer.attempts.size() && observer.attempts[next].sampleNumber == sample) {
            const auto& a = observer.attempts[next];
            EXPECT_EQ(a.attemptCount, count);
            EXPECT_EQ(a.starLimit, 25);
            if (count == 0) {
                EXPECT_EQ(a.currentStar, 10);
            }
            ++count;
            ++next;
        }
        // Sample numbers start at 1 and the list at 0.
        const auto& c = observer.completions[sample - 1];
        EXPECT_EQ(c.attemptCount, count);
        EXPECT_EQ(c.targetStar, 18);
        EXPECT_EQ(c.currentStar, 18);
    }
    EXPECT_EQ(next, observer.attempts.size());
}

TEST(RunSimulation, EachSampleKeepsItsOwnTotals) {
    // Playing the same generator sequence sample by sample, with one-sample runs, gives the same per-sample totals.
    const SimSettings many = Level150(20, 12, 20);
    SeedRandom(99);
    SimState state;
    SampleTotals totals;
    RunRecorder observer;
    ASSERT_TRUE(RunSimulation(many, state, totals, observer));

    // Rewinds the generator to where the long run began. It must not be seeded again inside the
    // loop, as each short run has to carry on from the draw where the one before it stopped. The
    // totals match only if a run takes no draws beyond those of its samples.
    SeedRandom(99);
    const SimSettings one = Level150(1, 12, 20);
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        RunRecorder single;
        // State and totals are reused on purpose: each run has to start afresh whatever the last
        // one left in them.
        ASSERT_TRUE(RunSimulation(one, state, totals, single));
        EXPECT_EQ(single.reported.mesos[0], observer.reported.mesos[i]);
        EXPECT_EQ(single.reported.failures[0], observer.reported.failures[i]);
        EXPECT_EQ(single.reported.destructions[0], observer.reported.destructions[i]);
        EXPECT_EQ(single.reported.chanceTimes[0], observer.reported.chanceTimes[i]);
    }
}

TEST(RunSimulation, RefusedSettingsPlayNothing) {
    // The target lies below the start, which validation refuses.
    SimSettings s = Level150(3, 10, 5);
    SimState state;
    // A value left over from an earlier run, to show that even a refused run resets the index.
    state.sampleIndex = 7;
    SampleTotals totals;
    RunRecorder observer;
    EXPECT_FALSE(RunSimulation(s, state, totals, observer));
    EXPECT_EQ(state.sampleIndex, 0);
    EXPECT_TRUE(observer.attempts.empty());
    EXPECT_TRUE(observer.completions.empty());
    EXPECT_EQ(observer.runCompletions, 0);
    EXPECT_TRUE(totals.mesos.empty());
}

TEST(RunSimulation, SampleCountTooLargeForMemoryIsRefusedUpFront) {
    constexpr std::uint64_t kGiB = 1ull << 30;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    constexpr std::int64_t kMaxSamples = std::numeric_limits<std::int32_t>::max();
    struct Case {
        const char* what;
        std::int64_t samples;
        // Bytes needed per sample on top of the 28 that the totals take; a sorted copy adds 8,
        // making 36.
        std::uint64_t extra;
        MemoryLimits limits;
        bool fits;
    };
    // A run fits when its bytes are at most half of the smallest known limit, and a limit of 0
    // means unknown. Half of 1 GiB is 536870912 bytes, so 19173961 samples at 28 bytes need
    // 536870908 and fit, while one more needs 536870936 and does not. In the case of 10 million
    // samples, 280000000 bytes would fit half of either larger limit but not half of 380 MiB,
    // which is 199229440.
    const Case cases[] = {
        {"small run", 1000, 0, {kGiB, 0, 0}, true},
        {"2 GB of totals in 1 GB", 100'000'000, 0, {kGiB, 0, 0}, false},
        {"exactly half", kGiB / 2 / 28, 0, {kGiB, 0, 0}, true},
        {"one sample past half", kGiB / 2 / 28 + 1, 0, {kGiB, 0, 0}, false},
        {"the sorted copy counts", kGiB / 2 / 28, 8, {kGiB, 0, 0}, false},
        {"exactly half with the copy", kGiB / 2 / 36, 8, {kGiB, 0, 0}, true},
        {"a cgroup below physical memory", 20'000'000, 0, {64 * kGiB, 512 << 20, 0}, false},
        {"an address-space limit", 20'000'000, 0, {64 * kGiB, 0, 512 << 20}, false},
        {"the smallest limit binds", 7'000'000, 0, {kGiB, 8 * kGiB, 401 << 20}, true},
        {"the smallest limit binds, not the first", 10'000'000, 0, {8 * kGiB, 380 << 20, kGiB}, false},
        {"unknown memory: left to the allocator", kMaxSamples, 0, {0, 0, 0}, true},
        {"huge limits overflow nothing", kMaxSamples, 0, {kMax, kMax, kMax}, true},
        {"huge extra overflows nothing", 1, kMax, {kMax, 0, 0}, false},
        {"a negative count never fits", -1, 0, {0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SampleTotalsFit(c.samples, c.extra, SmallestMemoryLimit(c.limits)), c.fits);
    }

    // 2^31 - 1 samples need 60 GB; no test machine has twice that.
    SimSettings s = Level150(std::numeric_limits<std::int32_t>::max(), 0, 10);
    SimState state;
    SampleTotals totals;
    // The run asks its observer for the memory limit, so this override makes it check against the
    // real machine.
    struct MachineMemoryObserver : RunRecorder {
        std::uint64_t MemoryLimit() const override { return SmallestMemoryLimit(QueryMemoryLimits()); }
    } observer;
    // The exception has to come before the first attempt and leave the totals empty.
    EXPECT_THROW(RunSimulation(s, state, totals, observer), SampleTotalsTooLarge);
    EXPECT_TRUE(observer.attempts.empty());
    EXPECT_EQ(observer.runCompletions, 0);
    EXPECT_TRUE(totals.mesos.empty());
}

TEST(RunSimulation, SuperiorRunUsesItsOwnLimitsAndRestartsFromZero) {
    SeedRandom(5);
    SimSettings s = Level150(200, 0, 12, 0.0);
    // The helper sets up a normal item with a limit of 25, so the kind and the limit must both be
    // replaced; the limit becomes 15.
    s.itemKind = ItemKind::Superior;
    s.starLimit = StarLimit(150, ItemKind::Superior);
    SimState state;
    SampleTotals totals;
    RunRecorder observer;
    ASSERT_TRUE(RunSimulation(s, state, totals, observer));
    long long destructions = 0;
    for (int d : observer.reported.destructions) destructions += d;
    // Makes sure the seed and the 200 samples really lead to destructions; without one, the checks
    // below would say nothing about play after it.
    EXPECT_GT(destructions, 0);
    for (const auto& a : observer.attempts) {
        // An attempt at star 12 would mean that a sample went on after reaching its target.
        ASSERT_LT(a.currentStar, 12);
        ASSERT_EQ(a.starLimit, 15);
    }
    // With no discount set, every superior attempt at this level costs 55832200 whatever the star,
    // so a sample's total must be a whole multiple of it. A single attempt charged at a normal
    // item's price would leave a remainder.
    for (std::int64_t mesos : observer.reported.mesos) EXPECT_EQ(mesos % 55832200, 0);
}

}  // namespace
