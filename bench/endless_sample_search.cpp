// Finds seeds from which the first sample of a setting never ends, for the tests of that fault: plays one sample per
// seed through the fast run and prints the seeds that end in SampleTooLong, with the reason.
//
//   endless_sample_search [first seed] [seeds to try]
//
// The setting is a superior item of level 16, star 3 to 16 with no star catch: its star limit is its level, and the
// success chance at star 15 is 0, so no sample ever ends; the seeds differ in whether the sample comes back to its
// start state after one period of the generator (reported as never ending) or its attempts outgrow 32 bits first.
// Star 3 with no drop before is the state such a sample is most often in (about one step in nine).
#include "engine/fast/run_paths.h"
#include "engine/simulation.h"
#include "tests/engine/never_ending_settings.h"

#include <cstdio>
#include <cstdlib>

namespace {

class Quiet : public SampleObserver {
public:
    AttemptNotifications Notifications() const override { return AttemptNotifications::Snapshots; }
    void OnAttemptStarting(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    void OnSampleCompleted(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    void OnRunCompleted(const SampleTotals&) override {}
};

}  // namespace

int main(int argc, char** argv) {
    const std::uint32_t first = argc > 1 ? static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 1;
    const std::uint32_t count = argc > 2 ? static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 10;
    const SimSettings s = NeverEnding(1);
    for (std::uint32_t seed = first; seed != first + count; ++seed) {
        SeedRandom(seed);
        SimState state;
        SampleTotals totals;
        Quiet quiet;
        try {
            RunSimulation(s, state, totals, quiet);
            std::printf("seed %u: the sample ends\n", seed);
        } catch (const SampleTooLong& e) {
            std::printf("seed %u: %s\n", seed, e.Endless() ? "never ends" : "too many attempts to count");
        }
        std::fflush(stdout);
    }
}
