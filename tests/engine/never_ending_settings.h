#pragma once

#include "engine/rules.h"
#include "engine/settings.h"

// A superior item's star limit is its level below level 80; with no star catch star 15 has no chance at all, so a
// sample to star 16 never ends. bench/endless_sample_search plays these settings to find seeds: from seed 1 the
// first sample is back in its start state after one period of the generator; from seed 2 it is not, and its attempts
// outgrow 32 bits first.
inline SimSettings NeverEnding(int samples) {
    SimSettings s;
    s.sampleCount = samples;
    s.itemKind = ItemKind::Superior;
    s.itemLevel = 16;
    s.starLimit = StarLimit(16, ItemKind::Superior);
    s.starCatchBonus = 0.0;
    s.startStar = 3;
    s.targetStar = 16;
    return s;
}
