// The game as the executable starts it (GameRuntime), level 1 played for ten minutes of game
// time by the scripted shopkeeper, which stocks the shelves, serves the desk and collects the
// coins. What must hold for a player: every painting a customer takes is paid for exactly
// once, the wallet is the starting wallet plus the piles collected minus what was bought, and
// every customer leaves within a bound.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>

#include "app/HeadlessRunner.h"
#include "customers/Coin.h"
#include "customers/CoinParent.h"
#include "customers/CustomerAI.h"
#include "customers/ShopLoopBot.h"
#include "platform/clients/Services.h"
#include "platform/core/Log.h"
#include "platform/data/DataFolder.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/UIText.h"
#include "player/Player.h"
#include "shell/GameRuntime.h"
#include "tests/support/AreaSpending.h"
#include "tests/support/RuntimeFixture.h"
#include "unlocks/LockedArea.h"

namespace easel::game::test {
namespace {

constexpr double kPlaySeconds = 600;
constexpr double kCustomerBound = 180;  // seconds from walking in to leaving

class ShopLoopPlay : public RuntimeFixture {
};

// What the shop did, seen from outside: customers, payments, piles.
struct Ledger {
    struct Visit {
        Ref<CustomerAI> customer;
        double arrived = 0;
        double left = -1;
        bool took = false;
        int paid = 0;
        bool gaveUp = false;
    };
    std::map<std::uint64_t, Visit> visits;
    int collectedWorth = 0;
    int piles = 0;
    double lastCollection = 0;
};

TEST_F(ShopLoopPlay, TenMinutesOfStockingServingAndCollecting) {
    // A shop past the first-time guide, with the coins the bot starts buying with.
    startingCoins = 500;
    guideSeen = true;
    Engine& engine = StartAtLevelOne(11).engine();
    ASSERT_EQ(engine.activeScene().buildIndex(), 1);
    engine.Step(1.0f / 60);
    Player* player = Player::Instance.get();
    ASSERT_NE(player, nullptr);
    const int startWallet = player->wallet();
    const AreaSpending spending;

    Ledger ledger;
    Subscription collected = CoinParent::collected.Subscribe([&](int worth) {
        ledger.collectedWorth += worth;
        ++ledger.piles;
        ledger.lastCollection = engine.time().time;
    });
    Subscription changes = CustomerAI::stateChanged.Subscribe([&](CustomerAI& c, CustomerState from, CustomerState to) {
        Ledger::Visit& v = ledger.visits[c.instanceId()];
        if (!v.customer) {
            v.customer = &c;
            v.arrived = engine.time().time;
        }
        if (from == CustomerState::Buy && to == CustomerState::Pay) v.took = true;
        if (from == CustomerState::Pay && to == CustomerState::Exit) {
            if (c.paid) ++v.paid;
            else v.gaveUp = true;
        }
        if (from == CustomerState::Buy && to == CustomerState::Exit) v.gaveUp = true;
    });

    auto* bot = CreateGameObject("Bot")->AddComponent<ShopLoopBot>();
    bot->runSeconds = static_cast<float>(kPlaySeconds);
    int frames = 0;
    const double start = engine.time().time;
    for (; engine.time().time - start < kPlaySeconds + 0.5 && !engine.quitRequested(); ++frames) {
        engine.Step(1.0f / 60);
        if (frames % 60 == 0)
            for (auto& [id, v] : ledger.visits)
                if (!v.customer && v.left < 0) v.left = engine.time().time;
    }
    ASSERT_TRUE(engine.quitRequested()) << "the shopkeeper quits after its time";
    // Coins still in the air land.
    for (int i = 0; i < 180 || engine.time().time - ledger.lastCollection < 1.5; ++i) engine.Step(1.0f / 60);
    const double end = engine.time().time;
    for (auto& [id, v] : ledger.visits)
        if (!v.customer && v.left < 0) v.left = end;

    int taken = 0, paid = 0, left = 0, gaveUp = 0, stillIn = 0;
    double longest = 0;
    for (const auto& [id, v] : ledger.visits) {
        taken += v.took;
        paid += v.paid;
        gaveUp += v.gaveUp;
        EXPECT_LE(v.paid, 1) << "nobody pays twice";
        if (v.left >= 0) {
            ++left;
            EXPECT_TRUE(!v.took || v.paid == 1) << "a customer left with a painting it did not pay for";
            longest = std::max(longest, v.left - v.arrived);
        } else {
            ++stillIn;
            longest = std::max(longest, end - v.arrived);
        }
    }
    const int bought = spending.Paid();
    std::cout << "customers " << ledger.visits.size() << " (left " << left << ", still in " << stillIn << ", gave up "
              << gaveUp << "), paintings taken " << taken << ", paid " << paid << ", piles collected " << ledger.piles
              << " worth " << ledger.collectedWorth << ", bought " << bought << ", wallet " << startWallet << " -> "
              << player->wallet() << ", longest visit " << longest << " s, errands: collect "
              << bot->errandsRun(ShopLoopBot::Errand::Collect) << ", serve " << bot->errandsRun(ShopLoopBot::Errand::Serve)
              << ", stock " << bot->errandsRun(ShopLoopBot::Errand::Stock) << ", take "
              << bot->errandsRun(ShopLoopBot::Errand::Take) << ", buy " << bot->errandsRun(ShopLoopBot::Errand::Buy) << "\n";

    EXPECT_GE(taken, 20) << "the loop runs: customers come for the stocked shelves";
    EXPECT_EQ(gaveUp, 0) << "nobody got stuck";
    EXPECT_GE(paid, taken - stillIn);
    EXPECT_LE(paid, taken);
    EXPECT_EQ(paid * CoinParent::kCustomerPileWorth >= ledger.collectedWorth, true) << "piles come only from payments";
    EXPECT_EQ(player->wallet(), startWallet + ledger.collectedWorth - bought);
    ASSERT_TRUE(player->coinText);
    EXPECT_EQ(player->coinText->text, std::to_string(player->wallet())) << "the wallet the player sees";
    EXPECT_LE(longest, kCustomerBound) << "every customer leaves within the bound";
}

// A collectible pile no walk reaches (here outside the shop's left wall, the player pressed
// against the wall stays nearer to it than to the desk): the shopkeeper gives up on it after an
// errand's time and goes on collecting the desk's piles, and the first touch of one of those
// takes the lost pile too. Before, it walked at the lost pile for the rest of the run while the
// desk's piles grew.
TEST_F(ShopLoopPlay, APileOutOfReachDoesNotHoldUpTheShop) {
    startingCoins = 500;
    guideSeen = true;
    Engine& engine = StartAtLevelOne(12).engine();
    engine.Step(1.0f / 60);
    Player* player = Player::Instance.get();
    ASSERT_NE(player, nullptr);

    const Vec3 under(-14, 0, player->transform().position().z);
    GameObject* root = CreateGameObject("LostPile");
    root->transform().SetPosition(under);
    auto* lost = root->AddComponent<CoinParent>();
    for (int i = 0; i < 5; ++i) {
        GameObject* c = CreateGameObject("Coin" + std::to_string(i + 1), &root->transform());
        c->SetLayer(kInteractionLayer);
        c->transform().SetLocalPosition(Vec3(0, 0.04f + 0.08f * static_cast<float>(i), 0));
        c->transform().SetLocalScale(Vec3(0.34f, 0.07f, 0.34f));
        c->AddComponent<Rigidbody>()->isKinematic = true;
        c->AddComponent<BoxCollider>()->SetTrigger(true);
        c->AddComponent<Coin>();
        lost->coins.emplace_back(c);
    }
    lost->isCollectible = true;
    const Ref<CoinParent> lostRef(lost);

    int collections = 0;
    bool lostTaken = false;
    Subscription collected = CoinParent::collected.Subscribe([&](int) {
        ++collections;
        if (lostRef && !lostRef->isCollectible) lostTaken = true;
    });
    LogCapture log;
    auto* bot = CreateGameObject("Bot")->AddComponent<ShopLoopBot>();
    bot->runSeconds = 240;
    const double start = engine.time().time;
    while (engine.time().time - start < 240.5 && !engine.quitRequested()) engine.Step(1.0f / 60);

    EXPECT_TRUE(log.Contains("bot: gives up on the coin pile LostPile, out of reach"));
    EXPECT_TRUE(lostTaken || !lostRef) << "the lost pile went with the first pile touched";
    EXPECT_GE(collections, 3) << "the desk's piles are collected";
    EXPECT_LE(bot->errandsRun(ShopLoopBot::Errand::Collect), collections + 1)
        << "one errand per collection, and one in vain";
}

}  // namespace
}  // namespace easel::game::test
