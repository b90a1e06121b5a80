// Level 1 played from a fresh data folder to its gate through the game as the executable
// starts it (GameRuntime, a fixed seed), by the scripted player that runs the shop, paints
// for VIPs when it has nothing else to do, buys areas, hires the staff and buys upgrades at
// the stand, then pays the gate. What a player
// sees: the win panel, the level stored once, a wallet that never goes below 0 and is exactly
// what was collected minus what was bought, the cashier at the desk and the assistants
// carrying; then continue starts level 2 with the reset shop and the same wallet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <numeric>
#include <set>

#include "app/VipPainting.h"
#include "customers/Cash.h"
#include "customers/CoinParent.h"
#include "customers/ShopLoopBot.h"
#include "platform/clients/Services.h"
#include "platform/core/Log.h"
#include "platform/data/DataFolder.h"
#include "platform/ui/UIButton.h"
#include "player/Player.h"
#include "products/ArtistAreaParent.h"
#include "products/Assistant.h"
#include "products/AssistantManager.h"
#include "products/ShelfParent.h"
#include "shell/GameRuntime.h"
#include "shell/LevelUpFeatures.h"
#include "shell/LevelUpFeaturesDataSO.h"
#include "shell/PlayerDataSO.h"
#include "shell/PreferenceKeys.h"
#include "shell/UIManager.h"
#include "unlocks/LockedArea.h"
#include "unlocks/NextLevelParent.h"
#include "tests/support/RuntimeFixture.h"

namespace easel::game::test {
namespace {

constexpr double kGameSecondsCap = 2 * 3600;  // the scripted player wins well before this
constexpr float kDt = 1.0f / 30;  // a 30 Hz frame, as a slower machine shows it; half the frames of 60 Hz

int SumFirst(const std::vector<int>& prices, int n) {
    return std::accumulate(prices.begin(), prices.begin() + std::clamp<std::ptrdiff_t>(n, 0, std::ssize(prices)), 0);
}

// Everything bought at the upgrade stand so far, from the counters and flags it raises (all
// start at 0 on a fresh install).
int SpentAtStand(const LevelUpFeaturesDataSO& e, const PlayerDataSO& player) {
    int spent = SumFirst(e.PlayerLevelUpMoney, player.playerLevelNumber) + SumFirst(e.ChargeSpeedLevelUpMoney, e.ChargeSpeedLevelNumber) +
                SumFirst(e.AssistantsSpeedLevelUpMoney, e.AssistantSpeedLevelNumber) +
                SumFirst(e.AssistantsCapacityLevelUpMoney, e.AssistantCapacityLevelNumber);
    if (e.CashierOpen) spent += e.CashierOpeningMoney;
    for (int n : e.OpenassistantNumber) spent += e.AssistantsOpeningMoney.at(static_cast<std::size_t>(n));
    return spent;
}

// The runtime is made by the test itself, with the options of a fresh install.
class LevelPlay : public RuntimeFixture {};

TEST_F(LevelPlay, LevelOneFromAFreshInstallToTheGateThenLevelTwoStartsWithTheResetShop) {
    runtime_ = std::make_unique<GameRuntime>();
    RuntimeOptions options;
    options.dataDir = folder_;
    options.seed = 5;
    std::string error;
    ASSERT_TRUE(runtime_->Open(options, error)) << error;
    ASSERT_TRUE(runtime_->LoadScene(0, error)) << error;
    Engine& engine = runtime_->engine();
    for (int i = 0; i < 600 && engine.activeScene().buildIndex() != 1; ++i) engine.Step(kDt);
    ASSERT_EQ(engine.activeScene().buildIndex(), 1);
    engine.Step(kDt);

    Player* player = Player::Instance.get();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->playerDataSO.get(), nullptr);
    ASSERT_NE(LevelUpFeatures::Instance.get(), nullptr);
    LevelUpFeaturesDataSO* economy = LevelUpFeatures::Instance->levelUpFeaturesDataSO.get();
    ASSERT_NE(economy, nullptr);
    ASSERT_EQ(SpentAtStand(*economy, *player->playerDataSO), 0) << "a fresh install has bought nothing";
    NextLevelParent* gate = engine.activeScene().FindObjectOfType<NextLevelParent>();
    ASSERT_NE(gate, nullptr);
    const int gatePrice = gate->OpeningMoney();
    ASSERT_GT(gatePrice, 0);
    UIManager* ui = UIManager::instance.get();
    ASSERT_NE(ui, nullptr);
    const int storedLevel = Services::preferences().GetInt(prefkeys::kLevel);
    const int startWallet = player->wallet();

    // The areas the player pays down: each one's whole price and its price left. A shelf
    // group's price rises as other groups are started, so a rise counts into its whole price.
    struct Priced {
        Ref<LockedArea> area;
        int whole = 0;
        int left = 0;
    };
    std::vector<Priced> areas;
    for (LockedArea* a : FindObjectsOfType<LockedArea>(true))
        if (a != gate) areas.push_back({a, a->IsUnlocked() ? 0 : a->OpeningMoney(), a->IsUnlocked() ? 0 : a->OpeningMoney()});
    auto spentOnAreas = [&] {
        int spent = 0;
        for (Priced& p : areas) {
            if (!p.area) continue;
            const int left = p.area->IsUnlocked() ? 0 : p.area->OpeningMoney();
            if (left > p.left) p.whole += left - p.left;
            p.left = left;
            spent += p.whole - left;
        }
        return spent;
    };

    int collected = 0;
    Subscription onCollect = CoinParent::collected.Subscribe([&](int worth) { collected += worth; });

    auto* bot = CreateGameObject("Bot")->AddComponent<ShopLoopBot>();
    bot->keepBuying = true;
    bot->showUpgradeStand = true;
    bot->buyStaff = true;
    bot->paintForVip = VipPaintingRounds();

    // The level as it stood on the frame before the win (the win resets the shop's records).
    int lowestWallet = startWallet;
    int spentBefore = 0;
    bool cashierAtDesk = false;
    std::set<const Assistant*> hired, carrying;
    const double start = engine.time().time;
    long frames = 0;
    while (bot->secondsToWin() < 0 && engine.time().time - start < kGameSecondsCap) {
        if (ui->levelState != LevelState::Win) {
            spentBefore = spentOnAreas() + SpentAtStand(*economy, *player->playerDataSO);
            if (const Cash* desk = engine.activeScene().FindObjectOfType<Cash>())
                cashierAtDesk = desk->cashier && desk->cashier.get() != &player->gameObject();
            if (AssistantManager* staff = AssistantManager::Instance.get())
                for (const auto& a : staff->ActiveAssistantList)
                    if (a) {
                        hired.insert(a.get());
                        if (a->carriedCount() > 0) carrying.insert(a.get());
                    }
        }
        engine.Step(kDt);
        ++frames;
        lowestWallet = std::min(lowestWallet, player->wallet());
    }
    ASSERT_GE(bot->secondsToWin(), 0) << "the level is not won after " << kGameSecondsCap << " s; wallet " << player->wallet()
                                      << ", gate price left " << gate->OpeningMoney();
    const int wallet = player->wallet();
    std::cout << "level 1 won after " << bot->secondsToWin() << " s of game time (" << frames << " frames): collected "
              << collected << ", spent " << spentBefore << " + gate " << gatePrice << ", wallet " << wallet << ", "
              << bot->standPurchases() << " purchases at the stand, " << bot->drawingsSold() << " pictures sold to VIPs, " << hired.size() << " assistants, errands: collect "
              << bot->errandsRun(ShopLoopBot::Errand::Collect) << ", serve " << bot->errandsRun(ShopLoopBot::Errand::Serve)
              << ", stock " << bot->errandsRun(ShopLoopBot::Errand::Stock) << ", buy "
              << bot->errandsRun(ShopLoopBot::Errand::Buy) << ", stand " << bot->errandsRun(ShopLoopBot::Errand::Upgrade)
              << "\n";

    EXPECT_EQ(ui->levelState, LevelState::Win);
    EXPECT_GE(lowestWallet, 0) << "the wallet never goes below 0";
    EXPECT_EQ(wallet, startWallet + collected - spentBefore - gatePrice) << "the wallet is what was collected minus what was bought";
    if (bot->buyStaff) {
        EXPECT_TRUE(cashierAtDesk) << "the hired cashier serves the desk";
        EXPECT_GE(hired.size(), 1u) << "assistants were hired";
    }
    EXPECT_EQ(carrying.size(), hired.size()) << "every hired assistant carried paintings";
    EXPECT_GE(bot->standPurchases(), 2) << "capacity and charging speed were bought at the stand";

    // The win panel follows; the level is stored once however long the panel shows.
    for (int i = 0; i < 5 * 60; ++i) engine.Step(kDt);
    ASSERT_TRUE(ui->levelCompletePanel);
    EXPECT_TRUE(ui->levelCompletePanel->activeInHierarchy()) << "the win panel shows";
    EXPECT_EQ(Services::preferences().GetInt(prefkeys::kLevel), storedLevel + 1);
    EXPECT_EQ(player->wallet(), wallet);

    // Continue, as the panel's button is pressed.
    bool pressed = false;
    for (UIButton* b : ui->levelCompletePanel->GetComponentsInChildren<UIButton>())
        for (const ButtonBinding& bind : b->onClick)
            if (!pressed && bind.operation == "OnTapToContinue") pressed = b->Click();
    ASSERT_TRUE(pressed) << "the win panel has a continue button";
    for (int i = 0; i < 600 && engine.activeScene().buildIndex() == 1; ++i) engine.Step(kDt);
    ASSERT_EQ(engine.activeScene().buildIndex(), 2) << "continue starts level 2";
    for (int i = 0; i < 30; ++i) engine.Step(kDt);

    Player* next = Player::Instance.get();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->wallet(), wallet) << "the wallet carries over";
    EXPECT_EQ(Services::preferences().GetInt(prefkeys::kLevel), storedLevel + 1);
    EXPECT_EQ(next->playerDataSO->playerLevelNumber, 0) << "the capacity upgrades belong to the level";
    ASSERT_NE(LevelUpFeatures::Instance.get(), nullptr);
    const LevelUpFeaturesDataSO* economy2 = LevelUpFeatures::Instance->levelUpFeaturesDataSO.get();
    ASSERT_NE(economy2, nullptr);
    EXPECT_FALSE(economy2->CashierOpen);
    EXPECT_TRUE(economy2->OpenassistantNumber.empty());
    EXPECT_EQ(economy2->ChargeSpeedLevelNumber, 0);
    if (AssistantManager* staff = AssistantManager::Instance.get()) {
        EXPECT_TRUE(staff->ActiveAssistantList.empty());
    }
    for (ArtistAreaParent* a : FindObjectsOfType<ArtistAreaParent>(true))
        EXPECT_FALSE(a->IsUnlocked()) << a->gameObject().name << " starts locked";
    for (ShelfParent* a : FindObjectsOfType<ShelfParent>(true))
        EXPECT_EQ(a->IsUnlocked(), a->firstShelf) << a->gameObject().name << " starts as authored: open only when it is the first shelf";
    NextLevelParent* gate2 = engine.activeScene().FindObjectOfType<NextLevelParent>();
    ASSERT_NE(gate2, nullptr);
    EXPECT_FALSE(gate2->IsUnlocked());
    EXPECT_GT(gate2->OpeningMoney(), 0);
    if (const Cash* desk = engine.activeScene().FindObjectOfType<Cash>()) {
        EXPECT_TRUE(!desk->cashier || desk->cashier.get() == &next->gameObject()) << "no cashier hired yet";
    }
}

}  // namespace
}  // namespace easel::game::test
