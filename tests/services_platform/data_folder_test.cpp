/*
 * Checks how the data folder is chosen from an override and three environment variables, how it
 * and its subfolders are created, how log files change over between runs, and which names may
 * become paths inside it. The override, the current folder, the environment and the log belong to
 * the whole process. Tests that change them therefore put them back, by a guard object or by a
 * call at the end.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/data/AtomicFile.h"
#include "platform/data/DataFolder.h"
#include "platform/core/Log.h"
#include "TestFiles.h"

namespace easel {
namespace {

using testing::ScopedEnv;
using testing::TempFolder;
using testing::WriteText;

// A destructor does the resetting so that it also happens when a test is left early; otherwise the
// last flag would decide the folder in later tests.
struct OverrideGuard {
    ~OverrideGuard() { DataFolder::SetOverride(""); }
};

// Which folder wins for each combination of flag, EASEL_DATA_DIR, XDG_DATA_HOME and HOME.
TEST(DataFolder, ResolveTakesFlagThenEnvironmentThenXdgThenHome) {
    // A variable that is empty counts like one that is not set, and the next source is tried.
    // Slashes at the end are cut, so "/env/dir//" gives "/env/dir", and a HOME of "/" gives no
    // double slash. The flag and EASEL_DATA_DIR name the folder itself, while the other two get a
    // subfolder added. A relative path is accepted from the flag but not from XDG_DATA_HOME.
    struct Case {
        const char* flag;
        std::optional<std::string> dataDir, xdg, home;
        std::string root;
        DataFolderSource source;
    } cases[] = {
        {"/flag/dir/", "/env", "/xdg", "/home/u", "/flag/dir", DataFolderSource::Override},
        {"", "/env/dir//", "/xdg", "/home/u", "/env/dir", DataFolderSource::Environment},
        {"", "", "/xdg/", "/home/u", "/xdg/easel", DataFolderSource::XdgDataHome},
        {"", std::nullopt, "/xdg", "/home/u", "/xdg/easel", DataFolderSource::XdgDataHome},
        // A relative XDG_DATA_HOME is ignored, as the base directory rules say.
        {"", std::nullopt, "relative/xdg", "/home/u", "/home/u/.local/share/easel", DataFolderSource::Home},
        {"", std::nullopt, std::nullopt, "/home/u/", "/home/u/.local/share/easel", DataFolderSource::Home},
        {"", std::nullopt, "", "/", "/.local/share/easel", DataFolderSource::Home},
        {"", std::nullopt, std::nullopt, std::nullopt, "", DataFolderSource::None},
        {"relative/flag", std::nullopt, std::nullopt, std::nullopt, "relative/flag", DataFolderSource::Override},
    };
    OverrideGuard guard;
    for (const Case& c : cases) {
        // All three are set for each case, so the machine's own values cannot leak in. They have
        // to be in place before Resolve, and they last for one round of the loop.
        ScopedEnv a("EASEL_DATA_DIR", c.dataDir), b("XDG_DATA_HOME", c.xdg), h("HOME", c.home);
        DataFolder::SetOverride(c.flag);
        const DataFolder f = DataFolder::Resolve();
        EXPECT_EQ(f.root(), c.root) << "flag " << c.flag;
        EXPECT_EQ(f.source(), c.source) << "flag " << c.flag;
    }
}

TEST(DataFolder, CreateMakesTheFolderAndItsSubfolders) {
    TempFolder tmp;
    // Neither "a" nor "b" exists yet, so Create has to make the parents as well.
    const DataFolder f(tmp / "a/b/easel");
    ASSERT_TRUE(f.Create());
    for (const std::string& p : {f.root(), f.LogFolder(), f.AnalyticsFolder()}) {
        struct stat st {};
        ASSERT_EQ(::stat(p.c_str(), &st), 0) << p;
        EXPECT_TRUE(S_ISDIR(st.st_mode));
    }
    EXPECT_TRUE(f.Create()) << "an existing folder is fine";
    EXPECT_EQ(f.PreferencesPath(), f.root() + "/preferences.json");
    EXPECT_EQ(f.LogPath(), f.root() + "/logs/easel.log");
    EXPECT_EQ(f.AnalyticsEventsPath(), f.root() + "/analytics/events.jsonl");

}

// Each run starts a fresh log file and keeps the last run's beside it.
TEST(DataFolder, LogFileKeepsOneGenerationOfThePreviousRun) {
    TempFolder tmp;
    const DataFolder f(tmp / "easel");
    ASSERT_TRUE(f.Create());
    Log::SetEchoToStderr(false);
    // Three runs are needed to show that only one older log is kept: the third start replaces the
    // first run's text with the second's.
    for (const char* run : {"first run", "second run", "third run"}) {
        ASSERT_TRUE(f.StartLogFile());
        Log::Info(run);
        Log::Warning("a warning");
        Log::CloseFile();
    }
    Log::SetEchoToStderr(true);
    EXPECT_EQ(testing::ReadText(f.LogPath()), "third run\nwarning: a warning\n");
    EXPECT_EQ(testing::ReadText(f.PreviousLogPath()), "second run\nwarning: a warning\n");
    EXPECT_EQ(testing::FolderEntries(f.LogFolder()), (std::vector<std::string>{"easel.log", "easel.previous.log"}));
}

TEST(DataFolder, CreateFailsWithALogLineWhenAFileIsInTheWay) {
    TempFolder tmp;
    WriteText(tmp / "file", "x");
    Log::SetEchoToStderr(false);
    LogCapture log;
    // Three different causes: a file where a parent folder should be, a file at the folder's own
    // name, and no folder at all. Each adds one log line.
    EXPECT_FALSE(DataFolder(tmp / "file/easel").Create());
    EXPECT_FALSE(DataFolder(tmp / "file").Create());
    EXPECT_FALSE(DataFolder().Create());
    Log::SetEchoToStderr(true);
    EXPECT_EQ(log.lines().size(), 3u);
}

TEST(DataFolder, FilePathAcceptsOnlyPlainNames) {
    const DataFolder f("/data/easel");
    // The name is a std::string with an explicit length so that the zero byte survives. As a C
    // string, "nul\0.pso" would end after "nul", which is a plain name and would be accepted.
    struct Case {
        std::string name;
        std::optional<std::string> path;
    } cases[] = {
        {"Level1_0.pso", "/data/easel/Level1_0.pso"},
        {".hidden", "/data/easel/.hidden"},
        {"..pso", "/data/easel/..pso"},
        {"", std::nullopt},
        {".", std::nullopt},
        {"..", std::nullopt},
        {"../escape.pso", std::nullopt},
        {"sub/file", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"back\\slash", std::nullopt},
        {std::string("nul\0.pso", 8), std::nullopt},
        {std::string(200, 'n'), "/data/easel/" + std::string(200, 'n')},
        {std::string(201, 'n'), std::nullopt},
    };
    // Names that merely begin with dots pass, but "." and ".." do not, nor does a name with a
    // slash or backslash. The longest name accepted has 200 characters.
    for (const Case& c : cases) EXPECT_EQ(f.FilePath(c.name), c.path) << c.name;
    EXPECT_EQ(DataFolder().FilePath("a"), std::nullopt) << "no folder, no path";
}

TEST(DataFolder, CurrentCanBeSetByTheRunner) {
    // The current folder is shared by the whole process, so it is saved here and set back at the
    // end.
    const DataFolder saved = DataFolder::Current();
    DataFolder::SetCurrent(DataFolder("/run/folder"));
    EXPECT_EQ(DataFolder::Current().root(), "/run/folder");
    DataFolder::SetCurrent(saved);
}

}  // namespace
}  // namespace easel
