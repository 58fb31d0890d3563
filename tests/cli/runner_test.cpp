#include "cli/runner.h"
#include "cli/options.h"
#include "engine/random.h"
#include "engine/rules.h"
#include "texts/cost_table.h"
#include "texts/spread.h"
#include "tests/long_runs.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>

#include <csignal>
#endif
#include <array>
#include <cstdio>
#include <memory>
#include <sstream>

namespace {

std::string RunCli(std::vector<std::string> args, int* status = nullptr) {
    ParsedOptions parsed = ParseOptions(args);
    EXPECT_TRUE(parsed.options) << parsed.error;
    std::ostringstream out, err;
    const int code = RunCommand(*parsed.options, out, err, nullptr);
    if (status) *status = code;
    return out.str() + err.str();
}

#ifdef _WIN32
// cmd.exe runs the command; the pipe is read in text mode, so line ends come back as "\n", and closing it gives the
// exit code itself.
FILE* OpenPipe(const std::string& command) {
    return _popen(command.c_str(), "r");
}
int ClosePipe(FILE* pipe) {
    return _pclose(pipe);
}
int ExitCode(int status) {
    return status;
}
#else
FILE* OpenPipe(const std::string& command) {
    return popen(command.c_str(), "r");
}
int ClosePipe(FILE* pipe) {
    return pclose(pipe);
}
int ExitCode(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

// Runs a shell command (sh, or cmd.exe on Windows) and returns its exit status with what it printed on standard
// output.
std::pair<int, std::string> Shell(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(OpenPipe(command), ClosePipe);
    if (!pipe) return {-1, "cannot start " + command};
    std::string output;
    std::array<char, 4096> buffer;
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) output.append(buffer.data(), n);
    return {ExitCode(ClosePipe(pipe.release())), output};
}

// Runs the real executable and returns its exit status with what it printed. `redirect` comes after standard error
// has been joined to the pipe, so it can send standard output elsewhere.
std::pair<int, std::string> RunExecutable(const std::string& arguments, const std::string& redirect = {}) {
    return Shell("\"" MELVORA_CLI_PATH "\" " + arguments + " 2>&1 " + redirect);
}

TEST(CliRunner, OneSampleShowsTheWindowsFiveLines) {
    // Seed 1, no bonus, 0 to 2 stars: rolls 126 and 58500 both succeed for 136000 + 271000 mesos.
    EXPECT_EQ(RunCli({"--seed", "1", "--starcatch", "0", "--target", "2"}),
              "11-1. 소비 메소(평균)  : 407,000 메소\n"
              "11-2. 소비 메소(표준편차)  : 0 메소\n"
              "11-3. 찬스 타임(평균)  : 0 회\n"
              "11-4. 실패 횟수(평균)  : 0 회\n"
              "11-5. 파괴 횟수(평균)  : 0 회\n");
}

TEST(CliRunner, SeveralSamplesShowStatisticsAndCsvAgrees) {
    const std::string csv = RunCli({"--seed", "77", "--samples", "4", "--start", "12", "--target", "17", "--csv"});
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "sample,mesos,failures,destructions,chance_times");
    SampleTotals totals;
    for (int i = 1; i <= 4; ++i) {
        ASSERT_TRUE(std::getline(lines, line));
        long long mesos;
        int number, failures, destructions, chances;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d,%lld,%d,%d,%d", &number, &mesos, &failures, &destructions, &chances),
                  5);
        EXPECT_EQ(number, i);
        totals.mesos.push_back(mesos);
        totals.failures.push_back(failures);
        totals.destructions.push_back(destructions);
        totals.chanceTimes.push_back(chances);
    }
    EXPECT_FALSE(std::getline(lines, line));
    // The same seed without --csv prints the statistics of exactly these samples.
    EXPECT_EQ(RunCli({"--seed", "77", "--samples", "4", "--start", "12", "--target", "17"}), ResultLines(totals, 4));
}

TEST(CliRunner, StatsPrintTheSpreadOfTheSameSamples) {
    const std::vector<std::string> settings = {"--seed", "77", "--samples", "40", "--start", "10", "--target", "16"};
    std::vector<std::string> csvArgs = settings, statsArgs = settings;
    csvArgs.push_back("--csv");
    statsArgs.push_back("--stats");
    std::istringstream lines(RunCli(csvArgs));
    std::string line;
    std::getline(lines, line);
    SampleTotals totals;
    while (std::getline(lines, line)) {
        long long mesos;
        int number, failures, destructions, chances;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d,%lld,%d,%d,%d", &number, &mesos, &failures, &destructions, &chances),
                  5);
        totals.mesos.push_back(mesos);
        totals.failures.push_back(failures);
        totals.destructions.push_back(destructions);
        totals.chanceTimes.push_back(chances);
    }
    ASSERT_EQ(totals.mesos.size(), 40u);
    EXPECT_EQ(RunCli(statsArgs), ResultLines(totals, 40) + SpreadLines(ComputeSpread(totals, 40, 40)));
}

TEST(CliRunner, IntervalOfTheMeanCountsOnlyDistinctSamples) {
    SampleTotals totals;
    for (std::int64_t mesos : {1000, 3000, 1000, 3000, 1000, 3000}) {
        totals.mesos.push_back(mesos);
        totals.failures.push_back(0);
        totals.destructions.push_back(0);
        totals.chanceTimes.push_back(0);
    }
    struct Case {
        std::int32_t distinct;
        const char* lines;
    };
    const Case cases[] = {
        // Mean 2000, deviation 1000 (divisor n - 1): with all six the half-width is 1.96 × 1095.4 / √6 = 876.5.
        {6, "서로 다른 표본  : 6 / 6\n소비 메소(평균의 95% 신뢰구간)  : 1,123 메소 ~ 2,876 메소\n"},
        // The last four repeat the first two: deviation 1414.2, half-width 1.96 × 1414.2 / √2 = 1960.
        {2, "서로 다른 표본  : 2 / 6\n소비 메소(평균의 95% 신뢰구간)  : 40 메소 ~ 3,960 메소\n"},
        {1, "서로 다른 표본  : 1 / 6\n소비 메소(평균의 95% 신뢰구간)  : -\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distinct);
        const std::string lines = SpreadLines(ComputeSpread(totals, 6, c.distinct));
        EXPECT_NE(lines.find(c.lines), std::string::npos) << lines;
    }
}

TEST(CliRunner, StatisticsOfCertainSamplesSayTheyAreCertain) {
    // No draw at all: every sample is the same because it is certain, not because the generator came round.
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"100% event, 10 to 11", {"--stats", "--samples", "5", "--event", "100", "--start", "10", "--target", "11"}},
        {"start equal to target", {"--stats", "--samples", "5", "--start", "12", "--target", "12"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--seed", "1"});
        const std::string out = RunCli(args);
        EXPECT_NE(out.find("서로 다른 표본  : 5 / 5\n"), std::string::npos) << out;
        EXPECT_EQ(out.find("한 바퀴"), std::string::npos) << out;
        EXPECT_EQ(out.find("신뢰구간)  : -"), std::string::npos) << out;
        EXPECT_NE(out.find("모든 표본이 난수를 뽑지 않고"), std::string::npos) << out;
    }
}

TEST(CliRunner, StatsOfARunLongerThanThePeriodCountItsDistinctSamples) {
    if (LongRunsSkipped()) GTEST_SKIP() << "more than a billion attempts; run in an optimised build";
    const std::string out = RunCli({"--seed", "20240601", "--samples", "2500", "--target", "25", "--stats", "--quiet"});
    const std::size_t at = out.find("서로 다른 표본  : ");
    ASSERT_NE(at, std::string::npos) << out;
    const int distinct = std::stoi(out.substr(at + std::string("서로 다른 표본  : ").size()).erase(1, 1));
    EXPECT_GT(distinct, 1000);
    EXPECT_LT(distinct, 2500);
    EXPECT_NE(out.find(" / 2,500\n소비 메소(평균의 95% 신뢰구간)  : "), std::string::npos) << out;
}

TEST(CliRunner, SampleThatNeverEndsExitsWithAMessage) {
    if (LongRunsSkipped()) GTEST_SKIP() << "a billion attempts; run in an optimised build";
    // A superior item of level 16 (its star limit is its level) without star catch never passes star 15; from seed 1
    // the first sample comes back to its start state after one period of the generator.
    CliOptions options;
    options.settings.itemKind = ItemKind::Superior;
    options.settings.itemLevel = 16;
    options.settings.starLimit = StarLimit(16, ItemKind::Superior);
    options.settings.starCatchBonus = 0.0;
    options.settings.startStar = 3;
    options.settings.targetStar = 16;
    options.seed = 1;
    std::ostringstream out, err;
    EXPECT_EQ(RunCommand(options, out, err, nullptr), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(),
              "melvora-cli: sample 1 never ends: it has come back to a generator state and star it was in before, so "
              "it would repeat the same attempts for ever; change the settings\n");
}

TEST(CliRunner, CostTableIsTheBoxText) {
    SimSettings s;
    s.itemLevel = 150;
    s.starLimit = 25;
    s.firstGuardedStar = 12;
    s.mvpDiscount = 10;
    EXPECT_EQ(RunCli({"--cost-table", "--guard", "12", "--mvp", "10"}), CostTableText(s));
}

TEST(CliExecutable, ExitStatusAndMessages) {
    struct Case {
        const char* arguments;
        int status;
        const char* output;
    };
    const Case cases[] = {
        {"--seed 1 --starcatch 0 --target 2", 0, "11-1. 소비 메소(평균)  : 407,000 메소\n"},
        {"--version", 0,
         "melvora-cli 2.0.0.1 (멜보라 시뮬)\n"
         "Copyright (c) 2026 The 멜보라 시뮬 authors\nMIT License: "},
        {"--help", 0, "Usage: melvora-cli"},
        {"--frobnicate", 2, "melvora-cli: unknown option '--frobnicate'"},
        {"--level 90 --target 10", 2, "above the star limit 5 of a level-90 normal item"},
        {"--samples 2000000000 --quiet", 1, "2,000,000,000 samples need 56,000,000,000 bytes, more than half of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const auto [status, output] = RunExecutable(c.arguments);
        EXPECT_EQ(status, c.status);
        EXPECT_NE(output.find(c.output), std::string::npos) << output;
    }
}

TEST(CliExecutable, LostOutputIsAnError) {
#ifdef _WIN32
    GTEST_SKIP() << "needs /dev/full and a shell that closes standard output (>&-)";
#endif
    struct Case {
        const char* arguments;
        const char* redirect;
        const char* message;
    };
    const Case cases[] = {
        {"--samples 3 --seed 1", ">/dev/full", "melvora-cli: could not write standard output: No space left on device"},
        {"--samples 3 --seed 1 --csv", ">/dev/full", "could not write standard output: No space left on device"},
        {"--samples 3 --seed 1 --stats", ">/dev/full", "could not write standard output: No space left on device"},
        {"--cost-table", ">/dev/full", "could not write standard output: No space left on device"},
        {"--help", ">/dev/full", "could not write standard output: No space left on device"},
        {"--version", ">/dev/full", "could not write standard output: No space left on device"},
        {"--samples 3 --seed 1", ">&-", "melvora-cli: standard output is closed"},
        {"--help", ">&-", "melvora-cli: standard output is closed"},
        // Large enough to outgrow every buffer, so the loss shows while the output is written: the reason of that
        // first failed write is kept.
        {"--samples 200000 --seed 1 --csv --quiet", ">/dev/full",
         "melvora-cli: could not write standard output: No space left on device\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.arguments) + " " + c.redirect);
        const auto [status, output] = RunExecutable(c.arguments, c.redirect);
        EXPECT_EQ(status, 1);
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
    }
}

TEST(CliExecutable, MemoryRefusalCountsTheSortedCopyAndSeesUlimit) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer cannot start under an address-space limit";
#elif defined(_WIN32)
    GTEST_SKIP() << "Windows has no ulimit";
#else
    // Half of 1 GiB is 536,870,912 bytes: 20 million samples take 560,000,000 bytes, 720,000,000 with --stats.
    const std::string limited = "ulimit -v 1048576 && " + std::string(MELVORA_CLI_PATH) + " --quiet --cost-table";
    EXPECT_EQ(Shell(limited + " >/dev/null 2>&1").first, 0);
    const auto [status, output] =
        Shell("ulimit -v 1048576 && " + std::string(MELVORA_CLI_PATH) + " --samples 20000000 --stats --quiet 2>&1");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(output,
              "melvora-cli: 20,000,000 samples need 720,000,000 bytes, more than half of the 1,073,741,824 bytes the "
              "address-space limit allows (ulimit -v); use fewer samples\n");
#endif
}

TEST(CliExecutable, ARunWithoutThreadsPlaysOnOneThread) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers cannot start under an address-space limit";
#elif defined(_WIN32)
    GTEST_SKIP() << "Windows has no ulimit";
#else
    // An address-space limit that leaves no room for a thread's stack: the run that would start threads plays on
    // its own and prints what it prints unlimited.
    const std::string run = std::string(MELVORA_CLI_PATH) + " --samples 1000 --target 22 --seed 1 --quiet 2>&1";
    const auto [status, expected] = Shell(run);
    ASSERT_EQ(status, 0) << expected;
    const std::string limited = "ulimit -s 8192 && ulimit -v 12000 && ";
    if (Shell(limited + MELVORA_CLI_PATH + " --cost-table >/dev/null 2>&1").first != 0) {
        GTEST_SKIP() << "the runner does not start at all in 12,000 KB here";
    }
    const auto [limitedStatus, output] = Shell(limited + run);
    EXPECT_EQ(limitedStatus, 0);
    EXPECT_EQ(output, expected);
#endif
}

TEST(CliExecutable, AReaderThatStopsEarlyGetsNoMessage) {
#ifdef _WIN32
    GTEST_SKIP() << "needs a POSIX shell and head";
#else
    // Standard output goes to head, which stops after one line; standard error comes back here through fd 3. The
    // runner may end by SIGPIPE or by EPIPE, but says nothing either way.
    const std::string command = std::string("{ ") + MELVORA_CLI_PATH +
                                " --samples 200000 --seed 1 --csv --quiet 2>&3 | head -1 >/dev/null; } 3>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string messages;
    std::array<char, 4096> buffer;
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) messages.append(buffer.data(), n);
    EXPECT_EQ(messages, "");
#endif
}

TEST(CliExecutable, APipeClosedEarlyEndsTheRunnerQuietly) {
    // The runner writes into a pipe whose reader takes one line and closes it: a broken pipe (EPIPE; on Windows
    // ERROR_NO_DATA or ERROR_BROKEN_PIPE) ends it without a word on standard error, on every system.
    const std::string errors = testing::TempDir() + "melvora_pipe_closed_early.txt";
    std::remove(errors.c_str());
    // Unquoted: cmd.exe takes a command with more than two quotes apart. The temporary folder has no spaces.
    const std::string command = "\"" MELVORA_CLI_PATH "\" --samples 300000 --seed 1 --csv --quiet 2>" + errors;
    FILE* pipe = OpenPipe(command);
    ASSERT_NE(pipe, nullptr);
    std::array<char, 256> line{};
    ASSERT_NE(std::fgets(line.data(), static_cast<int>(line.size()), pipe), nullptr);
    EXPECT_STREQ(line.data(), "sample,mesos,failures,destructions,chance_times\n");
    const int status = ClosePipe(pipe);
#ifdef _WIN32
    EXPECT_EQ(ExitCode(status), 1);
#else
    // Ended by SIGPIPE (which the shell between reports as 128 + 13), or by EPIPE with status 1 when the signal is
    // ignored.
    EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) || ExitCode(status) == 128 + SIGPIPE ||
                ExitCode(status) == 1)
        << status;
#endif
    std::string messages;
    if (FILE* file = std::fopen(errors.c_str(), "rb")) {
        std::array<char, 4096> buffer;
        while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), file)) messages.append(buffer.data(), n);
        std::fclose(file);
    }
    EXPECT_EQ(messages, "");
    std::remove(errors.c_str());
}

}  // namespace
