/*
 * Checks the computed mean number of blocks per sample against samples really played, with a
 * tolerance taken from the spread of those samples. PlaySamples steps a folded path block by block
 * over the same tables that ExpectedBlocksPerSample reads. A target out of reach must give
 * infinity instead of a large number.
 */
#include "engine/fast/expected_length.h"
#include "engine/fast/folded_kernel.h"
#include "engine/rules.h"
#include "level150_settings.h"
#include "never_ending_settings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The mean blocks per sample over `samples` samples played block by block, with the standard error of that mean.
struct Measured {
    double mean = 0;
    double standardError = 0;
};

Measured PlaySamples(const folded::FoldedTables& tables, int samples, std::uint32_t seed) {
    // One path serves all samples: each goes on from the generator position where the last one
    // ended, so they do not repeat each other.
    folded::Path path{seed, tables.StartState(), {}, 0};
    double sum = 0, squares = 0;
    for (int i = 0; i < samples; ++i) {
        double blocks = 0;
        // The block that completes a sample counts too, so a sample has at least one.
        do {
            ++blocks;
        } while (!folded::PlayBlock(tables, path).completes);
        sum += blocks;
        squares += blocks * blocks;
    }
    const double mean = sum / samples;
    return {mean, std::sqrt((squares / samples - mean * mean) / samples)};
}

TEST(ExpectedBlocksPerSample, MatchesTheMeanOfPlayedSamples) {
    struct Case {
        const char* what;
        SimSettings settings;
    };
    SimSettings guarded = Level150(1, 12, 17);
    guarded.firstGuardedStar = 12;
    SimSettings event = Level150(1, 0, 16, 0.0);
    event.event100 = true;
    SimSettings swapping = Level150(1, 2, 4, 9.999);
    swapping.itemLevel = 50;
    swapping.starLimit = StarLimit(50, ItemKind::Normal);
    swapping.event100 = true;
    const Case cases[] = {
        {"0 to 15", Level150(1, 0, 15)},
        {"12 to 17 guarded from 12", guarded},
        {"15 to 18, destructions", Level150(1, 15, 18, 10.0)},
        {"100% event, catch 0", event},
        {"two stars that swap places", swapping},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const folded::FoldedTables tables(c.settings);
        const double expected = folded::ExpectedBlocksPerSample(tables);
        const Measured measured = PlaySamples(tables, 20000, 20240601);
        EXPECT_NEAR(expected, measured.mean, 4 * measured.standardError);
        // With no spread the tolerance above would be zero, and the comparison would demand exact
        // equality of two doubles.
        EXPECT_GT(measured.standardError, 0);
    }
}

TEST(ExpectedBlocksPerSample, IsInfiniteWhenTheTargetCannotBeReached) {
    EXPECT_TRUE(std::isinf(folded::ExpectedBlocksPerSample(folded::FoldedTables(NeverEnding(1)))));
}

}  // namespace
