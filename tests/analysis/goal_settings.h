#pragma once

#include "engine/rules.h"
#include "engine/settings.h"

#include <string>

// A goal for the analysis tests, named for the rule it exercises.
struct GoalCase {
    std::string name;
    SimSettings settings;
};

inline SimSettings Goal(ItemKind kind, int level, int start, int target, double bonus) {
    SimSettings s;
    s.itemKind = kind;
    s.itemLevel = level;
    s.starLimit = StarLimit(level, kind);
    s.startStar = start;
    s.targetStar = target;
    s.starCatchBonus = bonus;
    return s;
}

template <typename Change>
SimSettings With(SimSettings s, Change change) {
    change(s);
    return s;
}
