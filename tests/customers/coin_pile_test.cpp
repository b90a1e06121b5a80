// Coin piles: the split of a pile's worth over its coins, the collection at a touch, the
// flights onto the player and the wallet credited as each coin lands.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include <vector>

#include "customers/CoinTray.h"
#include "tests/customers/CoinFixture.h"

namespace easel::game::test {
namespace {

struct SplitCase {
    const char* name;
    int total;
    int coins;
    int perCoin;
    int atOnce;
};
// Test listings show the case by its name, not as the bytes of the struct.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SplitTable : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTable, PaysExactlyTheWorth) {
    const SplitCase& c = GetParam();
    const CoinSplit s = SplitPileWorth(c.total, c.coins);
    EXPECT_EQ(s.total, c.total);
    EXPECT_EQ(s.perCoin, c.perCoin);
    EXPECT_EQ(s.atOnce, c.atOnce);
    EXPECT_EQ(s.perCoin * c.coins + s.atOnce, c.total) << "no coin made or lost";
}

INSTANTIATE_TEST_SUITE_P(Piles, SplitTable,
                         ::testing::Values(SplitCase{"customer_25", 25, 5, 5, 0}, SplitCase{"vip_123", 123, 5, 24, 3},
                                           SplitCase{"vip_1", 1, 5, 0, 1}, SplitCase{"level_1000", 1000, 5, 200, 0},
                                           SplitCase{"four_coins", 25, 4, 6, 1}, SplitCase{"seven_coins", 25, 7, 3, 4},
                                           SplitCase{"no_coins", 25, 0, 0, 25}),
                         [](const auto& tc) { return std::string(tc.param.name); });

class CoinPiles : public CoinFixture {
protected:
    void SetUp() override {
        MakeCoinPlayer();
        sub = CoinParent::collected.Subscribe([this](int worth) { collected.push_back(worth); });
    }
    // Frames until every coin has landed (rise 0.5 s + the longest jump, well within 3 s).
    void FlyOut() { Step(150); }
    std::vector<int> collected;
    Subscription sub;
};

struct WorthCase {
    const char* name;
    bool gold;
    int extra;
    int levelStart;
    int coins;
    int worth;
};
void PrintTo(const WorthCase& c, std::ostream* os) { *os << c.name; }

class PileWorth : public CoinPiles, public ::testing::WithParamInterface<WorthCase> {};

TEST_P(PileWorth, CreditsItsWorthAsTheCoinsLand) {
    const WorthCase& c = GetParam();
    CoinParent* pile = MakePile("Pile", Vec3(0), c.coins);
    pile->isGold = c.gold;
    pile->extra_Coin = c.extra;
    pile->levelStartMoney = c.levelStart;
    Step();  // the coins find their pile and the detector, then the player touches them
    Step(2);
    ASSERT_EQ(collected.size(), 1u);
    EXPECT_EQ(collected[0], c.worth);
    const int atOnce = SplitPileWorth(c.worth, c.coins).atOnce;
    EXPECT_EQ(wallet(), atOnce) << "only the remainder is credited before the coins land";
    FlyOut();
    EXPECT_EQ(wallet(), c.worth);
    EXPECT_EQ(walletText->text, std::to_string(c.worth));
    EXPECT_EQ(CoinObjects(), 0) << "every coin goes as it lands";
}

INSTANTIATE_TEST_SUITE_P(Piles, PileWorth,
                         ::testing::Values(WorthCase{"customer", false, 0, 0, 5, 25},
                                           WorthCase{"vip_123", true, 123, 0, 5, 123},
                                           WorthCase{"vip_1", true, 1, 0, 5, 1},
                                           WorthCase{"level_1000", false, 0, 1000, 5, 1000},
                                           WorthCase{"customer_three_coins", false, 0, 0, 3, 25}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(CoinPiles, CoinsFlyOneAfterAnotherWithGrowingJumpTimes) {
    CoinParent* pile = MakePile("Pile", Vec3(0));
    std::vector<Ref<GameObject>> coins(pile->coins.begin(), pile->coins.end());
    double start = -1;
    Subscription at = CoinParent::collected.Subscribe([&](int) { start = engine.time().time; });
    Step(3);
    ASSERT_EQ(collected.size(), 1u);
    EXPECT_NEAR(pile->jumpTime, 0.3f + 5 * 0.06f, 1e-5f);
    EXPECT_FALSE(pile->isCollectible);
    // Each coin rides on the player's anchor, and lands when its rise (0.5 s) and its jump are
    // over: the last coin of the list flies first with 0.3 s, the first last with 0.54 s.
    for (const auto& c : coins) {
        ASSERT_TRUE(c);
        EXPECT_EQ(c->transform().parent(), player->transform().GetChild(0));
    }
    std::vector<float> landedAt(coins.size(), -1);
    for (int f = 0; f < 100; ++f) {
        const double frameStart = engine.time().time;
        Step();
        for (std::size_t i = 0; i < coins.size(); ++i)
            if (landedAt[i] < 0 && !coins[i]) landedAt[i] = static_cast<float>(frameStart - start);
    }
    const float expected[] = {0.54f, 0.48f, 0.42f, 0.36f, 0.30f};
    // Frames of 0.02 s: the first landing within a few frames of 0.8 s, then one every 0.06 s.
    EXPECT_NEAR(landedAt[4], 0.5f + expected[4], 0.07f);
    for (std::size_t i = 0; i < coins.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(landedAt[i] - landedAt[4], expected[i] - expected[4], 0.021f);
    }
    EXPECT_EQ(haptics->count(HapticPulse::Medium), 1) << "one rise pulse per pile, after the pile is gone";
    EXPECT_EQ(haptics->count(HapticPulse::Light), 5) << "one pulse per landing";
}

TEST_F(CoinPiles, OneTouchCollectsEveryCollectiblePileButNotOnesStillWaiting) {
    MakePile("Here", Vec3(0));
    MakePile("FarAway", Vec3(12, 0, 9));
    CoinParent* waiting = MakePile("Waiting", Vec3(-6, 0, 4), 5, false);
    Step(3);
    ASSERT_EQ(collected.size(), 2u) << "the pile under the player and the far one";
    FlyOut();
    EXPECT_EQ(wallet(), 50);
    ASSERT_NE(FindObjectOfType<CoinParent>(), nullptr);
    EXPECT_EQ(FindObjectOfType<CoinParent>(), waiting) << "the waiting pile stays where it is";
    EXPECT_EQ(waiting->liveCoinCount(), 5);
}

TEST_F(CoinPiles, AYoungPileCannotBeCollectedUntilItsWaitIsOver) {
    CoinParent* pile = MakePile("Pile", Vec3(0), 5, false);
    pile->SetCollectibleTrue(0.5f);
    Step(24);  // 0.48 s standing on it
    EXPECT_TRUE(collected.empty());
    EXPECT_EQ(wallet(), 0);
    Step(4);
    ASSERT_EQ(collected.size(), 1u);
    FlyOut();
    EXPECT_EQ(wallet(), 25);
}

TEST_F(CoinPiles, StandingOnSeveralCoinsOfOnePileCollectsItOnce) {
    // Five coins side by side under the player: the detector stays on each of them.
    CoinParent* pile = MakePile("Pile", Vec3(0));
    for (std::size_t i = 0; i < pile->coins.size(); ++i)
        pile->coins[i]->transform().SetLocalPosition(Vec3(0.03f * static_cast<float>(i), 0.04f, 0));
    Step(3);
    EXPECT_EQ(collected.size(), 1u);
    FlyOut();
    EXPECT_EQ(collected.size(), 1u);
    EXPECT_EQ(wallet(), 25);
    EXPECT_FALSE(player->cashFull);
}

TEST_F(CoinPiles, StandingOnTheMoneyTrayTouchesThePilesOnIt) {
    // The coins lie beside the player, out of the detector's reach; the tray under the
    // player counts as touching them.
    MakePile("OnTheTray", Vec3(0.9f, 0, 0.4f));
    CoinParent* waiting = MakePile("Settling", Vec3(-0.9f, 0, 0.4f), 5, false);
    Step(3);
    ASSERT_TRUE(collected.empty()) << "no coin under the player";
    GameObject* tray = scene().CreateObject("TrayPickup");
    tray->SetLayer(6);
    auto* box = tray->AddComponent<BoxCollider>();
    box->SetSize(Vec3(2.4f, 0.2f, 1.6f));
    box->SetTrigger(true);
    tray->AddComponent<CoinTray>();
    Step(3);
    ASSERT_EQ(collected.size(), 1u) << "one touch, the settled pile only";
    Step(20);
    EXPECT_EQ(collected.size(), 1u) << "standing on collects each pile once";
    FlyOut();
    EXPECT_EQ(wallet(), 25);
    EXPECT_EQ(waiting->liveCoinCount(), 5);
}

TEST_F(CoinPiles, ALevelPileLabelShowsItsOwnWorth) {
    GameObject* holder = scene().CreateObject("Templates");
    holder->SetActive(false);
    GameObject* label = scene().CreateObject("Label", &holder->transform());
    scene().CreateObject("Text", &label->transform())->AddComponent<WorldText>();
    CoinParent* pile = MakePile("LevelPile", Vec3(0));
    pile->levelStartMoney = 600;
    pile->extraCoinFeedBackPrefab = TemplateRef(label, "Label");
    Step(3);
    WorldText* shown = nullptr;
    for (WorldText* t : FindObjectsOfType<WorldText>())
        if (t->gameObject().transform().parent() != &label->transform()) shown = t;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text, "+600$");
}

// A dropped pile whose wait ends while its coins are still in the air: frozen there they would
// hang above the player's feet, where the detector never finds them, and the pile could never
// be collected. They become still triggers only once they lie on the floor.
TEST_F(CoinPiles, ADroppedPileBecomesCollectibleOnlyOnceItsCoinsLieStill) {
    GameObject* floor = scene().CreateObject("Floor");
    floor->transform().SetPosition(Vec3(4, -0.5f, 0));
    floor->AddComponent<BoxCollider>()->SetSize(Vec3(6, 1, 6));
    CoinParent* pile = MakePile("Dropped", Vec3(4, 1.5f, 0), 3, false);
    pile->ActivatePhysics();
    pile->SetCollectibleTrue(0.1f);
    int frames = 0;
    while (!pile->isCollectible && frames < 400) {
        Step();
        ++frames;
    }
    ASSERT_TRUE(pile->isCollectible) << "collectible within the settling limit";
    EXPECT_GT(frames, 10) << "not before the coins have fallen 1.5 units";
    for (const auto& c : pile->coins) {
        ASSERT_TRUE(c);
        EXPECT_LT(c->transform().position().y, 0.3f) << c->name << " lies on the floor";
        EXPECT_TRUE(c->GetComponent<Rigidbody>()->isKinematic);
    }
    // The player walks onto it and collects it.
    player->transform().SetPosition(pile->coins.front()->transform().position() + Vec3(0, 0.02f, 0));
    Step(3);
    ASSERT_EQ(collected.size(), 1u);
}


// A customer's pile drops onto the desk's tray, where the player stands to collect. The coins
// must land on the floor where they were dropped: before, a player walking off through the
// falling coins shoved them many units across the shop (at the desk of a level, through the
// floor and out of everyone's reach).
class DroppedPiles : public CoinFixture {
protected:
    void SetUp() override {
        GameObject* floor = scene().CreateObject("Floor");
        floor->transform().SetPosition(Vec3(0, -0.1f, 0));
        floor->AddComponent<BoxCollider>()->SetSize(Vec3(40, 0.2f, 40));
        MakeCoinPlayer(Vec3(0.9f, 0, 0));
        auto* capsule = player->gameObject().GetComponent<CapsuleCollider>();
        capsule->SetRadius(0.35f);
        capsule->SetHeight(1.8f);
        // Walked by its body's velocity, as the movement does with the joystick held.
        movement->SetEnabled(false);
    }
};

TEST_F(DroppedPiles, CoinsLandOnTheFloorWhereTheyFellWhileThePlayerWalksOff) {
    CoinParent* pile = MakePile("Dropped", Vec3(0.05f, 2.0f, 0), 5, false);
    pile->ActivatePhysics();
    pile->SetCollectibleTrue(0.5f);
    for (int i = 0; i < 150; ++i) {
        // Stands beside the drop for a moment, then walks off along the desk through the
        // falling coins.
        body->SetVelocity(i < 10 ? Vec3(0) : Vec3(-5.8f, 0, 0));
        Step();
    }
    body->SetVelocity(Vec3(0));
    StepUntil([&] { return pile->isCollectible; }, 400);
    ASSERT_TRUE(pile->isCollectible);
    for (const auto& c : pile->coins) {
        ASSERT_TRUE(c);
        const Vec3 at = c->transform().position();
        EXPECT_GT(at.y, -0.02f) << c->name << " above the floor";
        EXPECT_LT(at.y, 0.4f) << c->name << " lies on the floor";
        EXPECT_LT(glm::length(Vec3(at.x, 0, at.z)), 1.0f) << c->name << " where it fell, not carried off";
    }
    EXPECT_EQ(player->gameObject().layer(), kPlayerLayer);
}


// However a dropped coin leaves the floor (through it, off its edge), it comes back beside its
// pile before the pile can be collected, and the pile pays its whole worth.
TEST_F(DroppedPiles, ACoinThatLeftTheFloorIsPutBackBesideItsPile) {
    CoinParent* pile = MakePile("Dropped", Vec3(4, 2.0f, 0), 5, false);
    pile->ActivatePhysics();
    pile->SetCollectibleTrue(0.3f);
    Step(10);
    pile->coins[1]->transform().SetPosition(Vec3(4, -6, 0));    // below the floor
    pile->coins[3]->transform().SetPosition(Vec3(25, 0.5f, 0));  // beyond the floor's edge
    StepUntil([&] { return pile->isCollectible; }, 400);
    ASSERT_TRUE(pile->isCollectible);
    for (const auto& c : pile->coins) {
        ASSERT_TRUE(c);
        const Vec3 at = c->transform().position();
        EXPECT_GT(at.y, -0.02f) << c->name;
        EXPECT_LT(at.y, 0.5f) << c->name;
        EXPECT_LT(glm::length(Vec3(at.x - 4, 0, at.z)), 0.8f) << c->name << " beside the pile";
    }
    player->transform().SetPosition(pile->coins[3]->transform().position() + Vec3(0, 0.02f, 0));
    Step(3);
    Step(150);
    EXPECT_EQ(wallet(), 25);
}


// Where a dropped coin can end up, and whether the pile must put it back: everything under the
// shop (however little below the floor's top, on something under the floor, inside the desk)
// is out of the player's sight and reach, while a coin lying on the desk or on the floor away
// from its pile stays where it lies. The coin is held where it is put (kinematic), as the
// settling limit freezes a coin wherever it lies.
struct StrayCoinCase {
    const char* name;
    Vec3 at;
    bool lost;
};
void PrintTo(const StrayCoinCase& c, std::ostream* os) { *os << c.name; }

class StrayCoins : public DroppedPiles, public ::testing::WithParamInterface<StrayCoinCase> {
protected:
    void SetUp() override {
        DroppedPiles::SetUp();
        GameObject* ledge = scene().CreateObject("LedgeUnderTheFloor");
        ledge->transform().SetPosition(Vec3(8, -1.05f, 0));
        ledge->AddComponent<BoxCollider>()->SetSize(Vec3(2, 0.1f, 2));
        GameObject* desk = scene().CreateObject("Desk");
        desk->transform().SetPosition(Vec3(-4, 0.5f, 0));
        desk->AddComponent<BoxCollider>()->SetSize(Vec3(3, 1, 1));
    }
};

TEST_P(StrayCoins, OnlyACoinUnderTheShopIsPutBackBesideItsPile) {
    const StrayCoinCase& c = GetParam();
    LogCapture log;
    CoinParent* pile = MakePile("Dropped", Vec3(4, 2.0f, 0), 5, false);
    pile->ActivatePhysics();
    pile->SetCollectibleTrue(0.3f);
    Step(10);
    GameObject* stray = pile->coins[2].get();
    stray->GetComponent<Rigidbody>()->isKinematic = true;
    stray->transform().SetPositionAndRotation(c.at, Quat(1, 0, 0, 0));
    StepUntil([&] { return pile->isCollectible; }, 400);
    ASSERT_TRUE(pile->isCollectible);

    const Vec3 at = stray->transform().position();
    const bool putBack = log.ContainsSubstring(": " + stray->name + " lay under the floor");
    EXPECT_EQ(putBack, c.lost);
    if (c.lost) {
        EXPECT_GT(at.y, 0.0f) << "on the floor";
        EXPECT_LT(at.y, 0.5f);
        EXPECT_LT(glm::length(Vec3(at.x - 4, 0, at.z)), 0.8f) << "beside the pile";
    } else {
        EXPECT_LT(glm::length(at - c.at), 1e-4f) << "left where it lies";
    }
    for (const auto& coin : pile->coins) {
        if (coin.get() == stray) continue;
        EXPECT_FALSE(log.ContainsSubstring(": " + coin->name + " lay under the floor")) << coin->name << " lay on the pile";
    }

    player->transform().SetPosition(pile->coins[0]->transform().position() + Vec3(0, 0.02f, 0));
    Step(3);
    Step(150);
    EXPECT_EQ(wallet(), 25) << "the whole pile is paid";
}

INSTANTIATE_TEST_SUITE_P(Piles, StrayCoins,
                         ::testing::Values(StrayCoinCase{"InTheFloor", Vec3(4.5f, -0.08f, 0.3f), true},
                                           StrayCoinCase{"JustUnderTheFloor", Vec3(3, -0.4f, 1), true},
                                           StrayCoinCase{"OnALedgeUnderTheFloor", Vec3(8, -0.96f, 0), true},
                                           StrayCoinCase{"InsideTheDesk", Vec3(-4, 0.4f, 0), true},
                                           StrayCoinCase{"OnTheDesk", Vec3(-4, 1.04f, 0.2f), false},
                                           StrayCoinCase{"OnTheFloorAwayFromThePile", Vec3(1, 0.04f, 2), false}),
                         [](const auto& tc) { return std::string(tc.param.name); });


// The desk's uncollected piles lie in one heap. Their coins pair neither with each other nor with
// a pile tumbling onto them, so the trigger pass keeps a few pairs per coin (with the floor
// they lie on) instead of one for every two coins; one touch still takes every coin.
TEST_F(DroppedPiles, AHeapOfUncollectedPilesKeepsTheTriggerPairsLinearAndIsCollectedWhole) {
    constexpr int kHeap = 40;
    for (int i = 0; i < kHeap; ++i) {
        CoinParent* pile = MakePile("Heap" + std::to_string(i), Vec3(4 + 0.01f * static_cast<float>(i % 7), 0, 0.01f * static_cast<float>(i % 5)));
        for (const auto& c : pile->coins) c->GetComponent<BoxCollider>()->SetTrigger(true);
    }
    CoinParent* dropped = MakePile("Dropped", Vec3(4, 2.0f, 0), 5, false);
    dropped->ActivatePhysics();
    dropped->SetCollectibleTrue(0.3f);
    std::size_t most = 0;
    for (int i = 0; i < 60; ++i) {
        Step();
        most = std::max(most, physics->triggerPairCount());
    }
    StepUntil([&] { return dropped->isCollectible; }, 400);
    Step(3);
    most = std::max(most, physics->triggerPairCount());
    const std::size_t coins = 5 * (kHeap + 1);
    EXPECT_LT(most, 2 * coins) << "not one pair per two coins (" << coins * (coins - 1) / 2 << ")";

    player->transform().SetPosition(dropped->coins[0]->transform().position() + Vec3(0, 0.02f, 0));
    Step(3);
    Step(300);
    EXPECT_EQ(wallet(), 25 * (kHeap + 1));
    EXPECT_EQ(CoinObjects(), 0);
}


}  // namespace
}  // namespace easel::game::test
