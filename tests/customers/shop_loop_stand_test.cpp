// The whole-level scripted player at the upgrade stand, in level 1 as the executable starts it:
// it walks there only for what the stand sells.
#include <gtest/gtest.h>

#include "customers/ShopLoopBot.h"
#include "player/Player.h"
#include "shell/LevelUpFeatures.h"
#include "shell/LevelUpFeaturesDataSO.h"
#include "shell/PlayerDataSO.h"
#include "tests/support/RuntimeFixture.h"

namespace easel::game::test {
namespace {

class ShopLoopStand : public RuntimeFixture {};

// With only the second assistant hired the stand does not sell the assistants' speed and
// capacity, and with the player's own upgrades bought out it has nothing for a player who does
// not hire: the wallet, well past the assistants' upgrade prices, goes into areas instead.
// Counting those upgrades as for sale sent the player to the stand at every decision, where
// nothing could be pressed.
TEST_F(ShopLoopStand, NoWalkToTheStandForWhatItDoesNotSell) {
    startingCoins = 300;
    guideSeen = true;
    Engine& engine = StartAtLevelOne(5).engine();
    engine.Step(1.0f / 20);
    LevelUpFeaturesDataSO* economy = LevelEconomy();
    Player* player = Player::Instance.get();
    ASSERT_TRUE(economy && player && player->playerDataSO);
    ASSERT_FALSE(economy->AssistantsSpeedLevelUpMoney.empty());
    ASSERT_LT(economy->AssistantsSpeedLevelUpMoney.front(), startingCoins.value_or(0));
    economy->Assistant2Open = true;
    economy->ChargeSpeedLevelNumber = static_cast<int>(economy->ChargeSpeedLevelUpMoney.size());
    player->playerDataSO->playerLevelNumber = static_cast<int>(economy->PlayerLevelUpMoney.size());

    auto* bot = CreateGameObject("Bot")->AddComponent<ShopLoopBot>();
    bot->keepBuying = true;
    bot->showUpgradeStand = true;
    bot->buyStaff = false;
    const double start = engine.time().time;
    while (engine.time().time - start < 90) engine.Step(1.0f / 20);

    EXPECT_EQ(bot->errandsRun(ShopLoopBot::Errand::Upgrade), 0);
    EXPECT_EQ(bot->standPurchases(), 0);
    EXPECT_EQ(economy->AssistantSpeedLevelNumber, 0);
    EXPECT_EQ(economy->AssistantCapacityLevelNumber, 0);
    EXPECT_GE(bot->errandsRun(ShopLoopBot::Errand::Buy), 2) << "the wallet buys areas";
}

}  // namespace
}  // namespace easel::game::test
