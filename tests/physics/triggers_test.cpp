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
