/*
 * Checks the memory limits in two ways: pure functions get fixed numbers and texts, and the system
 * query runs against the real machine. Throughout, 0 stands for a limit that is not known or not
 * set, so it must never win as the smallest. On POSIX the address space case runs in a forked
 * child that reports back through its exit status.
 */
#include "system/memory_limits.h"
#include "system/memory_query.h"
#include "system/cgroup_text.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

TEST(MemoryLimits, SmallestKnownLimit) {
    struct Case {
        MemoryLimits limits;
        std::uint64_t smallest;
    };
    // Zeros are skipped rather than compared: {0, 8, 0} gives 8, and {0, 0, 0} stays 0.
    const Case cases[] = {
        {{0, 0, 0}, 0}, {{8, 0, 0}, 8}, {{0, 8, 0}, 8}, {{0, 0, 8}, 8}, {{8, 4, 6}, 4}, {{8, 9, 6}, 6}, {{3, 9, 6}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.limits.physical << " " << c.limits.cgroup << " " << c.limits.addressSpace);
        EXPECT_EQ(SmallestMemoryLimit(c.limits), c.smallest);
    }
}

TEST(MemoryLimits, CgroupLimitText) {
    struct Case {
        const char* text;
        std::uint64_t limit;
    };
    // Text that is not wholly a number, apart from a final newline, gives 0, and so does one too
    // large for 64 bits.
    const Case cases[] = {
        {"1073741824\n", 1073741824},
        {"536870912", 536870912},
        {"9223372036854771712\n", 9223372036854771712u},  // v1's "no limit", a number larger than any machine
        {"max\n", 0},
        {"", 0},
        {"\n", 0},
        {"-1\n", 0},
        {"12k\n", 0},
        {"99999999999999999999999\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseCgroupMemoryLimit(c.text), c.limit);
    }
}

TEST(MemoryLimits, CgroupPathOfThisProcess) {
    struct Case {
        const char* file;
        const char* unified;
        const char* memory;
    };
    // The flag picks the line: true takes the "0::" entry, false the one whose comma-separated
    // list has "memory" as a whole name, so "memoryx" does not match.
    const Case cases[] = {
        {"0::/user.slice/user-1000.slice/session-2.scope\n", "/user.slice/user-1000.slice/session-2.scope", ""},
        {"0::/\n", "/", ""},
        {"12:pids:/a\n11:cpu,cpuacct:/b\n4:memory:/docker/abc\n0::/docker/abc\n", "/docker/abc", "/docker/abc"},
        {"7:cpuset,memory,blkio:/g\n", "", "/g"},
        {"3:memoryx:/not\n2:xmemory:/not\n", "", ""},
        {"1:name=systemd:/init.scope\n", "", ""},
        {"0::/odd:name\n", "/odd:name", ""},  // the path itself may hold colons
        {"garbage\n0:\n:::\n", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(CgroupPathOf(c.file, true), c.unified);
        EXPECT_EQ(CgroupPathOf(c.file, false), c.memory);
    }
}

TEST(MemoryLimits, QuerySeesTheMachineAndAnAddressSpaceLimit) {
    const MemoryLimits limits = QueryMemoryLimits();
    EXPECT_GT(limits.physical, 0u);
    EXPECT_EQ(limits.physical, PhysicalMemoryBytes());
#ifdef _WIN32
    // The user part of the process's address space, what GlobalMemoryStatusEx calls its total virtual memory.
    EXPECT_GT(limits.addressSpace, 0u);
#else
    // Lowered in a child, so this process keeps its own limit.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    // The child leaves through _exit, so it never returns into the test runner or flushes buffers
    // copied from the parent. Status 2 means the limit could not be set, 1 that the query saw
    // another value.
    if (child == 0) {
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = rlim_t{120} << 40;  // above anything the child maps, sanitizer shadow included
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
        _exit(QueryMemoryLimits().addressSpace == (std::uint64_t{120} << 40) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

}  // namespace
