// The first-time guide in the game as the executable starts it: the shop a fresh game shows,
// the looks (camera move, arrow, chime) and what happens when two come at once or the player
// is already there, the reveals and the money that happen once even across restarts, and the
// colours it gives.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "customers/Cash.h"
#include "customers/CashierInteractionArea.h"
#include "customers/CustomerAI.h"
#include "drawing/ColorPanelController.h"
#include "drawing/DrawArea.h"
#include "drawing/DrawAreaParent.h"
#include "drawing/DrawLine.h"
#include "drawing/InformationButton.h"
#include "platform/clients/Services.h"
#include "platform/data/Preferences.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SoundPlayer.h"
#include "platform/ui/UIImage.h"
#include "player/CameraFollow.h"
#include "player/Player.h"
#include "products/ArtistAreaParent.h"
#include "products/ArtistInteractionArea.h"
#include "products/ShelfInteractionArea.h"
#include "products/StackArea.h"
#include "services/PreferenceKeys.h"
#include "shell/CanvasManager.h"
#include "shell/DrawAreaSO.h"
#include "shell/TutorialDataSO.h"
#include "tests/support/RuntimeFixture.h"
#include "tutorial/GuideArrow.h"
#include "tutorial/TutorialManager.h"
#include "unlocks/LockedArea.h"
#include "unlocks/Upgrade.h"

namespace easel::game::test {
namespace {

class Guide : public RuntimeFixture {
protected:
    // Level 1 from the boot scene, its first frame played (the guide sets up before it).
    Engine& Start(std::uint64_t seed = 5) {
        Engine& e = StartAtLevelOne(seed).engine();
        e.Step(1.0f / 60);
        return e;
    }
    Engine& engine() { return runtime_->engine(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine().Step(1.0f / 60);
    }
    // Quits as closing the window does (the saves are written), then starts the game again.
    void Restart(std::uint64_t seed = 5) {
        RunHeadless(engine(), {1, std::nullopt});
        Start(seed);
    }
    TutorialManager& guide() { return *TutorialManager::Instance; }
    TutorialDataSO& flags() { return *guide().tutorialDataSO; }
    CameraFollow& camera() { return *FindObjectOfType<CameraFollow>(); }
    GameObject* Named(const std::string& name) {
        GameObject* found = nullptr;
        engine().activeScene().ForEachObject(
            [&](GameObject& g) {
                if (!found && g.name == name) found = &g;
            },
            true);
        return found;
    }
    DrawArea& OpenDrawArea() { return *Named("DrawArea1")->GetComponentInChildren<DrawArea>(); }
    int Arrows() { return static_cast<int>(FindObjectsOfType<GuideArrow>().size()); }
    int Chimes() { return SoundPlayer::Of(engine()).PlayedCount("guideLook"); }
};

TEST_F(Guide, FreshGameShowsTheOpenDrawAreaAndTheDeskOnly) {
    Start();
    ASSERT_TRUE(TutorialManager::Instance);
    EXPECT_EQ(Player::Instance->wallet(), 0) << "the first money comes from the first drawing";
    for (const char* hidden : {"ArtistArea1", "ArtistArea2", "ArtistArea3", "ShelfGroup1", "ShelfGroup4", "ShelfGroup6",
                               "PlantCorner", "CentreRug"}) {
        ASSERT_NE(Named(hidden), nullptr) << hidden;
        EXPECT_FALSE(Named(hidden)->activeInHierarchy()) << hidden;
    }
    EXPECT_TRUE(OpenDrawArea().gameObject().activeInHierarchy());
    EXPECT_TRUE(Named("CashDesk")->activeInHierarchy());
    EXPECT_TRUE(Named("Gate")->activeInHierarchy()) << "the goal is in view from the start";
    const Upgrade* stand = FindObjectOfType<Upgrade>();
    ASSERT_NE(stand, nullptr);
    EXPECT_FALSE(stand->transform().GetChild(0)->gameObject().activeSelf()) << "the stand waits for the guide";
    // The first artist area is bought with what a first painting fetches (at least half of its
    // base value of 100 when the ink is used up).
    const auto* firstArtist = Named("ArtistArea1")->GetComponent<LockedArea>();
    ASSERT_NE(firstArtist, nullptr);
    EXPECT_LE(firstArtist->OpeningMoney(), 50);
    // Money before the first drawing does not point at the hidden artist area.
    Player::Instance->PlayerCoinIncrease(100);
    EXPECT_FALSE(flags().ArtistAreaLook);
    EXPECT_EQ(Arrows(), 0);
    // Once it is out, the wallet that can pay for it brings the look.
    guide().OpenObj(true);
    Player::Instance->PlayerCoinIncrease(1);
    EXPECT_TRUE(flags().ArtistAreaLook);
    EXPECT_EQ(Arrows(), 1);
}

TEST_F(Guide, LookMovesTheCameraHoldsItAndLeavesAnArrowThatTheAreaRemoves) {
    Start();
    DrawArea& area = OpenDrawArea();
    const Vec3 P = area.transform().position();
    // The first steps leave the level's start view; the camera settles behind the player
    // before the look, so that the look starts from the follow view's height.
    for (int i = 0; i < 12; ++i) {
        engine().input().FeedJoystick(Vec2(0, 0.8f));
        Step();
    }
    engine().input().FeedJoystick(Vec2(0));
    Step(150);
    ASSERT_FALSE(flags().DrawAreaLook);
    const Vec3 C = camera().transform().position();
    // Walking for half a second in all brings the draw-area look.
    for (int i = 0; i < 40 && !flags().DrawAreaLook; ++i) {
        engine().input().FeedJoystick(Vec2(0, 0.8f));
        Step();
    }
    engine().input().FeedJoystick(Vec2(0));
    ASSERT_TRUE(flags().DrawAreaLook);
    EXPECT_TRUE(camera().followStop);
    ASSERT_TRUE(area.drawAreArrow);
    const Vec3 arrow = area.drawAreArrow->transform().position();
    EXPECT_NEAR(arrow.x, P.x, 1e-3f);
    EXPECT_NEAR(arrow.y, TutorialManager::kArrowHeight, 1e-3f);
    EXPECT_NEAR(arrow.z, P.z, 1e-3f);
    EXPECT_EQ(Chimes(), 1);
    Step(40);  // 0.5 s move and into the hold
    const Vec3 at = camera().transform().position();
    EXPECT_NEAR(at.x, P.x, 0.01f);
    EXPECT_NEAR(at.y, C.y / 1.5f, 0.01f);
    EXPECT_NEAR(at.z, P.z - 7, 0.01f);
    // The arrow is in the player's view, at a sensible size.
    const Vec3 screen = Camera::main()->WorldToScreenPoint(arrow);
    const Vec2 size = engine().input().screenSize;
    EXPECT_GT(screen.z, 0);
    EXPECT_GT(screen.x, 0.1f * size.x);
    EXPECT_LT(screen.x, 0.9f * size.x);
    EXPECT_GT(screen.y, 0.1f * size.y);
    EXPECT_LT(screen.y, 0.9f * size.y);
    Step(40);
    EXPECT_FALSE(camera().followStop) << "the camera follows the player again";
    // Stepping onto the area removes the arrow; the look never comes again.
    Player::Instance->transform().SetPosition(P);
    Step(90);
    EXPECT_FALSE(area.drawAreArrow);
    EXPECT_EQ(Arrows(), 0);
    guide().DrawAreaLook();
    EXPECT_EQ(Arrows(), 0);
    EXPECT_EQ(Chimes(), 1);
}

TEST_F(Guide, TwoLooksAtOnceAreShownOneAfterTheOther) {
    Start();
    const Vec3 P = OpenDrawArea().transform().position(), C = camera().transform().position();
    const Cash* cash = FindObjectOfType<Cash>();
    ASSERT_NE(cash, nullptr);
    guide().DrawAreaLook();
    guide().CashLook();
    EXPECT_TRUE(flags().DrawAreaLook);
    EXPECT_TRUE(flags().CashLook) << "the second look is used up at once too";
    EXPECT_TRUE(OpenDrawArea().drawAreArrow);
    ASSERT_TRUE(cash->cashAreaArrow) << "both arrows show the way";
    const Vec3 serve = cash->gameObject().GetComponentInChildren<CashierInteractionArea>()->transform().position();
    EXPECT_NEAR(cash->cashAreaArrow->transform().position().x, serve.x, 1e-3f);
    EXPECT_NEAR(cash->cashAreaArrow->transform().position().z, serve.z, 1e-3f);
    Step(40);
    const Vec3 at = camera().transform().position();
    EXPECT_NEAR(at.x, P.x, 0.01f) << "the camera shows the first look's place";
    EXPECT_NEAR(at.y, C.y / 1.5f, 0.01f);
    EXPECT_NEAR(at.z, P.z - 7, 0.01f);
    Step(60);  // then the desk, after the first look's hold
    const Vec3 desk = cash->transform().position(), then = camera().transform().position();
    EXPECT_TRUE(camera().followStop);
    EXPECT_NEAR(then.x, desk.x, 0.01f);
    EXPECT_NEAR(then.y, TutorialManager::kCashLookY, 0.01f);
    EXPECT_NEAR(then.z, desk.z - 7, 0.01f);
    Step(30);
    EXPECT_FALSE(camera().followStop) << "and nothing holds it afterwards";
    // A look while the drawing turn holds the camera: no move, the arrow alone.
    camera().followStop = true;
    const Vec3 held = camera().transform().position();
    guide().OpenObj(true);
    guide().ArtistAreaLook();
    EXPECT_TRUE(flags().ArtistAreaLook);
    Step(60);
    EXPECT_NEAR(glm::distance(camera().transform().position(), held), 0, 1e-4f) << "the camera stays where the turn holds it";
    EXPECT_EQ(Arrows(), 3);
}

// The looks of the shop's first steps, one after the other in a fresh game: each moves the
// camera to its own point (reckoned from P, the object looked at, and C, where the camera was)
// and puts its arrow, held by the object that removes it, over the place to step on.
TEST_F(Guide, EachLookShowsItsOwnPointAndPutsItsArrowOverItsPlace) {
    Start();
    guide().OpenObj(true);  // the first drawing is finished
    GameObject* artistRoot = guide().Objlist.at(0).get();
    auto* artistArea = artistRoot->transform().GetChild(2)->gameObject().GetComponent<ArtistInteractionArea>();
    StackArea* pile = artistRoot->GetComponent<ArtistAreaParent>()->artist_stackArea.get();
    GameObject* shelfRoot = guide().shelfList.at(0).get();
    auto* shelfArea = shelfRoot->transform().GetChild(0)->gameObject().GetComponent<ShelfInteractionArea>();
    Upgrade* stand = FindObjectOfType<Upgrade>(true);
    ASSERT_TRUE(artistArea && pile && shelfArea && stand);
    struct Case {
        const char* look;
        std::function<void()> call;
        Vec3 P;                        // the object looked at
        float yOfC;                    // the camera's height: C.y times this
        float dz;                      // the camera's z: P.z + dz
        std::function<Ref<GameObject>()> arrow;  // none: the look has no arrow
        Vec3 over;                     // where the arrow stands
    };
    const Case cases[] = {
        {"ArtistAreaLook", [&] { guide().ArtistAreaLook(); }, artistRoot->transform().position(), 1, -10,
         [&] { return artistArea->artistAreaArrow; }, artistArea->transform().position()},
        {"TakeLook", [&] { guide().TakeLook(); }, pile->transform().position(), 1 / 1.5f, -8,
         [&] { return pile->stackAreaArrow; }, pile->transform().position()},
        {"ShelfAreaLook (the shelves appear)", [&] { guide().ShelfObj(true); }, shelfRoot->transform().position(), 1, -10,
         [&] { return shelfArea->shelfAreaArrow; }, shelfArea->transform().position()},
        {"UpgradeLook", [&] { guide().UpgradeLook(); }, stand->transform().position(), 1 / 1.5f, -7, nullptr, Vec3(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.look);
        const int arrowsBefore = Arrows();
        const Vec3 C = camera().transform().position();
        c.call();
        EXPECT_TRUE(camera().followStop);
        if (c.arrow) {
            const Ref<GameObject> arrow = c.arrow();
            ASSERT_TRUE(arrow);
            EXPECT_NEAR(arrow->transform().position().x, c.over.x, 1e-3f);
            EXPECT_NEAR(arrow->transform().position().y, TutorialManager::kArrowHeight, 1e-3f);
            EXPECT_NEAR(arrow->transform().position().z, c.over.z, 1e-3f);
            EXPECT_EQ(Arrows(), arrowsBefore + 1);
        } else {
            EXPECT_EQ(Arrows(), arrowsBefore);
            EXPECT_TRUE(stand->transform().GetChild(0)->gameObject().activeSelf()) << "the stand appears instead";
        }
        Step(40);  // the move, and into the hold
        const Vec3 at = camera().transform().position();
        EXPECT_NEAR(at.x, c.P.x, 0.01f);
        EXPECT_NEAR(at.y, C.y * c.yOfC, 0.01f);
        EXPECT_NEAR(at.z, c.P.z + c.dz, 0.01f);
        for (int i = 0; i < 120 && camera().followStop; ++i) Step();
        EXPECT_FALSE(camera().followStop) << "the camera follows the player again";
        Step(60);
    }
}

// A customer waiting at the unserved desk while the player paints: the desk's look waits for
// the end of the turn instead of being used up without a camera.
TEST_F(Guide, DeskLookWaitsForTheEndOfADrawingTurn) {
    Start();
    ASSERT_TRUE(guide().drawLine);
    guide().drawLine->drawSystemActive = true;
    guide().CashLook();
    EXPECT_FALSE(flags().CashLook);
    EXPECT_EQ(Arrows(), 0);
    guide().drawLine->drawSystemActive = false;
    guide().CashLook();
    EXPECT_TRUE(flags().CashLook);
    EXPECT_TRUE(camera().followStop);
    EXPECT_TRUE(FindObjectOfType<Cash>()->cashAreaArrow);
}

// A drawing finished while the desk's paying line is full: the camera shows the desk half a
// second later, without an arrow and without using up the desk's look; not while another view
// holds the camera.
TEST_F(Guide, FullDeskLookShowsTheDeskAfterHalfASecond) {
    Start();
    const Vec3 desk = FindObjectOfType<Cash>()->transform().position();
    guide().CashLookCustomerFull();
    Step(20);
    EXPECT_FALSE(camera().followStop) << "not before half a second";
    Step(12);
    EXPECT_TRUE(camera().followStop);
    Step(40);
    EXPECT_NEAR(camera().transform().position().x, desk.x, 0.01f);
    EXPECT_NEAR(camera().transform().position().y, TutorialManager::kCashLookY, 0.01f);
    EXPECT_NEAR(camera().transform().position().z, desk.z - 7, 0.01f);
    EXPECT_EQ(Arrows(), 0);
    EXPECT_FALSE(flags().CashLook) << "the desk's own look is still to come";
    for (int i = 0; i < 120 && camera().followStop; ++i) Step();
    EXPECT_FALSE(camera().followStop);

    // The haggle view holds the camera (once it is back over the player): it stays there.
    Step(120);
    camera().followStop = true;
    const Vec3 held = camera().transform().position();
    ASSERT_GT(glm::distance(held, Vec3(desk.x, TutorialManager::kCashLookY, desk.z - 7)), 1.0f);
    guide().CashLookCustomerFull();
    Step(90);
    EXPECT_NEAR(glm::distance(camera().transform().position(), held), 0, 1e-4f);
    camera().followStop = false;
}

TEST_F(Guide, SprayLookOfLevelTwoPointsAtTheDrawAreaOfItsFirstEntry) {
    Start();
    Services::preferences().SetInt(prefkeys::kLevel, 2);
    flags().DrawAreaLook = true;  // seen on level 1
    GameObject* spray = Named("DrawArea3");
    guide().Objlist = {spray};
    DrawArea* area = spray->GetComponentInChildren<DrawArea>(true);
    ASSERT_NE(area, nullptr);
    for (int i = 0; i < 40; ++i) {
        engine().input().FeedJoystick(Vec2(0, 0.8f));
        Step();
    }
    EXPECT_TRUE(flags().SprayAreaLook) << "half a second of walking on level 2";
    EXPECT_TRUE(area->drawAreArrow);
    EXPECT_TRUE(camera().followStop);
}

TEST_F(Guide, VipLookOnlyWhenThePlayerIsThreeUnitsOrMoreFromTheOfferZone) {
    Start();
    struct Case {
        float distance;
        bool moves;
    };
    for (const Case c : {Case{2.9f, false}, Case{3.0f, true}}) {
        SCOPED_TRACE(c.distance);
        flags().VipCustomerLook = false;
        GameObject* vipObj = CreateGameObject("Vip");
        // Positions whose distances are exact in floats: the ring at x = 4.
        vipObj->transform().SetPosition(Vec3(2.5f, 0, 0));
        GameObject* ring = CreateGameObject("OfferRing", &vipObj->transform());
        ring->transform().SetLocalPosition(Vec3(1.5f, 0.03f, -0.5f));
        auto* vip = vipObj->AddComponent<CustomerAI>();
        vip->offerzoneParticle = ring;
        Step();
        const Vec3 P = ring->transform().position();
        Player::Instance->transform().SetPosition(Vec3(P.x - c.distance, 0, P.z));
        const Vec3 C = camera().transform().position();
        guide().VipCustomerAreaLook(*vip);
        EXPECT_TRUE(flags().VipCustomerLook);
        EXPECT_EQ(camera().followStop, c.moves);
        EXPECT_EQ(static_cast<bool>(vip->vipAreaArrow), c.moves);
        if (c.moves) {
            Step(40);
            EXPECT_NEAR(camera().transform().position().x, P.x, 0.01f);
            EXPECT_NEAR(camera().transform().position().y, C.y, 0.01f);
            EXPECT_NEAR(camera().transform().position().z, P.z - 10, 0.01f);
            // A VIP that leaves takes its arrow along.
            Destroy(vipObj);
            Step(2);
            EXPECT_EQ(Arrows(), 0);
        } else {
            Destroy(vipObj);
        }
        Step(60);
    }
}

TEST_F(Guide, RevealsHappenOnceAndStayAcrossRestarts) {
    Start();
    GameObject* artists = Named("ArtistArea1");
    GameObject* shelves = Named("ShelfGroup1");
    ASSERT_FALSE(artists->activeSelf());
    // The first drawing is finished.
    guide().OpenObj(true);
    EXPECT_TRUE(flags().ObjsisActive);
    EXPECT_TRUE(artists->activeSelf());
    EXPECT_FALSE(shelves->activeSelf()) << "the shelves wait for the first pickup";
    guide().OpenObj(false);
    EXPECT_TRUE(artists->activeSelf()) << "once revealed, nothing hides them again";

    Restart();
    artists = Named("ArtistArea1");
    shelves = Named("ShelfGroup1");
    EXPECT_TRUE(artists->activeSelf()) << "revealed at the start after a restart";
    EXPECT_FALSE(shelves->activeSelf()) << "still waiting for the first pickup";
    // The first pickup.
    guide().ShelfObj(true);
    EXPECT_TRUE(shelves->activeSelf());
    EXPECT_TRUE(Named("PlantCorner")->activeSelf()) << "the plain areas come with the shelves";
    EXPECT_TRUE(flags().ShelfAreaLook);
    const auto* area = shelves->transform().GetChild(0)->gameObject().GetComponent<ShelfInteractionArea>();
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->shelfAreaArrow) << "the arrow over the first shelf group";

    Restart();
    EXPECT_TRUE(Named("ShelfGroup1")->activeSelf());
    EXPECT_FALSE(Named("ShelfGroup1")->transform().GetChild(0)->gameObject().GetComponent<ShelfInteractionArea>()->shelfAreaArrow)
        << "no look repeats";
}

TEST_F(Guide, LevelMoneyOfLevelsTwoAndThreeIsGivenOnceAcrossRestarts) {
    for (const int level : {2, 3}) {
        SCOPED_TRACE(level);
        for (const int start : {1, 2}) {
            SCOPED_TRACE(start);
            GameRuntime& runtime = OpenRuntime(9);
            Services::preferences().SetInt(prefkeys::kLevel, level);
            std::string error;
            ASSERT_TRUE(runtime.LoadScene(level, error)) << error;
            // The level's money, as authored: a pile (here shown, to see the guide hide it) and
            // the particle that follows it.
            GameObject* money = CreateGameObject("Money");
            auto* particle = CreateGameObject("MoneyParticle")->AddComponent<ParticleEffect>();
            particle->loop = false;
            ASSERT_TRUE(TutorialManager::Instance);
            TutorialManager::Instance->Moneys = {money};
            TutorialManager::Instance->moneyParticle = particle;
            Step(20);
            const bool given = start == 1;
            EXPECT_EQ(money->activeSelf(), given);
            EXPECT_TRUE(level == 2 ? flags().level2Money : flags().level3Money);
            EXPECT_FALSE(particle->isPlaying()) << "not before half a second";
            Step(20);
            EXPECT_EQ(particle->isPlaying(), given);
            RunHeadless(engine(), {1, std::nullopt});
        }
    }
}

TEST_F(Guide, NewColoursRedThenBlueThenNothingOnAFreshGame) {
    Start();
    Preferences& prefs = Services::preferences();
    CanvasManager& canvases = *CanvasManager::Instance;
    InformationButton* button = canvases.informationCanvas->GetComponentInChildren<InformationButton>(true);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->image);
    struct Call {
        bool red, blue;
        int key;        // "DrawAreaAmount" after the call
        bool announced; // the information canvas shows a colour
        int panel;      // "ColorListNumber" after the call
        Color colour;
    };
    const Call calls[] = {
        {true, false, 0, true, 1, Color{1, 0, 0, 1}},
        {true, true, 0, true, 2, Color{0, 0, 1, 1}},
        {true, true, 1, false, 2, Color{0, 0, 1, 1}},   // both owned: the counter stays at 1
        {true, true, 2, false, 2, Color{0, 0, 1, 1}},   // 2: stops at once
    };
    int n = 0;
    for (const Call& c : calls) {
        SCOPED_TRACE(++n);
        guide().infocanvasActive = false;
        guide().NewColorOpen();
        EXPECT_EQ(flags().red, c.red);
        EXPECT_EQ(flags().blue, c.blue);
        EXPECT_EQ(prefs.GetInt(prefkeys::kDrawAreaAmount), c.key);
        EXPECT_EQ(guide().infocanvasActive, c.announced);
        EXPECT_EQ(canvases.informationCanvas->activeSelf(), c.announced);
        EXPECT_EQ(canvases.joystickCanvas->activeSelf(), !c.announced) << "no walking while it shows";
        EXPECT_EQ(prefs.GetInt(prefkeys::kColorListNumber), c.panel);
        EXPECT_EQ(button->image->GetComponent<UIImage>()->color, c.colour);
        if (c.announced) {
            button->CanvasClose();
            EXPECT_FALSE(canvases.informationCanvas->activeSelf());
            EXPECT_TRUE(canvases.joystickCanvas->activeSelf()) << "closing it gives the walk back";
        }
    }
}

// The colours given stay on the draw canvas after a restart: the guide shows the colour panel
// the stored index names (black and red once red is given), and none before any is given.
TEST_F(Guide, TheColoursGivenAreOfferedAgainAfterARestart) {
    const auto panelOnShow = [] {
        const auto* panels = FindObjectOfType<ColorPanelController>(true);
        int shown = -1, count = 0;
        for (std::size_t i = 0; i < panels->colorPanels.size(); ++i)
            if (panels->colorPanels[i]->activeSelf()) shown = static_cast<int>(i), ++count;
        return count == 1 ? shown : -1;
    };
    Start();
    EXPECT_EQ(panelOnShow(), 0) << "black alone";
    Restart();
    EXPECT_EQ(panelOnShow(), 0) << "nothing given yet";
    guide().NewColorOpen();
    ASSERT_TRUE(flags().red);
    CanvasManager::Instance->informationCanvas->GetComponentInChildren<InformationButton>(true)->CanvasClose();
    EXPECT_EQ(panelOnShow(), 1);
    Restart();
    EXPECT_TRUE(flags().red);
    EXPECT_EQ(panelOnShow(), 1) << "black and red, as before the restart";
}

TEST_F(Guide, DrawAreaThatBringsAColourOpensWhenItsAnnouncementIsClosed) {
    startingCoins = 1000;
    guideSeen = true;
    Start();
    GameObject* root = Named("DrawArea2");
    auto* lock = root->GetComponent<DrawAreaParent>();
    ASSERT_TRUE(lock && lock->newColourOnUnlock);
    root->SetActive(true);  // on show once the shelf groups before it are bought
    Player::Instance->transform().SetPosition(root->transform().position());
    for (int i = 0; i < 60 * 30 && !lock->IsUnlocked(); ++i) Step();
    ASSERT_TRUE(lock->IsUnlocked());
    Step();
    EXPECT_TRUE(flags().red) << "the area brings red";
    CanvasManager& canvases = *CanvasManager::Instance;
    EXPECT_TRUE(canvases.informationCanvas->activeSelf());
    EXPECT_FALSE(lock->drawAreaObj->activeSelf()) << "the area waits for the announcement";
    EXPECT_FALSE(guide().infocanvasActive) << "the unlock took the announcement";
    canvases.informationCanvas->GetComponentInChildren<InformationButton>(true)->CanvasClose();
    EXPECT_TRUE(lock->drawAreaObj->activeSelf());
    EXPECT_TRUE(canvases.joystickCanvas->activeSelf());
}

}  // namespace
}  // namespace easel::game::test
