// The haggle: the first offer's range, each ask's raise, how many asks the patience takes,
// and the upgrade look at the fifth sale.
#include <gtest/gtest.h>

#include <memory>

#include "customers/CustomerAI.h"
#include "customers/OfferCanvas.h"
#include "platform/clients/Services.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/ui/UIImage.h"
#include "shell/CanvasManager.h"
#include "shell/TutorialDataSO.h"
#include "tutorial/TutorialManager.h"
#include "unlocks/Upgrade.h"

namespace easel::game::test {
namespace {

// Both ends are checked for equality, so a draw that keeps within the range but never reaches an
// end fails too. The upper end stays below one and a half times the worth: 100 gives 149 at most,
// and 7 gives 3 to 9. A worth of 0 or 1 still offers one coin.
TEST(VipOffer, FirstOfferLiesBetweenHalfAndOneAndAHalfOfTheWorth) {
    struct Case {
        int worth, low, high;  // inclusive bounds of the first offer
    };
    for (const Case c : {Case{100, 50, 149}, Case{1, 1, 1}, Case{0, 1, 1}, Case{7, 3, 9}}) {
        // Each worth starts again from the same seed, so its result does not depend on the cases
        // before it.
        Random random(5);
        int seenLow = 1 << 30, seenHigh = -1;
        // For a worth of 100 there are 100 possible offers, so 2000 draws are enough to meet both
        // ends.
        for (int i = 0; i < 2000; ++i) {
            const int offer = CustomerAI::FirstOffer(c.worth, random);
            seenLow = std::min(seenLow, offer);
            seenHigh = std::max(seenHigh, offer);
        }
        EXPECT_EQ(seenLow, c.low) << "worth " << c.worth;
        EXPECT_EQ(seenHigh, c.high) << "worth " << c.worth;
    }
}

// The fraction of a coin is dropped: 144 would become 172.8 and gives 172. An offer below 5
// therefore does not rise at all, as 4 would become 4.8 and stays 4.
TEST(VipOffer, EachAskRaisesTheOfferByAFifthInWholeCoins) {
    struct Case {
        int before, after;
    };
    for (const Case c : {Case{120, 144}, Case{144, 172}, Case{1, 1}, Case{4, 4}, Case{5, 6}, Case{99, 118}})
        EXPECT_EQ(CustomerAI::RaisedOffer(c.before), c.after) << c.before;
}

// An offer panel and a VIP standing at it, built in code.
class Haggle : public ::testing::Test {
protected:
    Haggle() {
        Log::SetEchoToStderr(false);
        // Reset here and again in the destructor, so that no service state passes from one test to
        // another.
        Services::Reset();
        GameObject* shell = CreateGameObject("Shell");
        canvases = shell->AddComponent<CanvasManager>();
        guide = shell->AddComponent<TutorialManager>();
        guide->tutorialDataSO = &flags;
        // The upgrade stand, hidden until the guide reveals it.
        GameObject* standObj = CreateGameObject("UpgradeStand");
        // Marking has to be the first child: the fifth-sale test finds it with GetChild(0).
        CreateGameObject("Marking", &standObj->transform());
        CreateGameObject("Interaction", &standObj->transform());
        stand = standObj->AddComponent<Upgrade>();
        GameObject* offer = CreateGameObject("OfferCanvas");
        canvases->offerCanvas = offer;
        panel = offer->AddComponent<OfferCanvas>();
        GameObject* back = CreateGameObject("Patience", &offer->transform());
        bar = CreateGameObject("Fill", &back->transform())->AddComponent<UIImage>();
        bar->fillAmount = 0;
        panel->bar_Image = bar;
        panel->moreMoneyButton = CreateGameObject("AskMore", &offer->transform());
        panel->acceptMoneyButton = CreateGameObject("Accept", &offer->transform());
        // The first frame runs only once the references above are set.
        Step();
    }
    ~Haggle() override { Services::Reset(); }
    // Leaves the VIP in Buy with the panel open on it. From there ButtonAction(0) asks for more
    // and ButtonAction(1) accepts the offer.
    CustomerAI* Vip(int offerNumber, int offer) {
        auto* vip = CreateGameObject("Vip")->AddComponent<CustomerAI>();
        vip->VIP = true;
        Step();  // Start draws offerNumber; the case sets its own
        vip->offerNumber = offerNumber;
        vip->offerMoney = offer;
        vip->SetState(CustomerState::Buy);
        canvases->offerCanvas->SetActive(true);  // as the offer zone opens it
        panel->customerAI = vip;
        return vip;
    }
    void Step(int frames = 1) {
        // A frame is 0.02 s, so Step(20) is 0.4 s and Step(80) is 1.6 s.
        for (int i = 0; i < frames; ++i) engine.Step(0.02f);
    }
    Engine engine;
    CanvasManager* canvases = nullptr;
    TutorialDataSO flags;
    TutorialManager* guide = nullptr;
    Upgrade* stand = nullptr;
    OfferCanvas* panel = nullptr;
    UIImage* bar = nullptr;
};

// With a patience of 2 the offer goes 100, 120, 144 and the bar stands at 1/2 after the first ask.
// With 3 it goes on to 172, with the bar at 1/3 and then 2/3.
TEST_F(Haggle, PatienceRunsOutAtTheAskThatFillsTheBar) {
    for (int offerNumber : {2, 3}) {
        SCOPED_TRACE(offerNumber);
        panel->ResetOfferCanvas();
        CustomerAI* vip = Vip(offerNumber, 100);
        for (int ask = 1; ask <= offerNumber; ++ask) {
            panel->ButtonAction(0);
            Step(20);  // the raise and the bar take 0.25 s
            const bool last = ask == offerNumber;
            // The button to ask again goes away with the last ask, not when the VIP leaves.
            EXPECT_EQ(panel->moreMoneyButton->activeSelf(), !last) << "ask " << ask;
            if (!last) {
                EXPECT_NEAR(bar->fillAmount, static_cast<float>(ask) / static_cast<float>(offerNumber), 1e-4f);
            }
        }
        // The last ask still raised the price; the VIP leaves 1.5 s later without buying.
        EXPECT_EQ(vip->offerMoney, offerNumber == 2 ? 144 : 172);
        EXPECT_EQ(bar->color, (Color{1, 0, 0, 1}));
        EXPECT_EQ(vip->customerState, CustomerState::Buy);
        // With the 0.4 s already stepped after the last ask this makes 2 s, past the 1.5 s wait.
        Step(80);
        EXPECT_EQ(vip->customerState, CustomerState::Exit);
        EXPECT_TRUE(panel->moreMoneyButton->activeSelf()) << "the panel is reset for the next VIP";
        EXPECT_FLOAT_EQ(bar->fillAmount, 0.0f);
        Destroy(&vip->gameObject());
        Step();
    }
}

// Seven sales cover both sides of the threshold: nothing shows for sales 1 to 4, and the stand
// stays revealed from 5 to 7 while the count goes on.
TEST_F(Haggle, FifthSaleOfTheSceneRevealsTheUpgradeStand) {
    GameObject* marking = &stand->transform().GetChild(0)->gameObject();
    ASSERT_FALSE(marking->activeSelf()) << "hidden until the guide shows it";
    for (int sale = 1; sale <= 7; ++sale) {
        CustomerAI* vip = Vip(3, 50);
        panel->ButtonAction(1);
        EXPECT_EQ(vip->customerState, CustomerState::Pay);
        // No frame is stepped between the button and these checks, so the state change, the flag
        // and the marking must all be done within the ButtonAction call.
        EXPECT_EQ(flags.UpgradeLook, sale >= 5) << "sale " << sale;
        EXPECT_EQ(marking->activeSelf(), sale >= 5) << "sale " << sale;
        Destroy(&vip->gameObject());
        Step();
    }
    EXPECT_EQ(panel->salesCount, 7);
}

}  // namespace
}  // namespace easel::game::test
