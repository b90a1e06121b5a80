// Levels 2 to 5 played through the game as the executable starts it: the scripted shopkeeper
// keeps each shop's loop going (customers take stocked paintings and pay, the coins reach the
// wallet), the drawing player sprays a picture in level 2's spray area and sells it, and the
// game goes on after the last level with a level drawn at random.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "customers/CoinParent.h"
#include "customers/CustomerAI.h"
#include "customers/FloatingLabel.h"
#include "customers/ShopLoopBot.h"
#include "drawing/DrawArea.h"
#include "drawing/DrawLine.h"
#include "drawing/DrawingBot.h"
#include "platform/clients/Services.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SoundPlayer.h"
#include "platform/render/WorldText.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIText.h"
#include "player/JoystickSteering.h"
#include "player/Player.h"
#include "products/ShelfParent.h"
#include "shell/LevelUpFeatures.h"
#include "shell/LevelUpFeaturesDataSO.h"
#include "shell/ShelfParentSO.h"
#include "shell/UIManager.h"
#include "tutorial/TutorialManager.h"
#include "tests/support/AreaSpending.h"
#include "tests/support/GatePlay.h"
#include "tests/support/RuntimeFixture.h"
#include "unlocks/LockedArea.h"
#include "unlocks/NextLevelParent.h"

namespace easel::game::test {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kBroughtCoins = 500;

class LevelPlay : public RuntimeFixture {
protected:
    // The game started by a player whose stored level is `level`: past the first-time guide,
    // with the coins a player brings from the levels before.
    Engine& StartAtLevel(int level, std::uint64_t seed) {
        startingCoins = kBroughtCoins;
        guideSeen = true;
        GameRuntime& runtime = OpenRuntime(seed);
        Services::preferences().SetInt("level", level);
        std::string error;
        EXPECT_TRUE(runtime.LoadScene(0, error)) << error;
        Engine& e = runtime.engine();
        for (int i = 0; i < 600 && e.activeScene().buildIndex() != level; ++i) e.Step(kFrame);
        EXPECT_EQ(e.activeScene().buildIndex(), level);
        e.Step(kFrame);
        return e;
    }
    void Seconds(double s) {
        Engine& e = runtime_->engine();
        const double end = e.time().time + s;
        while (e.time().time < end) e.Step(kFrame);
    }
};

// The starting money the guide put out in this level (levels 2 and 3, once).
int LevelMoney() {
    int worth = 0;
    if (TutorialManager* guide = TutorialManager::Instance.get())
        for (const Ref<GameObject>& pile : guide->Moneys)
            if (pile && pile->activeSelf())
                if (auto* coins = pile->GetComponent<CoinParent>()) worth += coins->levelStartMoney;
    return worth;
}

struct LevelCase {
    int level;
    double seconds;
};
void PrintTo(const LevelCase& c, std::ostream* os) { *os << "Level" << c.level; }

class ShopLoopInLevel : public LevelPlay, public ::testing::WithParamInterface<LevelCase> {};

// Four minutes of the shopkeeper in each level: every painting a customer takes is paid for
// once, and the wallet is the start plus what was collected minus what was bought.
TEST_P(ShopLoopInLevel, CustomersBuyAndPay) {
    const LevelCase c = GetParam();
    Engine& engine = StartAtLevel(c.level, 17 + static_cast<std::uint64_t>(c.level));
    Player* player = Player::Instance.get();
    ASSERT_NE(player, nullptr);
    const int startWallet = player->wallet();
    const AreaSpending spending;
    // The level's starting money (levels 2 and 3) is collected with the customers' piles.
    const int levelMoney = LevelMoney();
    int collected = 0, took = 0, paid = 0, gaveUp = 0;
    double lastCollection = 0;
    std::set<std::uint64_t> customers;
    Subscription coins = CoinParent::collected.Subscribe([&](int worth) {
        collected += worth;
        lastCollection = engine.time().time;
    });
    Subscription changes = CustomerAI::stateChanged.Subscribe([&](CustomerAI& who, CustomerState from, CustomerState to) {
        customers.insert(who.instanceId());
        if (from == CustomerState::Buy && to == CustomerState::Pay) ++took;
        if (from == CustomerState::Pay && to == CustomerState::Exit) (who.paid ? paid : gaveUp)++;
        if (from == CustomerState::Buy && to == CustomerState::Exit) ++gaveUp;
    });
    auto* bot = CreateGameObject("Bot")->AddComponent<ShopLoopBot>();
    bot->runSeconds = static_cast<float>(c.seconds);
    const double start = engine.time().time;
    while (!engine.quitRequested() && engine.time().time - start < c.seconds + 1) engine.Step(kFrame);
    ASSERT_TRUE(engine.quitRequested()) << "the shopkeeper quits after its time";
    for (int i = 0; i < 180 || engine.time().time - lastCollection < 1.5; ++i) engine.Step(kFrame);

    const int bought = spending.Paid();
    std::cout << "level " << c.level << ": customers " << customers.size() << ", paintings taken " << took
              << ", paid " << paid << ", collected " << collected << " (level money " << levelMoney << ")" << ", bought " << bought << ", wallet "
              << startWallet << " -> " << player->wallet() << "\n";
    EXPECT_GE(took, 6) << "customers come for the stocked shelves";
    EXPECT_GE(paid, took - 5) << "and pay at the desk (a few may still queue)";
    EXPECT_EQ(gaveUp, 0) << "nobody got stuck";
    EXPECT_GT(collected, 0);
    EXPECT_LE(collected, paid * CoinParent::kCustomerPileWorth + levelMoney) << "piles come only from payments";
    EXPECT_GT(bought, 0) << "the shopkeeper bought its first artist and shelves";
    EXPECT_EQ(player->wallet(), startWallet + collected - bought);
}

INSTANTIATE_TEST_SUITE_P(Levels, ShopLoopInLevel,
                         ::testing::Values(LevelCase{2, 240}, LevelCase{3, 240}, LevelCase{4, 240}, LevelCase{5, 240}),
                         [](const auto& p) { return "Level" + std::to_string(p.param.level); });

// Level 2's open draw area is a spray area: the picture is sprayed (the can shows, the pixels
// are spray pixels), a VIP buys it and pays the agreed price into the wallet.
TEST_F(LevelPlay, ASprayedPictureSellsInLevelTwo) {
    Engine& engine = StartAtLevel(2, 9);
    const int levelMoney = LevelMoney();
    auto* bot = CreateGameObject("Bot")->AddComponent<DrawingBot>();
    bool sprayed = false, canShown = false;
    int sprayPixels = 0;
    for (int i = 0; i < 60 * 240 && !bot->done(); ++i) {
        engine.Step(kFrame);
        DrawLine* painter = FindObjectOfType<DrawLine>();
        if (!painter || !painter->drawSystemActive) continue;
        sprayed |= painter->sprayDraw;
        canShown |= painter->spray && painter->spray->activeSelf();
        sprayPixels = 0;
        for (const Ref<GameObject>& px : painter->drawnLines)
            if (px && px->transform().childCount() > 0) ++sprayPixels;  // a sprite pixel
    }
    ASSERT_TRUE(bot->done());
    for (int i = 0; i < 180; ++i) engine.Step(kFrame);  // the last coins land
    EXPECT_FALSE(bot->failed());
    EXPECT_TRUE(sprayed) << "the turn painted in spray mode";
    EXPECT_TRUE(canShown) << "the spray can followed the finger";
    EXPECT_GT(sprayPixels, 40);
    EXPECT_EQ(sprayPixels, bot->pixelsPainted()) << "every pixel a spray pixel";
    EXPECT_GT(bot->agreedPrice(), 0);
    ASSERT_TRUE(Player::Instance);
    // The gold pile's touch also collects the level's starting money lying in the shop.
    EXPECT_EQ(Player::Instance->wallet(), kBroughtCoins + bot->agreedPrice() + levelMoney);
}

// The starting money of levels 2 and 3 lies in the shop as a pile with its worth over it and a
// sparkle: walking onto it collects it, as the desk's tray does (a lone pile had only its five
// small coins to touch, so a player who walked to it got nothing), with the coins' sound and
// the "+N$" that a level pile shows.
TEST_F(LevelPlay, TheStartingMoneyOfLevelsTwoAndThreeIsCollectedByWalkingOntoIt) {
    for (const int level : {2, 3}) {
        SCOPED_TRACE(level);
        Engine& engine = StartAtLevel(level, 4);
        const int wallet = Player::Instance->wallet();
        ASSERT_TRUE(TutorialManager::Instance && !TutorialManager::Instance->Moneys.empty());
        GameObject* pile = TutorialManager::Instance->Moneys[0].get();
        ASSERT_TRUE(pile && pile->activeInHierarchy());
        const auto* coins = pile->GetComponent<CoinParent>();
        ASSERT_NE(coins, nullptr);
        const int worth = coins->levelStartMoney;
        ASSERT_GT(worth, 0);
        const auto* label = pile->GetComponentInChildren<WorldText>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text, std::to_string(worth)) << "the pile shows what it is worth";
        for (int i = 0; i < 40; ++i) engine.Step(kFrame);
        ASSERT_TRUE(TutorialManager::Instance->moneyParticle);
        EXPECT_TRUE(TutorialManager::Instance->moneyParticle->isPlaying()) << "and sparkles";

        const int sounds = SoundPlayer::Of(engine).PlayedCount("coinCollect");
        const Vec3 at = pile->transform().position();
        bool floated = false;
        for (int i = 0; i < 60 * 10 && Player::Instance->wallet() < wallet + worth; ++i) {
            SteerTowards(at, 0.3f);
            engine.Step(kFrame);
            for (const FloatingLabel* f : FindObjectsOfType<FloatingLabel>())
                if (const auto* t = f->gameObject().GetComponentInChildren<WorldText>()) floated |= t->text == PlusCoins(worth);
        }
        ReleaseStick();
        EXPECT_EQ(Player::Instance->wallet(), wallet + worth) << "walked onto, the pile is collected";
        EXPECT_TRUE(floated) << "with its +" << worth << "$";
        EXPECT_GT(SoundPlayer::Of(engine).PlayedCount("coinCollect"), sounds) << "and the coins are heard";
    }
}

// After the fifth level the game plays levels drawn from 2 to 5, never the first and never
// the one just won; the drawn scene is stored, so the next start plays it again, fresh.
TEST_F(LevelPlay, AfterTheLastLevelLevelsAreDrawnAtRandom) {
    Engine* engine = &StartAtLevel(5, 21);
    PayTheGate(*engine);
    EXPECT_EQ(Services::preferences().GetInt("level"), 6);
    Continue(*engine);
    const int first = engine->activeScene().buildIndex();
    EXPECT_TRUE(first >= 2 && first <= 4) << first;
    EXPECT_EQ(Services::preferences().GetInt("sceneNumber"), first);
    EXPECT_EQ(engine->activeScene().Find("CurrentLevel")->GetComponent<UIText>()->text, "Level 6");
    auto* gate = FindObjectOfType<NextLevelParent>();
    ASSERT_NE(gate, nullptr);
    EXPECT_FALSE(gate->IsUnlocked()) << "the drawn level starts with its gate to pay";

    // The next start of the game plays the stored scene.
    engine->Quit();
    GameRuntime& again = OpenRuntime(22);
    std::string error;
    ASSERT_TRUE(again.LoadScene(0, error)) << error;
    engine = &again.engine();
    for (int i = 0; i < 600 && engine->activeScene().buildIndex() == 0; ++i) engine->Step(kFrame);
    ASSERT_EQ(engine->activeScene().buildIndex(), first) << "the drawn level again";
    for (int i = 0; i < 150; ++i) engine->Step(kFrame);

    // Winning it draws another, never the one just played.
    for (int round = 0; round < 2; ++round) {
        const int was = engine->activeScene().buildIndex();
        for (int i = 0; i < 150; ++i) engine->Step(kFrame);
        PayTheGate(*engine);
        Continue(*engine);
        const int now = engine->activeScene().buildIndex();
        EXPECT_NE(now, was);
        EXPECT_TRUE(now >= 2 && now <= 5) << now;
        EXPECT_EQ(Services::preferences().GetInt("sceneNumber"), now);
    }
    EXPECT_EQ(Services::preferences().GetInt("level"), 8);
}

// A won level drawn again later is a fresh shop: every shelf group but the first is locked and
// asks the base price, also the groups still hidden at the win behind an unbought one, whose
// price was raised with the others' while they were hidden.
TEST_F(LevelPlay, AWonLevelPlayedAgainAsksTheBasePriceForEveryShelfGroup) {
    Engine& engine = StartAtLevel(2, 31);
    const LevelUpFeaturesDataSO& economy = *LevelUpFeatures::Instance->levelUpFeaturesDataSO;
    const int base = economy.ShelfParentStartMoney;
    ShelfParent* onShow = nullptr;
    std::vector<Ref<ShelfParentSO>> hidden;
    for (ShelfParent* group : FindObjectsOfType<ShelfParent>(true)) {
        if (group->IsUnlocked()) continue;
        if (group->gameObject().activeInHierarchy())
            onShow = onShow ? onShow : group;
        else
            hidden.emplace_back(group->shelfParentSO.get());
    }
    ASSERT_NE(onShow, nullptr) << "the next shelf group to buy";
    ASSERT_FALSE(hidden.empty()) << "the groups it leads to";
    // A few coins into it, standing still on it: every other locked group now asks more.
    Player::Instance->transform().SetPosition(onShow->transform().position());
    for (int i = 0; i < 60 && onShow->OpeningMoney() == base; ++i) engine.Step(kFrame);
    ASSERT_LT(onShow->OpeningMoney(), base) << "paid into";
    Player::Instance->transform().SetPosition(onShow->transform().position() + Vec3(0, 0, -5));
    for (const Ref<ShelfParentSO>& record : hidden) ASSERT_EQ(record->ShelfParentOpeningMoney, 2 * base);

    PayTheGate(engine);
    EXPECT_EQ(economy.ShelfParentNewMoney, base);
    for (ShelfParent* group : FindObjectsOfType<ShelfParent>(true)) {
        SCOPED_TRACE(group->gameObject().name);
        const ShelfParentSO& record = *group->shelfParentSO;
        EXPECT_EQ(record.ShelfParentisActive, group->firstShelf);
        if (group->firstShelf) continue;
        EXPECT_EQ(record.ShelfParentOpeningMoney, base);
        EXPECT_FALSE(record.isMoneyControll);
    }

    // The level again, as a draw after the last level plays it: each group shows the base price,
    // the hidden ones on the price they will show when they come on show.
    std::string error;
    ASSERT_TRUE(runtime_->LoadScene(2, error)) << error;
    for (int i = 0; i < 5; ++i) engine.Step(kFrame);
    int locked = 0;
    for (ShelfParent* group : FindObjectsOfType<ShelfParent>(true)) {
        if (group->IsUnlocked()) continue;
        SCOPED_TRACE(group->gameObject().name);
        ++locked;
        EXPECT_EQ(group->OpeningMoney(), base);
        ASSERT_TRUE(group->lockedMoneyText);
        EXPECT_EQ(group->lockedMoneyText->text, std::to_string(base));
    }
    EXPECT_EQ(locked, static_cast<int>(hidden.size()) + 1);
}

}  // namespace
}  // namespace easel::game::test
