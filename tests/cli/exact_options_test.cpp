/*
 * Runs the exact and comparison options inside the test process. Arguments go through
 * ParseOptions, the resulting options through RunCommand, and both output streams are caught as
 * strings. What is printed is then held against text built straight from the analysis functions,
 * against fixed labels and percentages, or against the shape of a CSV. The refusals at the end
 * stop at the parser and run no command.
 */
#include "cli/options.h"
#include "cli/runner.h"
#include "engine/analysis/choices.h"
#include "engine/analysis/cost_distribution.h"
#include "engine/analysis/goal_analysis.h"
#include "texts/exact_texts.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// What a run left behind. When the arguments are refused, status is 2 and err holds the parser's
// message.
struct Printed {
    int status;
    std::string out, err;
};

Printed RunOptions(const std::vector<std::string>& args) {
    ParsedOptions parsed = ParseOptions(args);
    EXPECT_TRUE(parsed.options) << parsed.error;
    // EXPECT_TRUE only records the failure and goes on, and ASSERT_TRUE cannot be used in a
    // function that returns a value. Without this return the line below would dereference an empty
    // optional.
    if (!parsed.options) return {2, {}, parsed.error};
    std::ostringstream out, err;
    const int status = RunCommand(*parsed.options, out, err, nullptr);
    return {status, out.str(), err.str()};
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops the line end and gives no extra entry for a final newline, so the size is the
    // number of printed lines. A blank line in between stays as an empty string.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(CliExact, PrintsTheResultLinesTheSpreadAndTheStarTableOfTheAnalysis) {
    const std::vector<std::string> args = {"--exact", "--start", "12", "--target", "17", "--guard", "15"};
    const Printed printed = RunOptions(args);
    EXPECT_EQ(printed.status, 0);
    EXPECT_EQ(printed.err, "");  // no progress line, no generator

    // The settings come from the same arguments as the run, so the expected text below follows the
    // parser and checks what the runner does with them.
    const SimSettings s = ParseOptions(args).options->settings;
    const GoalAnalysis a = AnalyzeGoal(s);
    const CostDistribution d = ComputeCostDistribution(s);
    EXPECT_EQ(printed.out,
              ResultLines(ExactResultTexts(a.printedMeans)) + ExactSpreadLines(a, d) + "\n" + TableText(StarTable(a)));
    // The same labels as the window's results and --stats.
    EXPECT_EQ(Lines(printed.out)[0].rfind("11-1. 소비 메소(평균)  : ", 0), 0u);
    EXPECT_NE(printed.out.find("소비 메소(중앙값)  : "), std::string::npos);
    EXPECT_NE(printed.out.find("파괴 없이 완료한 표본  : "), std::string::npos);
    // The leading newline ties the label to the start of a line. Star 16 lies between the start 12
    // and the target 17.
    EXPECT_NE(printed.out.find("\n16성 "), std::string::npos);

    // --seed and --samples change nothing.
    std::vector<std::string> more = args;
    more.insert(more.end(), {"--seed", "5", "--samples", "300"});
    EXPECT_EQ(RunOptions(more).out, printed.out);
}

TEST(CliExact, BudgetsFollowTheSpreadExactlyAndFromTheSamples) {
    // --budget may be repeated, and both amounts must show up in the output.
    const Printed exact = RunOptions({"--exact", "--target", "10", "--budget", "10000000", "--budget", "0"});
    EXPECT_NE(exact.out.find("예산 안에 목표에 닿은 표본 (10,000,000 메소)  : 27.77%\n"), std::string::npos)
        << exact.out;
    EXPECT_NE(exact.out.find("예산 안에 목표에 닿은 표본 (0 메소)  : 0.00%\n"), std::string::npos);

    // The two budgets are extremes: 1 meso pays for none of the four samples, and the largest
    // signed 64-bit value pays for all four.
    const Printed sampled =
        RunOptions({"--stats", "--samples", "4", "--seed", "1", "--budget", "1", "--budget", "9223372036854775807"});
    EXPECT_NE(sampled.out.find("예산 안에 목표에 닿은 표본 (1 메소)  : 0.00% (0 / 4)\n"), std::string::npos)
        << sampled.out;
    EXPECT_NE(sampled.out.find("(9,223,372,036,854,775,807 메소)  : 100.00% (4 / 4)\n"), std::string::npos);
}

TEST(CliExact, CsvIsTheCumulativeCurvePerTenthOfAPercent) {
    const Printed printed = RunOptions({"--exact", "--csv", "--target", "10"});
    const std::vector<std::string> lines = Lines(printed.out);
    // The header and the shares 0.001 to 0.999 make 1000 lines, so lines[i] holds the share i /
    // 1000. It is an ASSERT because lines[500] is read below.
    ASSERT_GE(lines.size(), 1000u);
    EXPECT_EQ(lines[0], "share,mesos");
    EXPECT_EQ(lines[1].rfind("0.001,", 0), 0u);
    EXPECT_EQ(lines[500].rfind("0.500,", 0), 0u);
    std::uint64_t before = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::uint64_t mesos = std::stoull(lines[i].substr(lines[i].find(',') + 1));
        // Neighbouring shares may cost the same, so equal values pass and only a fall fails.
        EXPECT_GE(mesos, before) << lines[i];
        before = mesos;
    }
}

TEST(CliExact, CompareMarksTheCurrentChoiceAndNamesTheCheapest) {
    const Printed printed =
        RunOptions({"--compare", "--start", "12", "--target", "17", "--guard", "12", "--starcatch", "0"});
    EXPECT_EQ(printed.status, 0);
    const std::vector<std::string> lines = Lines(printed.out);
    // Header, three rows (no bonus typed: each guard's two choices are one goal), the two cheapest, the note.
    ASSERT_EQ(lines.size(), 7u) << printed.out;
    int marked = 0;
    for (std::size_t i = 1; i <= 3; ++i) marked += lines[i].find("◀ 현재") != std::string::npos ? 1 : 0;
    // The count rules out a second mark; the check after it pins the mark to the second row, where
    // --guard 12 stands.
    EXPECT_EQ(marked, 1);
    EXPECT_NE(lines[2].find("◀ 현재"), std::string::npos);
    EXPECT_EQ(lines[4].rfind("평균이 가장 적은 선택: ", 0), 0u);
    EXPECT_EQ(lines[5].rfind("상위 10% 경계가 가장 낮은 선택: ", 0), 0u);
    EXPECT_EQ(lines[6], "한 줄에 여럿을 적은 선택은 같은 목표라 한 번만 계산했습니다.");
}

TEST(CliExact, BadCombinationsAreRefused) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // In the last row 9 and 10 are both allowed stars and clash only as a pair. The target is
    // typed first, so the clash shows only once the start has been read too.
    const Case cases[] = {
        {{"--budget", "1000"}, "--budget goes with --stats or --exact"},
        {{"--budget", "-1", "--exact"}, "--budget: '-1' is not a whole number from 0 to 9223372036854775807"},
        {{"--budget", "1e9", "--exact"}, "--budget: '1e9' is not a whole number"},
        {{"--budget"}, "--budget needs a value"},
        {{"--exact", "--cost-table"}, "--exact and --cost-table cannot be combined"},
        {{"--exact", "--compare"}, "--exact and --compare cannot be combined"},
        {{"--compare", "--csv"}, "--compare goes with no --csv or --stats"},
        {{"--exact", "--csv", "--budget", "5"}, "--budget goes with no --csv"},
        {{"--exact", "--exact=1"}, "--exact takes no value"},
        {{"--exact", "--target", "9", "--start", "10"}, "the target star 9 is below the start star 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const ParsedOptions parsed = ParseOptions(c.args);
        EXPECT_FALSE(parsed.options);
        // A substring is enough: the '1e9' row, for example, leaves out the range that follows in
        // the message.
        EXPECT_NE(parsed.error.find(c.message), std::string::npos) << parsed.error;
    }
}

}  // namespace
