// The pay-down of a locked area, played through the real loop: a player standing on the
// area's interaction area, the detector calling the stays every 0.02 s fixed step.
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "platform/clients/LocalAdvertisingClient.h"
#include "platform/clients/ServiceClientsSystem.h"
#include "platform/clients/Services.h"
#include "services/AdsManager.h"
#include "shell/CanvasManager.h"
#include "tests/support/GameSounds.h"
#include "tests/support/ShopFixture.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SoundPlayer.h"
#include "unlocks/LockedAreaInteraction.h"
#include "unlocks/PayDownFeedback.h"

namespace easel::game::test {
namespace {

// One observed payment: at which stay call of the visit, and how many coins.
struct Payment {
    // Counted from 1, as the number of "Interacting" lines logged since Stand began, the paying
    // stay included.
    int stay;
    int coins;
    // Lets gtest compare whole vectors of payments with one EXPECT_EQ.
    friend bool operator==(const Payment&, const Payment&) = default;
};
// gtest uses this to print a payment readably when such a comparison fails.
std::ostream& operator<<(std::ostream& os, const Payment& p) { return os << "{stay " << p.stay << ", " << p.coins << "}"; }

class PayDownTest : public ShopFixture {
protected:
    // Stands on the area for `frames` fixed steps and lists the payments by stay number.
    std::vector<Payment> Stand(int frames) {
        std::vector<Payment> out;
        LogCapture log;
        for (int i = 0; i < frames; ++i) {
            // A payment is seen as a drop of the wallet across one fixed step, so payments are
            // told apart only because at most one falls into a step.
            const int before = wallet();
            Step();
            if (wallet() != before) out.push_back({log.Count("Interacting"), before - wallet()});
        }
        return out;
    }
};

// The gap between payments is coinTime / 0.02 + 1 stays: 0.1 s gives 6. From the first bulk step
// on, each one takes 0.02 s off, giving gaps of 5, 4, 3 and then 2, where it stays.
TEST_F(PayDownTest, FirstVisitPacesSingleCoinsThenShrinkingBulkSteps) {
    MakePlayer(Vec3(0, 0, 0), 1000);
    PlainArea a = MakeArea("Rug", Vec3(0, 0, 0), 1000);
    const std::vector<Payment> expected = {
        {6, 1}, {12, 1}, {18, 1}, {24, 1},           // single coins, 6 calls apart
        {30, 10}, {35, 10}, {39, 10}, {42, 10},      // bulk steps 6, 5, 4, 3 calls apart
        {44, 10}, {46, 10}, {48, 10}, {50, 10},      // then every 2 calls
    };
    EXPECT_EQ(Stand(50), expected);
    EXPECT_FLOAT_EQ(a.area->coinTime, 0.02f);
    // Four single coins and eight tens leave 916.
    EXPECT_EQ(a.data->AreaOpeningMoney, 1000 - 4 - 80);
}

struct PriceCase {
    const char* name;
    int price, wallet;
    // A bulk step is cut to what the price or the wallet still has. Price 25 goes 24, 23, 22, 21,
    // 11, 1, 0, so its last payment is 1; a wallet of 7 has 3 left after the single coins and pays
    // those.
    std::vector<int> coins;  // the payments, in order
    int priceLeft, walletLeft;
    bool unlocked;
};
// Test listings show the case by its name, not as the bytes of the struct.
void PrintTo(const PriceCase& c, std::ostream* os) { *os << c.name; }

// Adds the parameter through WithParamInterface, since the fixture already brings its own test
// base class; Stand and the shop helpers stay available.
class PayDownAmounts : public PayDownTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(PayDownAmounts, PaysWhatPriceAndWalletAllow) {
    const PriceCase& c = GetParam();
    MakePlayer(Vec3(0, 0, 0), c.wallet);
    PlainArea a = MakeArea("Rug", Vec3(0, 0, 0), c.price);
    std::vector<int> coins;
    // 300 steps are 6 s, enough for each listed case to pay all it can and, where the price
    // reaches 0, to unlock.
    for (const Payment& p : Stand(300)) coins.push_back(p.coins);
    EXPECT_EQ(coins, c.coins);
    EXPECT_EQ(a.data->AreaOpeningMoney, c.priceLeft);
    EXPECT_EQ(wallet(), c.walletLeft);
    EXPECT_EQ(a.data->isAreaActive, c.unlocked);
    EXPECT_EQ(a.hidden->activeSelf(), c.unlocked);
    EXPECT_EQ(a.label->gameObject().activeSelf(), !c.unlocked);
    EXPECT_EQ(a.area->areaSprite->activeSelf(), !c.unlocked);
    // The interaction object outlives the unlock, unlike the label and the marking.
    EXPECT_TRUE(a.interaction->gameObject().activeSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PayDownAmounts,
    ::testing::Values(PriceCase{"Price25Wallet100", 25, 100, {1, 1, 1, 1, 10, 10, 1}, 0, 75, true},
                      PriceCase{"Price100Wallet7", 100, 7, {1, 1, 1, 1, 3}, 93, 0, false},
                      PriceCase{"PriceAlreadyPaid", 0, 50, {}, 0, 50, true},
                      PriceCase{"ExactWallet", 14, 14, {1, 1, 1, 1, 10}, 0, 0, true},
                      PriceCase{"EmptyWallet", 30, 0, {}, 30, 0, false},
                      // A wallet already below 0 pays nothing and takes nothing off the price.
                      PriceCase{"NegativeWallet", 30, -5, {}, 30, -5, false}),
    [](const auto& tc) { return std::string(tc.param.name); });

// The stay that brings the price to 0 only pays. The following one finds nothing left to pay and
// unlocks, so at the moment the wait ends the area is still locked.
TEST_F(PayDownTest, UnlockComesOneStepAfterTheLastCoin) {
    MakePlayer(Vec3(0, 0, 0), 100);
    PlainArea a = MakeArea("Rug", Vec3(0, 0, 0), 25);
    StepUntil([&] { return a.data->AreaOpeningMoney == 0; }, 300);
    EXPECT_FALSE(a.data->isAreaActive);
    EXPECT_FALSE(a.hidden->activeSelf());
    Step();
    EXPECT_TRUE(a.data->isAreaActive);
    EXPECT_TRUE(a.hidden->activeSelf());
}

TEST_F(PayDownTest, MarkingKeepsItsAuthoredSizeThroughALongPayDown) {
    MakePlayer(Vec3(0, 0, 0), 600);
    // The price is above the wallet, so the area never unlocks and its marking stays on show
    // throughout.
    PlainArea a = MakeArea("Rug", Vec3(0, 0, 0), 1000);
    Transform& marking = a.area->areaSprite->transform();
    marking.SetLocalScale(Vec3(3, 1, 3));
    a.clip->clips = {AnimationClip::Preset("pulse")};  // the marking's pulse, as the template has it
    float widest = 0;
    // The 600 coins go in as 4 singles, 59 tens and a final 6, the last at about stay 154. The
    // remaining steps let the final pulse run out before the size is checked.
    for (int i = 0; i < 400; ++i) {
        Step();
        // The largest size is tracked at each step, because a swell that built up from pulse to
        // pulse would show between payments and not only at the end.
        widest = std::max(widest, marking.localScale().x);
    }
    ASSERT_EQ(wallet(), 0) << "the whole wallet went in";
    EXPECT_LE(widest, 3 * 1.18f + 1e-3f) << "each pulse swells from the authored size, not the last swell";
    EXPECT_NEAR(marking.localScale().x, 3, 1e-4f);
    EXPECT_NEAR(marking.localScale().z, 3, 1e-4f);
}

TEST_F(PayDownTest, PriceTextCountsDownWithEveryPayment) {
    MakePlayer(Vec3(0, 0, 0), 100);
    PlainArea a = MakeArea("Rug", Vec3(0, 0, 0), 50);
    Step();
    EXPECT_EQ(a.label->text, "50");
    std::vector<std::string> shown;
    while (a.data->AreaOpeningMoney > 0 && shown.size() < 20) {
        const int before = a.data->AreaOpeningMoney;
        Step();
        if (a.data->AreaOpeningMoney != before) shown.push_back(a.label->text);
    }
    // After four single coins 46 is left; tens bring it to 6, and the last payment takes just
    // those 6.
    EXPECT_EQ(shown, (std::vector<std::string>{"49", "48", "47", "46", "36", "26", "16", "6", "0"}));
}

TEST_F(PayDownTest, EmptyWalletResumesAtOnceWhenCoinsArrive) {
    MakePlayer(Vec3(0, 0, 0), 2);
    PlainArea a = MakeArea("Rug", Vec3(0, 0, 0), 40);
    // Two coins are paid, then the stays go on with an empty wallet until the countdown is long
    // over.
    Step(100);
    EXPECT_EQ(a.data->AreaOpeningMoney, 38);
    player->PlayerCoinIncrease(1);
    Step();
    EXPECT_EQ(a.data->AreaOpeningMoney, 37) << "the countdown has run out, so the next stay pays";
}

TEST_F(PayDownTest, PlainAreaKeepsItsVisitWhenLeftAndPaysAlsoWhileMoving) {
    MakePlayer(Vec3(0, 0, 0), 1000);
    PlainArea a = MakeArea("Rug", Vec3(0, 0, 0), 1000);
    Step(30);  // four single coins and the first bulk step
    // coinNumber counts payments, not coins: 14 coins have gone in by now.
    ASSERT_EQ(a.area->coinNumber, 5);
    LogCapture log;
    body->transform().SetPosition(Vec3(20, 0, 0));
    Step();
    EXPECT_TRUE(log.Contains("Interaction Exit"));
    // The plain area does not reset the count on exit, which is why the payment after the return
    // is a ten.
    EXPECT_EQ(a.area->coinNumber, 5);
    body->transform().SetPosition(Vec3(0, 0, 0));
    engine.input().FeedJoystick(Vec2(0, 0.01f));  // a moving player pays too
    const int before = a.data->AreaOpeningMoney;
    StepUntil([&] { return a.data->AreaOpeningMoney != before; }, 20);
    EXPECT_EQ(before - a.data->AreaOpeningMoney, 10) << "a return goes straight to bulk steps";
}

TEST_F(PayDownTest, StandingPayingAndUnlockingShowAndSound) {
    GameSounds gameSounds;
    ASSERT_TRUE(gameSounds.loaded());
    // The player starts off the area, so the look of an untouched marking can be checked first.
    MakePlayer(Vec3(20, 0, 0), 100);
    PlainArea a = MakeArea("Rug", Vec3(0, 0, 0), 40);
    auto* marking = a.area->areaSprite->AddComponent<MeshRenderer>();
    GameObject* fill = scene().CreateObject("Fill", &a.area->areaSprite->transform());
    auto* look = a.area->gameObject().AddComponent<PayDownFeedback>();
    look->marking = marking;
    look->fill = fill;
    look->priceLabel = &a.label->gameObject();
    GameObject* templates = scene().CreateObject("Templates");
    // The template coin sits under an inactive parent, so it stays out of view itself.
    templates->SetActive(false);
    look->landingCoin = TemplateRef(scene().CreateObject("Coin", &templates->transform()), "Coin");
    // Counts only visible copies named "LandingCoin"; the template is called "Coin" and is not
    // included.
    auto landingCoins = [&] {
        int n = 0;
        scene().ForEachObject([&](GameObject& g) { n += g.name == "LandingCoin" && g.activeInHierarchy(); });
        return n;
    };
    // A size other than 1 shows whether the pop-in returns to the object's own scale or merely to
    // 1.
    a.hidden->transform().SetLocalScale(Vec3(2));
    const SoundPlayer& sounds = SoundPlayer::Of(engine);

    Step(10);
    EXPECT_EQ(marking->material().emission, 0.0f);
    EXPECT_FALSE(fill->activeSelf()) << "nothing paid, no fill";
    body->transform().SetPosition(Vec3(0, 0, 0));
    Step(10);
    EXPECT_TRUE(look->playerOn());
    EXPECT_GT(marking->material().emission, 0.2f) << "the marking brightens under the player";
    // The price goes 40, 36 after the single coins, then 26 and 16, so the wait ends with 24 of 40
    // paid after six payments.
    StepUntil([&] { return a.data->AreaOpeningMoney <= 20; }, 300);
    EXPECT_NEAR(look->paidFraction(), 0.6f, 1e-4f) << "24 of 40 paid";
    EXPECT_NEAR(fill->transform().localScale().x, 0.6f, 1e-4f) << "the marking fills as it is paid";
    EXPECT_GT(a.label->transform().localScale().x, 1.0f) << "the price jumps at a payment";
    EXPECT_GT(landingCoins(), 0) << "coins land on the price and stay in view a moment";
    const int ticks = sounds.PlayedCount("payCoin");
    EXPECT_EQ(ticks, 6) << "a tick per payment: four coins and two tens";

    body->transform().SetPosition(Vec3(20, 0, 0));  // a walk away and back
    // 0.8 s away from the area, long enough for the glow, the label's jump and the landed coins to
    // fade out.
    Step(40);
    EXPECT_EQ(landingCoins(), 0) << "and then go";
    EXPECT_EQ(marking->material().emission, 0.0f);
    EXPECT_FLOAT_EQ(a.label->transform().localScale().x, 1.0f) << "back at its own size";
    body->transform().SetPosition(Vec3(0, 0, 0));
    StepUntil([&] { return a.data->isAreaActive; }, 300);
    ASSERT_TRUE(a.hidden->activeSelf());
    EXPECT_LT(a.hidden->transform().localScale().x, 1.0f) << "what the area reveals pops in";
    Step(100);  // the plain area's unlock runs again at every step
    EXPECT_NEAR(a.hidden->transform().localScale().x, 2.0f, 1e-4f) << "and settles at its own size";
    EXPECT_EQ(sounds.PlayedCount("unlock"), 1);
    // The kept visit carries on in bulk: 16 left is paid as 10 and 6, which makes two more ticks.
    EXPECT_EQ(sounds.PlayedCount("payCoin"), ticks + 2);
}

// An owner of the pay-down with the particulars of one of the later owners (shelf group,
// artist area, draw area, gate), its price and flag kept in the owner itself.
class RuleOwner : public LockedArea {
public:
    // Filled in by MakeOwner from the test parameter, so one class can stand in for each set of
    // rules.
    PayDownRules rules;
    int price = 0;
    bool unlocked = false;
    // A counter beside the flag, because a repeated unlock would leave the flag looking the same.
    int unlocks = 0;
    PayDownRules payDownRules() const override { return rules; }
    int OpeningMoney() const override { return price; }
    void SetOpeningMoney(int coins) override { price = coins; }
    bool IsUnlocked() const override { return unlocked; }
    // Only sets up the pay-down; the price and flag are plain members here, with no saved asset
    // behind them.
    void Start() override { SetUpPayDown(); }

protected:
    void Unlock() override {
        unlocked = true;
        ++unlocks;
    }
};

// Sits on the trigger child and passes the visit to the owner on its parent.
class RuleOwnerInteraction : public LockedAreaInteraction {
public:
    Ref<RuleOwner> owner;
    void Start() override {
        I_Interactive::Start();
        // MakeOwner adds this component before the RuleOwner exists, so the lookup relies on Start
        // running once both are in place.
        owner = transform().parent()->gameObject().GetComponent<RuleOwner>();
    }

protected:
    LockedArea* payDownOwner() const override { return owner.get(); }
};

struct OwnerCase {
    const char* name;
    PayDownRules rules;
    // True where leaving sets the payment count back to 0, false where the next visit carries on
    // from it.
    bool exitStartsNewVisit;
};
void PrintTo(const OwnerCase& c, std::ostream* os) { *os << c.name; }

class OwnerRules : public PayDownTest, public ::testing::WithParamInterface<OwnerCase> {
protected:
    RuleOwner* MakeOwner(Vec3 at, int price) {
        GameObject* root = scene().CreateObject("Owner");
        root->transform().SetPosition(at);
        GameObject* label = scene().CreateObject("Price", &root->transform());
        auto* text = label->AddComponent<WorldText>();
        GameObject* zone = scene().CreateObject("Interaction", &root->transform());
        auto* box = zone->AddComponent<BoxCollider>();
        // A flat trigger reaching 1.5 to each side of the owner, so a player moved to x = 20 is
        // well off it.
        box->SetSize(Vec3(3, 0.1f, 3));
        box->SetTrigger(true);
        zone->AddComponent<RuleOwnerInteraction>();
        auto* owner = root->AddComponent<RuleOwner>();
        owner->rules = GetParam().rules;
        owner->price = price;
        owner->lockedMoneyText = text;
        // With 0.02 s steps this puts the first payment on the sixth stay, which the step counts
        // in the tests below depend on.
        owner->initialMoneyDecreaseTime = 0.1f;
        return owner;
    }
};

TEST_P(OwnerRules, LeavingAfterSixPaymentsAndReturning) {
    MakePlayer(Vec3(0, 0, 0), 1000);
    RuleOwner* owner = MakeOwner(Vec3(0, 0, 0), 1000);
    Step(6);
    EXPECT_EQ(owner->lockedMoneyText->text, "999") << "these owners rewrite the price at single coins too";
    // 35 stays in all, with payments at 6, 12, 18, 24, 30 and 35.
    Step(29);  // four single coins and two bulk steps in all
    ASSERT_EQ(owner->coinNumber, 6);
    // Two bulk steps have each taken 0.02 s off the initial 0.1.
    EXPECT_FLOAT_EQ(owner->coinTime, 0.06f);
    LogCapture log;
    body->transform().SetPosition(Vec3(20, 0, 0));
    Step();
    EXPECT_EQ(log.Count("Interaction Exit"), 1);
    EXPECT_EQ(owner->coinNumber, GetParam().exitStartsNewVisit ? 0 : 6);
    body->transform().SetPosition(Vec3(0, 0, 0));
    const int before = owner->price;
    // 20 steps cover the wait for the next payment at either pace, which is at most 6 stays.
    StepUntil([&] { return owner->price != before; }, 20);
    EXPECT_EQ(before - owner->price, GetParam().exitStartsNewVisit ? 1 : 10)
        << "a new visit starts with single coins; a kept one goes on in bulk";
    // A kept visit makes a third bulk step and shortens the time to 0.04. A new visit pays a
    // single coin, which leaves the time as it was, at 0.06.
    EXPECT_FLOAT_EQ(owner->coinTime, GetParam().exitStartsNewVisit ? 0.06f : 0.04f)
        << "the flight time never grows back";
}

// Unlike the plain area, these owners take coins only from a player standing still.
TEST_P(OwnerRules, WalkingAcrossPaysNothingAndStoppingStartsPaying) {
    MakePlayer(Vec3(0, 0, 0), 100);
    RuleOwner* owner = MakeOwner(Vec3(0, 0, 0), 50);
    engine.input().FeedJoystick(Vec2(0, 0.3f));
    LogCapture log;
    for (int i = 0; i < 40; ++i) {
        // The stick would carry the player off the trigger; putting the body back before each step
        // keeps it on the area while its state is still moving.
        body->transform().SetPosition(Vec3(0, 0, 0));  // held in place while "walking"
        Step();
    }
    EXPECT_EQ(owner->price, 50);
    EXPECT_EQ(log.Count("Interacting"), 0);
    // The entry is noticed once although no stay is passed on while the player moves.
    EXPECT_EQ(log.Count("Interacted"), 1);
    engine.input().FeedJoystick(Vec2(0, 0));
    Step(6);
    EXPECT_EQ(owner->price, 49) << "the countdown starts with the first still step";
    EXPECT_EQ(log.Count("Interacting"), 6);
}

TEST_P(OwnerRules, HidingTheJoystickCanvasLetsTheOwnerPay) {
    GameObject* joystickCanvas = scene().CreateObject("JoystickCanvas");
    // The manager needs to know the joystick canvas, as the test depends on it noticing that the
    // canvas is hidden.
    scene().CreateObject("Canvases")->AddComponent<CanvasManager>()->joystickCanvas = joystickCanvas;
    MakePlayer(Vec3(0, 0, 0), 100);
    RuleOwner* owner = MakeOwner(Vec3(0, 0, 0), 50);
    engine.input().FeedJoystick(Vec2(0, 1));
    body->transform().SetPosition(Vec3(0, 0, 0));
    Step();
    // Confirms that the held stick moves the player first; otherwise the stays counted below would
    // prove nothing.
    EXPECT_EQ(player->playerMoveState, PlayerMoveState::Move);
    joystickCanvas->SetActive(false);  // the stick is still held
    LogCapture log;
    // Six steps give exactly six stays and one coin, so not a single step is lost between hiding
    // the canvas and standing still.
    Step(6);
    EXPECT_EQ(log.Count("Interacting"), 6) << "the player stands still from the step the canvas hides";
    EXPECT_EQ(owner->price, 49);
}

TEST_P(OwnerRules, UnlocksOnceAndThenTakesNothing) {
    MakePlayer(Vec3(0, 0, 0), 100);
    // With a price of 0 there is nothing to pay, so the first stays lead straight to the unlock.
    // The further steps show that it does not run again, as it does on the plain area.
    RuleOwner* owner = MakeOwner(Vec3(0, 0, 0), 0);
    Step(10);
    EXPECT_EQ(owner->unlocks, 1);
    EXPECT_EQ(wallet(), 100);
}

TEST_P(OwnerRules, LeavingAsksForAnInterstitialWhenOneIsDue) {
    // The local client takes the place of the advertising service, and the returned pointer lets
    // the test ask whether an advert is showing.
    auto* ads = Services::SetAdvertising(std::make_unique<LocalAdvertisingClient>());
    engine.AddSystem(std::make_unique<ServiceClientsSystem>());  // lets the client load adverts
    Services::preferences().SetInt("level", 2);  // past the first run's advert-free level
    Services::preferences().SetInt("FirstAds", 2);
    auto* manager = scene().CreateObject("Ads")->AddComponent<AdsManager>();
    manager->interstitialAdUnitId = "0123456789abcdef";
    manager->rewardedAdUnitId = "fedcba9876543210";
    manager->bannerAdUnitId = "00112233445566aa";
    // The player waits off the area, so the only exit is the one made at the end.
    MakePlayer(Vec3(20, 0, 0), 100);
    MakeOwner(Vec3(0, 0, 0), 50);
    // 36 s at 0.02 s a step is 1800 steps.
    Step(static_cast<int>(36.0f / kStep));  // past the interval between two interstitials
    ASSERT_TRUE(ads->IsInterstitialReady(manager->interstitialAdUnitId));
    body->transform().SetPosition(Vec3(0, 0, 0));
    Step(3);
    // Entering and standing must not bring up an advert, even though one is ready; only the exit
    // does.
    EXPECT_FALSE(ads->IsShowing());
    body->transform().SetPosition(Vec3(20, 0, 0));
    Step();
    EXPECT_TRUE(ads->IsShowing()) << "stepping off the area asks the advertising manager for an advert";
}

// Each test above runs once per set of rules. DrawArea is the one case here that keeps its visit
// when the player leaves.
INSTANTIATE_TEST_SUITE_P(Owners, OwnerRules,
                         ::testing::Values(OwnerCase{"ShelfGroup", PayDownRules::ShelfGroup(), true},
                                           OwnerCase{"ArtistArea", PayDownRules::ArtistArea(), true},
                                           OwnerCase{"DrawArea", PayDownRules::DrawArea(), false},
                                           OwnerCase{"Gate", PayDownRules::Gate(), true}),
                         [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
}  // namespace easel::game::test
