// Every setting the engine admits either ends its samples or is one the run detects: a sample that can never reach
// its target is stopped with SampleTooLong, never left to play for ever.
#include "engine/attempt.h"
#include "engine/fast/expected_length.h"
#include "engine/fast/folded_tables.h"
#include "engine/fast/run_paths.h"
#include "engine/random.h"
#include "engine/rules.h"
#include "engine/run.h"
#include "run_recorder.h"
#include "tests/long_runs.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

// Whether every sample reaches the target with probability one, worked out here from the attempt rules alone: from
// every state the start can lead to (a star and its run of drops), some sequence of outcomes that can happen reaches
// the target. A roll is 0 to 100000.
bool SamplesAlwaysEnd(const SimSettings& s) {
    const AttemptPlan plan(s);
    constexpr int kStreaks = 3;  // no drop, one drop, two drops (the next attempt is a chance time)
    const auto index = [](int star, int streak) { return star * kStreaks + streak; };
    const int states = (s.targetStar + 1) * kStreaks;
    // The states each state can move to.
    std::vector<std::vector<int>> moves(static_cast<std::size_t>(states));
    for (int star = 0; star < s.targetStar; ++star) {
        const StarRules& r = plan.At(star);
        for (int streak = 0; streak < kStreaks; ++streak) {
            auto& to = moves[static_cast<std::size_t>(index(star, streak))];
            if (streak == 2 || r.eventSuccess) {
                to.push_back(index(star + 1, 0));
                continue;
            }
            if (r.successRange > 0) to.push_back(index(star + 1, 0));
            if (r.destroyLimit > r.successRange && r.successRange <= 100000) {
                to.push_back(index(std::min(plan.StarAfterDestruction(), s.targetStar), 0));
            }
            if (r.destroyLimit <= 100000) {
                to.push_back(r.failureDrops ? index(star - 1, streak + 1) : index(star, streak));
            }
        }
    }
    const auto reachable = [&](int from) {
        std::vector<bool> seen(static_cast<std::size_t>(states), false);
        std::vector<int> stack{from};
        seen[static_cast<std::size_t>(from)] = true;
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            for (const int next : moves[static_cast<std::size_t>(at)]) {
                if (!seen[static_cast<std::size_t>(next)]) {
                    seen[static_cast<std::size_t>(next)] = true;
                    stack.push_back(next);
                }
            }
        }
        return seen;
    };
    const std::vector<bool> fromStart = reachable(index(s.startStar, 0));
    for (int state = 0; state < states; ++state) {
        if (!fromStart[static_cast<std::size_t>(state)] || state / kStreaks >= s.targetStar) continue;
        const std::vector<bool> onward = reachable(state);
        bool target = false;
        for (int streak = 0; streak < kStreaks; ++streak) target = target || onward[index(s.targetStar, streak)];
        if (!target) return false;
    }
    return true;
}

// Every admitted setting without star catch (the case where some stars have no chance at all), one level per star
// limit: the level changes what an attempt costs, never where it can lead.
std::vector<SimSettings> AdmittedSettings() {
    std::vector<SimSettings> all;
    for (const ItemKind kind : {ItemKind::Normal, ItemKind::Superior}) {
        std::vector<int> seenLimits;
        for (int level = 1; level <= 200; ++level) {
            const int limit = std::min(StarLimit(level, kind), kStarsPerKind);
            if (std::find(seenLimits.begin(), seenLimits.end(), limit) != seenLimits.end()) continue;
            seenLimits.push_back(limit);
            for (int start = 0; start <= limit; ++start) {
                for (int target = start; target <= limit; ++target) {
                    for (const bool event : {false, true}) {
                        for (const int guard : {12, 15, 100}) {
                            SimSettings s;
                            s.itemKind = kind;
                            s.itemLevel = level;
                            s.starLimit = StarLimit(level, kind);
                            s.starCatchBonus = 0.0;
                            s.startStar = start;
                            s.targetStar = target;
                            s.event100 = event;
                            s.firstGuardedStar = guard;
                            all.push_back(s);
                        }
                    }
                }
            }
        }
    }
    return all;
}

TEST(SettingsSpace, EveryAdmittedSettingEndsOrIsKnownNotTo) {
    int ending = 0, neverEnding = 0;
    for (const SimSettings& s : AdmittedSettings()) {
        ASSERT_TRUE(ValidateSettings(s));
        const bool ends = SamplesAlwaysEnd(s);
        // The fast run's own reckoning of a sample's length agrees: finite exactly when samples always end (a sample
        // that draws nothing is certain and plays no block at all).
        const folded::FoldedTables tables(s);
        const double expected = tables.Drawless() ? 0.0 : folded::ExpectedBlocksPerSample(tables);
        ASSERT_EQ(std::isfinite(expected), ends)
            << (s.itemKind == ItemKind::Normal ? "normal" : "superior") << " level " << s.itemLevel << ", "
            << s.startStar << " to " << s.targetStar << (s.event100 ? ", event" : "") << ", guard "
            << s.firstGuardedStar << ": expected " << expected << " blocks";
        (ends ? ending : neverEnding) += 1;
        // Only a superior item below level 80, whose limit is its level, can aim past a star with no chance.
        if (!ends) {
            ASSERT_EQ(s.itemKind, ItemKind::Superior);
            ASSERT_LT(s.itemLevel, 80);
        }
    }
    EXPECT_GT(ending, 0);
    EXPECT_GT(neverEnding, 0);
}

TEST(SettingsSpace, SamplesThatNeverEndAreStopped) {
    if (LongRunsSkipped()) GTEST_SKIP() << "billions of attempts; run in an optimised build";
    // Some of the settings that never end, from different stars, each stopped by the run, never played for ever.
    struct Case {
        int level, start, target;
    };
    const Case cases[] = {{16, 15, 16}, {25, 0, 25}, {20, 12, 18}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", " << c.start << " to " << c.target);
        SimSettings s;
        s.itemKind = ItemKind::Superior;
        s.itemLevel = c.level;
        s.starLimit = StarLimit(c.level, ItemKind::Superior);
        s.starCatchBonus = 0.0;
        s.startStar = c.start;
        s.targetStar = c.target;
        s.sampleCount = 3;
        ASSERT_FALSE(SamplesAlwaysEnd(s));
        SeedRandom(1);
        RunRecorder recorder(AttemptNotifications::Snapshots, false);
        SimState state;
        SampleTotals totals;
        EXPECT_THROW(RunSimulation(s, state, totals, recorder), SampleTooLong);
        EXPECT_EQ(recorder.runCompletions, 0);
    }
}

}  // namespace
