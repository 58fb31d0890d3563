#pragma once

#include "engine/analysis/exact_decimal.h"
#include "engine/settings.h"

#include <array>
#include <cstdint>
#include <vector>

// The exact answer to "what will this goal cost": means, where the money goes, and how many destructions, from the
// goal's Markov chain (goal_chain.h) with no generator at all. The linear systems are solved to a proven bound
// (bounded_solve.h), and every printed figure is decided from its proven interval, or, where that interval holds a
// printed boundary (an exact whole number of mesos, say), from an exact rational solve: the printed digits are those
// of the exact values, every one of them. The doubles beside them are for what draws and plans (charts, the curve).

// The means of the five results a run reports, and the mean number of attempts.
struct GoalMeans {
    double mesos = 0.0;
    double mesosStdDev = 0.0;  // of the mesos spent by one sample (from the second moment)
    double chanceTimes = 0.0;
    double failures = 0.0;
    double destructions = 0.0;
    double attempts = 0.0;
};

// The five results as printed, exactly: the mean and standard deviation of the mesos in whole mesos (the mean
// truncated, the deviation the whole part of the square root of the exact variance), the three counts to six
// decimals, rounded as "%f" rounds.
struct PrintedMeans {
    ExactDecimal mesos;
    ExactDecimal mesosStdDev;
    ExactDecimal chanceTimes;
    ExactDecimal failures;
    ExactDecimal destructions;
};

// Where the money goes: the attempts made at one star, over all visits to it.
struct StarFigures {
    std::int32_t star = 0;
    double attempts = 0.0;           // expected attempts made at this star
    double mesos = 0.0;              // expected mesos spent at this star
    double destructions = 0.0;       // expected destructions at this star
    double destructionChance = 0.0;  // chance that the item is destroyed at this star at least once
    // As printed: attempts to three decimals, whole mesos truncated, the chance as a percent to two decimals.
    ExactDecimal printedAttempts;
    ExactDecimal printedMesos;
    ExactDecimal printedDestructionChance;
};

struct GoalAnalysis {
    // Some state a sample can reach can never reach the target (a star with no chance of success, say): the goal
    // never ends and none of the figures below is set.
    bool neverEnds = false;
    std::int32_t stuckStar = -1;  // with neverEnds: the star a sample can reach but never pass on its way to the target

    GoalMeans means;
    PrintedMeans printedMeans;
    // Every star an attempt can be made at, ascending. Their mesos add up to means.mesos.
    std::vector<StarFigures> perStar;
    // The chance of finishing with exactly 0, 1, 2, ... destructions, listed until the rest is below 1e-12 (at
    // least three entries, at most 1000), and the chance of three or more.
    std::vector<double> destructionCounts;
    double threeOrMoreDestructions = 0.0;
    // As printed: the chances of no, one, two, three or more destructions, as percents to two decimals.
    std::array<ExactDecimal, 4> printedDestructionShares{};
    // How many printed figures the proven intervals left undecided, so that the exact rational solve decided them:
    // 0 for nearly every goal.
    std::int32_t undecidedFigures = 0;
};

// The settings must pass ValidateSettings; the sample count is not read. Start equal to target costs nothing: all
// figures 0, no stars, and a certain finish with no destruction.
GoalAnalysis AnalyzeGoal(const SimSettings& settings);
