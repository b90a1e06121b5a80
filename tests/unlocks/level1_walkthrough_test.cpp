// The level-1 shop as authored in the content folder, played headless: a scripted player
// walks onto each plain area and buys it, the wallet and prices printed as it goes.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <filesystem>

#include "platform/data/ContentFolder.h"
#include "platform/data/DataFolder.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/clients/Services.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/WorldText.h"
#include "platform/ui/UIText.h"
#include "unlocks/AreaBuyingBot.h"
#include "player/CameraFollow.h"
#include "player/Player.h"
#include "shell/AreaDataSO.h"
#include "shell/PlayerDataSO.h"
#include "shell/TutorialDataSO.h"
#include "unlocks/Area.h"
#include "tests/support/TestPaths.h"

namespace easel::game::test {
namespace {

// Plays the first level's shop without a window, using the real content files. The fixture builds
// an engine with physics and navigation, points saved data at an empty folder of its own, and
// registers the scene builder; Load then adjusts the shared assets and builds the scene, so it
// must come before a test steps the engine or looks for objects. One test checks the locked state
// right after loading. The other lets a bot buy area after area, then compares wallet, labels,
// revealed objects and camera with what the purchases should leave behind.
class Level1 : public ::testing::Test {
protected:
    Level1() : content(engine, easel::test::SourcePath("content")) {
        Log::SetEchoToStderr(false);
        Services::Reset();
        // A fresh data folder, so that no saved progress of another run takes part.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The folder carries the test's own name, so the tests of this fixture do not share saved
        // data.
        dataDir = easel::test::BinaryPath(std::string("test-data/level1-").append(info->name()));
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        // Kept so that the destructor can put it back; the current data folder is a global that
        // outlives this fixture.
        savedFolder = DataFolder::Current();
        DataFolder::SetCurrent(DataFolder(dataDir));
        engine.AddSystem(std::make_unique<PhysicsWorld>(engine));
        engine.AddSystem(std::make_unique<NavigationWorld>(engine));
        // The build list has a single entry, so the scene index passed to the builder is ignored.
        engine.SetBuildList(1, [this](int, Scene& into, std::string& error) {
            return content.BuildSceneFile("scenes/level1.json", into, error);
        });
    }
    ~Level1() override {
        Services::Reset();
        DataFolder::SetCurrent(savedFolder);
    }

    // Level 1 on a fresh game past the first-time guide (which hides the plain areas until the
    // first painting is picked up), with `coins` in the wallet (a fresh game has none).
    bool Load(int coins = -1) {
        // A negative count leaves the authored wallet as it is. Both assets are changed before the
        // scene is built, so its objects start from these values.
        if (coins >= 0) content.GetAsset<PlayerDataSO>("PlayerData")->playerCoin = coins;
        content.GetAsset<TutorialDataSO>("TutorialData")->MarkGuideSeen();
        std::string error;
        const bool ok = engine.LoadSceneNow(0, &error);
        // EXPECT rather than ASSERT, because a gtest ASSERT can only be used in a function
        // returning void. The caller asserts on the returned bool instead.
        EXPECT_TRUE(ok) << error;
        return ok;
    }

    std::string dataDir;
    DataFolder savedFolder;
    // Declared before `content`, whose constructor takes the engine; members are built in this
    // order and destroyed in reverse.
    Engine engine;
    ContentFolder content;
};

// The plain areas come one after another: the first is on show, and each hides the next
// (and what it decorates) until it is bought.
TEST_F(Level1, ShopStartsWithItsPlainAreasLockedAndPriced) {
    ASSERT_TRUE(Load());
    engine.Step(1.0f / 60);
    // `true` brings in inactive objects as well; without it the areas hidden behind the first
    // would be missed.
    const std::vector<Area*> areas = FindObjectsOfType<Area>(true);
    ASSERT_GE(areas.size(), 3u);
    int total = 0, onShow = 0;
    for (Area* a : areas) {
        SCOPED_TRACE(a->gameObject().name);
        EXPECT_FALSE(a->IsUnlocked());
        EXPECT_GE(a->OpeningMoney(), 30);
        EXPECT_LE(a->OpeningMoney(), 600);
        ASSERT_TRUE(a->lockedMoneyText);
        EXPECT_EQ(a->lockedMoneyText->text, std::to_string(a->OpeningMoney()));
        ASSERT_FALSE(a->lockedObjects.empty());
        for (auto& hidden : a->lockedObjects) EXPECT_FALSE(hidden->activeSelf());
        // Adds 1 for an area that is visible in the hierarchy and 0 for one that is not.
        onShow += a->gameObject().activeInHierarchy();
        total += a->OpeningMoney();
    }
    EXPECT_EQ(onShow, 1) << "the first plain area, and the next only once it is bought";
    ASSERT_TRUE(Player::Instance);
    EXPECT_EQ(Player::Instance->wallet(), 0) << "a fresh game's first money comes from the first drawing";
    EXPECT_LE(total, 2000) << "the plain areas together cost about two gates";
    ASSERT_TRUE(Player::Instance->coinText);
    EXPECT_EQ(Player::Instance->coinText->text, std::to_string(Player::Instance->wallet()));
    ASSERT_TRUE(Player::Instance->playerNavmeshObstacle);
    EXPECT_FALSE(Player::Instance->playerNavmeshObstacle->enabled()) << "switched on only while drawing and haggling";
}

TEST_F(Level1, ScriptedPlayerBuysEveryPlainArea) {
    ASSERT_TRUE(Load(2000));
    engine.Step(1.0f / 60);
    const int startWallet = Player::Instance->wallet();
    int total = 0;
    std::vector<Ref<Area>> areas;
    // Each area bought shows the next, which the player goes on to.
    for (Area* a : FindObjectsOfType<Area>(true)) {
        // Prices are summed before the bot starts, since a bought area's price has gone down to 0.
        total += a->OpeningMoney();
        areas.emplace_back(a);
    }
    LogCapture log;
    auto* bot = CreateGameObject("Bot")->AddComponent<AreaBuyingBot>();
    bot->quitWhenDone = false;
    int frames = 0, mostCoinsInFlight = 0;
    // At most 10800 frames, which is 180 s of game time, so a stuck bot ends in a failed check and
    // not in an endless loop.
    for (; frames < 60 * 180 && !bot->done(); ++frames) {
        engine.Step(1.0f / 60);
        int coins = 0;
        engine.activeScene().ForEachObject([&](GameObject& g) { coins += g.name == "Coin"; });
        // The peak is kept over the whole run because a coin exists only while it flies, and none
        // may be left at the end.
        mostCoinsInFlight = std::max(mostCoinsInFlight, coins);
    }
    for (const auto& line : log.lines())
        if (line.text.rfind("bot:", 0) == 0) std::cout << line.text << "\n";
    std::cout << "frames: " << frames << " (" << frames / 60.0 << " s of game time)\n";

    ASSERT_TRUE(bot->done()) << "the bot ran out of time";
    EXPECT_FALSE(bot->failed());
    EXPECT_EQ(bot->bought(), static_cast<int>(areas.size()));
    EXPECT_GT(mostCoinsInFlight, 0) << "paid coins fly to the price labels";
    for (const auto& a : areas) {
        SCOPED_TRACE(a->gameObject().name);
        EXPECT_TRUE(a->IsUnlocked());
        EXPECT_EQ(a->OpeningMoney(), 0);
        for (auto& shown : a->lockedObjects) EXPECT_TRUE(shown->activeInHierarchy()) << "what it hid appears";
        EXPECT_FALSE(a->lockedMoneyText->gameObject().activeInHierarchy());
        EXPECT_FALSE(a->areaSprite->activeInHierarchy());
    }
    EXPECT_EQ(Player::Instance->wallet(), startWallet - total);
    EXPECT_EQ(Player::Instance->coinText->text, std::to_string(startWallet - total));
    EXPECT_EQ(Player::Instance->coinText->gameObject().name, "Amount") << "the wallet text of the HUD";
    const CameraFollow* follow = FindObjectOfType<CameraFollow>();
    ASSERT_NE(follow, nullptr);
    const Vec3 p = Player::Instance->transform().position();
    const Vec3 c = follow->transform().position();
    // The expected x goes through the camera's own FollowX, so a limit it applies near a wall
    // counts here too; z is compared with the plain offset.
    EXPECT_NEAR(c.x, follow->FollowX(p.x + follow->Offset.x, p), 0.5f) << "the camera followed the player (by a side wall, held inside)";
    EXPECT_NEAR(c.z, p.z + follow->Offset.z, 0.5f);
    EXPECT_NEAR(c.y, follow->Offset.y, 1e-3f);
    engine.Step(1.0f / 60);
    int coinsLeft = 0;
    // One long step of half a second gives the last coins time to land before they are counted.
    engine.Step(0.5f);
    engine.activeScene().ForEachObject([&](GameObject& g) { coinsLeft += g.name == "Coin"; });
    EXPECT_EQ(coinsLeft, 0) << "every flying coin is removed when it lands";
}

}  // namespace
}  // namespace easel::game::test
