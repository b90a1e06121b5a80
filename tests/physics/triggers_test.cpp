#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Behaviour.h"
#include "tests/physics/PhysicsFixture.h"

namespace easel::test {
namespace {

// Writes "<id> enter <other object>" / "<id> exit <other object>" for each trigger call.
class TriggerLog : public Behaviour {
public:
    std::vector<std::string>* log = nullptr;
    std::string id;
    std::function<void(Collider&)> onEnter;
    void OnTriggerEnter(Collider& other) override {
        log->push_back(id + " enter " + other.gameObject().name);
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit(Collider& other) override { log->push_back(id + " exit " + other.gameObject().name); }
};

struct TriggerScene : PhysicsScene {
    std::vector<std::string> log;
    BoxCollider* zone = nullptr;
    GameObject* player = nullptr;

    // An offer zone (a trigger) at the origin and a player body with a capsule far from it.
    TriggerScene() {
        zone = Box("zone", {0, 0, 0}, {2, 2, 2});
        zone->SetTrigger(true);
        Listen(zone->gameObject(), "zone");
        player = Object("player", {10, 0, 0});
        player->AddComponent<CapsuleCollider>()->SetRadius(0.3f);
        auto* rb = player->AddComponent<Rigidbody>();
        rb->isKinematic = true;
    }
    TriggerLog* Listen(GameObject& g, const std::string& id) {
        auto* t = g.AddComponent<TriggerLog>();
        t->log = &log;
        t->id = id;
        return t;
    }
    std::vector<std::string> Take() { return std::exchange(log, {}); }
    void MovePlayer(float x, int steps = 5) {
        player->transform().SetPosition({x, 0, 0});
        for (int i = 0; i < steps; ++i) engine.Step(0.02f);
    }
};

struct TriggersTest : ::testing::Test, TriggerScene {};

using Lines = std::vector<std::string>;

TEST_F(TriggersTest, EnterOncePerEntryAndAgainAfterComingBack) {
    MovePlayer(10);
    EXPECT_TRUE(Take().empty());
    MovePlayer(0.5f, 20);
    EXPECT_EQ(Take(), (Lines{"zone enter player"})) << "one enter for a long stay";
    MovePlayer(0.2f);
    EXPECT_TRUE(Take().empty()) << "moving inside is no new entry";
    MovePlayer(10);
    EXPECT_EQ(Take(), (Lines{"zone exit player"}));
    MovePlayer(-0.5f);
    EXPECT_EQ(Take(), (Lines{"zone enter player"}));
}

TEST_F(TriggersTest, BothSidesAndTheBodysObjectAreTold) {
    // The player's collider on a child object: the child and the body's object both hear.
    GameObject* p2 = Object("walker", {10, 0, 0});
    p2->AddComponent<Rigidbody>()->isKinematic = true;
    GameObject* feet = Object("feet", {10, 0, 0}, &p2->transform());
    feet->AddComponent<SphereCollider>()->SetRadius(0.2f);
    Listen(*p2, "walker");
    Listen(*feet, "feet");
    p2->transform().SetPosition({0, 0, 0});
    engine.Step(0.02f);
    EXPECT_EQ(Take(), (Lines{"zone enter feet", "feet enter zone", "walker enter zone"}));
}

TEST_F(TriggersTest, DisablingHidingOrRemovingTheEnteringColliderExits) {
    struct Case {
        const char* name;
        void (*leave)(TriggerScene&);
        void (*comeBack)(TriggerScene&);
    };
    const Case cases[] = {
        {"collider disabled",
         [](TriggerScene& t) { t.player->GetComponent<CapsuleCollider>()->SetEnabled(false); },
         [](TriggerScene& t) { t.player->GetComponent<CapsuleCollider>()->SetEnabled(true); }},
        {"object hidden", [](TriggerScene& t) { t.player->SetActive(false); },
         [](TriggerScene& t) { t.player->SetActive(true); }},
        {"collider moved off the zone on its own object",
         [](TriggerScene& t) { t.player->GetComponent<CapsuleCollider>()->SetCenter({0, 50, 0}); },
         [](TriggerScene& t) { t.player->GetComponent<CapsuleCollider>()->SetCenter({0, 0, 0}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TriggerScene t;
        t.MovePlayer(0);
        EXPECT_EQ(t.Take(), (Lines{"zone enter player"}));
        c.leave(t);
        t.engine.Step(0.02f);
        EXPECT_EQ(t.Take(), (Lines{"zone exit player"}));
        c.comeBack(t);
        t.engine.Step(0.02f);
        EXPECT_EQ(t.Take(), (Lines{"zone enter player"}));
    }
}

TEST_F(TriggersTest, ShapesChangedWhereTheyStandLeaveAndEnterAgain) {
    // Nothing moves, so what the last step found cannot simply be kept.
    struct Case {
        const char* name;
        void (*leave)(TriggerScene&);
        void (*comeBack)(TriggerScene&);
    };
    const Case cases[] = {
        {"the zone shrunk", [](TriggerScene& t) { t.zone->SetSize({0.2f, 0.2f, 0.2f}); },
         [](TriggerScene& t) { t.zone->SetSize({2, 2, 2}); }},
        {"the zone no longer a trigger", [](TriggerScene& t) { t.zone->SetTrigger(false); },
         [](TriggerScene& t) { t.zone->SetTrigger(true); }},
        {"the body's capsule thinned", [](TriggerScene& t) { t.player->GetComponent<CapsuleCollider>()->SetRadius(0.05f); },
         [](TriggerScene& t) { t.player->GetComponent<CapsuleCollider>()->SetRadius(0.3f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TriggerScene t;
        t.MovePlayer(1.2f, 20);  // the capsule (radius 0.3) reaches 0.2 into the zone
        EXPECT_EQ(t.Take(), (Lines{"zone enter player"}));
        for (int i = 0; i < 10; ++i) t.engine.Step(0.02f);
        EXPECT_TRUE(t.Take().empty()) << "standing still inside";
        c.leave(t);
        t.engine.Step(0.02f);
        EXPECT_EQ(t.Take(), (Lines{"zone exit player"}));
        c.comeBack(t);
        t.engine.Step(0.02f);
        EXPECT_EQ(t.Take(), (Lines{"zone enter player"}));
    }
}

TEST_F(TriggersTest, AColliderMovedWithinItsStillBodyLeaves) {
    // A body standing still with a collider in the zone and one beside it; the first moves to
    // the zone's other side: the body's bounds still cross the zone, but nothing of it is in.
    GameObject* cart = Object("cart", {0, 0, 0});
    cart->AddComponent<Rigidbody>()->isKinematic = true;
    GameObject* front = Object("front", {0, 0, 0}, &cart->transform());
    front->AddComponent<SphereCollider>()->SetRadius(0.2f);
    GameObject* back = Object("back", {2.5f, 0, 0}, &cart->transform());
    back->AddComponent<SphereCollider>()->SetRadius(0.2f);
    for (int i = 0; i < 5; ++i) engine.Step(0.02f);
    EXPECT_EQ(Take(), (Lines{"zone enter front"}));
    front->transform().SetLocalPosition({-2, 0, 0});
    engine.Step(0.02f);
    EXPECT_EQ(Take(), (Lines{"zone exit front"}));
}

TEST_F(TriggersTest, AHiddenTriggerSaysNothingAndEntersAgainWhenShown) {
    MovePlayer(0);
    Take();
    zone->gameObject().SetActive(false);
    engine.Step(0.02f);
    EXPECT_TRUE(Take().empty()) << "its behaviours are disabled with it";
    zone->gameObject().SetActive(true);
    engine.Step(0.02f);
    EXPECT_EQ(Take(), (Lines{"zone enter player"}));
}

TEST_F(TriggersTest, StaticCollidersDoNotTriggerAndNeitherDoesTheSameBody) {
    Box("wall", {0, 0, 0}, {0.5f, 0.5f, 0.5f});  // static, inside the static zone
    // A body whose own trigger overlaps its own solid collider.
    GameObject* b = Object("coinBody", {5, 0, 0});
    b->AddComponent<Rigidbody>()->isKinematic = true;
    b->AddComponent<BoxCollider>();
    auto* own = Object("ownZone", {5, 0, 0}, &b->transform())->AddComponent<SphereCollider>();
    own->SetTrigger(true);
    Listen(own->gameObject(), "own");
    Simulate(0.1f);
    EXPECT_TRUE(Take().empty());
}

TEST_F(TriggersTest, AFallingBodyEntersAStaticTrigger) {
    player->GetComponent<Rigidbody>()->isKinematic = false;
    player->transform().SetPosition({0, 3, 0});
    Box("floor", {0, -1.5f, 0}, {10, 1, 10});
    Simulate(0.3f);
    EXPECT_TRUE(Take().empty());
    Simulate(1.5f);
    EXPECT_EQ(Take(), (Lines{"zone enter player"}));
}

TEST_F(TriggersTest, AWalkOverTheEdgeEntersAndExitsInTheStepItCrossesIt) {
    // The broadphase keeps a box that moves every step a little larger than it is and pairs it
    // again only when it outgrows that; a walker turning back just past the zone's edge is
    // still within it. The capsule (radius 0.3) touches the zone (half size 1) below x = 1.3.
    MovePlayer(1.2f);
    Take();
    std::vector<std::pair<std::string, float>> events;
    auto walkTo = [&](float to) {
        const float from = player->transform().position().x;
        const int n = static_cast<int>(std::abs(to - from) / 0.004f + 0.5f);
        for (int i = 1; i <= n; ++i) {
            const float x = from + (to - from) * static_cast<float>(i) / static_cast<float>(n);
            player->transform().SetPosition({x, 0, 0});
            engine.Step(0.02f);
            for (const std::string& line : Take()) events.emplace_back(line, x);
        }
    };
    walkTo(1.36f);  // turns back within the broadphase's margin
    walkTo(1.2f);
    walkTo(1.5f);  // past it
    walkTo(1.2f);
    const char* expected[] = {"zone exit player", "zone enter player", "zone exit player", "zone enter player"};
    ASSERT_EQ(events.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(events[i].first, expected[i]);
        EXPECT_NEAR(events[i].second, 1.3f, 0.006f) << events[i].first;
    }
}

TEST_F(TriggersTest, ABodyRebuiltWhereItStandsStaysInsideAndANewColliderEnters) {
    MovePlayer(0);
    EXPECT_EQ(Take(), (Lines{"zone enter player"}));
    auto* rb = player->GetComponent<Rigidbody>();
    rb->drag = 0.5f;  // the body is built anew
    Simulate(0.1f);
    EXPECT_TRUE(Take().empty()) << "the same collider in the same place";
    Object("hand", {0.4f, 0, 0}, &player->transform())->AddComponent<SphereCollider>()->SetRadius(0.1f);
    Simulate(0.1f);
    EXPECT_EQ(Take(), (Lines{"zone enter hand"})) << "the capsule, rebuilt with the hand, says nothing";
    player->transform().SetPosition({10, 0, 0});
    engine.Step(0.02f);
    EXPECT_EQ(Take(), (Lines{"zone exit player", "zone exit hand"}));
}

TEST_F(TriggersTest, ATriggerThatLosesItsBodyLeavesStaticCollidersAndComesBackWithIt) {
    // A settled coin: a trigger on a kinematic body, lying on a static desk. Without the body
    // both sides are static, which never counts, though neither moved.
    Listen(Box("desk", {20, 0, 0}, {2, 1, 2})->gameObject(), "desk");
    GameObject* coin = Object("coin", {20, 0.55f, 0});
    auto* rb = coin->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    auto* box = coin->AddComponent<BoxCollider>();
    box->SetSize({0.2f, 0.2f, 0.2f});
    box->SetTrigger(true);
    Listen(*coin, "coin");
    Simulate(0.1f);
    EXPECT_EQ(Take(), (Lines{"coin enter desk", "desk enter coin"}));
    rb->SetEnabled(false);
    Simulate(0.1f);
    EXPECT_EQ(Take(), (Lines{"coin exit desk", "desk exit coin"}));
    rb->SetEnabled(true);
    Simulate(0.1f);
    EXPECT_EQ(Take(), (Lines{"coin enter desk", "desk enter coin"}));
}

TEST_F(TriggersTest, ABodyAtRestInAStillZoneLeavesWhenEitherIsMoved) {
    // A coin comes to rest on a desk inside a shelf's zone and falls asleep: neither side then
    // moves in Bullet, and their pair is not tested again until one does. The zone moves here
    // only through its parent, the coin through game code.
    GameObject* shelf = Object("shelf", {20, 0, 0});
    BoxCollider* zone = Box("shelfZone", {20, 0.5f, 0}, {2, 1, 2}, 0, &shelf->transform());
    zone->SetTrigger(true);
    Listen(zone->gameObject(), "shelf");
    Box("desk", {20, -0.5f, 0}, {4, 1, 4});
    GameObject* coin = Object("coin", {20, 0.3f, 0});
    coin->AddComponent<BoxCollider>()->SetSize({0.2f, 0.1f, 0.2f});
    coin->AddComponent<Rigidbody>();
    Simulate(4);
    EXPECT_EQ(Take(), (Lines{"shelf enter coin"}));
    Simulate(1);
    EXPECT_TRUE(Take().empty()) << "at rest";

    shelf->transform().SetPosition({23, 0, 0});
    engine.Step(0.02f);
    EXPECT_EQ(Take(), (Lines{"shelf exit coin"})) << "the zone went with its shelf";
    shelf->transform().SetPosition({20, 0, 0});
    engine.Step(0.02f);
    EXPECT_EQ(Take(), (Lines{"shelf enter coin"})) << "and came back";

    Simulate(4);
    EXPECT_TRUE(Take().empty()) << "at rest again";
    coin->transform().SetPosition({26, 0.3f, 0});
    engine.Step(0.02f);
    EXPECT_EQ(Take(), (Lines{"shelf exit coin"})) << "the coin was taken away";
}

TEST_F(TriggersTest, TwoTriggersOfTwoBodiesMeetOnce) {
    auto coin = [&](const std::string& name, float x) {
        GameObject* g = Object(name, {x, 30, 0});
        g->AddComponent<Rigidbody>()->isKinematic = true;
        auto* box = g->AddComponent<BoxCollider>();
        box->SetSize({0.2f, 0.2f, 0.2f});
        box->SetTrigger(true);
        Listen(*g, name);
        return g;
    };
    coin("a", 0);
    GameObject* b = coin("b", 0.5f);
    Simulate(0.1f);
    EXPECT_TRUE(Take().empty());
    b->transform().SetPosition({0.1f, 30, 0});
    Simulate(0.1f);
    EXPECT_EQ(Take(), (Lines{"a enter b", "b enter a"}));
    b->transform().SetPosition({0.5f, 30, 0});
    Simulate(0.1f);
    EXPECT_EQ(Take(), (Lines{"a exit b", "b exit a"}));
}

TEST_F(TriggersTest, ABoxMeetsTheZoneWhereTheBoxesAsAuthoredOverlap) {
    // A small box on a kinematic body against the zone (half size 1), Bullet's margins aside:
    // an edge 1 cm into the zone's corner counts, a gap of a millimetre does not.
    struct Case {
        const char* name;
        Vec3 position;
        float turnDegrees;  // about y
        bool inside;
    };
    const Case cases[] = {
        {"well inside", {0.5f, 0, 0}, 0, true},
        {"1 mm into a face", {1.099f, 0, 0}, 0, true},
        {"1 mm off a face", {1.101f, 0, 0}, 0, false},
        {"1 cm into the zone's edge", {1.09f, 1.09f, 0}, 0, true},
        {"1 mm off the zone's edge", {1.101f, 1.101f, 0}, 0, false},
        {"turned, its edge 1 cm into a face", {1.0f + 0.1f * std::sqrt(2.0f) - 0.01f, 0, 0}, 45, true},
        {"turned, its edge 1 cm off a face", {1.0f + 0.1f * std::sqrt(2.0f) + 0.01f, 0, 0}, 45, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TriggerScene t;
        GameObject* g = t.Object("crate", {30, 0, 0});
        g->AddComponent<Rigidbody>()->isKinematic = true;
        g->AddComponent<BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
        t.Simulate(0.04f);
        g->transform().SetPositionAndRotation(c.position, glm::angleAxis(glm::radians(c.turnDegrees), Vec3(0, 1, 0)));
        t.Simulate(0.04f);
        EXPECT_EQ(t.Take(), c.inside ? Lines{"zone enter crate"} : Lines{});
    }
}

TEST_F(TriggersTest, ARemovedColliderIsNotHandedToExit) {
    // The receiver removes the entering object in its enter call; the pair then ends without an
    // exit call carrying the removed collider, and nothing reads freed memory.
    zone->gameObject().GetComponent<TriggerLog>()->onEnter = [this](Collider& other) {
        engine.Destroy(&other.gameObject());
    };
    MovePlayer(0, 3);
    EXPECT_EQ(Take(), (Lines{"zone enter player"}));
}

}  // namespace
}  // namespace easel::test
