#include "engine/analysis/choices.h"

#include "engine/analysis/goal_analysis.h"
#include "engine/analysis/goal_chain.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>

namespace {

bool SameOutcome(const ChainOutcome& a, const ChainOutcome& b) { return a.next == b.next && a.count == b.count; }

// Two settings make the same goal when their chains are the same, state by state.
bool SameGoal(const GoalChain& a, const GoalChain& b) {
    if (a.restartState != b.restartState || a.states.size() != b.states.size()) return false;
    for (std::size_t i = 0; i < a.states.size(); ++i) {
        const ChainState& x = a.states[i];
        const ChainState& y = b.states[i];
        if (x.star != y.star || x.dropStreak != y.dropStreak || x.charge != y.charge || x.guaranteed != y.guaranteed ||
            x.chanceTime != y.chanceTime || !SameOutcome(x.success, y.success) ||
            !SameOutcome(x.destruction, y.destruction) || !SameOutcome(x.failure, y.failure)) {
            return false;
        }
    }
    return true;
}

SimSettings With(const SimSettings& settings, const Choice& choice) {
    SimSettings s = settings;
    s.firstGuardedStar = choice.firstGuardedStar;
    s.starCatchBonus = choice.starCatchBonus;
    return s;
}

void Measure(ChoiceRow& row, const SimSettings& settings, const CostDistributionOptions& options) {
    const GoalAnalysis analysis = AnalyzeGoal(settings);
    row.neverEnds = analysis.neverEnds;
    if (row.neverEnds) return;
    row.meanMesos = analysis.means.mesos;
    row.meanDestructions = analysis.means.destructions;
    row.noDestructionChance = analysis.destructionCounts.front();
    row.printedMeanMesos = analysis.printedMeans.mesos;
    row.printedNoDestruction = analysis.printedDestructionShares[0];
    row.printedMeanDestructions = analysis.printedMeans.destructions;
    const CostDistribution d = ComputeCostDistribution(settings, options);
    row.median = d.Percentile(0.5);
    row.p90 = d.Percentile(0.9);
}

// The row whose 90th percentile lies surely below every other's, or -1, with the rows that may be lowest: those
// whose lower end lies at or below the lowest upper end.
std::int32_t LowestP90(const std::vector<ChoiceRow>& rows, std::vector<std::int32_t>& contenders) {
    contenders.clear();
    std::uint64_t lowestHigh = 0;
    bool any = false;
    for (const ChoiceRow& row : rows) {
        if (row.neverEnds || !row.p90.bounded) continue;
        lowestHigh = any ? std::min(lowestHigh, row.p90.high) : row.p90.high;
        any = true;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ChoiceRow& row = rows[i];
        if (row.neverEnds) continue;
        if (!any || row.p90.low <= lowestHigh) contenders.push_back(static_cast<std::int32_t>(i));
    }
    // A single contender is the row whose upper end is the lowest, and every other row lies surely above it.
    return contenders.size() == 1 ? contenders.front() : -1;
}

// Every row's figures, on up to `curvesAtOnce` threads (the rows are independent goals); what a thread throws
// (std::bad_alloc above all) is thrown here once every thread has ended.
void MeasureAll(std::vector<ChoiceRow>& rows, const SimSettings& settings, const CostDistributionOptions& options,
                unsigned curvesAtOnce) {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    const auto work = [&](std::exception_ptr& mine) {
        try {
            for (std::size_t i; !failed && !options.stop.stop_requested() && (i = next++) < rows.size();) {
                Measure(rows[i], With(settings, rows[i].choices.front()), options);
            }
        } catch (...) {
            mine = std::current_exception();
            failed = true;
        }
    };
    if (rows.empty()) return;
    const std::size_t helpers = std::min<std::size_t>(std::max(1u, curvesAtOnce), rows.size()) - 1;
    std::vector<std::exception_ptr> failures(helpers + 1);
    {
        std::vector<std::jthread> threads;
        for (std::size_t t = 0; t < helpers; ++t) {
            try {
                threads.emplace_back([&, t] { work(failures[t + 1]); });
            } catch (const std::system_error&) {
                break;  // no more threads to be had: the ones running take the rest
            }
        }
        work(failures[0]);
    }
    for (const std::exception_ptr& f : failures) {
        if (f) std::rethrow_exception(f);
    }
}

}  // namespace

ChoiceTable CompareChoices(const SimSettings& settings, double relativeWidth, const std::stop_token& stop,
                           unsigned curvesAtOnce) {
    ChoiceTable table;
    CostDistributionOptions options;
    options.relativeWidth = relativeWidth;
    options.shareWidth = relativeWidth / 10.0;
    options.stop = stop;
    std::vector<GoalChain> chains;
    for (const std::int32_t guard : {100, 12, 15}) {
        for (const double bonus : {settings.starCatchBonus, 0.0}) {
            if (stop.stop_requested()) return table;
            const Choice choice{guard, bonus};
            const bool current = guard == settings.firstGuardedStar && bonus == settings.starCatchBonus;
            GoalChain chain = BuildGoalChain(With(settings, choice));
            const auto same = std::find_if(chains.begin(), chains.end(),
                                           [&](const GoalChain& other) { return SameGoal(chain, other); });
            if (same != chains.end()) {
                ChoiceRow& row = table.rows[static_cast<std::size_t>(same - chains.begin())];
                row.choices.push_back(choice);
                row.current = row.current || current;
                continue;
            }
            chains.push_back(std::move(chain));
            ChoiceRow row;
            row.choices.push_back(choice);
            row.current = current;
            table.rows.push_back(std::move(row));
        }
    }
    MeasureAll(table.rows, settings, options, curvesAtOnce);
    if (stop.stop_requested()) return table;

    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        const ChoiceRow& row = table.rows[i];
        if (row.neverEnds) continue;
        if (table.cheapestByMean < 0 ||
            row.meanMesos < table.rows[static_cast<std::size_t>(table.cheapestByMean)].meanMesos) {
            table.cheapestByMean = static_cast<std::int32_t>(i);
        }
    }
    // Brackets of a percent may overlap where the choices lie close: the rows that may be lowest are worked out at a
    // tenth of a percent before the table says the brackets do not decide.
    table.cheapestByP90 = LowestP90(table.rows, table.p90Undecided);
    if (table.cheapestByP90 < 0 && table.p90Undecided.size() > 1 && relativeWidth > 0.001) {
        CostDistributionOptions finer;
        finer.stop = stop;
        for (const std::int32_t i : table.p90Undecided) {
            if (stop.stop_requested()) return table;
            ChoiceRow& row = table.rows[static_cast<std::size_t>(i)];
            const CostDistribution d = ComputeCostDistribution(With(settings, row.choices.front()), finer);
            row.median = d.Percentile(0.5);
            row.p90 = d.Percentile(0.9);
        }
        table.cheapestByP90 = LowestP90(table.rows, table.p90Undecided);
    }
    if (table.cheapestByP90 >= 0) table.p90Undecided.clear();
    return table;
}
