#pragma once

#include "engine/settings.h"

#include <cstdint>
#include <vector>

// The exact answer to "what will this goal cost": means, where the money goes, and how many destructions, from the
// goal's Markov chain (goal_chain.h) with no generator at all. Every figure is exact to double precision: the
// linear systems are solved by LU decomposition and checked by their residual.

// The exact means of the five results a run reports, and the mean number of attempts.
struct GoalMeans {
    double mesos = 0.0;
    double mesosStdDev = 0.0;  // of the mesos spent by one sample (from the second moment)
    double chanceTimes = 0.0;
    double failures = 0.0;
    double destructions = 0.0;
    double attempts = 0.0;
};

// Where the money goes: the attempts made at one star, over all visits to it.
struct StarFigures {
    std::int32_t star = 0;
    double attempts = 0.0;           // expected attempts made at this star
    double mesos = 0.0;              // expected mesos spent at this star
    double destructions = 0.0;       // expected destructions at this star
    double destructionChance = 0.0;  // chance that the item is destroyed at this star at least once
};

struct GoalAnalysis {
    // Some state a sample can reach can never reach the target (a star with no chance of success, say): the goal
    // never ends and none of the figures below is set.
    bool neverEnds = false;
    std::int32_t stuckStar = -1;  // with neverEnds: the star a sample can reach but never pass on its way to the target

    GoalMeans means;
    // Every star an attempt can be made at, ascending. Their mesos add up to means.mesos.
    std::vector<StarFigures> perStar;
    // The chance of finishing with exactly 0, 1, 2, ... destructions, listed until the rest is below 1e-12 (at
    // least three entries, at most 1000), and the chance of three or more.
    std::vector<double> destructionCounts;
    double threeOrMoreDestructions = 0.0;
    // The largest relative residual |Ax - b| / (|A| |x| + |b|) of the linear systems solved; below 1e-12 for every
    // goal the tests and the benchmark try.
    double residual = 0.0;
};

// The settings must pass ValidateSettings; the sample count is not read. Start equal to target costs nothing: all
// figures 0, no stars, and a certain finish with no destruction.
GoalAnalysis AnalyzeGoal(const SimSettings& settings);
