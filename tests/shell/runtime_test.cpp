// The game as the executable starts it (GameRuntime: every system, the data folder, the
// services and the content's build list), played by the scripted player: boot, level 1,
// every plain area bought, and the purchases still there at the next start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "platform/data/DataFolder.h"
#include "app/HeadlessRunner.h"
#include "app/RunSummary.h"
#include "platform/core/Log.h"
#include "platform/clients/ServiceClientsSystem.h"
#include "platform/clients/LocalProgressionClient.h"
#include "platform/clients/Services.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/SoundPlayer.h"
#include "platform/ui/InterfaceInput.h"
#include "unlocks/AreaBuyingBot.h"
#include "services/PreferenceKeys.h"
#include "shell/GameLayers.h"
#include "shell/GameRuntime.h"
#include "shell/UIManager.h"
#include "platform/ui/UIText.h"
#include "tests/support/RuntimeFixture.h"

namespace easel::game::test {
namespace {

class RuntimeTest : public RuntimeFixture {
protected:
    // Starts the game as `easel --data-dir <folder>` does and plays until level 1 runs.
    // The run's summary counts from level 1's start on.
    GameRuntime& Start() {
        startingCoins = 2000;  // what the plain areas cost, and more
        guideSeen = true;     // which show from the start
        GameRuntime& runtime = StartAtLevelOne(7);
        summary_ = runtime.engine().AddSystem(std::make_unique<RunSummary>());
        summary_->OnSceneLoaded(runtime.engine().activeScene());
        return runtime;
    }
    // The summary's line as the executable prints it at the end of this run.
    std::string Summary() { return summary_->Describe(runtime_->engine().activeScene(), 1, std::nullopt); }
    AreaBuyingBot* PlayBot() {
        auto* bot = CreateGameObject("Bot")->AddComponent<AreaBuyingBot>();
        RunHeadless(runtime_->engine(), {std::nullopt, 120.0});
        return bot;
    }
    RunSummary* summary_ = nullptr;
};

TEST_F(RuntimeTest, TheExecutablesGameBuysLevelOneAndKeepsItAcrossStarts) {
    Engine& engine = Start().engine();
    EXPECT_NE(engine.GetSystem<PhysicsWorld>(), nullptr);
    EXPECT_NE(engine.GetSystem<ServiceClientsSystem>(), nullptr);
    EXPECT_NE(engine.GetSystem<InterfaceInput>(), nullptr);
    ASSERT_NE(engine.GetSystem<NavigationWorld>(), nullptr);
    EXPECT_TRUE(engine.GetSystem<NavigationWorld>()->hasMesh()) << "level 1's floor is baked";

    AreaBuyingBot* bot = PlayBot();
    ASSERT_TRUE(bot->done());
    EXPECT_FALSE(bot->failed());
    EXPECT_EQ(bot->bought(), 4);
    const std::string line = Summary();
    EXPECT_EQ(summary_->bought().size(), 4u) << line;
    EXPECT_NE(line.find("; bought 4 areas: "), std::string::npos) << line;
    EXPECT_TRUE(std::filesystem::exists(folder_ + "/preferences.json"));
    // What the player heard: the content's clips, played by name.
    const SoundPlayer& sounds = SoundPlayer::Of(engine);
    EXPECT_EQ(sounds.PlayedCount("unlock"), 4) << "one per area bought, not one per step after";
    EXPECT_GE(sounds.PlayedCount("payCoin"), 4 * 5) << "a tick per payment";
    EXPECT_GT(sounds.PlayedCount("footstep"), 10) << "the walk between the areas";

    // The quit wrote the saves: at the next start nothing is left to buy.
    Start();
    AreaBuyingBot* again = PlayBot();
    ASSERT_TRUE(again->done());
    EXPECT_FALSE(again->failed());
    EXPECT_EQ(again->bought(), 0);
    EXPECT_EQ(Summary(), "level 1; nothing bought; no level won") << "areas bought in an earlier run are not counted";
}


// A second copy of the game on the same data folder is refused before it touches the folder:
// the first copy's log is not rotated away and its saves are not recovered under it.
// A level started without the boot scene (easel --scene 1, the play tests) has its start
// reported to an initialised progression client, with nothing in the log to warn of.
// The game's layer rules belong to its physics world from the moment the executable makes it:
// before any scene loads, before any coin or player exists to set them, and still after a level
// loads and runs. Layers 0 (the shop) and 12 (strokes) keep every pair.
TEST_F(RuntimeTest, TheGamesPhysicsWorldHasItsLayerRulesBeforeAnythingLoads) {
    struct Pair {
        int a, b;
        bool touch, trigger;
    };
    const Pair table[] = {
        {kInteractionLayer, kInteractionLayer, true, false},  // coins tumble, no trigger pairs
        {kPlayerLayer, kInteractionLayer, false, false},      // the player's body passes through
        {kInteractionLayer, kPlayerLayer, false, false},
        {0, kInteractionLayer, true, true},
        {0, kPlayerLayer, true, true},
        {kPlayerLayer, kPlayerLayer, true, true},
        {12, kInteractionLayer, true, true},
    };
    GameRuntime& runtime = OpenRuntime(3);
    auto check = [&](const char* when) {
        const PhysicsWorld* physics = runtime.engine().GetSystem<PhysicsWorld>();
        ASSERT_NE(physics, nullptr);
        for (const Pair& p : table) {
            EXPECT_EQ(physics->LayersCollide(p.a, p.b), p.touch) << when << ": layers " << p.a << " and " << p.b;
            EXPECT_EQ(physics->LayersTrigger(p.a, p.b), p.trigger) << when << ": layers " << p.a << " and " << p.b;
        }
    };
    check("no scene yet");
    std::string error;
    ASSERT_TRUE(runtime.LoadScene(1, error)) << error;
    check("level 1 loaded");
    for (int i = 0; i < 30; ++i) runtime.engine().Step(1.0f / 60);
    check("level 1 running");
}

TEST_F(RuntimeTest, ALevelStartedDirectlyReportsItsStartWithoutAWarning) {
    GameRuntime& runtime = OpenRuntime(3);
    LogCapture log;
    std::string error;
    ASSERT_TRUE(runtime.LoadScene(1, error)) << error;
    for (int i = 0; i < 10; ++i) runtime.engine().Step(1.0f / 60);
    EXPECT_TRUE(Services::progression().IsInitialized());
    for (const LogCapture::Line& line : log.lines()) EXPECT_NE(line.level, LogLevel::Warning) << line.text;
    const auto* progression = dynamic_cast<const LocalProgressionClient*>(&Services::progression());
    ASSERT_NE(progression, nullptr);
    ASSERT_EQ(progression->reports().size(), 1u);
    EXPECT_EQ(progression->reports()[0].status, ProgressionStatus::Start);
}

// `easel --scene N` on a fresh data folder: the HUD names level N (it read "Level 0"), and
// winning it goes on to level N + 1; a level stored already is left as it is.
TEST_F(RuntimeTest, ALevelStartedDirectlyOnAFreshGameCountsAsThatLevel) {
    for (const int scene : {1, 2, 3}) {
        SCOPED_TRACE(scene);
        GameRuntime& runtime = OpenRuntime(3);
        Services::preferences().DeleteAll();
        std::string error;
        ASSERT_TRUE(runtime.LoadScene(scene, error)) << error;
        for (int i = 0; i < 10; ++i) runtime.engine().Step(1.0f / 60);
        ASSERT_TRUE(UIManager::instance && UIManager::instance->currentLevelText);
        EXPECT_EQ(UIManager::instance->currentLevelText->text, "Level " + std::to_string(scene));
        EXPECT_EQ(Services::preferences().GetInt(prefkeys::kLevel), scene);
        UIManager::instance->StartLevelComplete(0);
        for (int i = 0; i < 10; ++i) runtime.engine().Step(1.0f / 60);
        EXPECT_EQ(Services::preferences().GetInt(prefkeys::kLevel), scene + 1) << "the next level is stored";
    }
    GameRuntime& runtime = OpenRuntime(3);
    Services::preferences().SetInt(prefkeys::kLevel, 4);
    std::string error;
    ASSERT_TRUE(runtime.LoadScene(2, error)) << error;
    runtime.engine().Step(1.0f / 60);
    EXPECT_EQ(Services::preferences().GetInt(prefkeys::kLevel), 4) << "a stored level wins";
}

TEST_F(RuntimeTest, ASecondCopyOnTheSameDataFolderIsRefusedWithoutTouchingIt) {
    Engine& engine = Start().engine();
    (void)engine;
    const DataFolder folder = DataFolder::Current();
    ASSERT_TRUE(std::filesystem::exists(folder.LogPath()));
    const auto logSize = std::filesystem::file_size(folder.LogPath());

    GameRuntime second;
    RuntimeOptions options;
    options.dataDir = folder_;
    std::string error;
    EXPECT_FALSE(second.Open(options, error));
    EXPECT_NE(error.find("another copy of Easel (process " + std::to_string(::getpid()) + ") is using the data folder"),
              std::string::npos)
        << error;
    EXPECT_EQ(std::filesystem::file_size(folder.LogPath()), logSize) << "the running copy's log stays where it is";
    EXPECT_FALSE(std::filesystem::exists(folder.PreviousLogPath()) &&
                 std::filesystem::file_size(folder.PreviousLogPath()) == logSize)
        << "and is not moved to easel.previous.log";

    runtime_.reset();  // the first copy quits
    GameRuntime third;
    EXPECT_TRUE(third.Open(options, error)) << error;
}

}  // namespace
}  // namespace easel::game::test
