// The persister: file bytes, partial texts, when it saves, disjoint persisters, and damaged
// files that must keep the asset's values and let loading go on.
#include <fstream>
#include <sstream>

#include "ShellFixture.h"
#include "platform/data/AtomicFile.h"
#include "shell/AssetFileFormat.h"
#include "shell/LevelUpFeaturesDataSO.h"
#include "shell/PersistableSO.h"
#include "shell/PlayerDataSO.h"
#include "shell/TutorialDataSO.h"

using namespace easel;
using namespace easel::game;

namespace {

// Checks how PersistableSO turns data assets into .pso files and back, and what it keeps when a
// file is missing or damaged. Each asset gets a file named after the persister and the asset's
// position in objectsToPersist, so the second asset of "P" is P_1.pso. Tests call FlushSaves
// between a save and a look at the folder, so that pending writes are on disk. ReadFile and
// WriteFile go around the persister, to see exact bytes or to plant bad ones, and the log capture
// shows which files were loaded or refused.
std::string ReadFile(const std::string& path) {
    // Binary mode keeps the bytes as they are on every platform. A file that cannot be opened
    // gives an empty string, which then fails the caller's comparison.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
void WriteFile(const std::string& path, const std::string& bytes) {
    // Truncating matters when a shorter text replaces a longer one. The stream closes on return,
    // so the bytes are in place before a load that follows.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class PersistenceTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The load messages use these names, as in "loaded PlayerData".
        player.name = "PlayerData";
        tutorial.name = "TutorialData";
        economy.name = "Economy";
    }
    // A persister named `name` over the given assets, in a scene of its own. An earlier one of
    // that name is removed first, without a save, as if its run had ended (two live
    // persisters with one name stand in each other's way).
    PersistableSO* MakePersister(const std::string& name, std::vector<DataAsset*> assets) {
        if (GameObject* old = engine->activeScene().Find("Persister " + name)) {
            // A persister saves when it goes away. With its list still filled, removing it would
            // overwrite the file a test has just planted under that name.
            old->GetComponent<PersistableSO>()->objectsToPersist.clear();
            Destroy(old);
            // Runs a frame so that the destroyed object is gone before its successor takes the
            // name.
            Step();
        }
        GameObject* g = engine->activeScene().CreateObject("Persister " + name);
        auto* p = g->AddComponent<PersistableSO>();
        // Name and assets are set only after AddComponent, so a test that wants a load calls
        // LoadData itself.
        p->persisterName = name;
        for (DataAsset* a : assets) p->objectsToPersist.emplace_back(a);
        return p;
    }
    std::string PathOf(const std::string& file) { return folder + "/" + file; }

    PlayerDataSO player;
    TutorialDataSO tutorial;
    LevelUpFeaturesDataSO economy;
};

TEST_F(PersistenceTest, WorkedExampleFileBytes) {
    player.playerCoin = 5;
    PersistableSO* p = MakePersister("P", {&player});
    p->SaveData();
    PersistableSO::FlushSaves();
    const std::string bytes = ReadFile(PathOf("P_0.pso"));
    // The text is 38 characters long, so the file format adds 24 bytes to it.
    EXPECT_EQ(bytes.size(), 62u);
    EXPECT_EQ(bytes, EncodeAssetFile(R"({"playerCoin":5,"playerLevelNumber":0})"));
    EXPECT_TRUE(capture->Contains("CloseAll Calisti"));
}

// The whole text is compared, which pins the field order and shows that empty tables are written
// as []. Floats are written short, 0.3 and not its longer binary value, and must still read back
// as exactly the same float.
TEST_F(PersistenceTest, TextsFollowFieldOrderAndFloatsReadBack) {
    economy.PlayerCapacity = {3, 4, 5, 6};
    economy.ChargeSpeed = {0.3f, 0.22f, 0.16f, 0.11f};
    economy.CashierOpen = true;
    economy.OpenassistantNumber = {2, 0};
    PersistableSO* p = MakePersister("E", {&economy});
    p->SaveData();
    PersistableSO::FlushSaves();
    std::string json;
    ASSERT_EQ(DecodeAssetFile(ReadFile(PathOf("E_0.pso")), json), AssetFileStatus::Ok);
    EXPECT_EQ(json,
              R"({"PlayerLevelUpMoney":[],"PlayerCapacity":[3,4,5,6],"ChargeSpeedLevelNumber":0,)"
              R"("ChargeSpeedLevelUpMoney":[],"ChargeSpeed":[0.3,0.22,0.16,0.11],"CashierOpeningMoney":0,)"
              R"("CashierOpen":true,"AssistantsOpeningMoney":[],"AssistantsSpeedLevelUpMoney":[],)"
              R"("AssistantsCapacityLevelUpMoney":[],"AssistantSpeed":[],"AssistantCapacity":[],)"
              R"("AssistantSpeedLevelNumber":0,"AssistantCapacityLevelNumber":0,"OpenassistantNumber":[2,0],)"
              R"("Assistant1Open":false,"Assistant2Open":false,"Assistant3Open":false,"ShelfParentStartMoney":0,)"
              R"("ShelfParentNewMoney":0,"RedColorMoney":0,"BlueColorMoney":0,"moneyMin":0,"BlackColorPercent":0,)"
              R"("RedColorPercent":0,"BlueColorPercent":0,"RainbowColorPercent":0})");
    // A separate asset with default values, so what it holds after the load can only have come
    // from the file.
    LevelUpFeaturesDataSO back;
    back.name = "Economy";
    PersistableSO* reader = MakePersister("E", {&back});
    reader->LoadData();
    EXPECT_EQ(back.ChargeSpeed, economy.ChargeSpeed);
    EXPECT_EQ(back.OpenassistantNumber, economy.OpenassistantNumber);
    EXPECT_TRUE(back.CashierOpen);
}

TEST_F(PersistenceTest, PartialTextChangesOnlyTheKeysPresent) {
    player.playerCoin = 11;
    player.playerLevelNumber = 2;
    tutorial.red = true;
    // playerCoin is absent and must stay 11. The unknown key is passed over without spoiling the
    // rest.
    WriteFile(PathOf("P_0.pso"), EncodeAssetFile(R"({"playerLevelNumber":7,"unknownKey":3})"));
    WriteFile(PathOf("P_1.pso"), EncodeAssetFile(R"({"blue":true})"));
    PersistableSO* p = MakePersister("P", {&player, &tutorial});
    p->LoadData();
    EXPECT_EQ(player.playerCoin, 11);
    EXPECT_EQ(player.playerLevelNumber, 7);
    EXPECT_TRUE(tutorial.red);
    EXPECT_TRUE(tutorial.blue);
    // One line for each asset read, so two files give two.
    EXPECT_EQ(capture->Count("Onenable Calisti"), 2);
    EXPECT_TRUE(capture->Contains("loaded PlayerData"));
    EXPECT_TRUE(capture->Contains("loaded TutorialData"));
    EXPECT_TRUE(capture->Contains(folder)) << "the data folder's path is written first";
}

TEST_F(PersistenceTest, FreshInstallKeepsAuthoredValuesAndWritesEveryFile) {
    player.playerCoin = 40;
    tutorial.TakeLook = true;
    PersistableSO* p = MakePersister("Level1", {&player, &tutorial});
    p->LoadData();
    EXPECT_EQ(player.playerCoin, 40);
    EXPECT_TRUE(tutorial.TakeLook);
    // A missing file is the normal state of a first run, unlike a damaged one, which must be named
    // in the log.
    EXPECT_FALSE(capture->ContainsSubstring("not loaded")) << "a missing file is skipped silently";
    // Nothing calls SaveData here: the pause alone has to write both files.
    engine->BroadcastPause(true);
    PersistableSO::FlushSaves();
    EXPECT_EQ(AtomicFile::Read(PathOf("Level1_0.pso")).status, FileStatus::Ok);
    EXPECT_EQ(AtomicFile::Read(PathOf("Level1_1.pso")).status, FileStatus::Ok);
}

TEST_F(PersistenceTest, SavesCountedByApplicationEvent) {
    struct Case {
        const char* what;
        std::function<void(Engine&)> act;
        // Saves expected from the action. Pause and resume each cause one, so the first case logs
        // 2 * 2 = 4 lines for its two assets.
        int saves;
    };
    const Case cases[] = {
        {"pause then resume", [](Engine& e) { e.BroadcastPause(true); e.BroadcastPause(false); }, 2},
        {"focus lost", [](Engine& e) { e.BroadcastFocus(false); }, 1},
        {"focus gained", [](Engine& e) { e.BroadcastFocus(true); }, 0},
        {"quit", [](Engine& e) { e.Quit(); }, 1},
        {"persister hidden", [](Engine& e) { e.activeScene().Find("Persister S")->SetActive(false); }, 1},
    };
    for (const Case& c : cases) {
        engine = std::make_unique<Engine>();
        MakePersister("S", {&player, &tutorial});
        // Comes after the old engine and its persister are gone, so that only lines caused by the
        // action are counted.
        capture->Clear();
        c.act(*engine);
        // Two assets: each save writes two files.
        EXPECT_EQ(capture->Count("CloseAll Calisti"), 2 * c.saves) << c.what;
    }
}

TEST_F(PersistenceTest, SceneUnloadSavesAndTheNextSceneReadsIt) {
    UseBuildList(3, [this](int index, Scene& s) {
        auto* p = s.CreateObject("Persister")->AddComponent<PersistableSO>();
        p->persisterName = "Level" + std::to_string(index);
        p->objectsToPersist.emplace_back(&player);
    });
    ASSERT_TRUE(engine->LoadSceneNow(1));
    // Set once scene 1 is running, and never saved explicitly, so the 77 in the file must come
    // from the unload.
    player.playerCoin = 77;
    // The scene change is only requested here and takes place in the Step.
    engine->LoadScene(2);
    Step();
    PersistableSO::FlushSaves();
    EXPECT_EQ(ReadFile(PathOf("Level1_0.pso")), EncodeAssetFile(R"({"playerCoin":77,"playerLevelNumber":0})"));
}

TEST_F(PersistenceTest, TwoPersistersWriteDisjointFiles) {
    player.playerCoin = 1;
    tutorial.CashLook = true;
    MakePersister("A", {&player, &tutorial})->SaveData();
    PersistableSO::FlushSaves();
    MakePersister("B", {&tutorial})->SaveData();
    PersistableSO::FlushSaves();
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().extension() == ".pso") names.push_back(e.path().filename().string());
    // A directory iterator gives its entries in no fixed order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A_0.pso", "A_1.pso", "B_0.pso"}));
    std::string a1, b0;
    ASSERT_EQ(DecodeAssetFile(ReadFile(PathOf("A_1.pso")), a1), AssetFileStatus::Ok);
    ASSERT_EQ(DecodeAssetFile(ReadFile(PathOf("B_0.pso")), b0), AssetFileStatus::Ok);
    // The tutorial asset is second in A and first in B, so its number differs while its text does
    // not.
    EXPECT_EQ(a1, b0) << "same asset, same text, different files";
}

TEST_F(PersistenceTest, FileCutShortAtEveryOffsetKeepsTheAssetAndLoadingGoesOn) {
    const std::string good = EncodeAssetFile(R"({"playerCoin":900,"playerLevelNumber":3})");
    WriteFile(PathOf("C_1.pso"), EncodeAssetFile(R"({"blue":true})"));
    // Runs from an empty file up to one byte short; the full length is left out because that file
    // is valid.
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        // Values differ from the 900 and 3 in the file, so even a partly applied text would show.
        // They are reset each round, and blue goes back to false so that true proves C_1 was read
        // again.
        player.playerCoin = 12;
        player.playerLevelNumber = 1;
        tutorial.blue = false;
        WriteFile(PathOf("C_0.pso"), good.substr(0, cut));
        capture->Clear();
        PersistableSO* p = MakePersister("C", {&player, &tutorial});
        p->LoadData();
        EXPECT_EQ(player.playerCoin, 12) << "cut at " << cut;
        EXPECT_EQ(player.playerLevelNumber, 1) << "cut at " << cut;
        EXPECT_TRUE(tutorial.blue) << "the next index still loads, cut at " << cut;
        int lines = 0;
        for (const auto& l : capture->lines())
            if (l.text.find(PathOf("C_0.pso")) != std::string::npos) ++lines;
        EXPECT_EQ(lines, 1) << "one line names the bad file, cut at " << cut;
    }
}

TEST_F(PersistenceTest, DamagedFilesKeepTheAssetUnchanged) {
    struct Case {
        const char* what;
        std::string bytes;
        bool folder = false;  // make the path a folder (cannot be read as a file)
    };
    std::string badLength = EncodeAssetFile(R"({"playerCoin":900})");
    // Changes a single byte of an otherwise good file.
    badLength[22] = 0x7F;
    const Case cases[] = {
        {"garbage", std::string(80, '\x5A')},
        {"zeros", std::string(62, '\0')},
        {"bad length", badLength},
        {"invalid JSON", EncodeAssetFile(R"({"playerCoin":900,)")},
        {"JSON that is not an object", EncodeAssetFile(R"([1,2,3])")},
        {"not JSON at all", EncodeAssetFile("hello")},
        {"unreadable (a folder)", "", true},
    };
    for (const Case& c : cases) {
        // Clears what the case before left, since a directory cannot be created where a file still
        // stands. remove_all copes with a file, a folder or nothing at all.
        std::filesystem::remove_all(PathOf("D_0.pso"));
        if (c.folder) std::filesystem::create_directory(PathOf("D_0.pso"));
        else WriteFile(PathOf("D_0.pso"), c.bytes);
        player.playerCoin = 12;
        capture->Clear();
        MakePersister("D", {&player})->LoadData();
        EXPECT_EQ(player.playerCoin, 12) << c.what;
        EXPECT_TRUE(capture->ContainsSubstring(PathOf("D_0.pso"))) << c.what;
        // This line is logged for each asset that is read in, so its absence shows that the file
        // was refused as a whole.
        EXPECT_FALSE(capture->Contains("Onenable Calisti")) << c.what;
    }
}

// Unlike a damaged file, a valid object with one value of the wrong type is still applied: the
// coin stays 12, the level number after it becomes 2, and the log names the file.
TEST_F(PersistenceTest, WrongTypedValueSkipsOnlyThatField) {
    player.playerCoin = 12;
    WriteFile(PathOf("W_0.pso"), EncodeAssetFile(R"({"playerCoin":"lots","playerLevelNumber":2})"));
    MakePersister("W", {&player})->LoadData();
    EXPECT_EQ(player.playerCoin, 12);
    EXPECT_EQ(player.playerLevelNumber, 2);
    EXPECT_TRUE(capture->ContainsSubstring(PathOf("W_0.pso")));
}

TEST_F(PersistenceTest, NameWithAPathSeparatorWritesNothingOutsideTheFolder) {
    PersistableSO* p = MakePersister("../escape", {&player});
    p->SaveData();
    PersistableSO::FlushSaves();
    // This is where simply joining the folder and the name would put the file. The flush above
    // comes first so that a pending write would already have landed.
    EXPECT_FALSE(std::filesystem::exists(folder + "/../escape_0.pso"));
    EXPECT_TRUE(capture->ContainsSubstring("cannot name a file"));
}

TEST_F(PersistenceTest, SaveReplacesTheFileWithoutLeavingTemporaries) {
    PersistableSO* p = MakePersister("T", {&player});
    for (int i = 0; i < 5; ++i) {
        player.playerCoin = i;
        p->SaveData();
        // Flushed in every round, so that each of the five saves reaches the disk and replaces the
        // one before.
        PersistableSO::FlushSaves();
    }
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        (void)e;
        // Counts every entry whatever its extension, so that a leftover temporary file would show.
        ++files;
    }
    EXPECT_EQ(files, 1) << "only T_0.pso";
    // The coins ran from 0 to 4, so 4 means the last save won.
    EXPECT_EQ(ReadFile(PathOf("T_0.pso")), EncodeAssetFile(R"({"playerCoin":4,"playerLevelNumber":0})"));
}

}  // namespace
