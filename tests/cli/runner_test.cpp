#include "cli/runner.h"
#include "cli/options.h"
#include "engine/random.h"
#include "engine/rules.h"
#include "texts/cost_table.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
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

TEST(CliRunner, SpreadUsesNearestRank) {
    SampleTotals totals;
    for (int i = 1; i <= 10; ++i) {
        totals.mesos.push_back(i * 1000);
        totals.failures.push_back(0);
        totals.destructions.push_back(i <= 3 ? 1 : 0);
        totals.chanceTimes.push_back(0);
    }
    EXPECT_EQ(SpreadLines(totals, 10),
              "소비 메소(중앙값)  : 5,000 메소\n"
              "소비 메소(상위 10% 경계)  : 9,000 메소\n"
              "소비 메소(상위 1% 경계)  : 10,000 메소\n"
              "소비 메소(최대)  : 10,000 메소\n"
              "파괴 없이 완료한 표본  : 70.00% (7 / 10)\n");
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
        {"--version", 0, "melvora-cli 2.0.0.1 (멜보라 시뮬레이션)"},
        {"--help", 0, "Usage: melvora-cli"},
        {"--frobnicate", 2, "melvora-cli: unknown option '--frobnicate'"},
        {"--level 90 --target 10", 2, "above the star limit 5 of a level-90 normal item"},
        {"--samples 2000000000 --quiet", 1, "2,000,000,000 samples need 40,000,000,000 bytes, more than half of"},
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
        {"--samples 3 --seed 1 --csv", ">/dev/full", "could not write standard output"},
        {"--samples 3 --seed 1 --stats", ">/dev/full", "could not write standard output"},
        {"--cost-table", ">/dev/full", "could not write standard output"},
        {"--help", ">/dev/full", "could not write standard output"},
        {"--version", ">/dev/full", "could not write standard output"},
        {"--samples 3 --seed 1", ">&-", "melvora-cli: standard output is closed"},
        {"--help", ">&-", "melvora-cli: standard output is closed"},
        // Large enough to outgrow every buffer, so the loss shows while the output is written.
        {"--samples 200000 --seed 1 --csv --quiet", ">/dev/full", "could not write standard output"},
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
    // Half of 1 GiB is 536,870,912 bytes: 20 million samples take 400,000,000 bytes, 560,000,000 with --stats.
    const std::string limited = "ulimit -v 1048576 && " + std::string(MELVORA_CLI_PATH) + " --quiet --cost-table";
    EXPECT_EQ(Shell(limited + " >/dev/null 2>&1").first, 0);
    const auto [status, output] =
        Shell("ulimit -v 1048576 && " + std::string(MELVORA_CLI_PATH) + " --samples 20000000 --stats --quiet 2>&1");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(output,
              "melvora-cli: 20,000,000 samples need 560,000,000 bytes, more than half of the 1,073,741,824 bytes the "
              "address-space limit allows (ulimit -v); use fewer samples\n");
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

}  // namespace
