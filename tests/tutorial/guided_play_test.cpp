// A new player on a fresh install, played by the scripted new player through the game as the
// executable starts it: led by the guide from the first drawing to the first artist area, its
// pile, the first shelf group, the desk and, after the fifth VIP sale, the upgrade stand, with
// the shop appearing as it goes; after a restart nothing of it repeats.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "customers/CustomerAI.h"
#include "customers/CoinParent.h"
#include "drawing/DrawArea.h"
#include "drawing/DrawLine.h"
#include "drawing/DrawingBot.h"
#include "platform/render/Camera.h"
#include "platform/render/SoundPlayer.h"
#include "platform/core/MathTypes.h"
#include "player/CameraFollow.h"
#include "player/JoystickSteering.h"
#include "player/Player.h"
#include "products/ArtistAreaParent.h"
#include "shell/CanvasManager.h"
#include "shell/TutorialDataSO.h"
#include "tests/support/GatePlay.h"
#include "tests/support/RuntimeFixture.h"
#include "tutorial/GuideArrow.h"
#include "tutorial/GuideBot.h"
#include "tutorial/TutorialManager.h"
#include "unlocks/Upgrade.h"

namespace easel::game::test {
namespace {

class GuidedPlay : public RuntimeFixture {};

TEST_F(GuidedPlay, NewPlayerIsLedFromTheFirstDrawingToTheUpgradeStandAndNothingRepeats) {
    Engine& e = StartAtLevelOne(3).engine();
    auto* bot = CreateGameObject("Bot")->AddComponent<GuideBot>();
    bot->quitWhenDone = false;
    // Whether each arrow came into the player's view while it stood (the camera shows it).
    std::vector<std::pair<Ref<GuideArrow>, bool>> arrows;
    int unseen = 0;
    const auto inView = [&](const GuideArrow& arrow) {
        const Vec3 s = Camera::main()->WorldToScreenPoint(arrow.transform().position());
        const Vec2 size = e.input().screenSize;
        return s.z > 0 && s.x > 0 && s.x < size.x && s.y > 0 && s.y < size.y;
    };
    for (int frames = 0; frames < 60 * 400 && !bot->done(); ++frames) {
        e.Step(1.0f / 60);
        for (GuideArrow* arrow : FindObjectsOfType<GuideArrow>())
            if (std::none_of(arrows.begin(), arrows.end(), [&](const auto& a) { return a.first.get() == arrow; }))
                arrows.emplace_back(arrow, false);
        for (auto& [arrow, seen] : arrows)
            if (arrow) seen = seen || inView(*arrow);
        unseen += static_cast<int>(std::count_if(arrows.begin(), arrows.end(), [](const auto& a) { return !a.first && !a.second; }));
        std::erase_if(arrows, [](const auto& a) { return !a.first; });
    }
    for (const auto& a : arrows) unseen += a.second ? 0 : 1;
    ASSERT_TRUE(bot->done()) << "ran out of time in step " << static_cast<int>(bot->step());
    EXPECT_FALSE(bot->failed());
    // The pile's look comes as the first painting lands, with the new player standing on the
    // pile after buying the area: its take removes the arrow at once (the camera still shows
    // the pile, TakeLook below).
    const std::vector<std::string> order = {"draw area", "artist area", "shelf group", "desk"};
    EXPECT_EQ(bot->arrowsSeen(), order);
    EXPECT_EQ(unseen, 0) << "arrows that never came into view";
    EXPECT_TRUE(FindObjectsOfType<GuideArrow>().empty()) << "each arrow went when its place was reached";
    EXPECT_EQ(bot->sales(), 5) << "the stand comes with the fifth VIP sale";
    const TutorialDataSO& flags = *TutorialManager::Instance->tutorialDataSO;
    for (const bool* f : {&flags.DrawAreaLook, &flags.VipCustomerLook, &flags.ArtistAreaLook, &flags.TakeLook,
                          &flags.ShelfAreaLook, &flags.CashLook, &flags.UpgradeLook, &flags.ObjsisActive,
                          &flags.shelfsisActive})
        EXPECT_TRUE(*f);
    const Upgrade* stand = FindObjectOfType<Upgrade>();
    ASSERT_NE(stand, nullptr);
    EXPECT_TRUE(stand->transform().GetChild(0)->gameObject().activeSelf()) << "the stand is out";
    EXPECT_GE(SoundPlayer::Of(e).PlayedCount("guideLook"), 6) << "a chime with each look";

    // The next start of the game: the whole shop is there and the guide has nothing to show.
    RunHeadless(e, {1, std::nullopt});
    Engine& again = StartAtLevelOne(3).engine();
    for (int i = 0; i < 60 * 5; ++i) {
        again.input().FeedJoystick(Vec2(0.6f, i < 150 ? 0.6f : -0.6f));
        again.Step(1.0f / 60);
        ASSERT_TRUE(FindObjectsOfType<GuideArrow>().empty()) << "frame " << i;
        ASSERT_FALSE(FindObjectOfType<CameraFollow>()->followStop) << "frame " << i;
    }
    EXPECT_TRUE(FindObjectOfType<Upgrade>()->transform().GetChild(0)->gameObject().activeSelf());
    EXPECT_FALSE(FindObjectsOfType<ArtistAreaParent>().empty()) << "the artist areas show from the start";
}

// The guide's first look comes half a second into the first walk, which heads for the draw area
// it shows: a new player who walks straight there and stops while the look still holds the
// camera gets the drawing turn once the camera is free, without stepping off and on again.
TEST_F(GuidedPlay, APlayerWhoReachesTheDrawAreaDuringTheFirstLookGetsTheTurn) {
    Engine& e = StartAtLevelOne(5).engine();
    for (int i = 0; i < 120; ++i) e.Step(1.0f / 60);  // the start panel
    DrawArea* area = nullptr;
    for (DrawArea* a : FindObjectsOfType<DrawArea>())
        if (!area || glm::distance(a->transform().position(), Player::Instance->transform().position()) <
                         glm::distance(area->transform().position(), Player::Instance->transform().position()))
            area = a;
    ASSERT_NE(area, nullptr);
    CameraFollow* camera = FindObjectOfType<CameraFollow>();
    ASSERT_NE(camera, nullptr);
    const DrawLine* painter = FindObjectOfType<DrawLine>();
    ASSERT_NE(painter, nullptr);
    // Nearer than the look's second of camera move and hold takes a player at full pace.
    const Vec3 goal = area->transform().position();
    Player::Instance->transform().SetPosition(goal + Vec3(3.5f, 0, 0));
    bool stoppedDuringTheLook = false;
    for (int i = 0; i < 60 * 3 && !painter->drawSystemActive; ++i) {
        const bool there = SteerTowards(goal, 0.4f, 0);
        if (there) ReleaseStick();
        e.Step(1.0f / 60);
        stoppedDuringTheLook |= there && camera->followStop && !painter->drawSystemActive &&
                                Player::Instance->playerMoveState == PlayerMoveState::Stop;
    }
    ReleaseStick();
    EXPECT_TRUE(TutorialManager::Instance->tutorialDataSO->DrawAreaLook) << "the look came on the way";
    EXPECT_TRUE(stoppedDuringTheLook) << "the player stood on the area while the look held the camera";
    for (int i = 0; i < 60 && !painter->drawSystemActive; ++i) e.Step(1.0f / 60);
    EXPECT_TRUE(painter->drawSystemActive) << "the turn began without stepping off";
}

// A new player who walks off after the first drawing is shown the first VIP's ring when it
// opens: the camera goes there and back, an arrow stands over the ring, and walking into the
// ring takes the arrow away and starts the haggle.
TEST_F(GuidedPlay, APlayerAwayFromTheFirstVipIsShownItsRing) {
    Engine& e = StartAtLevelOne(4).engine();
    auto* painter = CreateGameObject("Painter")->AddComponent<DrawingBot>();
    painter->quitWhenDone = false;
    for (int i = 0; i < 60 * 90 && painter->step() < DrawingBot::Step::WaitForVip; ++i) e.Step(1.0f / 60);
    ASSERT_EQ(painter->step(), DrawingBot::Step::WaitForVip) << "the first picture is done";
    Destroy(&painter->gameObject());
    const TutorialDataSO& flags = *TutorialManager::Instance->tutorialDataSO;
    ASSERT_FALSE(flags.VipCustomerLook);
    // Off towards the middle of the shop, and standing there.
    const Vec3 from = Player::Instance->transform().position();
    const Vec3 away = from + Vec3(6, 0, 0);
    CameraFollow& camera = *FindObjectOfType<CameraFollow>();
    CustomerAI* vip = nullptr;
    Vec3 cameraAtLook(0);
    for (int i = 0; i < 60 * 60 && !flags.VipCustomerLook; ++i) {
        if (SteerTowards(away, 0.3f, 0)) ReleaseStick();
        e.Step(1.0f / 60);
        for (CustomerAI* c : FindObjectsOfType<CustomerAI>())
            if (c->offerzoneParticle && c->offerzoneParticle->activeInHierarchy()) vip = c;
        cameraAtLook = camera.transform().position();
    }
    ReleaseStick();
    ASSERT_TRUE(flags.VipCustomerLook) << "the first VIP opened its ring";
    ASSERT_NE(vip, nullptr);
    const Vec3 ring = vip->offerzoneParticle->transform().position();
    ASSERT_GE(math::GroundDistance(Player::Instance->transform().position(), ring), TutorialManager::kVipNearDistance);
    EXPECT_TRUE(camera.followStop) << "the look holds the camera";
    ASSERT_TRUE(vip->vipAreaArrow) << "an arrow over the ring";
    EXPECT_NEAR(vip->vipAreaArrow->transform().position().x, ring.x, 1e-3f);
    EXPECT_NEAR(vip->vipAreaArrow->transform().position().z, ring.z, 1e-3f);
    for (int i = 0; i < 40; ++i) e.Step(1.0f / 60);
    EXPECT_NEAR(camera.transform().position().x, ring.x, 0.01f);
    EXPECT_NEAR(camera.transform().position().y, cameraAtLook.y, 0.01f);
    EXPECT_NEAR(camera.transform().position().z, ring.z - 10, 0.01f);
    for (int i = 0; i < 60 && camera.followStop; ++i) e.Step(1.0f / 60);
    EXPECT_FALSE(camera.followStop) << "and lets go of it";

    bool haggling = false;
    for (int i = 0; i < 60 * 20 && !haggling; ++i) {
        SteerTowards(ring, 0.2f);
        e.Step(1.0f / 60);
        haggling = CanvasManager::Instance->offerCanvas->activeSelf();
    }
    ReleaseStick();
    EXPECT_TRUE(haggling) << "the player walked into the ring";
    EXPECT_FALSE(vip->vipAreaArrow) << "the arrow went as the player arrived";
    EXPECT_TRUE(FindObjectsOfType<GuideArrow>().empty());
}

// The new player goes on to level 2 after following the guide through level 1: the level's
// starting money lies out, and half a second of walking brings the spray area's look (camera
// and arrow). After a restart from the saved files level 2 is played again with neither.
TEST_F(GuidedPlay, LevelTwoAfterTheGuideBringsItsMoneyAndTheSprayLookOnce) {
    Engine* e = &StartAtLevelOne(6).engine();
    auto* bot = CreateGameObject("Bot")->AddComponent<GuideBot>();
    bot->quitWhenDone = false;
    for (int i = 0; i < 60 * 400 && !bot->done(); ++i) e->Step(1.0f / 60);
    ASSERT_TRUE(bot->done());
    Destroy(&bot->gameObject());
    PayTheGate(*e);
    Continue(*e);
    ASSERT_EQ(e->activeScene().buildIndex(), 2);

    TutorialManager& guide = *TutorialManager::Instance;
    const TutorialDataSO& flags = *guide.tutorialDataSO;
    EXPECT_TRUE(flags.level2Money);
    int money = 0;
    for (const Ref<GameObject>& pile : guide.Moneys)
        if (pile && pile->activeInHierarchy()) money += pile->GetComponent<CoinParent>()->levelStartMoney;
    EXPECT_GT(money, 0) << "the level's starting money lies out";
    ASSERT_FALSE(flags.SprayAreaLook);
    DrawArea* spray = guide.Objlist.at(0)->GetComponentInChildren<DrawArea>(true);
    ASSERT_TRUE(spray && spray->isSprayArea);
    CameraFollow& camera = *FindObjectOfType<CameraFollow>();
    for (int i = 0; i < 150; ++i) e->Step(1.0f / 60);  // the start panel
    // A first step leaves the level's start view; the look starts from the follow view once
    // the camera has settled behind the player.
    for (int i = 0; i < 10; ++i) {
        e->input().FeedJoystick(Vec2(0.5f, 0.5f));
        e->Step(1.0f / 60);
    }
    e->input().FeedJoystick(Vec2(0));
    for (int i = 0; i < 150; ++i) e->Step(1.0f / 60);
    ASSERT_FALSE(flags.SprayAreaLook);
    const Vec3 C = camera.transform().position();
    for (int i = 0; i < 40 && !flags.SprayAreaLook; ++i) {
        e->input().FeedJoystick(Vec2(0.5f, 0.5f));
        e->Step(1.0f / 60);
    }
    e->input().FeedJoystick(Vec2(0));
    ASSERT_TRUE(flags.SprayAreaLook) << "half a second of walking";
    ASSERT_TRUE(spray->drawAreArrow);
    const Vec3 P = spray->transform().position();
    EXPECT_NEAR(spray->drawAreArrow->transform().position().x, P.x, 1e-3f);
    EXPECT_NEAR(spray->drawAreArrow->transform().position().z, P.z, 1e-3f);
    for (int i = 0; i < 40; ++i) e->Step(1.0f / 60);
    EXPECT_NEAR(camera.transform().position().x, P.x, 0.05f);
    EXPECT_NEAR(camera.transform().position().y, C.y / 1.5f, 0.05f);
    EXPECT_NEAR(camera.transform().position().z, P.z - 7, 0.05f);
    const int arrowsAtTheLook = static_cast<int>(FindObjectsOfType<GuideArrow>().size());
    EXPECT_EQ(arrowsAtTheLook, 1);

    // The next start of the game: the boot plays level 2 again, without money or look.
    RunHeadless(*e, {1, std::nullopt});
    GameRuntime& again = OpenRuntime(6);
    std::string error;
    ASSERT_TRUE(again.LoadScene(0, error)) << error;
    e = &again.engine();
    for (int i = 0; i < 600 && e->activeScene().buildIndex() == 0; ++i) e->Step(1.0f / 60);
    ASSERT_EQ(e->activeScene().buildIndex(), 2);
    for (int i = 0; i < 5; ++i) e->Step(1.0f / 60);  // the guide sets up before its first frame
    ASSERT_FALSE(TutorialManager::Instance->Moneys.empty());
    for (const Ref<GameObject>& pile : TutorialManager::Instance->Moneys)
        EXPECT_FALSE(pile && pile->activeInHierarchy()) << "the money is not given twice";
    for (int i = 0; i < 60 * 3; ++i) {
        e->input().FeedJoystick(Vec2(0.5f, i < 90 ? 0.5f : -0.5f));
        e->Step(1.0f / 60);
        ASSERT_TRUE(FindObjectsOfType<GuideArrow>().empty()) << "frame " << i;
        ASSERT_FALSE(FindObjectOfType<CameraFollow>()->followStop) << "frame " << i;
    }
}

}  // namespace
}  // namespace easel::game::test
