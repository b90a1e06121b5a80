#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <unistd.h>
#include <sys/stat.h>

#include "platform/core/Log.h"
#include "platform/data/Preferences.h"
#include "TestFiles.h"
#include "tests/support/FileFaults.h"
#include "tests/support/KillWhileWriting.h"

namespace easel {
namespace {

using test::KilledWriter;
using test::KillWhileWriting;

using testing::FolderEntries;
using testing::ReadText;
using testing::TempFolder;
using testing::WriteText;

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetEchoToStderr(false); }
    void TearDown() override { Log::SetEchoToStderr(true); }
    TempFolder dir;
    std::string path = dir / "preferences.json";
};

TEST_F(PreferencesTest, ValuesSurviveARestart) {
    {
        Preferences p(path);
        EXPECT_EQ(p.Load(), PreferencesLoadStatus::Fresh);
        EXPECT_FALSE(p.HasKey("level"));
        EXPECT_EQ(p.GetInt("level", 7), 7);
        p.SetInt("level", 3);
        p.SetInt("FirstAds", 1);
        p.SetInt("FirstAds", 2);
        p.SetInt("min", INT_MIN);
        p.SetInt("max", INT_MAX);
        p.SetInt("Gem", 5);
        p.DeleteKey("Gem");
        // Written on every change: no Save and no destructor write needed.
        EXPECT_FALSE(p.dirty());
    }
    Preferences again(path);
    ASSERT_EQ(again.Load(), PreferencesLoadStatus::Loaded);
    EXPECT_EQ(again.GetInt("level"), 3);
    EXPECT_EQ(again.GetInt("FirstAds"), 2);
    EXPECT_EQ(again.GetInt("min"), INT_MIN);
    EXPECT_EQ(again.GetInt("max"), INT_MAX);
    EXPECT_FALSE(again.HasKey("Gem"));
    EXPECT_EQ(again.GetInt("Gem"), 0);
    EXPECT_EQ(ReadText(path), R"({"FirstAds":2,"level":3,"max":2147483647,"min":-2147483648})");

    again.DeleteAll();
    Preferences empty(path);
    EXPECT_EQ(empty.Load(), PreferencesLoadStatus::Loaded);
    EXPECT_EQ(empty.size(), 0u);
}

TEST_F(PreferencesTest, WithoutAutoSaveChangesReachTheFileOnlyOnSave) {
    Preferences p(path);
    p.Load();
    p.SetAutoSave(false);
    p.SetInt("level", 4);
    EXPECT_TRUE(p.dirty());
    EXPECT_EQ(AtomicFile::Read(path).status, FileStatus::NotFound);
    EXPECT_TRUE(p.Save().ok());
    EXPECT_FALSE(p.dirty());
    EXPECT_EQ(ReadText(path), R"({"level":4})");
}

// Every file that is not an object of 32-bit integers is set aside and the store starts
// empty, with one warning line; the bad file is never overwritten.
TEST_F(PreferencesTest, CorruptFileIsSetAsideAndTheStoreStartsEmpty) {
    const std::string bad[] = {
        "",                                  // cut off before anything was written
        "{\"level\":3",                      // cut off in the middle
        "[1,2,3]",                           // not an object
        "{\"level\":\"3\"}",                 // a text value
        "{\"level\":3.5}",                   // not an integer
        "{\"level\":2147483648}",            // past the 32-bit range
        "{\"level\":-2147483649}",
        "{\"level\":true}",
        std::string("{\"le\xff\":1}"),       // not UTF-8
        std::string("\0\0\0\0", 4),          // zeroed blocks after a power loss
    };
    for (const std::string& text : bad) {
        TempFolder d;
        const std::string p = d / "preferences.json";
        WriteText(p, text);
        LogCapture log;
        Preferences prefs(p);
        ASSERT_EQ(prefs.Load(), PreferencesLoadStatus::Corrupt) << text;
        EXPECT_EQ(prefs.size(), 0u);
        ASSERT_EQ(log.lines().size(), 1u) << text;
        EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
        EXPECT_TRUE(log.ContainsSubstring("is corrupt")) << text;
        EXPECT_EQ(prefs.corruptCopyPath(), p + ".corrupt-1");
        EXPECT_EQ(ReadText(p + ".corrupt-1"), text);

        prefs.SetInt("level", 1);
        EXPECT_EQ(ReadText(p), R"({"level":1})");
        EXPECT_EQ(ReadText(p + ".corrupt-1"), text);
    }
}

TEST_F(PreferencesTest, EarlierCorruptCopiesAreKept) {
    WriteText(path + ".corrupt-1", "first");
    WriteText(path, "second");
    Preferences p(path);
    EXPECT_EQ(p.Load(), PreferencesLoadStatus::Corrupt);
    EXPECT_EQ(ReadText(path + ".corrupt-1"), "first");
    EXPECT_EQ(ReadText(path + ".corrupt-2"), "second");
}

TEST_F(PreferencesTest, FailedWriteKeepsValuesInMemoryAndTheOldFile) {
    {
        Preferences p(path);
        p.Load();
        p.SetInt("level", 2);
    }
    Preferences p(path);
    ASSERT_EQ(p.Load(), PreferencesLoadStatus::Loaded);
    // A folder where the store writes its temporary file makes every write fail.
    ASSERT_EQ(::mkdir(AtomicFile::TemporaryPathFor(path).c_str(), 0700), 0);
    LogCapture log;
    p.SetInt("level", 3);
    p.SetInt("level", 4);
    EXPECT_EQ(p.GetInt("level"), 4);
    EXPECT_TRUE(p.dirty());
    EXPECT_EQ(log.lines().size(), 1u) << "one warning while the writes keep failing";
    EXPECT_EQ(ReadText(path), R"({"level":2})");

    ASSERT_EQ(::rmdir(AtomicFile::TemporaryPathFor(path).c_str()), 0);
    EXPECT_TRUE(p.Save().ok());
    EXPECT_FALSE(p.dirty());
    EXPECT_EQ(ReadText(path), R"({"level":4})");
}

// A file that exists but cannot be read may hold intact keys: it is never written over in
// that run, and the changes stay in memory.
TEST_F(PreferencesTest, UnreadableFileIsReportedAndNeverWrittenOver) {
    WriteText(path, R"({"level":9})");
    LogCapture log;
    Preferences p(path);
    {
        test::ScopedFileFaults faults(test::FailAt(fileops::Point::OpenRead, "preferences.json", EACCES));
        EXPECT_EQ(p.Load(), PreferencesLoadStatus::Unreadable);
    }
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.ContainsSubstring(path));
    EXPECT_TRUE(p.SetInt("level", 1));
    EXPECT_EQ(p.GetInt("level"), 1);
    EXPECT_FALSE(p.Save().ok());
    EXPECT_EQ(ReadText(path), R"({"level":9})");
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"preferences.json"});
}

// A folder or a pipe at the name holds no keys: it goes aside, without the load ever
// blocking on the pipe, and the store is written afresh.
TEST_F(PreferencesTest, NonRegularFileIsMovedAsideWithoutBlocking) {
    const struct {
        const char* what;
        int (*make)(const char*);
    } cases[] = {
        {"folder", [](const char* p) { return ::mkdir(p, 0700); }},
        {"named pipe", [](const char* p) { return ::mkfifo(p, 0600); }},
    };
    for (const auto& c : cases) {
        TempFolder here;
        const std::string file = here / "preferences.json";
        ASSERT_EQ(c.make(file.c_str()), 0) << c.what;
        LogCapture log;
        Preferences p(file);
        EXPECT_EQ(p.Load(), PreferencesLoadStatus::Corrupt) << c.what;
        EXPECT_EQ(p.corruptCopyPath(), file + ".corrupt-1") << c.what;
        EXPECT_TRUE(log.ContainsSubstring("not a regular file")) << c.what;
        EXPECT_TRUE(p.SetInt("level", 2)) << c.what;
        EXPECT_EQ(ReadText(file), R"({"level":2})") << c.what;
    }
}

TEST_F(PreferencesTest, KeysThatCannotBeStoredAreRefused) {
    Preferences p(path);
    p.Load();
    LogCapture log;
    EXPECT_FALSE(p.SetInt("", 1));
    EXPECT_FALSE(p.SetInt(std::string("bad\xc3", 4), 1));
    EXPECT_FALSE(p.SetInt(std::string("\xed\xa0\x80", 3), 1));  // a surrogate
    EXPECT_TRUE(p.SetInt("caf\xc3\xa9 \"quoted\"\n", 9));
    EXPECT_EQ(p.size(), 1u);
    Preferences again(path);
    ASSERT_EQ(again.Load(), PreferencesLoadStatus::Loaded);
    EXPECT_EQ(again.GetInt("caf\xc3\xa9 \"quoted\"\n"), 9);
}

// A child process changing preferences in a loop is killed at random moments: the next
// start always loads the store (never a corrupt file) with every acknowledged change.
TEST_F(PreferencesTest, KilledWriterNeverLosesAcknowledgedChanges) {
    std::mt19937 rng(77);
    int acknowledged = 0;
    for (int round = 0; round < 20; ++round) {
        const int writes = static_cast<int>(rng() % 3);
        const std::uint64_t spins = rng() % 500000;
        const KilledWriter w = KillWhileWriting(writes, spins, [&](const std::function<void()>& ack) {
            Preferences p(path);
            if (p.Load() == PreferencesLoadStatus::Corrupt) ::_exit(2);
            for (int n = p.GetInt("counter") + 1; n < acknowledged + 2000; ++n) {
                // Many keys, so that each write is long enough to be cut.
                p.SetAutoSave(false);
                for (int k = 0; k < 50; ++k) p.SetInt("key" + std::to_string(k), n);
                p.SetAutoSave(true);
                p.SetInt("counter", n);
                ack();
            }
        });
        ASSERT_TRUE(w.ok()) << "round " << round;

        Preferences p(path);
        const PreferencesLoadStatus loaded = p.Load();
        ASSERT_TRUE(loaded == PreferencesLoadStatus::Loaded || (loaded == PreferencesLoadStatus::Fresh && acknowledged == 0))
            << "round " << round;
        const int counter = p.GetInt("counter");
        ASSERT_GE(counter, acknowledged + w.acknowledged) << "round " << round;
        // The 50 keys always reach the file together with the counter.
        for (int k = 0; k < 50; ++k) ASSERT_EQ(p.GetInt("key" + std::to_string(k)), counter) << "round " << round;
        acknowledged = counter;
    }
}

TEST_F(PreferencesTest, MemoryOnlyStoreWritesNothing) {
    Preferences p;
    EXPECT_EQ(p.Load(), PreferencesLoadStatus::Fresh);
    p.SetInt("level", 1);
    EXPECT_EQ(p.GetInt("level"), 1);
    EXPECT_TRUE(p.Save().ok());
    EXPECT_TRUE(FolderEntries(dir.path()).empty());
}

}  // namespace
}  // namespace easel
