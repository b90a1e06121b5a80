// Draw areas as level 1 has them: a turn starts once for a stay, OK needs five pixels,
// strokes become lines, the VIP queue is called (or waits for room at the desk); the lock's
// pay-down and the unlock that waits for the information canvas.
#include <gtest/gtest.h>

#include <memory>

#include "customers/Cash.h"
#include "customers/CustomerAI.h"
#include "customers/CustomerSpawner.h"
#include "drawing/DestroyButton.h"
#include "drawing/DrawArea.h"
#include "drawing/DrawAreaParent.h"
#include "drawing/DrawLine.h"
#include "drawing/DrawOK.h"
#include "drawing/InformationButton.h"
#include "drawing/MoneyUIPanel.h"
#include "platform/clients/Services.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/WorldText.h"
#include "player/CameraFollow.h"
#include "player/Player.h"
#include "products/StackBox.h"
#include "shell/CanvasManager.h"
#include "shell/DrawAreaSO.h"
#include "shell/GameRuntime.h"
#include "shell/PlayerDataSO.h"
#include "tests/drawing/DrawingFixture.h"
#include "tests/support/RuntimeFixture.h"
#include "tutorial/TutorialManager.h"

namespace easel::game::test {
namespace {

// Tests a drawing turn and the lock of a draw area on two different set-ups. This class runs the
// game's runtime at level one: a turn is started by placing the player on the area, pixels are
// laid straight through DrawLine, and OK turns them into lines and calls the VIPs or queues the
// area at the desk. DrawAreaLock, further down, builds only a lock with a player and a wallet in
// the studio of DrawingFixture and pays through a small stepper. A turn has to be started before
// Stroke, which needs its painting, and strokes come before OK.
class LevelOneDrawArea : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        StartAtLevelOne(3);
        // The name to look for is on the parent of the object with the component, so every
        // DrawArea found here needs a parent. If none matches, the assertion after the loop stops
        // the set-up.
        for (DrawArea* a : FindObjectsOfType<DrawArea>())
            if (a->transform().parent()->gameObject().name == "DrawArea1") area = a;
        ASSERT_NE(area, nullptr);
    }
    Engine& engine() { return runtime_->engine(); }
    // Frames here are 1/60 s, not the 0.02 s of DrawingFixture, so 60 steps are one second.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine().Step(1.0f / 60);
    }
    int Paintings() const {
        int n = 0;
        for (StackBox* b : FindObjectsOfType<StackBox>())
            if (b->myParentObj) ++n;
        return n;
    }
    // Puts the player on the area and waits until it can draw.
    void StartTurn() {
        Player::Instance->transform().SetPosition(area->transform().position());
        Step(90);
        // A failed ASSERT in a helper leaves only the helper; the calling test runs on from there
        // with the failure recorded.
        ASSERT_TRUE(area->drawLine->drawSystemActive);
    }
    // A stroke of `pixels` pixels along x on the painting, then the finger lifts.
    void Stroke(int pixels, float y) {
        DrawLine& dl = *area->drawLine;
        StackBox* painting = area->newDrawPlaneParent->GetComponent<StackBox>();
        dl.hitObj = &painting->transform().GetChild(0)->GetChild(0)->gameObject();
        const Vec3 c = painting->transform().position() + Vec3{-0.5f, y, -0.02f};
        // Cleared before each stroke, so that a new one does not carry on from the last pixel of
        // the one before.
        dl.lastCreatedPixelPos = Vec3{0};
        dl.CreatePixel(c);
        // Each pixel goes 0.016 to the right of lastCreatedPixelPos, which CreatePixel is relied
        // on to move along. Three pixels therefore lie at x offsets of -0.5, -0.484 and -0.468
        // from the painting.
        for (int i = 1; i < pixels; ++i) dl.CreatePixel(dl.lastCreatedPixelPos + Vec3{0.016f, 0, 0});
        dl.StrokeEnd();
    }
    DrawOK& Ok() { return *FindObjectOfType<DrawOK>(); }

    DrawArea* area = nullptr;
};

TEST_F(LevelOneDrawArea, StayStartsOneTurnAndOkNeedsMoreThanFourPixels) {
    StartTurn();
    Step(60);
    EXPECT_EQ(Paintings(), 1) << "staying on the area starts no second turn";
    ASSERT_TRUE(CanvasManager::Instance->drawButtonCanvas->activeSelf());
    EXPECT_FALSE(CanvasManager::Instance->joystickCanvas->activeSelf());

    Stroke(1, 0.2f);  // a dot
    Stroke(3, 0.0f);
    // The list counts pixels and not strokes: 1 from the dot and 3 from the short stroke make 4,
    // the largest number that OK still refuses.
    ASSERT_EQ(area->drawLine->drawnLines.size(), 4u);
    // Set by hand, so that the refused OK below has a star to clear.
    MoneyUIPanel::instance->starOneActivated = true;
    Ok().OKDraw();
    EXPECT_TRUE(area->drawLine->drawSystemActive) << "four pixels are not a picture yet";
    EXPECT_FALSE(MoneyUIPanel::instance->starOneActivated) << "the stars restart all the same";

    Stroke(1, -0.2f);
    Ok().OKDraw();
    EXPECT_FALSE(area->drawLine->drawSystemActive);
    EXPECT_FALSE(CanvasManager::Instance->drawButtonCanvas->activeSelf());
    EXPECT_TRUE(CanvasManager::Instance->joystickCanvas->activeSelf());
    Step();

    // Three strokes, three lines; the dot is a line of two equal points in its holder's colour.
    std::vector<LineRenderer*> lines = area->newDrawPlaneParent->GetComponentsInChildren<LineRenderer>();
    // The strokes had 1, 3 and 1 pixels. The first and the last still become lines, with the
    // single point doubled, because a line needs two positions.
    ASSERT_EQ(lines.size(), 3u);
    ASSERT_EQ(lines[0]->positionCount(), 2);
    EXPECT_EQ(lines[0]->GetPosition(0), lines[0]->GetPosition(1));
    EXPECT_EQ(lines[1]->positionCount(), 3);
    EXPECT_EQ(area->newDrawPlaneParent->GetComponent<StackBox>()->pixelGOList.size(), 0u) << "pixels back in the pool";
    EXPECT_EQ(DrawLine::PixelPool().takenCount(*area->drawLine->pixelRef), 0);

    // One VIP per queue position, at once; 1.5 s later the first walks up, the others close up
    // and a fourth takes the last place.
    ASSERT_EQ(area->customersSpawnPos.size(), 3u);
    ASSERT_EQ(area->myVipList.size(), 3u);
    // The customers are held by their own references because the list closes up once the first one
    // leaves, after which index 0 means someone else.
    const Ref<CustomerAI> first = area->myVipList[0], second = area->myVipList[1];
    for (const auto& vip : area->myVipList) EXPECT_EQ(vip->customerState, CustomerState::Idle);
    // 95 frames are about 1.58 s, just past the 1.5 s after which the queue moves.
    Step(95);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->customerState, CustomerState::Buy);
    EXPECT_EQ(first->myTargetDrawArea.get(), area);
    EXPECT_EQ(second->customerState, CustomerState::Target);
    EXPECT_EQ(second->targetSpawPos.get(), area->customersSpawnPos[0].get());
    // The first customer has left the list, so a length of three means that a fourth has joined,
    // and the last entry stands for the third place.
    ASSERT_EQ(area->myVipList.size(), 3u);
    EXPECT_EQ(area->myVipList.back()->targetSpawPos.get(), area->customersSpawnPos[2].get());
}

TEST_F(LevelOneDrawArea, FullPaymentQueuePutsTheAreaOnTheDesksWaitingList) {
    StartTurn();
    Stroke(6, 0.0f);
    CustomerSpawner* spawner = FindObjectOfType<CustomerSpawner>();
    Cash* cash = FindObjectOfType<Cash>();
    ASSERT_TRUE(spawner && cash);
    // As many payers as the desk has points.
    for (int i = 0; i < cash->pointCount(); ++i)
        spawner->payCustomerAI.emplace_back(CreateGameObject("Payer")->AddComponent<CustomerAI>());
    Ok().OKDraw();
    EXPECT_TRUE(area->myVipList.empty());
    ASSERT_EQ(cash->waitDrawAreaList.size(), 1u);
    EXPECT_EQ(cash->waitDrawAreaList[0].get(), area);
    // Half a second later the guide shows the full desk, holds, and lets the camera follow again.
    CameraFollow* camera = FindObjectOfType<CameraFollow>();
    ASSERT_NE(camera, nullptr);
    // The steps add up from OK: 20 frames are 0.33 s, before the guide starts; 80 are 1.33 s,
    // while it holds the camera at the desk; 110 are 1.83 s, when the camera is free again.
    Step(20);
    EXPECT_FALSE(camera->followStop) << "not yet";
    Step(60);
    EXPECT_TRUE(camera->followStop);
    const Vec3 desk = cash->transform().position(), at = camera->transform().position();
    EXPECT_NEAR(at.x, desk.x, 0.01f);
    // The height is a fixed value of the guide and not taken from the desk, unlike x and z, which
    // follow the desk's position.
    EXPECT_NEAR(at.y, TutorialManager::kCashLookY, 0.01f);
    EXPECT_NEAR(at.z, desk.z - 7, 0.01f);
    Step(30);
    EXPECT_FALSE(camera->followStop);
}

// The lock of a draw area, built in code with a player and a wallet.
class DrawAreaLock : public DrawingFixture {
protected:
    // Takes the place of a player standing on the lock: while it is on, it asks for a payment in
    // every fixed step, and MoneyDecrease itself decides when coins are taken.
    struct PayDown : Behaviour {
        Ref<DrawAreaParent> area;
        // Off at first, so the step at the end of BuildLock pays nothing and a test sees the
        // untouched price.
        bool on = false;
        void FixedUpdate() override {
            if (on && area) area->MoneyDecrease();
        }
    };
    // The price has to be in the data before the final step, since that is when the lock records
    // it as StartMoney. The data objects belong to the fixture, and the lock and the player hold
    // only plain pointers to them.
    void BuildLock(int price, int wallet) {
        Build();
        playerData = std::make_unique<PlayerDataSO>();
        playerData->playerCoin = wallet;
        Player* player = CreateGameObject("Player")->AddComponent<Player>();
        player->playerDataSO = playerData.get();
        data = std::make_unique<DrawAreaSO>();
        data->DrawAreaParentOpeningMoney = price;
        GameObject* root = CreateGameObject("DrawAreaLock");
        lock = root->AddComponent<DrawAreaParent>();
        lock->drawAreaSO = data.get();
        lock->initialMoneyDecreaseTime = 0.1f;
        lock->lockedMoneyText = CreateGameObject("Price", &root->transform())->AddComponent<WorldText>();
        lock->drawAreaObj = CreateGameObject("Area", &root->transform());
        stepper = CreateGameObject("Stepper")->AddComponent<PayDown>();
        stepper->area = lock;
        Step();
    }
    std::unique_ptr<PlayerDataSO> playerData;
    std::unique_ptr<DrawAreaSO> data;
    DrawAreaParent* lock = nullptr;
    PayDown* stepper = nullptr;
};

TEST_F(DrawAreaLock, LeavingKeepsTheVisitSoAReturnPaysInBulk) {
    BuildLock(100, 1000);
    EXPECT_FALSE(lock->drawAreaObj->activeSelf());
    EXPECT_EQ(data->StartMoney, 100) << "the full price is recorded once";
    stepper->on = true;
    while (lock->coinNumber < 5) Step();
    // Payment stops before the player leaves, so no coin is taken between the two visits and
    // coinNumber can be compared exactly.
    stepper->on = false;
    lock->PlayerLeft();
    EXPECT_EQ(lock->coinNumber, 5);
    // The loop below ends at the first step that lowers the price, so the difference from this
    // value is the size of one single payment.
    const int before = data->DrawAreaParentOpeningMoney;
    stepper->on = true;
    while (data->DrawAreaParentOpeningMoney == before) Step();
    EXPECT_EQ(before - data->DrawAreaParentOpeningMoney, 10) << "the first payment after a return is a bulk one";
}

TEST_F(DrawAreaLock, UnlockWaitsForTheColourAnnouncementToClose) {
    BuildLock(3, 100);
    auto* guide = CreateGameObject("Guide")->AddComponent<TutorialManager>();
    GameObject* info = CreateGameObject("InformationCanvas");
    auto* button = info->AddComponent<InformationButton>();
    GameObject* canvases = CreateGameObject("Canvases");
    canvases->AddComponent<CanvasManager>()->informationCanvas = info;
    Step();
    // Marks an announcement as pending, which is what makes the unlock wait. The lock clears the
    // flag when it reaches that point.
    guide->infocanvasActive = true;
    stepper->on = true;
    // 120 steps of 0.02 s are 2.4 s, which leaves time to pay the three coins and reach the
    // unlock.
    Step(120);
    EXPECT_TRUE(data->DrawAreaParentisActive) << "the unlock is recorded at once";
    EXPECT_FALSE(lock->drawAreaObj->activeSelf()) << "but the area keeps its locked look";
    EXPECT_FALSE(guide->infocanvasActive);
    // The lock hands itself to the button, so that closing the canvas knows which area to open.
    EXPECT_EQ(button->drawAreaParent.get(), lock);
    button->CanvasClose();
    EXPECT_FALSE(info->activeSelf());
    EXPECT_TRUE(lock->drawAreaObj->activeSelf());
    // 100 less the price of 3 is 97. The stepper was on for all 120 steps, so this also shows that
    // nothing more is taken once the price is paid.
    EXPECT_EQ(playerData->playerCoin, 97);
}

TEST_F(DrawAreaLock, ResetRelocksEveryAreaButTheFirst) {
    BuildLock(40, 0);
    // Puts the data by hand into the state of an opened area, with nothing left to pay. The 40
    // expected after the reset is the price that BuildLock's step recorded in StartMoney.
    data->DrawAreaParentOpeningMoney = 0;
    data->DrawAreaParentisActive = true;
    lock->firstDrawArea = true;
    lock->ResetDrawAreaParentSO();
    EXPECT_TRUE(data->DrawAreaParentisActive);
    lock->firstDrawArea = false;
    lock->ResetDrawAreaParentSO();
    EXPECT_FALSE(data->DrawAreaParentisActive);
    EXPECT_EQ(data->DrawAreaParentOpeningMoney, 40);
    EXPECT_FALSE(data->MoneySync);
}

}  // namespace
}  // namespace easel::game::test
