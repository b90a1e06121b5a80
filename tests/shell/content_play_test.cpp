// The authored boot and level scenes load, and a whole run plays through them: boot, level
// choice, the HUD, a win by the debug key, continue, and a restart that resumes where it was.
#include "ShellFixture.h"
#include "app/RunSummary.h"
#include "platform/data/ContentFolder.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIText.h"
#include "shell/DebugLevelWin.h"
#include "shell/LevelUpFeatures.h"
#include "shell/LevelUpFeaturesDataSO.h"
#include "shell/PlayerDataSO.h"
#include "shell/UIManager.h"
#include "tests/support/TestPaths.h"

using namespace easel;
using namespace easel::game;

namespace {

const char* const kScenes[] = {"scenes/boot.json", "scenes/level2.json", "scenes/level3.json",
                               "scenes/level4.json", "scenes/level5.json", "scenes/level2.json"};

class ContentPlayTest : public shelltest::ShellTest {
protected:
    void Open() {
        content = std::make_unique<ContentFolder>(*engine, easel::test::SourcePath("content"));
        engine->SetBuildList(6, [this](int index, Scene& into, std::string& error) {
            return content->BuildSceneFile(kScenes[index], into, error);
        });
        std::string error;
        ASSERT_TRUE(engine->LoadSceneNow(0, &error)) << error;
    }
    void Restart() {
        engine.reset();
        content.reset();
        engine = std::make_unique<Engine>();
        engine->AddSystem(std::make_unique<ServiceClientsSystem>());
        Open();
    }
    void TearDown() override {
        engine.reset();
        content.reset();
        ShellTest::TearDown();
    }
    std::unique_ptr<ContentFolder> content;
};

TEST_F(ContentPlayTest, EveryShellSceneLoads) {
    ContentFolder folder(*engine, easel::test::SourcePath("content"));
    for (const char* file : kScenes) {
        Scene scratch(*engine, "scratch");
        std::string error;
        Scene::ActivationBatch batch(scratch);
        EXPECT_TRUE(folder.BuildSceneFile(file, scratch, error)) << file << ": " << error;
    }
    for (int n = 1; n <= 5; ++n) {
        auto* e = folder.GetAsset<LevelUpFeaturesDataSO>("Level" + std::to_string(n) + "Economy");
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(e->TableProblems().empty()) << n;
    }
}

// After the last level, levels are drawn again at random: coming back to a level scene must
// not bring back the wallet it saw the last time (the player's assets are saved under one
// name, not under each level's).
TEST_F(ContentPlayTest, ComingBackToALevelKeepsTheWalletEarnedSince) {
    Open();
    std::string error;
    auto* player = content->GetAsset<PlayerDataSO>("PlayerData");
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(engine->LoadSceneNow(1, &error)) << error;  // level 2
    Step();
    player->playerCoin = 100;
    ASSERT_TRUE(engine->LoadSceneNow(2, &error)) << error;  // level 3; level 2 saved as it went
    Step();
    player->playerCoin = 500;
    ASSERT_TRUE(engine->LoadSceneNow(1, &error)) << error;  // back to level 2
    Step();
    EXPECT_EQ(player->playerCoin, 500);
}

TEST_F(ContentPlayTest, BootWinContinueAndResume) {
    Open();
    StepSeconds(2);
    ASSERT_EQ(ActiveIndex(), 1);
    ASSERT_NE(UIManager::instance.get(), nullptr);
    EXPECT_EQ(engine->activeScene().Find("CurrentLevel")->GetComponent<UIText>()->text, "Level 1");
    EXPECT_TRUE(engine->activeScene().Find("TutorialPanel") != nullptr) << "first level of the run";
    StepSeconds(2);
    EXPECT_EQ(UIManager::instance->levelState, LevelState::Playing) << "the timer panel's animation";
    content->GetAsset<PlayerDataSO>("PlayerData")->playerCoin = 1234;
    for (const char* walk : {"w", "a", "s", "d"}) {  // the desktop's walking keys win nothing
        engine->input().FeedKey(walk, true);
        Step();
        engine->input().FeedKey(walk, false);
    }
    EXPECT_EQ(UIManager::instance->levelState, LevelState::Playing);
    auto pressWinKey = [&] {
        engine->input().FeedKey(DebugLevelWin::kKey, true);
        Step();
        engine->input().FeedKey(DebugLevelWin::kKey, false);
    };
    pressWinKey();
    EXPECT_EQ(UIManager::instance->levelState, LevelState::Playing) << "the debug key is off unless asked for";
    DebugLevelWin::keyEnabled = true;
    pressWinKey();
    DebugLevelWin::keyEnabled = false;
    EXPECT_EQ(UIManager::instance->levelState, LevelState::Win);
    StepSeconds(1.1);
    GameObject* win = engine->activeScene().Find("WinPanel");
    ASSERT_NE(win, nullptr) << "shown after its wait";
    EXPECT_TRUE(win->GetComponentInChildren<UIButton>()->Click());
    Step();
    EXPECT_EQ(ActiveIndex(), 2);
    EXPECT_EQ(prefs().GetInt("level"), 2);
    EXPECT_EQ(prefs().GetInt("FirstLogin"), 2);

    engine->Quit();
    Restart();
    StepSeconds(2);
    EXPECT_EQ(ActiveIndex(), 2) << "resumes at the stored level";
    EXPECT_EQ(LevelUpFeatures::Instance->levelUpFeaturesDataSO->name, "Level3Economy");
    EXPECT_EQ(content->GetAsset<PlayerDataSO>("PlayerData")->playerCoin, 1234) << "assets as they were";
}

// The runner's win flag wins each level at its first playing frame. The timer panel's
// count-down ends after that win and must not put the level back into play, or the flag wins
// it a second time: the stored level would move on by two and two finishes be reported.
TEST_F(ContentPlayTest, TheWinFlagWinsALevelOnce) {
    struct FlagOn {
        FlagOn() { DebugLevelWin::winOnStart = true; }
        ~FlagOn() { DebugLevelWin::winOnStart = false; }
    } flag;
    auto* summary = engine->AddSystem(std::make_unique<RunSummary>());
    Open();
    StepSeconds(6);  // boot, level 1, its count-down and the win panel's wait, with room to spare
    ASSERT_EQ(ActiveIndex(), 1);
    EXPECT_EQ(UIManager::instance->levelState, LevelState::Win);
    EXPECT_EQ(prefs().GetInt("level"), 2);
    EXPECT_EQ(JournalOf("event level_finish"),
              (std::vector<std::string>{R"(event level_finish {"level":1,"result":"win"})"}));
    EXPECT_EQ(summary->won(), std::vector<int>{1}) << "the run's summary counts the win once";
}

}  // namespace
