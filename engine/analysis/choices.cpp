#include "engine/analysis/choices.h"

#include "engine/analysis/goal_analysis.h"

ChoiceTable CompareChoices(const SimSettings& settings, double relativeWidth, const std::stop_token& stop) {
    ChoiceTable table;
    static constexpr std::int32_t kGuards[] = {100, 12, 15};
    CostDistributionOptions options;
    options.relativeWidth = relativeWidth;
    options.shareWidth = relativeWidth / 10.0;
    // Six analyses, at a tenth of the precision, in about twice the time of one.
    options.workLimit /= 3;
    options.stop = stop;
    std::size_t index = 0;
    bool currentFound = false;
    for (const std::int32_t guard : kGuards) {
        for (const double bonus : {settings.starCatchBonus, 0.0}) {
            ChoiceRow& row = table.rows[index++];
            row.firstGuardedStar = guard;
            row.starCatchBonus = bonus;
            if (!currentFound && guard == settings.firstGuardedStar && bonus == settings.starCatchBonus) {
                row.current = currentFound = true;
            }
            // Without star catch typed, the two rows of a guard are the same goal: the second copies the first.
            if (bonus == settings.starCatchBonus && bonus == 0.0 && index % 2 == 0) {
                const bool current = row.current;
                row = table.rows[index - 2];
                row.current = current;
                continue;
            }
            if (stop.stop_requested()) return table;
            SimSettings s = settings;
            s.firstGuardedStar = guard;
            s.starCatchBonus = bonus;
            const GoalAnalysis analysis = AnalyzeGoal(s);
            row.neverEnds = analysis.neverEnds;
            if (row.neverEnds) continue;
            row.meanMesos = analysis.means.mesos;
            row.meanDestructions = analysis.means.destructions;
            row.noDestructionChance = analysis.destructionCounts.front();
            row.printedMeanMesos = analysis.printedMeans.mesos;
            row.printedNoDestruction = analysis.printedDestructionShares[0];
            row.printedMeanDestructions = analysis.printedMeans.destructions;
            const CostDistribution d = ComputeCostDistribution(s, options);
            row.median = d.Percentile(0.5);
            row.p90 = d.Percentile(0.9);
        }
    }
    const auto middle = [](const AmountBracket& a) {
        return static_cast<double>(a.low) / 2.0 + static_cast<double>(a.high) / 2.0;
    };
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(table.rows.size()); ++i) {
        const ChoiceRow& row = table.rows[static_cast<std::size_t>(i)];
        if (row.neverEnds) continue;
        if (table.cheapestByMean < 0 ||
            row.meanMesos < table.rows[static_cast<std::size_t>(table.cheapestByMean)].meanMesos) {
            table.cheapestByMean = i;
        }
        if (table.cheapestByP90 < 0 ||
            middle(row.p90) < middle(table.rows[static_cast<std::size_t>(table.cheapestByP90)].p90)) {
            table.cheapestByP90 = i;
        }
    }
    return table;
}
