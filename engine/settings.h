#pragma once

#include <cstdint>
#include <vector>

// Item kinds: the kind selects the half of the rate table, the star-limit bands, the cost formula and what a
// destroyed item falls back to.
enum class ItemKind : std::int32_t { Normal = 0, Superior = 1 };

// The inputs of a run. Defaults are the window's start-up settings (the star limit is derived from level and kind
// by whoever fills the settings in).
struct SimSettings {
    std::int32_t sampleCount = 1;
    std::int32_t itemLevel = 150;
    double starCatchBonus = 4.5;  // percentage points added to the success chance
    std::int32_t startStar = 0;
    std::int32_t targetStar = 10;
    std::int32_t firstGuardedStar = 100;  // 12, 15, or 100 for no guard
    std::int32_t eventDiscount = 0;       // percent: 30 or 0
    std::int32_t mvpDiscount = 0;         // percent: 10, 5, 3 or 0
    std::int32_t pcRoomDiscount = 0;      // percent: 5 or 0
    ItemKind itemKind = ItemKind::Normal;
    std::int32_t starLimit = 0;
    bool event100 = false;  // the 100% event at stars 0, 5, 10 and 15
};

// The sample being played and the item's star within it. A drop streak of -2 means the next attempt is a chance time.
struct SimState {
    std::int32_t sampleIndex = 0;
    std::int32_t currentStar = 0;
    std::int32_t dropStreak = 0;
};

// One element per sample in each array; sized when a run begins and emptied after it has been reported.
struct SampleTotals {
    std::vector<std::int64_t> mesos;
    std::vector<std::int32_t> failures;
    std::vector<std::int32_t> destructions;
    std::vector<std::int32_t> chanceTimes;
    // Samples that started from a generator state no earlier sample started from. Every sample starts from the same
    // star, so a sample that starts where an earlier one did repeats it exactly, and so do all after it: a run longer
    // than the generator's period holds only this many independent samples. Set before the run reports completion.
    std::int32_t distinctSamples = 0;
    // Every sample reached the target by sure steps alone and drew nothing from the generator: all are the same
    // because they are certain, not because one replays another, so all of them count as distinct.
    bool certain = false;
};
