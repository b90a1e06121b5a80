// The next-level gate and the level reset, played through the game as the executable starts
// it: level 1 with a wallet that covers the gate, the player put on the gate's marking.
#include <gtest/gtest.h>

#include <functional>

#include "drawing/ColorPanelController.h"
#include "platform/clients/Services.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "player/Player.h"
#include "shell/GameRuntime.h"
#include "shell/LevelUpFeatures.h"
#include "shell/LevelUpFeaturesDataSO.h"
#include "shell/NextLevelDataSO.h"
#include "shell/PlayerDataSO.h"
#include "services/PreferenceKeys.h"
#include "shell/TutorialDataSO.h"
#include "shell/UIManager.h"
#include "tutorial/TutorialManager.h"
#include "tests/support/RuntimeFixture.h"
#include "unlocks/NextLevelParent.h"

namespace easel::game::test {
namespace {

// Loads level 1 for every test and keeps hold of its gate, the gate's data record and the starting
// price. The tests set the wallet, move the player and step frames, then compare the wallet, the
// stored preferences and the data records. The runtime itself comes from RuntimeFixture.
class GateTest : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        std::string error;
        // A fatal failure in SetUp makes Google Test skip the test body, which is why the tests
        // use gate_ and data_ without checking them again.
        ASSERT_TRUE(OpenRuntime(3).LoadScene(1, error)) << error;
        // The start code has to run before the record is read: StartMoney is filled in by the
        // gate's first start.
        Step(5);
        gate_ = engine().activeScene().FindObjectOfType<NextLevelParent>();
        ASSERT_NE(gate_, nullptr) << "level 1 has a gate";
        data_ = gate_->nextLevelDataSO.get();
        ASSERT_NE(data_, nullptr);
        ASSERT_NE(Player::Instance.get(), nullptr);
        // Copied because NextLevelOpeningMoney is the amount still owed and counts down as the
        // player pays.
        price_ = data_->NextLevelOpeningMoney;
        ASSERT_GT(price_, 0);
        EXPECT_EQ(data_->StartMoney, price_) << "the first start records the price";
    }
    Engine& engine() { return runtime_->engine(); }
    void Step(int frames = 1) {
        // At 50 frames a second, Step(60) is 1.2 seconds of game time.
        for (int i = 0; i < frames; ++i) engine().Step(1.0f / 50);
    }
    // Looks at the condition before each frame and once more after the last, so a condition that
    // already holds costs no frame. The cap is in frames: 60 * 50 allows a minute of game time.
    bool StepUntil(const std::function<bool()>& done, int cap) {
        for (int i = 0; i < cap; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    void PutPlayer(const Vec3& at) {
        Player* p = Player::Instance.get();
        p->transform().SetPosition(at);
        // Clears the speed left from before the move, which could otherwise carry the player off
        // the spot.
        if (auto* body = p->gameObject().GetComponent<Rigidbody>()) body->SetVelocity(Vec3(0));
    }
    void SetWallet(int coins) { Player::Instance->playerDataSO->playerCoin = coins; }
    int wallet() { return Player::Instance->playerDataSO->playerCoin; }
    UIManager& ui() { return *UIManager::instance.get(); }

    // Borrowed from the loaded level, so these aren't used again once a test has loaded another
    // one.
    NextLevelParent* gate_ = nullptr;
    NextLevelDataSO* data_ = nullptr;
    int price_ = 0;
};

TEST_F(GateTest, PayingTheGateWinsOnceAndResetsTheShop) {
    LevelUpFeaturesDataSO* economy = LevelUpFeatures::Instance->levelUpFeaturesDataSO.get();
    ASSERT_NE(economy, nullptr);
    // Each value is moved away from what the reset should leave behind, so the checks after the
    // win can't pass on untouched data.
    economy->ChargeSpeedLevelNumber = 2;
    economy->CashierOpen = true;
    economy->Assistant2Open = true;
    economy->OpenassistantNumber = {1};
    economy->ShelfParentNewMoney = economy->ShelfParentStartMoney + 150;
    Player::Instance->playerDataSO->playerLevelNumber = 2;
    Services::preferences().SetInt(prefkeys::kDrawAreaAmount, 3);
    // Read before paying, because winning raises the stored level by one.
    const int level = Services::preferences().GetInt(prefkeys::kLevel);

    // The extra 40 coins show whether the gate takes more than its price.
    SetWallet(price_ + 40);
    PutPlayer(gate_->transform().position());
    ASSERT_TRUE(StepUntil([&] { return ui().levelState == LevelState::Win; }, 60 * 50)) << "price left " << data_->NextLevelOpeningMoney;

    EXPECT_EQ(wallet(), 40) << "the gate takes exactly its price; the wallet carries over";
    EXPECT_FALSE(gate_->InteractionArea->activeSelf()) << "no further pay-down steps";
    EXPECT_EQ(Services::preferences().GetInt(prefkeys::kLevel), level + 1);
    // The reset has locked the gate's record again with its price, while the scene shows it paid.
    EXPECT_FALSE(data_->NextLevelisActive);
    EXPECT_EQ(data_->NextLevelOpeningMoney, price_);
    EXPECT_FALSE(data_->MoneySync);
    EXPECT_EQ(economy->ChargeSpeedLevelNumber, 0);
    EXPECT_FALSE(economy->CashierOpen);
    EXPECT_FALSE(economy->Assistant2Open);
    EXPECT_TRUE(economy->OpenassistantNumber.empty());
    EXPECT_EQ(economy->ShelfParentNewMoney, economy->ShelfParentStartMoney);
    EXPECT_EQ(Player::Instance->playerDataSO->playerLevelNumber, 0);
    EXPECT_EQ(Services::preferences().GetInt(prefkeys::kDrawAreaAmount), 0);

    EXPECT_FALSE(ui().levelCompletePanel->activeSelf());
    Step(60);  // the panel follows a second after the win
    EXPECT_TRUE(ui().levelCompletePanel->activeSelf());
    // The player stays on the gate for five more seconds, in which a repeated win or payment would
    // show in the level or the wallet.
    Step(5 * 50);
    EXPECT_EQ(Services::preferences().GetInt(prefkeys::kLevel), level + 1) << "the level is stored once";
    EXPECT_EQ(wallet(), 40);
}

// Red and blue bought on one level are gone after its reset, and so is the colour panel that
// showed them: the next level's first colour brings the black-and-red panel again.
TEST_F(GateTest, AfterTheResetTheNextColourShowsTheRedPanel) {
    TutorialDataSO* tutorial = TutorialManager::Instance->tutorialDataSO.get();
    ASSERT_NE(tutorial, nullptr);
    // Marks both colours as owned, so the checks after the win show that the reset took them away.
    tutorial->red = tutorial->blue = true;
    Services::preferences().SetInt(prefkeys::kColorListNumber, 2);  // black, red and blue on show
    SetWallet(price_);
    PutPlayer(gate_->transform().position());
    ASSERT_TRUE(StepUntil([&] { return ui().levelState == LevelState::Win; }, 60 * 50));
    EXPECT_FALSE(tutorial->red);
    EXPECT_FALSE(tutorial->blue);
    EXPECT_EQ(Services::preferences().GetInt(prefkeys::kColorListNumber), 0);

    std::string error;
    // The tutorial record is still read after this load, so the cleared colours have to hold in
    // the next level too.
    ASSERT_TRUE(runtime_->LoadScene(2, error)) << error;
    Step(5);
    ASSERT_TRUE(TutorialManager::Instance);
    const auto* panels = engine().activeScene().FindObjectOfType<ColorPanelController>(true);
    ASSERT_NE(panels, nullptr);
    // Guards the indexes 0 to 2 used below.
    ASSERT_GE(panels->colorPanels.size(), 3u);
    // From an empty list the first call opens red alone and raises the stored number from 0 to 1,
    // which is also the index of the panel that must be showing.
    TutorialManager::Instance->NewColorOpen();
    EXPECT_TRUE(tutorial->red);
    EXPECT_FALSE(tutorial->blue);
    EXPECT_EQ(Services::preferences().GetInt(prefkeys::kColorListNumber), 1);
    EXPECT_FALSE(panels->colorPanels[0]->activeSelf());
    EXPECT_TRUE(panels->colorPanels[1]->activeSelf()) << "black and red";
    EXPECT_FALSE(panels->colorPanels[2]->activeSelf()) << "blue is not owned";
}

TEST_F(GateTest, LastCoinPaidThenWalkedOffFinishesOnTheReturnWithoutPaying) {
    SetWallet(price_);
    PutPlayer(gate_->transform().position());
    // Stops in the first frame that finds nothing left to pay. The unlock belongs to a later step
    // on the gate, so the player can be moved away in between.
    ASSERT_TRUE(StepUntil([&] { return data_->NextLevelOpeningMoney == 0; }, 60 * 50));
    PutPlayer(gate_->transform().position() + Vec3(0, 0, -6));
    Step(20);
    EXPECT_EQ(ui().levelState, LevelState::Playing);
    EXPECT_FALSE(data_->NextLevelisActive) << "paid to 0 but not yet unlocked";
    EXPECT_EQ(wallet(), 0);

    // Coins are put back so that any further charge on the return would be visible.
    SetWallet(100);
    PutPlayer(gate_->transform().position());
    // 30 frames are enough because no price is left to count down, only the finishing step.
    ASSERT_TRUE(StepUntil([&] { return ui().levelState == LevelState::Win; }, 30));
    EXPECT_EQ(wallet(), 100) << "finishing costs nothing more";
}

TEST_F(GateTest, AGatePaidAfterTheLevelIsLostFinishesNothing) {
    // The player cannot stand on it once the level is over, so the step is run directly.
    data_->NextLevelOpeningMoney = 0;
    ui().levelState = LevelState::Lose;
    // With nothing left to pay, this step unlocks the gate instead of taking coins. The level is
    // already lost, so no win may follow from it.
    gate_->MoneyDecrease();
    // After a win the reset clears this flag again, so finding it still set shows that the reset
    // was not run.
    EXPECT_TRUE(data_->NextLevelisActive) << "stays paid: no reset ran";
    EXPECT_FALSE(gate_->InteractionArea->activeSelf());
    EXPECT_EQ(ui().levelState, LevelState::Lose);
    // Two seconds, longer than the one second delay after which a win would show its panel.
    Step(100);
    EXPECT_FALSE(ui().levelCompletePanel->activeSelf());
    EXPECT_TRUE(data_->NextLevelisActive);
}

}  // namespace
}  // namespace easel::game::test
