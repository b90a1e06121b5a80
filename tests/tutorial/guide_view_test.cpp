// What a new player sees of level 1's first steps, at phone and landscape sizes: the open draw
// area whole on the screen from the start, and the guide's arrow over it clear of every price
// on show while the camera follows the player there.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "drawing/DrawArea.h"
#include "drawing/DrawAreaParent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/WorldText.h"
#include "player/CameraFollow.h"
#include "player/Player.h"
#include "shell/TutorialDataSO.h"
#include "tests/support/RuntimeFixture.h"
#include "tutorial/TutorialManager.h"
#include "unlocks/LockedArea.h"

namespace easel::game::test {
namespace {

struct Box {
    Vec2 lo{1e9f}, hi{-1e9f};
    void Add(const Vec3& screen) {
        lo = glm::min(lo, Vec2(screen));
        hi = glm::max(hi, Vec2(screen));
    }
};
std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "(" << b.lo.x << ", " << b.lo.y << ")-(" << b.hi.x << ", " << b.hi.y << ")";
}

// A world text's digits on the screen, as tall as its font and about 0.6 of that wide a digit.
Box TextBox(const Camera& cam, const WorldText& text) {
    const Transform& t = text.transform();
    const Vec3 up = t.rotation() * Vec3(0, 1, 0) * (text.fontSize * 0.5f * t.lossyScale().y);
    const Vec3 c = cam.WorldToScreenPoint(t.position());
    const float height = glm::length(Vec2(cam.WorldToScreenPoint(t.position() + up)) - Vec2(cam.WorldToScreenPoint(t.position() - up)));
    const float halfWidth = 0.3f * height * static_cast<float>(text.text.size());
    Box b;
    b.Add(c - Vec3(halfWidth, 0.5f * height, 0));
    b.Add(c + Vec3(halfWidth, 0.5f * height, 0));
    return b;
}

// A price: its digits and the coin beside them (a sprite one unit across before scaling).
Box PriceBox(const Camera& cam, const WorldText& text) {
    Box b = TextBox(cam, text);
    if (const Transform* icon = text.transform().parent()->Find("MoneyIcon"))
        for (float sx : {-0.5f, 0.5f})
            for (float sy : {-0.5f, 0.5f}) b.Add(cam.WorldToScreenPoint(icon->TransformPoint(Vec3(sx, sy, 0))));
    return b;
}

// The top of every part of the arrow (its shaft's cap, its head's base), as wide as the part.
Box ArrowTopBox(const Camera& cam, GameObject& arrow) {
    Box b;
    float topY = -1e9f;
    Vec3 top(0);
    float radius = 0;
    for (const MeshRenderer* part : arrow.GetComponentsInChildren<MeshRenderer>()) {
        const Transform& t = part->transform();
        const Vec3 p = t.position() + Vec3(0, 0.5f * t.lossyScale().y, 0);
        if (p.y > topY) {
            topY = p.y;
            top = p;
            radius = 0.5f * t.lossyScale().x;
        }
    }
    for (float dx : {-radius, radius}) b.Add(cam.WorldToScreenPoint(top + Vec3(dx, 0, 0)));
    return b;
}

struct ViewCase {
    const char* name;
    Vec2 screen;
};
void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

class FirstSteps : public RuntimeFixture, public ::testing::WithParamInterface<ViewCase> {
protected:
    Engine& engine() { return runtime_->engine(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine().Step(1.0f / 60);
    }
    DrawAreaParent& Area(const std::string& name) {
        DrawAreaParent* found = nullptr;
        for (DrawAreaParent* a : FindObjectsOfType<DrawAreaParent>())
            if (a->gameObject().name == name) found = a;
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    void PutPlayer(const Vec3& at) {
        Player::Instance->transform().SetPosition(at);
        if (auto* body = Player::Instance->gameObject().GetComponent<Rigidbody>()) body->SetVelocity(Vec3(0));
    }
};

TEST_P(FirstSteps, TheOpenDrawAreaIsInViewAndItsArrowClearOfThePricesOnShow) {
    const ViewCase& c = GetParam();
    StartAtLevelOne(5);
    engine().input().screenSize = c.screen;
    Step(150);  // the start panel's count-down
    const Camera& cam = *Camera::main();
    const Vec3 start = Player::Instance->transform().position();
    const float margin = 0.01f * std::min(c.screen.x, c.screen.y);  // a clear gap

    // From the start the whole marking of the open draw area is on the screen.
    DrawArea& open = *Area("DrawArea1").gameObject().GetComponentInChildren<DrawArea>();
    const Transform* mark = open.transform().Find("Zone/ZoneMark");
    ASSERT_NE(mark, nullptr);
    Box zone;
    for (float sx : {-0.5f, 0.5f})
        for (float sz : {-0.5f, 0.5f})
            zone.Add(cam.WorldToScreenPoint(mark->TransformPoint(Vec3(sx, 0, sz))));
    EXPECT_GE(zone.lo.x, margin) << "the open draw area at the start: " << zone;
    EXPECT_LE(zone.hi.x, c.screen.x - margin) << zone;
    EXPECT_GE(zone.lo.y, margin) << zone;
    EXPECT_LE(zone.hi.y, c.screen.y - margin) << zone;

    // The guide's look at it, then the camera back on the player walking up to it.
    TutorialManager::Instance->DrawAreaLook();
    ASSERT_TRUE(open.drawAreArrow);
    Step(200);
    ASSERT_FALSE(FindObjectOfType<CameraFollow>()->followStop);
    // Every price on show (the dearer draw areas come into view only later, as the shop grows).
    std::vector<const WorldText*> prices;
    for (LockedArea* a : FindObjectsOfType<LockedArea>())
        if (!a->IsUnlocked() && a->lockedMoneyText && a->lockedMoneyText->gameObject().activeInHierarchy())
            prices.push_back(a->lockedMoneyText.get());
    ASSERT_FALSE(prices.empty()) << "the gate's price at least";
    // Along the walk from where the player starts to the area, a metre at a time, until the
    // player is about to step on it (which removes the arrow).
    const Vec3 P = open.transform().position();
    const Vec3 way = Vec3(P.x - start.x, 0, P.z - start.z);
    for (float left = glm::length(way); left > 1.8f; left -= 1.0f) {
        const Vec3 at = P - glm::normalize(way) * left;
        PutPlayer(at);
        Step(90);  // the camera catches up
        // Over a whole bob of the arrow: the nearest its top comes to the price, in pixels
        // (negative: over it).
        float clearance = 1e9f;
        Box worstArrow, digits;
        for (int i = 0; i < 60; ++i) {
            Step();
            ASSERT_TRUE(open.drawAreArrow) << "the player is not on the area yet";
            const Box arrow = ArrowTopBox(cam, *open.drawAreArrow);
            for (const WorldText* price : prices) {
                const Box box = PriceBox(cam, *price);
                const float apart =
                    std::max({box.lo.x - arrow.hi.x, arrow.lo.x - box.hi.x, box.lo.y - arrow.hi.y, arrow.lo.y - box.hi.y});
                if (apart < clearance) {
                    clearance = apart;
                    worstArrow = arrow;
                    digits = box;
                }
            }
        }
        EXPECT_GE(clearance, margin) << left << " m from the area: arrow " << worstArrow << ", price " << digits;
        std::cout << c.name << ", " << left << " m from the area: the arrow " << clearance << " px from the price\n";
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, FirstSteps,
                         ::testing::Values(ViewCase{"Phone", {540, 1170}}, ViewCase{"Landscape", {1280, 720}}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace easel::game::test
