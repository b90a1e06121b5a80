// One save is one set: a crash at any system call of a save, a torn write, a full disk, an
// I/O error, an unreadable file or a named pipe never leaves a restart with a mix of two
// saves. The shop here is small: a level persister with two areas, the player's persister
// with the wallet and a preference key, all saved by one focus loss.
//
//   authored: both areas locked at 300, wallet 1000
//   old save: area A bought (wallet 700, "areasBought" 1)
//   new save: area B bought too (wallet 400, "areasBought" 2)
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>

#include "ShellFixture.h"
#include "platform/data/FileOps.h"
#include "platform/data/SaveCommit.h"
#include "platform/data/SaveWriter.h"
#include "shell/AreaDataSO.h"
#include "shell/PersistableSO.h"
#include "shell/PlayerDataSO.h"
#include "tests/support/FileFaults.h"

using namespace easel;
using namespace easel::game;

namespace {

constexpr int kWallet = 1000, kPrice = 300;

enum class Saved { Old, New, Mixed };
const char* Name(Saved s) { return s == Saved::Old ? "old" : s == Saved::New ? "new" : "a mix"; }

// One run of the shop: start (recover, load), buy, save.
struct Session {
    explicit Session(const std::string& folder) : prefs(folder + "/preferences.json") {
        recovery = SaveCommit::Recover(folder);
        prefs.Load();
        prefs.SetStager([](const std::string& path, std::string text) { PersistableSO::StageFile(path, std::move(text)); });
        for (AreaDataSO* a : {&areaA, &areaB}) a->AreaOpeningMoney = kPrice;
        player.playerCoin = kWallet;
        engine = std::make_unique<Engine>();
        level = Persister("Level", {&areaA, &areaB});
        playerPersister = Persister("Player", {&player});
    }
    ~Session() {
        engine.reset();
        SaveWriter::Current().Flush();
    }
    PersistableSO* Persister(const std::string& name, std::vector<DataAsset*> assets) {
        auto* p = engine->activeScene().CreateObject(name)->AddComponent<PersistableSO>();
        p->persisterName = name;
        for (DataAsset* a : assets) p->objectsToPersist.emplace_back(a);
        p->LoadData();
        return p;
    }
    // Pays as the wallet operations do: the wallet and the area change in the same step.
    void Buy(AreaDataSO& area) {
        player.playerCoin -= area.AreaOpeningMoney;
        area.AreaOpeningMoney = 0;
        area.isAreaActive = true;
        prefs.SetInt("areasBought", prefs.GetInt("areasBought") + 1);
    }
    void Save() {
        engine->BroadcastFocus(false);
        SaveWriter::Current().Flush();
    }
    int Spent() const { return (kPrice - areaA.AreaOpeningMoney) + (kPrice - areaB.AreaOpeningMoney); }
    Saved State() const {
        const bool a = areaA.isAreaActive && areaA.AreaOpeningMoney == 0;
        const bool bLocked = !areaB.isAreaActive && areaB.AreaOpeningMoney == kPrice;
        const bool bBought = areaB.isAreaActive && areaB.AreaOpeningMoney == 0;
        if (a && bLocked && player.playerCoin == 700 && prefs.GetInt("areasBought") == 1) return Saved::Old;
        if (a && bBought && player.playerCoin == 400 && prefs.GetInt("areasBought") == 2) return Saved::New;
        return Saved::Mixed;
    }

    Preferences prefs;
    SaveRecovery recovery;
    AreaDataSO areaA, areaB;
    PlayerDataSO player;
    std::unique_ptr<Engine> engine;
    PersistableSO* level = nullptr;
    PersistableSO* playerPersister = nullptr;
};

class SaveFaultTest : public shelltest::ShellTest {
protected:
    // A fresh folder holding the old save.
    std::string Prepare(const std::string& name) {
        const std::string dir = folder + "/" + name;
        ::mkdir(dir.c_str(), 0700);
        DataFolder::SetCurrent(DataFolder(dir));
        Session first(dir);
        first.Buy(first.areaA);
        first.Save();
        EXPECT_EQ(first.State(), Saved::Old) << name;
        return dir;
    }
    // Starts again as the game does and says what it finds.
    Saved Restart(const std::string& dir, const std::string& what) {
        Session again(dir);
        EXPECT_EQ(again.player.playerCoin + again.Spent(), kWallet) << what << ": the wallet matches what was bought";
        for (const char* f : {"Level_0.pso", "Level_1.pso", "Player_0.pso", "preferences.json"})
            EXPECT_EQ(AtomicFile::Read(dir + "/" + f).status, FileStatus::Ok) << what << ": " << f;
        EXPECT_FALSE(capture->ContainsSubstring("not loaded")) << what << ": every file loads";
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
            long pid;
            std::string n;
            EXPECT_FALSE(SaveCommit::IsTemporaryName(e.path().filename().string(), pid, n))
                << what << ": " << e.path() << " left behind";
        }
        EXPECT_FALSE(std::filesystem::exists(dir + "/" + SaveCommit::kRecordName)) << what;
        return again.State();
    }
};

// Runs the second session in a child that is killed by `hook` (or ends by itself).
bool SaveInChild(const std::string& dir, const fileops::FaultHook& hook) {
    const pid_t child = ::fork();
    if (child == 0) {
        SaveWriter::ResetAfterFork();
        Log::SetEchoToStderr(false);
        {
            Session second(dir);
            second.Buy(second.areaB);
            fileops::SetFaultHook(hook);
            second.Save();
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

struct Call {
    fileops::Point point;
    std::string path;
};

TEST_F(SaveFaultTest, KilledAtEveryCallOfTheSaveRestartsWithTheOldOrTheNewSet) {
    // The calls one save makes, in order, from a run without faults.
    std::vector<Call> calls;
    {
        const std::string dir = Prepare("count");
        Session second(dir);
        second.Buy(second.areaB);
        test::ScopedFileFaults count([&](fileops::Point p, const std::string& path) {
            calls.push_back({p, path});
            return fileops::Fault{};
        });
        second.Save();
    }
    std::size_t commitPoint = calls.size();
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (calls[i].point == fileops::Point::Rename && fileops::NameOf(calls[i].path) == SaveCommit::kRecordName)
            commitPoint = i;
    ASSERT_LT(commitPoint, calls.size()) << "the save renames its commit record into place";
    ASSERT_GE(calls.size(), 20u) << "four files written, flushed and renamed";

    for (std::size_t k = 0; k < calls.size(); ++k) {
        // Before the call, just after it, and (for writes) half-way through it.
        for (int how = 0; how < 3; ++how) {
            if (how == 2 && calls[k].point != fileops::Point::Write) continue;
            const std::string what = std::string(how == 0 ? "killed before " : how == 1 ? "killed after " : "torn ") +
                                     fileops::PointName(calls[k].point) + " of " + fileops::NameOf(calls[k].path) +
                                     " (call " + std::to_string(k) + ")";
            const std::string dir = Prepare("kill-" + std::to_string(k) + "-" + std::to_string(how));
            std::size_t n = 0;
            const bool killed = SaveInChild(dir, [&, k, how](fileops::Point, const std::string&) {
                fileops::Fault f;
                if (n++ != k) return f;
                if (how == 0) ::raise(SIGKILL);
                f.killAfter = true;
                if (how == 2) f.writeAtMost = 7;
                return f;
            });
            ASSERT_TRUE(killed) << what;
            capture->Clear();
            const Saved found = Restart(dir, what);
            const bool committed = k > commitPoint || (k == commitPoint && how == 1);
            EXPECT_EQ(found, committed ? Saved::New : Saved::Old) << what << ": found " << Name(found);
        }
    }
}

TEST_F(SaveFaultTest, FailuresKeepTheOldSetOrFinishTheNewOneAndSayWhy) {
    using fileops::Point;
    struct Case {
        const char* what;
        fileops::FaultHook during;  // while the second run saves
        Saved expect;
        const char* warning;        // part of the warning the run writes
    };
    const Case cases[] = {
        {"full disk while writing the player's file", test::FailAt(Point::Write, ".Player_0.pso.tmp." + std::to_string(::getpid()), ENOSPC),
         Saved::Old, "Player_0.pso: write failed: No space left on device"},
        {"I/O error flushing the level's file", test::FailAt(Point::Flush, ".Level_1.pso.tmp." + std::to_string(::getpid()), EIO),
         Saved::Old, "Level_1.pso: flush failed: Input/output error"},
        {"I/O error writing the commit record", test::FailAt(Point::Write, ".saves.commit.tmp." + std::to_string(::getpid()), EIO),
         Saved::Old, "saves.commit: write failed"},
        {"I/O error renaming a file after the commit", test::FailAt(Point::Rename, "/Player_0.pso", EIO),
         Saved::New, "Player_0.pso: rename failed: Input/output error"},
    };
    int index = 0;
    for (const Case& c : cases) {
        const std::string dir = Prepare("failure-" + std::to_string(index++));
        capture->Clear();
        {
            Session second(dir);
            second.Buy(second.areaB);
            test::ScopedFileFaults faults(c.during);
            second.Save();
            second.engine.reset();  // the save as the scene closes fails the same way
            SaveWriter::Current().Flush();
        }
        EXPECT_TRUE(capture->ContainsSubstring(c.warning)) << c.what;
        capture->Clear();
        const Saved found = Restart(dir, c.what);
        EXPECT_EQ(found, c.expect) << c.what << ": found " << Name(found);
    }
}

// A save that cannot be read at start may be intact: it is not written over, and neither is
// any file saved with it, so the next start finds the old set whole.
TEST_F(SaveFaultTest, UnreadableSaveIsNeitherLoadedNorWrittenOver) {
    const std::string dir = Prepare("unreadable");
    const std::string wallet = dir + "/Player_0.pso";
    const std::string before = AtomicFile::Read(wallet).bytes;
    capture->Clear();
    {
        std::unique_ptr<Session> second;
        {
            test::ScopedFileFaults faults(test::FailAt(fileops::Point::OpenRead, "/Player_0.pso", EACCES));
            second = std::make_unique<Session>(dir);
        }
        EXPECT_EQ(second->player.playerCoin, kWallet) << "the wallet keeps its authored value";
        EXPECT_TRUE(capture->ContainsSubstring(wallet + " not loaded (read error: Permission denied)"));
        second->Buy(second->areaA);  // bought again: this run's state is its own
        second->Save();
        EXPECT_TRUE(capture->ContainsSubstring("save not written")) << "said once per refused save";
        EXPECT_TRUE(capture->ContainsSubstring(wallet + " could not be read at start"));
    }
    EXPECT_EQ(AtomicFile::Read(wallet).bytes, before);
    SaveWriter::Current().ClearProtection();  // a new run
    capture->Clear();
    EXPECT_EQ(Restart(dir, "after an unreadable file"), Saved::Old);
}

// A named pipe at a save or at the preferences is no save: the start does not wait on it,
// moves it aside and saves anew there.
TEST_F(SaveFaultTest, NamedPipesAreMovedAsideWithoutBlocking) {
    for (const char* file : {"Level_1.pso", "preferences.json"}) {
        const std::string dir = Prepare(std::string("fifo-") + file);  // plain names, no '/' 
        const std::string path = dir + "/" + file;
        // Area B's old state is its authored one, so only the preference count is lost.
        ASSERT_EQ(::unlink(path.c_str()), 0);
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        capture->Clear();
        {
            Session second(dir);
            EXPECT_TRUE(capture->ContainsSubstring(path)) << file << ": a warning names it";
            EXPECT_TRUE(std::filesystem::exists(path + ".corrupt-1")) << file;
            if (std::string(file) == "preferences.json") second.prefs.SetInt("areasBought", 1);
            second.Buy(second.areaB);
            second.Save();
        }
        capture->Clear();
        EXPECT_EQ(Restart(dir, file), Saved::New) << file;
    }
}

}  // namespace
