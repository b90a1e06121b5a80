// The authored levels 2 to 5, in the game as the executable starts it: each loads without a
// complaint, its navigation bakes and reaches every place people walk to, it is a whole shop
// (desk, cashier, customers, shelves, artists, draw areas, upgrades, staff, gate) whose prices
// grow from level to level, and the random draw of a level after the last one plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "customers/Cash.h"
#include "customers/Cashier.h"
#include "customers/CustomerPoint.h"
#include "customers/CustomerSpawner.h"
#include "drawing/DrawArea.h"
#include "drawing/DrawAreaParent.h"
#include "platform/clients/Services.h"
#include "platform/core/Log.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/InterfaceLayout.h"
#include "platform/ui/UIImage.h"
#include "platform/render/WorldText.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIText.h"
#include "player/Player.h"
#include "products/Artist.h"
#include "products/ArtistAnimationController.h"
#include "products/ArtistAreaParent.h"
#include "products/AssistantManager.h"
#include "products/ShelfInteractionArea.h"
#include "products/ShelfParent.h"
#include "products/StackArea.h"
#include "shell/UIManager.h"
#include "tests/support/RuntimeFixture.h"
#include "unlocks/Area.h"
#include "unlocks/NextLevelParent.h"
#include "unlocks/Upgrade.h"
#include "tutorial/TutorialManager.h"
#include "customers/CoinParent.h"

namespace easel::game::test {
namespace {

constexpr float kFrame = 1.0f / 60;

// A player who reaches level 2 has been through the first-time guide of level 1.
class Levels : public RuntimeFixture {
protected:
    Levels() { guideSeen = true; }
};

// Where a person stands when using an object: its spot on the floor.
Vec3 Floor(const GameObject& g) {
    Vec3 p = g.transform().position();
    p.y = 0;
    return p;
}

float GroundDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

// True when the baked mesh leads from `from` to within `tolerance` of `to`.
bool Reaches(const NavMesh& mesh, const Vec3& from, const Vec3& to, float tolerance, std::string& why) {
    std::vector<Vec3> corners;
    if (!mesh.FindPath(from, to, corners) || corners.empty()) {
        why = "no path at all";
        return false;
    }
    const float left = GroundDistance(corners.back(), to);
    if (left > tolerance) {
        why = "the path ends " + std::to_string(left) + " short";
        return false;
    }
    return true;
}

// The level's spray artists and spray draw areas, shown or not.
int SprayArtists() {
    int n = 0;
    for (ArtistAreaParent* a : FindObjectsOfType<ArtistAreaParent>(true)) {
        const auto* anim = a->artist ? a->artist->gameObject().GetComponent<ArtistAnimationController>() : nullptr;
        n += anim && anim->ArtistSpray;
    }
    return n;
}
int SprayDrawAreas() {
    int n = 0;
    for (DrawAreaParent* d : FindObjectsOfType<DrawAreaParent>(true))
        if (d->drawAreaObj)
            if (auto* area = d->drawAreaObj->GetComponent<DrawArea>()) n += area->isSprayArea;
    return n;
}

struct LevelFigures {
    int gate = 0;
    int artists = 0;
    int shelves = 0;
    float floor = 0;
    double loadMs = 0;
};

// Every level of the build list after the first, one after the other in one running game.
TEST_F(Levels, EveryLevelIsAWholeShopThatPeopleCanWalk) {
    GameRuntime& runtime = StartAtLevelOne(3);  // through the boot scene, as a player's start
    Engine& engine = runtime.engine();
    const int count = engine.sceneCountInBuildList();
    ASSERT_EQ(count, 6) << "boot and five levels";
    // Level 1 paints with brushes only: the spray area and the spray artist come with level 2.
    EXPECT_EQ(SprayArtists(), 0) << "level 1";
    EXPECT_EQ(SprayDrawAreas(), 0) << "level 1";
    std::map<int, LevelFigures> figures;
    for (int level = 2; level < count; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        LogCapture log;
        std::string error;
        const auto t0 = std::chrono::steady_clock::now();
        ASSERT_TRUE(runtime.LoadScene(level, error)) << error;
        const auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < 120; ++i) engine.Step(kFrame);
        for (const LogCapture::Line& line : log.lines())
            EXPECT_LT(line.level, LogLevel::Warning) << "no complaint while the level starts: " << line.text;
        LevelFigures& f = figures[level];
        f.loadMs = std::chrono::duration<double, std::milli>(t1 - t0).count();

        // Navigation: baked, and it leads from the street to the shelves, the desk and the
        // exit, and from the player's start to everything the player and the staff use.
        const NavigationWorld* nav = NavigationWorld::Current();
        ASSERT_TRUE(nav && nav->hasMesh()) << "the level's navigation baked";
        const NavMesh& mesh = nav->mesh();
        std::string why;
        auto* spawner = FindObjectOfType<CustomerSpawner>();
        ASSERT_NE(spawner, nullptr);
        ASSERT_FALSE(spawner->spawnPoints.empty());
        ASSERT_TRUE(spawner->customerExitPoint);
        auto* cash = FindObjectOfType<Cash>();
        ASSERT_NE(cash, nullptr) << "a cash desk";
        ASSERT_GE(cash->myCustomerPoints.size(), 4u) << "a line of customer points";
        for (const Ref<GameObject>& spawn : spawner->spawnPoints) {
            ASSERT_TRUE(spawn);
            const Vec3 from = Floor(*spawn);
            for (ShelfInteractionArea* shelf : FindObjectsOfType<ShelfInteractionArea>(true))
                EXPECT_TRUE(Reaches(mesh, from, Floor(shelf->gameObject()), 0.8f, why))
                    << spawn->name << " to " << shelf->transform().parent()->gameObject().name << ": " << why;
            for (const Ref<CustomerPoint>& point : cash->myCustomerPoints)
                EXPECT_TRUE(Reaches(mesh, from, Floor(point->gameObject()), 0.5f, why))
                    << spawn->name << " to " << point->gameObject().name << ": " << why;
            EXPECT_TRUE(Reaches(mesh, from, Floor(*spawner->customerExitPoint), 0.5f, why)) << why;
        }
        ASSERT_TRUE(Player::Instance);
        const Vec3 start = Floor(Player::Instance->gameObject());
        for (LockedArea* area : FindObjectsOfType<LockedArea>(true))
            EXPECT_TRUE(Reaches(mesh, start, Floor(area->gameObject()), 1.0f, why))
                << "to " << area->gameObject().name << ": " << why;
        for (StackArea* pile : FindObjectsOfType<StackArea>(true))
            EXPECT_TRUE(Reaches(mesh, start, Floor(pile->gameObject()), 0.8f, why))
                << "to the pile of " << pile->transform().parent()->gameObject().name << ": " << why;

        // What a shop needs.
        EXPECT_NE(FindObjectOfType<Cashier>(true), nullptr) << "a cashier to hire";
        ASSERT_TRUE(AssistantManager::Instance);
        EXPECT_EQ(AssistantManager::Instance->assistantList.size(), 3u) << "three assistants to hire";
        EXPECT_NE(FindObjectOfType<Upgrade>(true), nullptr) << "the upgrade stand";
        std::vector<ShelfParent*> shelves = FindObjectsOfType<ShelfParent>(true);
        f.shelves = static_cast<int>(shelves.size());
        EXPECT_GE(f.shelves, 6);
        EXPECT_EQ(std::count_if(shelves.begin(), shelves.end(), [](ShelfParent* s) { return s->IsUnlocked(); }), 1)
            << "one shelf group open from the start";
        std::vector<ArtistAreaParent*> artists = FindObjectsOfType<ArtistAreaParent>(true);
        f.artists = static_cast<int>(artists.size());
        EXPECT_GE(f.artists, 4);
        for (ArtistAreaParent* a : artists)
            EXPECT_FALSE(a->IsUnlocked()) << a->gameObject().name << " is bought in the level";
        EXPECT_GE(SprayArtists(), 1) << "a spray artist";
        std::vector<DrawAreaParent*> draws = FindObjectsOfType<DrawAreaParent>(true);
        EXPECT_GE(draws.size(), 3u);
        EXPECT_EQ(std::count_if(draws.begin(), draws.end(), [](DrawAreaParent* d) { return d->IsUnlocked(); }), 1)
            << "one draw area open from the start";
        EXPECT_GE(SprayDrawAreas(), 1) << "a spray draw area";
        EXPECT_GE(FindObjectsOfType<Area>(true).size(), 4u) << "plain areas to decorate the shop";
        auto* gate = FindObjectOfType<NextLevelParent>();
        ASSERT_NE(gate, nullptr);
        f.gate = gate->OpeningMoney();
        // Every locked price is shown as its number.
        for (LockedArea* area : FindObjectsOfType<LockedArea>()) {
            if (area->IsUnlocked() || !area->lockedMoneyText) continue;
            EXPECT_GT(area->OpeningMoney(), 0) << area->gameObject().name;
            EXPECT_EQ(area->lockedMoneyText->text, std::to_string(area->OpeningMoney())) << area->gameObject().name;
        }
        // What the guide works with here: the starting money of levels 2 and 3, and on level 2
        // the open spray area its spray look points at (a draw-area root whose child 0 carries
        // the DrawArea).
        ASSERT_TRUE(TutorialManager::Instance);
        const TutorialManager& guide = *TutorialManager::Instance;
        int levelMoney = 0;
        for (const Ref<GameObject>& pile : guide.Moneys) {
            ASSERT_TRUE(pile);
            const auto* coins = pile->GetComponent<CoinParent>();
            ASSERT_NE(coins, nullptr) << pile->name;
            EXPECT_TRUE(coins->isCollectible);
            levelMoney += coins->levelStartMoney;
        }
        EXPECT_EQ(levelMoney > 0, level == 2 || level == 3) << "starting money at levels 2 and 3 only";
        if (level == 2) {
            ASSERT_FALSE(guide.Objlist.empty());
            const GameObject* root = guide.Objlist[0].get();
            ASSERT_TRUE(root && root->transform().childCount() > 0);
            const auto* area = root->transform().GetChild(0)->gameObject().GetComponent<DrawArea>();
            ASSERT_NE(area, nullptr) << "the spray look's target";
            EXPECT_TRUE(area->isSprayArea);
            EXPECT_TRUE(root->GetComponent<DrawAreaParent>()->IsUnlocked()) << "open from the start";
        }
        const GameObject* floor = engine.activeScene().Find("Floor");
        ASSERT_NE(floor, nullptr);
        f.floor = floor->transform().lossyScale().x * floor->transform().lossyScale().z;
    }
    for (int level = 3; level < count; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const LevelFigures &was = figures[level - 1], &is = figures[level];
        const double step = static_cast<double>(is.gate) / was.gate;
        EXPECT_GE(step, 1.4) << "the goal grows with the level";
        EXPECT_LE(step, 1.8);
        EXPECT_GE(is.floor, was.floor) << "the floor does not shrink";
        EXPECT_GE(is.artists + is.shelves, was.artists + was.shelves);
        EXPECT_TRUE(is.floor > was.floor || is.artists > was.artists || is.shelves > was.shelves)
            << "each level brings something the one before has not";
    }
    for (const auto& [level, f] : figures)
        std::cout << "level " << level << ": loaded in " << f.loadMs << " ms, floor " << f.floor << " m2, "
                  << f.artists << " artist areas, " << f.shelves << " shelf groups, gate " << f.gate << "\n";
}

// A locked area's price as the following camera shows it: on the screen with a margin, digits
// tall enough to read, clear of the interface drawn over the scene and of the walls and
// furniture in front of it.
struct PriceCheck {
    bool onScreen = false;
    bool readable = false;
    std::string under;   // the interface element over it, if any
    std::string behind;  // the solid object between the camera and the digits' lower half, if any
    float height = 0;    // one line as drawn, pixels
    float growth = 1;    // drawn / authored size
};

PriceCheck CheckPrice(Engine& engine, const LockedArea& area) {
    PriceCheck out;
    const Camera* cam = Camera::main();
    const WorldText* text = area.lockedMoneyText.get();
    if (!cam || !text) return out;
    const Vec2 screen = engine.input().screenSize;
    const Transform& t = text->transform();
    const float authored = text->fontSize * std::abs(t.lossyScale().y);
    const float drawn = text->DrawnSize(*cam);
    out.growth = drawn / authored;
    const Vec3 up = t.rotation() * Vec3(0, 1, 0) * (drawn * 0.5f);
    const Vec3 c = cam->WorldToScreenPoint(t.position());
    out.height = glm::length(Vec2(cam->WorldToScreenPoint(t.position() + up)) - Vec2(cam->WorldToScreenPoint(t.position() - up)));
    const float margin = 0.04f * std::min(screen.x, screen.y);
    const float halfWidth = 0.3f * out.height * static_cast<float>(text->text.size());
    out.onScreen = c.z > 0 && c.x - halfWidth >= 0.5f * margin && c.x + halfWidth <= screen.x - 0.5f * margin &&
                   c.y >= margin && c.y <= screen.y - margin;
    out.readable = out.height >= 0.022f * screen.y;
    // The digits' lower half is what a low wall in front cuts off first (the floor they stand
    // on hides nothing: the last quarter metre of the sight line is not searched).
    const Vec3 eye = cam->transform().position();
    const Vec3 foot = t.position() - up * 0.5f;
    RaycastHit hit;
    if (PhysicsWorld* physics = PhysicsWorld::Current();
        physics && physics->Raycast(eye, foot - eye, hit, glm::length(foot - eye) - 0.25f, kAllLayers, QueryTriggers::Ignore) &&
        hit.transform && !(Player::Instance && hit.transform->gameObject().GetComponent<Player>()))
        out.behind = hit.transform->gameObject().name;
    for (const CanvasLayout& canvas : BuildInterfaceLayout(engine, screen))
        for (const UIElementLayout& e : canvas.elements)
            if ((e.object->GetComponent<UIImage>() || e.object->GetComponent<UIText>()) && e.depth > 0 &&
                e.rect.Contains(Vec2(c)))
                out.under = e.object->name;
    return out;
}

struct PriceCase {
    int level;
    Vec2 screen;
};
void PrintTo(const PriceCase& c, std::ostream* os) {
    *os << "Level" << c.level << "_" << static_cast<int>(c.screen.x) << "x" << static_cast<int>(c.screen.y);
}

class PricesInLevel : public Levels, public ::testing::WithParamInterface<PriceCase> {};

// The gate's price is in view from the start; every other price is read where the player
// walks up to its area (two metres in front of it, or the nearest walkable spot, the camera
// following), and none hides behind a wall or furniture there or while the player stands on
// its marking; each area is brought on show in turn as the purchases before it would.
TEST_P(PricesInLevel, TheGateFromTheStartAndEveryPriceFromNearby) {
    const PriceCase c = GetParam();
    GameRuntime& runtime = OpenRuntime(4);
    Engine& engine = runtime.engine();
    engine.input().screenSize = c.screen;
    Services::preferences().SetInt("level", c.level);
    std::string error;
    ASSERT_TRUE(runtime.LoadScene(0, error)) << error;
    for (int i = 0; i < 600 && engine.activeScene().buildIndex() != c.level; ++i) engine.Step(kFrame);
    ASSERT_EQ(engine.activeScene().buildIndex(), c.level);
    for (int i = 0; i < 150; ++i) engine.Step(kFrame);  // the start panel's count-down
    auto* gate = FindObjectOfType<NextLevelParent>();
    ASSERT_NE(gate, nullptr);
    const PriceCheck atStart = CheckPrice(engine, *gate);
    EXPECT_TRUE(atStart.onScreen) << "the gate's price is in view from the start";
    EXPECT_TRUE(atStart.readable) << atStart.height << " px";

    ASSERT_TRUE(Player::Instance);
    int checked = 0;
    float minHeight = 1e9f;
    for (LockedArea* area : FindObjectsOfType<LockedArea>(true)) {
        if (area->IsUnlocked() || !area->lockedMoneyText) continue;
        area->gameObject().SetActive(true);
        if (!area->lockedMoneyText->gameObject().activeInHierarchy()) continue;
        SCOPED_TRACE(area->gameObject().name + " (" + area->lockedMoneyText->text + ")");
        Vec3 stand = area->transform().position() + Vec3(0, 0, -2.5f);
        // By the front wall the spot in front lies outside: the nearest walkable one instead.
        if (const NavigationWorld* nav = NavigationWorld::Current()) {
            Vec3 on;
            if (nav->mesh().SamplePosition(stand, Vec3(4, 1, 4), on)) stand = Vec3(on.x, 0, on.z);
        }
        Player::Instance->transform().SetPosition(stand);
        if (auto* body = Player::Instance->gameObject().GetComponent<Rigidbody>()) body->SetVelocity(Vec3(0));
        for (int i = 0; i < 90; ++i) engine.Step(kFrame);  // the camera catches up
        const PriceCheck near = CheckPrice(engine, *area);
        EXPECT_TRUE(near.onScreen);
        EXPECT_TRUE(near.readable) << near.height << " px";
        EXPECT_EQ(near.under, "") << "hidden under the interface";
        EXPECT_EQ(near.behind, "") << "hidden behind";
        EXPECT_FLOAT_EQ(near.growth, 1) << "near the camera a price keeps the size that fits its marking";
        // And while paying, the player on the marking and the camera following.
        Player::Instance->transform().SetPosition(Vec3(area->transform().position().x, 0, area->transform().position().z));
        if (auto* body = Player::Instance->gameObject().GetComponent<Rigidbody>()) body->SetVelocity(Vec3(0));
        for (int i = 0; i < 90; ++i) engine.Step(kFrame);
        EXPECT_EQ(CheckPrice(engine, *area).behind, "") << "hidden behind, from the marking";
        ++checked;
        minHeight = std::min(minHeight, near.height);
    }
    std::cout << "smallest price " << minHeight << " px of " << c.screen.y << ", the gate's at the start " << atStart.height << " px\n";
    EXPECT_GE(checked, 12) << "artists, shelves, draw areas, plain areas and the gate";
}

INSTANTIATE_TEST_SUITE_P(
    Windows, PricesInLevel,
    ::testing::Values(PriceCase{2, {540, 1170}}, PriceCase{3, {540, 1170}}, PriceCase{4, {540, 1170}},
                      PriceCase{5, {540, 1170}}, PriceCase{2, {1280, 720}}, PriceCase{5, {1280, 720}}),
    [](const auto& p) {
        return "Level" + std::to_string(p.param.level) + "_" + std::to_string(static_cast<int>(p.param.screen.x)) + "x" +
               std::to_string(static_cast<int>(p.param.screen.y));
    });

}  // namespace
}  // namespace easel::game::test
