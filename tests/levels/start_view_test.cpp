// What a level opens on, on a phone's screen: the player, the whole open draw area (the first
// way to coins), the cash desk, the upgrade stand where it is on show and the price of everything
// on show (the first things to buy and the gate) are in view before the player moves, clear of
// the screen's edges and of the HUD. Once the player walks, the camera follows as it does all
// level.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "drawing/DrawArea.h"
#include "platform/clients/Services.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/render/WorldText.h"
#include "platform/ui/InterfaceLayout.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"
#include "player/CameraFollow.h"
#include "player/Player.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TestPaths.h"
#include "unlocks/LockedArea.h"
#include "unlocks/Upgrade.h"

namespace easel::game::test {
namespace {

constexpr float kFrame = 1.0f / 60;

struct Sight {
    std::string what;
    Vec3 world;
    bool toTheEdge = false;  // may reach the screen's edge (the desk's ends)
};

// The rotation a level's scene gives its camera (the instance's own, else the template's).
Vec3 AuthoredCameraEuler(int level) {
    const auto read = [](const std::string& path) {
        std::ifstream in(easel::test::SourcePath(path));
        return nlohmann::json::parse(in);
    };
    const nlohmann::json scene = read("content/scenes/level" + std::to_string(level) + ".json");
    for (const nlohmann::json& o : scene["objects"]) {
        if (o.value("template", "") != "LevelCamera") continue;
        nlohmann::json r = o.contains("transform") && o["transform"].contains("rotation")
                               ? o["transform"]["rotation"]
                               : read("content/templates/LevelCamera.json")["root"]["transform"]["rotation"];
        return Vec3(r[0].get<float>(), r[1].get<float>(), r[2].get<float>());
    }
    ADD_FAILURE() << "level " << level << " has no LevelCamera";
    return Vec3(0);
}

class StartView : public RuntimeFixture, public ::testing::WithParamInterface<int> {
protected:
    Engine& StartLevel(int level) {
        guideSeen = true;  // the shop of a player past the guide, as `--scene N --guide-seen`
        startingCoins = 300;
        GameRuntime& runtime = OpenRuntime(5);
        Engine& e = runtime.engine();
        e.input().screenSize = {540, 1170};
        std::string error;
        EXPECT_TRUE(runtime.LoadScene(level, error)) << error;
        while (e.time().time < 2.5) e.Step(kFrame);  // the "Ready!" panel
        return e;
    }

    // Every corner of every shape `root` shows (a marking's four, an easel's legs to their tops).
    static void AddShownCorners(std::vector<Sight>& out, const std::string& what, const GameObject& root) {
        for (const MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>()) {
            if (!r->enabled()) continue;
            const MeshData& mesh = GetPrimitiveMesh(r->mesh());
            for (int i = 0; i < 8; ++i) {
                const Vec3 corner((i & 1) ? mesh.boundsMax.x : mesh.boundsMin.x, (i & 2) ? mesh.boundsMax.y : mesh.boundsMin.y,
                                  (i & 4) ? mesh.boundsMax.z : mesh.boundsMin.z);
                out.push_back({what + "'s " + r->gameObject().name + " (corner " + std::to_string(i) + ")",
                               r->transform().TransformPoint(corner)});
            }
        }
    }

    // What the player needs first.
    static std::vector<Sight> Needed() {
        std::vector<Sight> out;
        if (Player* p = Player::Instance.get()) out.push_back({"the player", p->transform().position()});
        for (DrawArea* a : FindObjectsOfType<DrawArea>())
            if (const Collider* c = a->gameObject().GetComponent<Collider>(); c && c->enabled())
                AddShownCorners(out, "draw area " + a->transform().parent()->gameObject().name, a->gameObject());
        // Staff and upgrades, once the stand shows (past the guide).
        for (Upgrade* stand : FindObjectsOfType<Upgrade>())
            if (stand->transform().childCount() > 0 && stand->transform().GetChild(0)->gameObject().activeInHierarchy())
                AddShownCorners(out, "the upgrade stand", stand->transform().GetChild(0)->gameObject());
        // Where the customers pay: the desk's ends.
        if (const GameObject* desk = Engine::Current()->activeScene().Find("CashDesk")) {
            const Vec3 d = desk->transform().position() + Vec3(0, 0.8f, 0);
            out.push_back({"the cash desk (left)", d - Vec3(1.5f, 0, 0), true});
            out.push_back({"the cash desk (right)", d + Vec3(1.5f, 0, 0), true});
        }
        for (LockedArea* area : FindObjectsOfType<LockedArea>()) {
            const WorldText* text = area->lockedMoneyText.get();
            if (!text || !text->gameObject().activeInHierarchy() || area->IsUnlocked()) continue;
            out.push_back({area->gameObject().name + "'s price " + text->text, text->transform().position()});
        }
        return out;
    }
};

TEST_P(StartView, WhatThePlayerNeedsFirstIsInViewUntilThePlayerWalks) {
    Engine& e = StartLevel(GetParam());
    const Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    const Vec2 screen = e.input().screenSize;
    const std::vector<Sight> needed = Needed();
    ASSERT_GE(needed.size(), 7u) << "the player, a draw area, the desk and prices";
    EXPECT_TRUE(std::any_of(needed.begin(), needed.end(), [](const Sight& s) { return s.what.starts_with("the upgrade stand"); }))
        << "past the guide every level shows the stand from the start";
    const std::vector<CanvasLayout> hud = BuildInterfaceLayout(e, screen);
    const float margin = 0.04f * screen.x;
    for (const Sight& s : needed) {
        const Vec3 at = cam->WorldToScreenPoint(s.world);
        SCOPED_TRACE(s.what + " at " + std::to_string(at.x) + ", " + std::to_string(at.y));
        EXPECT_GT(at.z, 0) << "in front of the camera";
        EXPECT_GE(at.x, s.toTheEdge ? 0 : margin);
        EXPECT_LE(at.x, screen.x - (s.toTheEdge ? 0 : margin));
        EXPECT_GE(at.y, margin);
        EXPECT_LE(at.y, screen.y - margin);
        for (const CanvasLayout& c : hud)
            for (const UIElementLayout& el : c.elements) {
                const bool drawn = el.object->GetComponent<UIImage>() || el.object->GetComponent<UIText>();
                if (drawn && el.depth > 0) {
                    EXPECT_FALSE(el.rect.Contains(Vec2(at))) << "under the HUD's " << el.object->name;
                }
            }
    }

    // A step of the joystick: the camera goes back to following the player.
    CameraFollow* follow = cam->gameObject().GetComponent<CameraFollow>();
    ASSERT_NE(follow, nullptr);
    Player* player = Player::Instance.get();
    ASSERT_NE(player, nullptr);
    e.input().FeedJoystick({0, 1});
    while (e.time().time < 3.0) e.Step(kFrame);
    e.input().FeedJoystick({0, 0});
    while (e.time().time < 5.0) e.Step(kFrame);
    EXPECT_FALSE(follow->holdingStartView());
    const Vec3 p = player->transform().position();
    const Vec3 c = cam->transform().position();
    EXPECT_NEAR(c.x, p.x + follow->Offset.x, 0.05f);
    EXPECT_NEAR(c.y, follow->Offset.y, 0.05f);
    EXPECT_NEAR(c.z, p.z + follow->Offset.z, 0.05f);
    // ... and looks down as the level's camera is authored to follow, whatever the start view's pitch.
    EXPECT_FALSE(follow->turningToFollow());
    const Vec3 authored = AuthoredCameraEuler(GetParam());
    const Vec3 now = cam->transform().eulerAngles();
    EXPECT_NEAR(now.x, authored.x, 0.05f);
    EXPECT_NEAR(now.y, authored.y, 0.05f);
}

// One line of a label as the main camera draws it, in pixels of the screen's height.
float DrawnLinePixels(const Camera& cam, const WorldText& text) {
    const Vec3 up = text.faceCamera ? cam.transform().up() : text.transform().up();
    const float size = text.DrawnSize(cam);
    const Vec3 p = text.transform().position();
    return glm::length(Vec2(cam.WorldToScreenPoint(p + up * (0.5f * size))) - Vec2(cam.WorldToScreenPoint(p - up * (0.5f * size))));
}

// The labels of the shop a player reads: prices, signs, the floor markings' words, the shelves'
// counts (not the player's own sign, a VIP's bubble or a coin's flying "+25$", which come near).
std::vector<const WorldText*> ShopLabels() {
    std::vector<const WorldText*> out;
    for (const WorldText* t : FindObjectsOfType<WorldText>()) {
        if (t->text.empty()) continue;
        bool passing = false;
        for (const Transform* a = &t->transform(); a && !passing; a = a->parent())
            passing = a->gameObject().GetComponent<Player>() || a->gameObject().name.starts_with("VipCustomer") ||
                      a->gameObject().name.starts_with("MoneyLabel");
        if (!passing) out.push_back(t);
    }
    return out;
}

std::string Named(const WorldText& t) {
    const Transform* parent = t.transform().parent();
    return (parent ? parent->gameObject().name + "/" : std::string()) + t.gameObject().name + " \"" + t.text + "\"";
}

// Every label of the shop is legible from the view the level opens on, high above the whole
// shop, and from the follow view: a price's digits at least 2.2 % of the screen's height per
// line, a sign's words and a shelf's count at least 1.3 %; the growth that takes a far label
// there stays within 2.5 times its authored size.
TEST_P(StartView, EveryLabelIsLegibleFromTheStartAndTheFollowView) {
    Engine& e = StartLevel(GetParam());
    const Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    const float screenHeight = e.input().screenSize.y;
    std::vector<const WorldText*> prices;
    for (LockedArea* area : FindObjectsOfType<LockedArea>())
        if (area->lockedMoneyText) prices.push_back(area->lockedMoneyText.get());
    const auto check = [&](const char* view) {
        SCOPED_TRACE(view);
        const std::vector<const WorldText*> labels = ShopLabels();
        ASSERT_GE(labels.size(), 6u) << "prices, the stand's and the gate's signs, a shelf's count, a draw area's words";
        float leastPrice = 1e9f, leastSign = 1e9f;
        for (const WorldText* t : labels) {
            SCOPED_TRACE(Named(*t));
            const float px = DrawnLinePixels(*cam, *t);
            const float growth = t->DrawnSize(*cam) / (t->fontSize * std::abs(t->transform().lossyScale().y));
            EXPECT_LE(growth, 2.5f + 1e-4f) << "bounded";
            const bool price = std::find(prices.begin(), prices.end(), t) != prices.end();
            EXPECT_GE(px, (price ? 0.022f : 0.013f) * screenHeight) << "x" << growth;
            (price ? leastPrice : leastSign) = std::min(price ? leastPrice : leastSign, px);
        }
        std::cout << view << " view: least price " << leastPrice << " px, least sign " << leastSign << " px of "
                  << screenHeight << "\n";
    };
    check("start");
    e.input().FeedJoystick({0, 1});
    while (e.time().time < 2.7) e.Step(kFrame);
    e.input().FeedJoystick({0, 0});
    while (e.time().time < 5.0) e.Step(kFrame);
    check("follow");
}

// By a side wall the follow view shows the shop, not the street and the sky beside it: at the
// player's depth the screen reaches at most the camera's allowance beyond the wall, and the
// player, off the screen's middle now, stays well inside the screen.
TEST_P(StartView, ByASideWallTheFollowViewKeepsTheShopOnTheScreen) {
    Engine& e = StartLevel(GetParam());
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    CameraFollow* follow = cam->gameObject().GetComponent<CameraFollow>();
    ASSERT_NE(follow, nullptr);
    ASSERT_TRUE(follow->keepWallsInView);
    Player* player = Player::Instance.get();
    ASSERT_NE(player, nullptr);
    // A step ends the start view; the camera turns to the follow view's pitch.
    e.input().FeedJoystick({0, 1});
    while (e.time().time < 2.7) e.Step(kFrame);
    e.input().FeedJoystick({0, 0});
    while (e.time().time < 5.0) e.Step(kFrame);
    ASSERT_FALSE(follow->turningToFollow());
    const GameObject* floor = e.activeScene().Find("Floor");
    ASSERT_NE(floor, nullptr);
    const float half = 0.5f * floor->transform().lossyScale().x, mid = floor->transform().position().x;
    const Vec2 screen = e.input().screenSize;
    const Vec3 start = player->transform().position();
    // Where the camera comes to rest for a player standing there (the walk itself may meet a
    // draw area or the stand by the wall, which take the camera).
    const auto restFor = [&](const Vec3& p) {
        cam->transform().SetPosition(Vec3(follow->FollowX(p.x + follow->Offset.x, p), follow->Offset.y, p.z + follow->Offset.z));
    };
    restFor(start);
    EXPECT_NEAR(cam->WorldToScreenPoint(start).x, 0.5f * screen.x, 1) << "away from the walls the player is in the middle";
    for (const float side : {-1.0f, 1.0f}) {
        SCOPED_TRACE(side < 0 ? "by the left wall" : "by the right wall");
        const Vec3 p(mid + side * (half - 1.0f), start.y, start.z);
        restFor(p);
        const Vec3 at = cam->WorldToScreenPoint(p);
        EXPECT_GE(at.x, 0.08f * screen.x);
        EXPECT_LE(at.x, 0.92f * screen.x);
        const float beyond = cam->WorldToScreenPoint(Vec3(mid + side * (half + follow->wallAllowance + 0.2f), p.y, p.z)).x;
        EXPECT_TRUE(beyond < 0 || beyond > screen.x) << "the street beside the shop at " << beyond << " px";
        const float wall = cam->WorldToScreenPoint(Vec3(mid + side * half, p.y, p.z)).x;
        EXPECT_TRUE(wall >= 0 && wall <= screen.x) << "the wall itself in view, at " << wall << " px";
    }
}

// A box on the ground (x, z), world units.
struct GroundBox {
    Vec2 lo{1e9f}, hi{-1e9f};
    void Add(const Vec3& p) {
        lo = glm::min(lo, Vec2(p.x, p.z));
        hi = glm::max(hi, Vec2(p.x, p.z));
    }
    float area() const { return (hi.x - lo.x) * (hi.y - lo.y); }
    bool Contains(Vec2 p) const { return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y; }
};

// The world corners of a renderer's shape.
std::vector<Vec3> Corners(const MeshRenderer& r) {
    const MeshData& mesh = GetPrimitiveMesh(r.mesh());
    std::vector<Vec3> out;
    for (int i = 0; i < 8; ++i)
        out.push_back(r.transform().TransformPoint(Vec3((i & 1) ? mesh.boundsMax.x : mesh.boundsMin.x,
                                                        (i & 2) ? mesh.boundsMax.y : mesh.boundsMin.y,
                                                        (i & 4) ? mesh.boundsMax.z : mesh.boundsMin.z)));
    return out;
}

// The ground under everything `root` has, shown or not.
GroundBox GroundUnder(const GameObject& root) {
    GroundBox box;
    for (const MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>(true))
        for (const Vec3& c : Corners(*r)) box.Add(c);
    return box;
}

class NotOnShow : public RuntimeFixture, public ::testing::WithParamInterface<int> {};

// An area that is not on show yet (hidden by the guide or by the area that leads to it), and
// the stand before the guide brings it, leave no plate or marking on the floor where they will
// stand: a blank plate there is a price-less thing that cannot be bought.
TEST_P(NotOnShow, LeavesNothingOnTheFloor) {
    const int level = GetParam() > 0 ? GetParam() : 1;
    guideSeen = GetParam() > 0;  // 0: level 1 of a fresh game, before the guide shows the shop
    GameRuntime& runtime = OpenRuntime(3);
    Services::preferences().SetInt("level", level);
    std::string error;
    ASSERT_TRUE(runtime.LoadScene(level, error)) << error;
    Engine& e = runtime.engine();
    for (int i = 0; i < 5; ++i) e.Step(kFrame);

    std::vector<std::pair<std::string, GroundBox>> hidden;
    for (LockedArea* a : e.FindObjectsOfType<LockedArea>(true))
        if (!a->gameObject().activeInHierarchy()) hidden.push_back({a->gameObject().name, GroundUnder(a->gameObject())});
    for (Upgrade* stand : e.FindObjectsOfType<Upgrade>(true))
        if (stand->transform().childCount() > 0 && !stand->transform().GetChild(0)->gameObject().activeInHierarchy())
            hidden.push_back({"the upgrade stand", GroundUnder(stand->transform().GetChild(0)->gameObject())});
    ASSERT_FALSE(hidden.empty()) << "every level holds something back at its start";

    for (const MeshRenderer* r : e.FindObjectsOfType<MeshRenderer>()) {
        if (!r->enabled()) continue;
        const std::vector<Vec3> corners = Corners(*r);
        GroundBox plate;
        float top = -1e9f, bottom = 1e9f;
        for (const Vec3& c : corners) {
            plate.Add(c);
            top = std::max(top, c.y);
            bottom = std::min(bottom, c.y);
        }
        if (top - bottom > 0.05f || bottom > 0.1f) continue;  // only what lies flat on the floor
        const Vec2 centre = (plate.lo + plate.hi) * 0.5f;
        for (const auto& [name, under] : hidden)
            // (The shop's floors are far bigger than any area.)
            EXPECT_FALSE(under.Contains(centre) && plate.area() <= 2 * under.area())
                << r->gameObject().name << " lies on the floor of " << name << ", which is not on show";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, NotOnShow, ::testing::Values(0, 1, 2, 3, 4, 5), [](const auto& level) {
    return level.param == 0 ? std::string("Level1NewGame") : "Level" + std::to_string(level.param);
});

INSTANTIATE_TEST_SUITE_P(Levels, StartView, ::testing::Values(1, 2, 3, 4, 5),
                         [](const auto& level) { return "Level" + std::to_string(level.param); });

}  // namespace
}  // namespace easel::game::test
