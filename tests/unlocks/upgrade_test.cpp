// The upgrade stand: purchases checked against wallet, flag and table, the look of each
// purchase button after a refresh, the canvas freezing the player, and the effects reaching
// the staff and the stack through their interfaces. A small shop built in code.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SoundPlayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIShadow.h"
#include "platform/ui/UIText.h"
#include "shell/LevelUpFeaturesDataSO.h"
#include "tests/support/GameSounds.h"
#include "tests/support/ShopFixture.h"
#include "unlocks/AssistantButton.h"
#include "unlocks/StandOffers.h"
#include "unlocks/Upgrade.h"
#include "unlocks/UpgradeCanvasManager.h"
#include "unlocks/UpgradeInteractionArea.h"
#include "unlocks/UpgradeTargets.h"

namespace easel::game::test {
namespace {

// Stand-ins for the staff, recording what the stand asked of them.
class FakeStaff : public Behaviour, public CashierHire, public AssistantRoster {
public:
    // Counts calls rather than setting a flag, so a test can tell one unlock from two when the
    // same hire is pressed twice.
    int cashierUnlocks = 0;
    int speedUps = 0;
    std::vector<int> hired;
    // The roster size the stand sees, three to match the three prices in AssistantsOpeningMoney.
    // Tests lower it to 2 to make the roster shorter than the price table.
    int count = 3;
    void UnlockCashier() override { ++cashierUnlocks; }
    int assistantCount() const override { return count; }
    // Keeps the zero-based number as it came, so hiring through the Assistant2 button records 1.
    void HireAssistant(int n) override { hired.push_back(n); }
    void SpeedUpAssistants() override { ++speedUps; }
};

// Holds one stand, its canvas and a fake staff for a test. Tests call the Upgrade methods directly
// and then read the wallet, the economy object, the fake and the button children.
class UpgradeTest : public ShopFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(gameSounds.loaded());
        MakePlayer(Vec3(0, 0, -6), 0);
        movement->startmovementSpeed = 5;
        economy = std::make_unique<LevelUpFeaturesDataSO>();
        // Price i buys the step from level i to i + 1, so a value table has one entry more than
        // its price table: three prices here lead through four capacities, 3 to 6. The assistant
        // levels have two prices and three values.
        economy->PlayerLevelUpMoney = {60, 150, 350};
        economy->PlayerCapacity = {3, 4, 5, 6};
        economy->ChargeSpeedLevelUpMoney = {50, 150, 300};
        economy->ChargeSpeed = {0.3f, 0.22f, 0.16f, 0.11f};
        economy->CashierOpeningMoney = 300;
        economy->AssistantsOpeningMoney = {250, 500, 900};
        economy->AssistantsSpeedLevelUpMoney = {100, 250};
        economy->AssistantSpeed = {2.5f, 3.0f, 3.6f};
        economy->AssistantsCapacityLevelUpMoney = {100, 250};
        economy->AssistantCapacity = {2, 3, 4};
        UseEconomy(economy.get());
        staff = scene().CreateObject("Staff")->AddComponent<FakeStaff>();

        GameObject* canvas = scene().CreateObject("UpgradeCanvas");
        canvasManager = canvas->AddComponent<UpgradeCanvasManager>();
        auto panel = [&](const char* name) { return scene().CreateObject(name, &canvas->transform()); };
        canvasManager->staffPanel = panel("StaffPanel");
        canvasManager->upgradePanel = panel("UpgradePanel");
        canvasManager->staffButton = MakeTab(canvas, "StaffTab");
        canvasManager->upgradeButton = MakeTab(canvas, "UpgradeTab");
        canvasManager->cashierCreateButton = MakeButton(canvasManager->staffPanel.get(), "Cashier", false);
        GameObject* hires[3];
        for (int n = 0; n < 3; ++n) {
            hires[n] = MakeButton(canvasManager->staffPanel.get(), "Assistant" + std::to_string(n + 1), false);
            // Object names count from 1 but assistantNumber from 0: "Assistant3" carries 2, which
            // picks the price 900. AssistantCreate learns from this component which assistant a
            // button stands for.
            hires[n]->AddComponent<AssistantButton>()->assistantNumber = n;
        }
        canvasManager->assistant1CreateButton = hires[0];
        canvasManager->assistant2CreateButton = hires[1];
        canvasManager->assistant3CreateButton = hires[2];
        canvasManager->yourCapacityButton = MakeButton(canvasManager->upgradePanel.get(), "Capacity", true);
        canvasManager->chargeSpeedUpButton = MakeButton(canvasManager->upgradePanel.get(), "ChargeSpeed", true);
        canvasManager->assistantSpeedUpButton = MakeButton(canvasManager->upgradePanel.get(), "AssistantSpeed", true);
        canvasManager->assistantCapacityButton = MakeButton(canvasManager->upgradePanel.get(), "AssistantCapacity", true);
        // Starts closed, so that finding it active later proves the stand opened it.
        canvas->SetActive(false);

        GameObject* stand = scene().CreateObject("UpgradeStand");
        stand->transform().SetPosition(Vec3(0, 0, 0));
        // Must be created before the interaction zone: the zone is then child 1 of the stand, the
        // index the freeze test reads.
        scene().CreateObject("Marking", &stand->transform());
        GameObject* zone = scene().CreateObject("Interaction", &stand->transform());
        zone->SetLayer(6);
        auto* box = zone->AddComponent<BoxCollider>();
        // The footprint is 2 by 2 around the stand, while the player starts six units away, so
        // nothing is triggered until a test moves the body.
        box->SetSize(Vec3(2, 0.2f, 2));
        box->SetTrigger(true);
        zone->AddComponent<UpgradeInteractionArea>();
        upgrade = stand->AddComponent<Upgrade>();
        // Wired before the first Step(), so the stand already has its canvas when frames begin to
        // run.
        upgrade->upgradeCanvas = canvas;
        Step();
    }

    GameObject* MakeTab(GameObject* canvas, const char* name) {
        GameObject* g = scene().CreateObject(name, &canvas->transform());
        g->AddComponent<UIButton>();
        return g;
    }
    // A purchase button with the authored child layout: price text, done mark, ornament(s).
    GameObject* MakeButton(GameObject* parent, const std::string& name, bool levelButton) {
        // The creation order below is the contract: Price() reads child 0, Done() reads child 1,
        // and tests look for ornaments at children 2 and 3. A child inserted between them would
        // shift these indices.
        GameObject* b = scene().CreateObject(name, &parent->transform());
        b->AddComponent<UIImage>();
        b->AddComponent<UIShadow>();
        b->AddComponent<UIButton>();
        scene().CreateObject("Price", &b->transform())->AddComponent<UIText>();
        // Hidden at first, so Done() turns true only when a refresh or a purchase switches the
        // mark on.
        scene().CreateObject("Done", &b->transform())->SetActive(false);
        scene().CreateObject("Ornament", &b->transform());
        if (levelButton) scene().CreateObject("Ornament2", &b->transform());
        return b;
    }
    static UIButton* Button(const Ref<GameObject>& g) { return g->GetComponent<UIButton>(); }
    static std::string Price(const Ref<GameObject>& g) {
        return g->transform().GetChild(0)->gameObject().GetComponent<UIText>()->text;
    }
    static bool Done(const Ref<GameObject>& g) { return g->transform().GetChild(1)->gameObject().activeSelf(); }
    void SetWallet(int coins) { playerData->playerCoin = coins; }
    // The number is a PurchaseCase::Bought value cast to int, so the cases here and in Count()
    // must keep the order of that enum. The call goes straight to the stand and does not look at
    // the button's interactable flag.
    void Press(int which, UIButton* button) {
        switch (which) {
            case 0: upgrade->PlayerCapacityUp(button); break;
            case 1: upgrade->PlayerChargeSpeedUp(button); break;
            case 2: upgrade->CashierCreate(button); break;
            default: upgrade->AssistantCreate(button); break;
        }
    }
    // What a purchase raises by one.
    int Count(int which) const {
        // Reads the level or the fake's record directly, so a test compares before and after
        // without knowing which kind of purchase it runs.
        switch (which) {
            case 0: return playerData->playerLevelNumber;
            case 1: return economy->ChargeSpeedLevelNumber;
            case 2: return staff->cashierUnlocks;
            default: return static_cast<int>(staff->hired.size());
        }
    }

    GameSounds gameSounds;
    // Owned by the fixture and lent out as a raw pointer through UseEconomy(). Tests change levels
    // and flags on this same object to set up a state.
    std::unique_ptr<LevelUpFeaturesDataSO> economy;
    // This pointer and the two below point at components created in the scene, set in SetUp() and
    // not deleted here.
    FakeStaff* staff = nullptr;
    UpgradeCanvasManager* canvasManager = nullptr;
    Upgrade* upgrade = nullptr;
};

// One purchase: how to press it, and what it bought.
struct PurchaseCase {
    // Also becomes the suffix of the generated test name, so it must be unique and hold only
    // letters, digits or underscores, as GoogleTest requires.
    const char* name;
    // Must equal the table entry in SetUp() that a fresh stand charges, for example 900 for the
    // third assistant.
    int price;
    // A member pointer, because the cases are built before any fixture has a canvas manager; the
    // test body applies it to its own.
    Ref<GameObject> UpgradeCanvasManager::*button;
    // Which purchase (pressed by its operation) and what it raises by one.
    enum class Bought { CapacityLevel, ChargeSpeedLevel, CashierUnlocks, AssistantsHired } bought;
};

// Test names print the case by its name (the member pointer would print a new address each run).
void PrintTo(const PurchaseCase& c, std::ostream* os) { *os << c.name; }

class UpgradePurchases : public UpgradeTest, public ::testing::WithParamInterface<PurchaseCase> {};

// Both halves run on one stand: the refused press must leave level and wallet alone, or the exact
// purchase after it would start from the wrong state. For Capacity that is 59 coins, then 60.
TEST_P(UpgradePurchases, ExactPriceBuysOneCoinShortDoesNot) {
    const PurchaseCase& c = GetParam();
    GameObject* button = (canvasManager->*c.button).get();
    SetWallet(c.price - 1);
    // SetWallet() only writes the coin count; the refresh carries it to the buttons.
    canvasManager->TextRefresh();
    EXPECT_FALSE(Button(button)->interactable);
    EXPECT_EQ(Price(button), std::to_string(c.price));
    const int before = Count(static_cast<int>(c.bought));
    // Pressed although the button is not interactable, so the purchase itself has to check the
    // wallet.
    Press(static_cast<int>(c.bought), Button(button));
    EXPECT_EQ(Count(static_cast<int>(c.bought)), before) << "one coin short buys nothing";
    EXPECT_EQ(wallet(), c.price - 1);

    SetWallet(c.price);
    canvasManager->TextRefresh();
    EXPECT_TRUE(Button(button)->interactable);
    EXPECT_TRUE(button->GetComponent<UIShadow>()->enabled());
    Press(static_cast<int>(c.bought), Button(button));
    EXPECT_EQ(Count(static_cast<int>(c.bought)), before + 1);
    // Zero shows the price was taken exactly once.
    EXPECT_EQ(wallet(), 0);
}

// ThirdAssistant runs with no other assistant hired, so it also shows that hires need not go in
// order.
INSTANTIATE_TEST_SUITE_P(
    Each, UpgradePurchases,
    ::testing::Values(
        PurchaseCase{"Capacity", 60, &UpgradeCanvasManager::yourCapacityButton, PurchaseCase::Bought::CapacityLevel},
        PurchaseCase{"ChargeSpeed", 50, &UpgradeCanvasManager::chargeSpeedUpButton, PurchaseCase::Bought::ChargeSpeedLevel},
        PurchaseCase{"Cashier", 300, &UpgradeCanvasManager::cashierCreateButton, PurchaseCase::Bought::CashierUnlocks},
        PurchaseCase{"ThirdAssistant", 900, &UpgradeCanvasManager::assistant3CreateButton, PurchaseCase::Bought::AssistantsHired}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(UpgradeTest, ATableOfThreeIsBoughtOutAndShowsDone) {
    SetWallet(10000);
    canvasManager->TextRefresh();
    // A level purchase works without a button, unlike AssistantCreate, which needs one to know the
    // assistant.
    for (int i = 0; i < 3; ++i) upgrade->PlayerChargeSpeedUp(nullptr);
    EXPECT_EQ(economy->ChargeSpeedLevelNumber, 3);
    EXPECT_EQ(wallet(), 10000 - 50 - 150 - 300);
    // No TextRefresh() was called after the loop, so the look checked below comes from the
    // purchases refreshing the buttons themselves.
    const Ref<GameObject>& b = canvasManager->chargeSpeedUpButton;
    EXPECT_TRUE(Done(b));
    EXPECT_FALSE(Button(b)->interactable);
    // Image and price text are switched off as components, whereas the ornament below is
    // deactivated as an object.
    EXPECT_FALSE(b->GetComponent<UIImage>()->enabled());
    EXPECT_FALSE(b->transform().GetChild(0)->gameObject().GetComponent<UIText>()->enabled());
    EXPECT_FALSE(b->transform().GetChild(3)->gameObject().activeSelf()) << "a level button's ornament is child 3";
    EXPECT_TRUE(b->transform().GetChild(2)->gameObject().activeSelf());
    // 9500 coins are left, enough for any price, so only the end of the table can refuse: level 3
    // has no entry among indices 0 to 2.
    upgrade->PlayerChargeSpeedUp(nullptr);
    EXPECT_EQ(economy->ChargeSpeedLevelNumber, 3);
    EXPECT_EQ(wallet(), 10000 - 500) << "a fourth press does nothing";
}

TEST_F(UpgradeTest, HiresShowDoneAndAreNotBoughtTwice) {
    // Enough to pay for both hires twice (600 + 1000 = 1600), so a refused second press is due to
    // the open flag and not to the wallet.
    SetWallet(2000);
    upgrade->CashierCreate(nullptr);
    upgrade->CashierCreate(nullptr);
    EXPECT_EQ(staff->cashierUnlocks, 1);
    EXPECT_EQ(SoundPlayer::Of(engine).PlayedCount("hire"), 1) << "a hire is heard once";
    EXPECT_TRUE(economy->CashierOpen);
    EXPECT_TRUE(Done(canvasManager->cashierCreateButton));
    // A hire button has a single ornament, so child 2 is hidden here, where a level button hides
    // child 3.
    EXPECT_FALSE(canvasManager->cashierCreateButton->transform().GetChild(2)->gameObject().activeSelf());
    upgrade->AssistantCreate(Button(canvasManager->assistant2CreateButton));
    upgrade->AssistantCreate(Button(canvasManager->assistant2CreateButton));
    EXPECT_EQ(staff->hired, std::vector<int>{1});
    EXPECT_EQ(economy->OpenassistantNumber, std::vector<int>{1});
    EXPECT_TRUE(economy->Assistant2Open);
    EXPECT_EQ(wallet(), 2000 - 300 - 500);
    EXPECT_TRUE(Done(canvasManager->assistant2CreateButton));
    EXPECT_FALSE(Done(canvasManager->assistant1CreateButton));
}

TEST_F(UpgradeTest, OnlyTheSecondAssistantLeavesTheAssistantLevelsOff) {
    // After the 500 for the second assistant 4500 coins remain, far above the 100 a level costs,
    // so the buttons are off because of who is hired.
    SetWallet(5000);
    upgrade->AssistantCreate(Button(canvasManager->assistant2CreateButton));
    EXPECT_FALSE(Button(canvasManager->assistantSpeedUpButton)->interactable);
    EXPECT_FALSE(Button(canvasManager->assistantCapacityButton)->interactable);
    EXPECT_FALSE(canvasManager->assistantSpeedUpButton->GetComponent<UIShadow>()->enabled());
    EXPECT_EQ(Price(canvasManager->assistantSpeedUpButton), "100") << "the price shows all the same";
    upgrade->AssistantCreate(Button(canvasManager->assistant3CreateButton));
    EXPECT_TRUE(Button(canvasManager->assistantSpeedUpButton)->interactable);
    EXPECT_TRUE(Button(canvasManager->assistantCapacityButton)->interactable);
}

// Every button shows the stand's offer list: pressable exactly when its offer is for sale and
// the wallet covers it, with the offer's price, and the done mark exactly when it is done. The
// states build on each other (a done mark stays).
TEST_F(UpgradeTest, EveryButtonShowsTheStandsOffer) {
    // Index i joins a button to offers[i], so this order must match the order in which
    // StandOffers() fills its list.
    const Ref<GameObject> UpgradeCanvasManager::*buttons[kStandItems] = {
        &UpgradeCanvasManager::cashierCreateButton,    &UpgradeCanvasManager::assistant1CreateButton,
        &UpgradeCanvasManager::assistant2CreateButton, &UpgradeCanvasManager::assistant3CreateButton,
        &UpgradeCanvasManager::yourCapacityButton,     &UpgradeCanvasManager::chargeSpeedUpButton,
        &UpgradeCanvasManager::assistantSpeedUpButton, &UpgradeCanvasManager::assistantCapacityButton};
    const struct {
        const char* name;
        // Changes the data in place and is never undone, so each entry starts from what the
        // earlier ones left. Reordering them changes what is tested.
        std::function<void()> state;
    } states[] = {
        {"fresh", [] {}},
        {"the second assistant alone", [&] { economy->Assistant2Open = true; }},
        {"the first assistant, charging bought out",
         [&] {
             economy->Assistant1Open = true;
             // One past the last index of the three prices, which means bought out.
             economy->ChargeSpeedLevelNumber = 3;
         }},
        {"a list of two assistants", [&] { staff->count = 2; }},
        {"everything bought out",
         [&] {
             // Assistants 1 and 2 were opened by earlier states, so this completes the hires. The
             // levels are set to the lengths of their price tables: three for the player, two for
             // the assistants.
             economy->CashierOpen = economy->Assistant3Open = true;
             playerData->playerLevelNumber = 3;
             economy->AssistantSpeedLevelNumber = economy->AssistantCapacityLevelNumber = 2;
         }},
    };
    // Covers the dearest price, 900, so a button that is off is off because of its offer. No state
    // spends coins, and the affordable(1000) check below relies on the same amount.
    SetWallet(1000);
    for (const auto& s : states) {
        s.state();
        canvasManager->TextRefresh();
        const StandOfferList offers = StandOffers(*economy, playerData->playerLevelNumber, staff->count);
        for (int i = 0; i < kStandItems; ++i) {
            const StandOffer& o = offers[i];
            const Ref<GameObject>& b = canvasManager->*buttons[i];
            EXPECT_EQ(Button(b)->interactable, o.affordable(1000)) << s.name << ", button " << b->name;
            EXPECT_EQ(Done(b), o.done()) << s.name << ", button " << b->name;
            // A finished offer is left out, since its price text is no longer shown, and so is one
            // without a price.
            if (!o.done() && o.hasPrice) {
                EXPECT_EQ(Price(b), std::to_string(o.price)) << s.name << ", button " << b->name;
            }
        }
        // Stated outright because the loop only compares the buttons with StandOffers() and would
        // pass if both were wrong. Two assistants have numbers 0 and 1, while this button asks for
        // 2.
        if (std::string(s.name) == "a list of two assistants") {
            EXPECT_FALSE(Button(canvasManager->assistant3CreateButton)->interactable)
                << "a hire the level has no assistant for is not pressable";
        }
    }
}

TEST_F(UpgradeTest, AssistantSpeedBeforeAnyHireSpeedsUpTheWholeList) {
    // Exactly the first assistant speed price, so the purchase can go through once.
    SetWallet(100);
    upgrade->AssistantSpeedUp(nullptr);
    EXPECT_EQ(economy->AssistantSpeedLevelNumber, 1);
    EXPECT_EQ(staff->speedUps, 1);
    EXPECT_TRUE(staff->hired.empty());
}

TEST_F(UpgradeTest, AnAssistantNumberOutOfBoundsBuysNothing) {
    SetWallet(5000);
    auto* ab = canvasManager->assistant1CreateButton->GetComponent<AssistantButton>();
    // One below the range, the first number past the three prices, and one well past it.
    for (int bad : {-1, 3, 7}) {
        ab->assistantNumber = bad;
        upgrade->AssistantCreate(Button(canvasManager->assistant1CreateButton));
    }
    // This number has a price, 900, but a roster of two ends at 1, so the roster size must be
    // checked as well as the table.
    ab->assistantNumber = 2;
    staff->count = 2;  // the list is shorter than the price table
    upgrade->AssistantCreate(Button(canvasManager->assistant1CreateButton));
    // With 5000 coins any of the prices could be paid, so an unchanged wallet shows that the
    // number alone stopped the purchase.
    EXPECT_EQ(wallet(), 5000);
    EXPECT_TRUE(staff->hired.empty());
    EXPECT_TRUE(economy->OpenassistantNumber.empty());
}

TEST_F(UpgradeTest, TheStandFreezesThePlayerUntilTheCloseButton) {
    EXPECT_TRUE(upgrade->transform().GetChild(1)->gameObject().activeSelf()) << "no guide here: shown at once";
    // Moving the body does not open anything by itself; the steps after it let the trigger notice
    // the player.
    body->transform().SetPosition(Vec3(0, 0, 0));
    Step(2);
    ASSERT_TRUE(upgrade->upgradeCanvas->activeSelf()) << "stepping on opens the canvas";
    EXPECT_EQ(movement->movementSpeed, 0);
    EXPECT_TRUE(canvasManager->staffPanel->activeSelf());
    EXPECT_FALSE(canvasManager->upgradePanel->activeSelf());
    // The tab of the panel that is not showing is tinted, with red at 135/255, about 0.53. The
    // comparison is exact, so the colour must be computed by the same division.
    EXPECT_EQ(Button(canvasManager->upgradeButton)->normalColor.r, 135.0f / 255);
    body->transform().SetPosition(Vec3(0, 0, -6));
    Step(2);
    EXPECT_TRUE(upgrade->upgradeCanvas->activeSelf()) << "walking off keeps it open";
    upgrade->UpgradeCanvasActive(false);  // the close button
    EXPECT_FALSE(upgrade->upgradeCanvas->activeSelf());
    // Back to the startmovementSpeed given in SetUp().
    EXPECT_EQ(movement->movementSpeed, 5);
}

TEST_F(UpgradeTest, PlayerUpgradesStepAsideForTheEffect) {
    SetWallet(1000);
    // Opened by call and not by walking on, so the player stays away from the trigger and cannot
    // reopen the canvas during the wait.
    upgrade->UpgradeCanvasActive(true);
    upgrade->PlayerCapacityUp(nullptr);
    EXPECT_EQ(SoundPlayer::Of(engine).PlayedCount("upgrade"), 1);
    EXPECT_FALSE(upgrade->upgradeCanvas->activeSelf());
    // A step is 0.02 s, so 40 steps end just before the canvas is due back, and the 4 after them
    // reach 0.88 s.
    Step(40);  // 0.8 s
    EXPECT_FALSE(upgrade->upgradeCanvas->activeSelf());
    EXPECT_EQ(movement->movementSpeed, 0) << "frozen throughout";
    Step(4);  // past 0.85 s
    EXPECT_TRUE(upgrade->upgradeCanvas->activeSelf());
    // Checked with no step in between, because a purchase that hides the canvas does so at once,
    // as the capacity purchase above did.
    upgrade->AssistantCapacityUp(nullptr);
    EXPECT_TRUE(upgrade->upgradeCanvas->activeSelf()) << "assistant purchases leave the canvas open";
}

}  // namespace
}  // namespace easel::game::test
