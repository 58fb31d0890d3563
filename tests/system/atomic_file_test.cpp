#include "system/atomic_file.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#endif
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A fresh folder of its own for each test.
class AtomicFileTest : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::temp_directory_path() / (std::string("melvora-atomic-") + info->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
#ifndef _WIN32
        if (mounted) umount2(folder.c_str(), MNT_DETACH);
#endif
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    static std::string Read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void WriteOld(const fs::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }
    // What the folder holds, by name: no temporary file may be left behind.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::u8string name = entry.path().filename().u8string();
            names.emplace_back(name.begin(), name.end());
        }
        return names;
    }
    // Lines of the kind the spread dialog saves, many more than one buffer holds.
    static std::string Lines(int count) {
        std::string text;
        for (int i = 1; i <= count; ++i) text += std::to_string(i) + ",123456789,12,3,1\n";
        return text;
    }

    fs::path folder;
    bool mounted = false;
};

TEST_F(AtomicFileTest, WritesANewFileOrReplacesAnOldOneWhole) {
    for (const bool old : {false, true}) {
        SCOPED_TRACE(old ? "over an old file" : "a new file");
        const fs::path target = folder / fs::path(u8"표본.csv");
        if (old) WriteOld(target, "old contents\n");
        const std::string text = Lines(20000);
        {
            AtomicFile file(target);
            std::ostream out(&file);
            out << text;
            ASSERT_TRUE(out.flush());
            // Until the commit the target is what it was.
            EXPECT_EQ(fs::exists(target), old);
            ASSERT_TRUE(file.Commit()) << file.Reason();
            EXPECT_FALSE(file.Failed());
        }
        EXPECT_EQ(Read(target), text);
        EXPECT_EQ(Names(), std::vector<std::string>{"표본.csv"});
    }
}

TEST_F(AtomicFileTest, DroppedWithoutCommitLeavesTheOldFile) {
    const fs::path target = folder / "samples.csv";
    WriteOld(target, "old contents\n");
    {
        AtomicFile file(target);
        std::ostream out(&file);
        out << Lines(20000);
    }
    EXPECT_EQ(Read(target), "old contents\n");
    EXPECT_EQ(Names(), std::vector<std::string>{"samples.csv"});
}

TEST_F(AtomicFileTest, AFolderThatCannotTakeTheFileFailsWithTheSystemsReason) {
    struct Case {
        const char* what;
        fs::path target;
    };
    std::vector<Case> cases = {{"a folder that does not exist", folder / fs::path(u8"없는 폴더") / "samples.csv"},
                               {"a folder as the target", folder}};
#ifndef _WIN32
    cases.push_back({"a read-only file system", "/proc/melvora-samples.csv"});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AtomicFile file(c.target);
        std::ostream out(&file);
        out << Lines(10);
        // A folder in the way is found only when the file would take its place.
        EXPECT_FALSE(out.flush() && file.Commit());
        EXPECT_TRUE(file.Failed());
        EXPECT_FALSE(file.Reason().empty());
    }
    EXPECT_TRUE(Names().empty());
}

#ifndef _WIN32
TEST_F(AtomicFileTest, KeepsThePermissionsOfTheFileItReplaces) {
    const fs::path target = folder / "samples.csv";
    WriteOld(target, "old\n");
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    AtomicFile file(target);
    std::ostream out(&file);
    out << "new\n";
    ASSERT_TRUE(out.flush() && file.Commit());
    struct stat info {};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// A write that fails half-way: the old file stays whole, the temporary file goes, nothing more is written after.
void ExpectFailedWriteKeepsTheOldFile(const fs::path& target, const std::string& text, const char* reason) {
    AtomicFile file(target);
    std::ostream out(&file);
    std::size_t written = 0;
    for (std::size_t at = 0; at < text.size() && out; at += 1000) {
        out << text.substr(at, 1000);
        if (out) written = at + 1000;
    }
    EXPECT_FALSE(out.flush());
    EXPECT_LT(written, text.size()) << "the stream fails with the first failed write, not at the end";
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(file.Reason(), reason);
}

TEST_F(AtomicFileTest, AFileLimitStopsTheWriteAndKeepsTheOldFile) {
    // RLIMIT_FSIZE fails a write past the limit as a full disk does (EFBIG, once SIGXFSZ is ignored).
    const fs::path target = folder / "samples.csv";
    const std::string old = Lines(100);
    WriteOld(target, old);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 100000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    ExpectFailedWriteKeepsTheOldFile(target, Lines(20000), "File too large");
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(Read(target), old);
    EXPECT_EQ(Names(), std::vector<std::string>{"samples.csv"});
}

TEST_F(AtomicFileTest, AFullDiskKeepsTheOldFile) {
    // A small file system of its own, filled by the new file: needs the right to mount one.
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
    mounted = true;
    const fs::path target = folder / "samples.csv";
    const std::string old = Lines(1000);
    WriteOld(target, old);
    ExpectFailedWriteKeepsTheOldFile(target, Lines(20000), "No space left on device");
    EXPECT_EQ(Read(target), old);
    EXPECT_EQ(Names(), std::vector<std::string>{"samples.csv"});

    // The same file system read-only: no temporary file can be made, the old file stays.
    ASSERT_EQ(mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    AtomicFile file(target);
    std::ostream out(&file);
    out << "new\n";
    EXPECT_FALSE(out.flush() && file.Commit());
    EXPECT_EQ(file.Reason(), "Read-only file system");
    EXPECT_EQ(Read(target), old);
}
#endif

}  // namespace
