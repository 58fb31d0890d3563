#pragma once

#include "engine/rules.h"
#include "engine/settings.h"

// A normal item of level 150, the settings most engine tests start from.
inline SimSettings Level150(int samples, int start, int target, double bonus = 4.5) {
    SimSettings s;
    s.sampleCount = samples;
    s.itemLevel = 150;
    s.starCatchBonus = bonus;
    s.startStar = start;
    s.targetStar = target;
    s.starLimit = StarLimit(150, ItemKind::Normal);
    return s;
}
