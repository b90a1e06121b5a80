#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/data/AtomicFile.h"
#include "TestFiles.h"
#include "tests/support/KillWhileWriting.h"

namespace easel {
namespace {

using test::KilledWriter;
using test::KillWhileWriting;

using testing::FolderEntries;
using testing::ReadText;
using testing::TempFolder;
using testing::WriteText;

TEST(AtomicFile, WriteReplacesTheWholeFileAndLeavesNoTemporaryFile) {
    TempFolder dir;
    const std::string path = dir / "save.bin";
    // Longer then shorter then empty: a replacement must never keep a tail of the old file.
    const std::string versions[] = {std::string(100000, 'a'), "short", "", std::string("\0\x01\xff", 3)};
    for (const std::string& v : versions) {
        ASSERT_TRUE(AtomicFile::Write(path, v).ok());
        const FileReadResult r = AtomicFile::Read(path);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.bytes, v);
        EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"save.bin"});
    }
}

TEST(AtomicFile, ReadReportsWhyItFailed) {
    TempFolder dir;
    WriteText(dir / "big", std::string(2000, 'x'));
    ::mkdir((dir / "folder").c_str(), 0700);
    struct Case {
        std::string path;
        std::size_t limit;
        FileStatus expected;
    } cases[] = {
        {dir / "missing", AtomicFile::kDefaultMaxBytes, FileStatus::NotFound},
        {dir / "missing-folder/file", AtomicFile::kDefaultMaxBytes, FileStatus::NotFound},
        {dir / "folder", AtomicFile::kDefaultMaxBytes, FileStatus::NotAFile},
        {dir / "big", 1999, FileStatus::TooLarge},
        {dir / "big", 2000, FileStatus::Ok},
    };
    for (const Case& c : cases) {
        const FileReadResult r = AtomicFile::Read(c.path, c.limit);
        EXPECT_EQ(r.status, c.expected) << c.path << " limit " << c.limit;
        if (!r.ok()) {
            EXPECT_TRUE(r.bytes.empty());
        }
    }
}

TEST(AtomicFile, FailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    TempFolder dir;
    const std::string path = dir / "prefs.json";
    ASSERT_TRUE(AtomicFile::Write(path, "old").ok());

    // A folder at the target name: the rename must fail and the temporary file must go.
    const std::string blocked = dir / "blocked";
    ::mkdir(blocked.c_str(), 0700);
    WriteText(blocked + "/inside", "x");
    const FileWriteResult r = AtomicFile::Write(blocked, "new");
    EXPECT_EQ(r.status, FileStatus::RenameError);
    EXPECT_NE(r.error, 0);

    // A missing folder: nothing can be created.
    EXPECT_EQ(AtomicFile::Write(dir / "no/such/file", "new").status, FileStatus::WriteError);

    EXPECT_EQ(ReadText(path), "old");
    EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"blocked", "prefs.json"}));
}

TEST(AtomicFile, WriteDoesNotFollowALinkPlantedAtTheTemporaryName) {
    TempFolder dir;
    const std::string path = dir / "save.bin";
    const std::string victim = dir / "victim";
    WriteText(victim, "keep me");
    ASSERT_EQ(::symlink(victim.c_str(), AtomicFile::TemporaryPathFor(path).c_str()), 0);
    EXPECT_FALSE(AtomicFile::Write(path, "new").ok());
    EXPECT_EQ(ReadText(victim), "keep me");
}

// The content of version v: a header naming the version and length, a body derived from v
// and a closing line. Lengths vary widely so that kills land inside long writes too.
std::string versionContent(std::uint32_t v) {
    std::mt19937 gen(v);
    const std::size_t n = (v % 7 == 0) ? 0 : (gen() % 3 == 0 ? gen() % 300000 : gen() % 2000);
    std::string body(n, '\0');
    for (auto& c : body) c = static_cast<char>('a' + gen() % 26);
    return "version " + std::to_string(v) + " length " + std::to_string(n) + "\n" + body + "\nend " +
           std::to_string(v) + "\n";
}

// The version a file holds when it is exactly some version's content, else -1.
long parseVersion(const std::string& text) {
    if (text.rfind("version ", 0) != 0) return -1;
    const long v = std::strtol(text.c_str() + 8, nullptr, 10);
    if (v < 0) return -1;
    return text == versionContent(static_cast<std::uint32_t>(v)) ? v : -1;
}

// A child process rewrites the file in a loop with ever newer versions and is killed with
// SIGKILL at a random moment; the file must then hold one complete version, never an older
// one than the last seen, and a later round continues from there.
TEST(AtomicFile, FileIsAlwaysOneCompleteVersionWhenTheWriterIsKilled) {
    TempFolder dir;
    const std::string path = dir / "save.bin";
    ASSERT_TRUE(AtomicFile::Write(path, versionContent(1)).ok());
    std::mt19937 rng(20240611);
    long last = 1;
    constexpr int kRounds = 40;
    for (int round = 0; round < kRounds; ++round) {
        const int completed = static_cast<int>(rng() % 4);
        const std::uint64_t spins = rng() % 2000000;
        const KilledWriter w = KillWhileWriting(completed, spins, [&](const std::function<void()>& ack) {
            for (std::uint32_t v = static_cast<std::uint32_t>(last) + 1; v < static_cast<std::uint32_t>(last) + 5000; ++v) {
                if (!AtomicFile::Write(path, versionContent(v)).ok()) ::_exit(2);
                ack();
            }
        });
        ASSERT_TRUE(w.ok()) << "round " << round;

        const FileReadResult r = AtomicFile::Read(path);
        ASSERT_TRUE(r.ok()) << "round " << round;
        const long v = parseVersion(r.bytes);
        ASSERT_GE(v, 0) << "round " << round << ": the file is not one complete version (" << r.bytes.size()
                        << " bytes)";
        ASSERT_GE(v, last + w.acknowledged) << "round " << round << ": a completed write was lost";
        last = v;
        // At most the killed child's temporary file may be left beside the file.
        EXPECT_LE(FolderEntries(dir.path()).size(), 2u);
        for (const std::string& name : FolderEntries(dir.path()))
            if (name != "save.bin") ::unlink((dir / name).c_str());
    }
}

}  // namespace
}  // namespace easel
