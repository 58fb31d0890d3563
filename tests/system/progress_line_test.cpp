#include "system/progress_line.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#endif
#include <string>

namespace {

TEST(ProgressLine, FitLeavesTheLastColumnFree) {
    struct Case {
        const char* text;
        int columns;
        const char* fitted;
    };
    const Case cases[] = {
        {"12 / 100 samples, 1,234 attempts/s", 80, "12 / 100 samples, 1,234 attempts/s"},
        {"12 / 100 samples, 1,234 attempts/s", 35, "12 / 100 samples, 1,234 attempts/s"},
        {"12 / 100 samples, 1,234 attempts/s", 34, "12 / 100 samples, 1,234 attempts/"},
        {"12 / 100 samples", 10, "12 / 100 "},
        {"12 / 100 samples", 1, ""},
        {"12 / 100 samples", 0, ""},
        // Hangul takes two columns and is never cut in half.
        {"표본 12", 8, "표본 12"},
        {"표본 12", 5, "표본"},
        {"표본 12", 4, "표"},
        {"표본 12", 3, "표"},
        {"abc\rdef", 80, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.columns));
        EXPECT_EQ(ProgressLine::Fit(c.text, c.columns), c.fitted);
    }
}

#ifndef _WIN32
// A pseudo-terminal stands in for the user's; Windows has none to offer a test.

// Reads what the child wrote to the terminal until `until` appears, the child closes it, or about ten seconds pass.
void ReadTerminal(int master, std::string& seen, const std::string& until) {
    char buffer[4096];
    for (int waits = 0; waits < 100 && (until.empty() || seen.find(until) == std::string::npos);) {
        pollfd ready{master, POLLIN, 0};
        if (poll(&ready, 1, 100) == 0) {
            ++waits;
            continue;
        }
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) return;  // EIO once the child has gone
        seen.append(buffer, static_cast<std::size_t>(n));
    }
}

TEST(ProgressLine, FitsANarrowTerminalAndIsClearedOnInterrupt) {
    // Ctrl-C, and SIGTERM as kill sends it: either way the line goes before the runner stops by that signal.
    for (const int stop : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(stop == SIGINT ? "SIGINT" : "SIGTERM");
        winsize size{};
        size.ws_col = 30;
        size.ws_row = 24;
        int master = -1;
        const pid_t child = forkpty(&master, nullptr, nullptr, &size);
        ASSERT_NE(child, -1) << "forkpty: " << errno;
        if (child == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            execl(MELVORA_CLI_PATH, MELVORA_CLI_PATH, "--samples", "5000000", "--target", "22", "--seed", "1",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        std::string seen;
        ReadTerminal(master, seen, " samples, ");
        ASSERT_NE(seen.find(" samples, "), std::string::npos) << seen;
        kill(child, stop);
        ReadTerminal(master, seen, "");
        close(master);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == stop) << "status " << status;

        // Every line written is shorter than the terminal, and the last thing written clears it.
        std::size_t from = 0;
        while ((from = seen.find('\r', from)) != std::string::npos) {
            const std::size_t end = seen.find("\033[K", from);
            ASSERT_NE(end, std::string::npos) << seen;
            EXPECT_LT(end - from - 1, 30u) << seen.substr(from + 1, end - from - 1);
            from = end;
        }
        const std::string clear = "\r\033[K";
        ASSERT_GE(seen.size(), clear.size());
        EXPECT_EQ(seen.substr(seen.size() - clear.size()), clear) << seen;
        EXPECT_NE(seen.rfind("\033[K\r\033[K"), std::string::npos) << seen;
    }
}

#endif

}  // namespace
