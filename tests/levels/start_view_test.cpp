// What a level opens on, on a phone's screen: the player, the whole open draw area (the first
// way to coins), the cash desk, the upgrade stand where it is on show and the price of everything
// on show (the first things to buy and the gate) are in view before the player moves, clear of
// the screen's edges and of the HUD. Once the player walks, the camera follows as it does all
// level.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "drawing/DrawArea.h"
#include "platform/physics/Collider.h"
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
}

INSTANTIATE_TEST_SUITE_P(Levels, StartView, ::testing::Values(1, 2, 3, 4, 5),
                         [](const auto& level) { return "Level" + std::to_string(level.param); });

}  // namespace
}  // namespace easel::game::test
