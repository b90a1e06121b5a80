/*
 * Runs bodies and colliders in an engine and checks where they end up. Objects are laid out with
 * the fixture's helpers, the engine is stepped, and positions are read back from the transforms,
 * through which the tests also teleport or push bodies. Tests that loop over cases build a
 * separate PhysicsScene for each, so that nothing left from one case can touch the next. The last
 * test takes no step and looks only at the debug outlines.
 */
#include <cmath>
#include <vector>

#include "tests/physics/PhysicsFixture.h"

namespace easel::test {
namespace {

using BodiesTest = PhysicsFixture;

// A pile of five coins dropped over the desk tumbles down and settles on its top.
TEST_F(BodiesTest, FiveCoinsFallOntoABoxAndComeToRest) {
    Box("desk", {0, 0.5f, 0}, {2, 1, 1});  // top at y = 1
    std::vector<Rigidbody*> coins;
    for (int i = 0; i < 5; ++i) {
        // Heights run from 1.6 to 2.2 and x from -0.2 to 0.2, with growing tilts, so the coins
        // start apart and then strike each other and the desk at different angles.
        GameObject* coin = Object("coin", {0.1f * static_cast<float>(i) - 0.2f, 1.6f + 0.15f * static_cast<float>(i), 0.05f * static_cast<float>(i % 2)});
        coin->transform().SetEulerAngles({10.0f * static_cast<float>(i), 25.0f * static_cast<float>(i), 5});
        coin->AddComponent<BoxCollider>()->SetSize({0.3f, 0.06f, 0.3f});
        auto* rb = coin->AddComponent<Rigidbody>();
        rb->isKinematic = true;  // as authored on the pile template, until the pile drops
        coins.push_back(rb);
    }
    Simulate(0.2f);
    const float heldAt = coins[0]->transform().position().y;
    EXPECT_FLOAT_EQ(heldAt, 1.6f) << "kinematic coins do not fall";

    for (Rigidbody* rb : coins) {  // ActivatePhysics
        rb->isKinematic = false;
        rb->SetAngularVelocity({0, 0, 0});
    }
    Simulate(3.0f);
    for (Rigidbody* rb : coins) {
        const Vec3 p = rb->transform().position();
        EXPECT_GT(p.y, 1.0f) << "above the desk top";
        // Five coins stacked flat are 0.3 high; the further 0.1 allows for tilted ones.
        EXPECT_LT(p.y, 1.0f + 5 * 0.06f + 0.1f) << "resting, not hovering";
        EXPECT_LT(std::abs(p.x), 1.0f);
        EXPECT_LT(std::abs(p.z), 0.5f + 0.2f);
        EXPECT_LT(glm::length(rb->velocity()), 0.05f);
    }

    // Collected: trigger, no gravity, kinematic. They stay put and stop being solid.
    for (Rigidbody* rb : coins) {
        rb->gameObject().GetComponent<BoxCollider>()->SetTrigger(true);
        rb->useGravity = false;
        rb->isKinematic = true;
    }
    const float y0 = coins[0]->transform().position().y;
    Simulate(0.5f);
    EXPECT_FLOAT_EQ(coins[0]->transform().position().y, y0);
    // The sphere is 1.2 wide so that it sweeps the middle of the desk where the coins lie. With
    // triggers ignored, the desk must be the only hit.
    const auto hits = physics->SphereCastAll({0, 3, 0}, 0.6f, {0, -1, 0}, kInfiniteDistance, kAllLayers,
                                             QueryTriggers::Ignore);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider->gameObject().name, "desk");
}

// A coin dropped onto the shop's floor (0.2 units thick) lands on it at every physics step the
// game uses; in steps of 0.04 s from 2 units up it used to come out below the floor and fall
// for ever.
TEST(BodiesFalling, ACoinDroppedOntoTheFloorStaysOnItAtEveryStep) {
    // The longer step is the hard one: after falling 4 units the coin moves at about 8.9 units/s,
    // or 0.35 per step of 0.04 s, which is more than the floor's thickness.
    for (const float step : {0.02f, 0.04f}) {
        for (const float height : {1.0f, 2.0f, 4.0f}) {
            PhysicsScene s;
            // This sets the physics step; the 0.05 passed to Step below is the frame time, so a
            // frame need not hold a whole number of physics steps.
            s.engine.time().fixedDeltaTime = step;
            s.Box("floor", {0, -0.1f, 0}, {20, 0.2f, 20});
            GameObject* coin = s.Object("coin", {0, height, 0});
            coin->transform().SetLocalScale({0.34f, 0.07f, 0.34f});
            coin->AddComponent<BoxCollider>();
            auto* rb = coin->AddComponent<Rigidbody>();
            rb->mass = 0.1f;
            for (int i = 0; i < 60; ++i) s.engine.Step(0.05f);
            const float y = coin->transform().position().y;
            EXPECT_GT(y, 0.0f) << "step " << step << ", from " << height;
            // Wide enough for a coin at rest in any pose: its centre is near 0.035 when flat and
            // near 0.17 when standing on edge.
            EXPECT_LT(y, 0.2f) << "step " << step << ", from " << height;
        }
    }
}

TEST_F(BodiesTest, VelocityMovesADynamicBody) {
    struct Case {
        const char* name;
        bool useGravity;
        bool kinematic;
        Vec3 velocity;
        Vec3 expectedAfterOneSecond;
    };
    // Bodies start at (0, 5, 0). The height tolerance is wider because stepping differs from the
    // exact formula: adding gravity to the velocity before each of 50 moves gives a fall of about
    // 5.00 instead of 4.905.
    const Case cases[] = {
        {"no gravity, moved by its velocity", false, false, {2, 0, -1}, {2, 5, -1}},
        {"kinematic ignores its velocity and gravity", true, true, {2, 0, 0}, {0, 5, 0}},
        {"gravity pulls it down", true, false, {0, 0, 0}, {0, 5 - 0.5f * 9.81f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene s;
        GameObject* g = s.Object("body", {0, 5, 0});
        g->AddComponent<SphereCollider>()->SetRadius(0.3f);
        auto* rb = g->AddComponent<Rigidbody>();
        rb->useGravity = c.useGravity;
        rb->isKinematic = c.kinematic;
        rb->SetVelocity(c.velocity);
        s.Simulate(1.0f);
        const Vec3 p = g->transform().position();
        EXPECT_NEAR(p.x, c.expectedAfterOneSecond.x, 0.05f);
        EXPECT_NEAR(p.y, c.expectedAfterOneSecond.y, 0.15f);
        EXPECT_NEAR(p.z, c.expectedAfterOneSecond.z, 0.05f);
    }
}

TEST_F(BodiesTest, AWallStopsABodyMovedByVelocityAndFrozenRotationStays) {
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    Box("wall", {0, 1, 3}, {10, 2, 0.5f});
    GameObject* player = Object("player", {0, 0, 0});
    auto* capsule = player->AddComponent<CapsuleCollider>();
    // Half of the height 1.8 equals the centre's offset, so the capsule's lowest point is at the
    // object's origin and y = 0 means standing on the floor.
    capsule->SetCenter({0, 0.9f, 0});
    capsule->SetRadius(0.35f);
    capsule->SetHeight(1.8f);
    auto* rb = player->AddComponent<Rigidbody>();
    rb->freezeRotation = true;
    for (int i = 0; i < 150; ++i) {
        // Keeps the vertical speed that physics worked out; writing 0 there would cancel gravity
        // on every step. Unhindered, 150 steps at 3 units/s would carry the body 9 units, well
        // past the wall.
        rb->SetVelocity({0, rb->velocity().y, 3});  // as the movement sets it each fixed step
        engine.Step(0.02f);
    }
    const Vec3 p = player->transform().position();
    EXPECT_NEAR(p.z, 3 - 0.25f - 0.35f, 0.05f) << "stopped by the wall's face";
    EXPECT_NEAR(p.x, 0, 0.05f);
    EXPECT_NEAR(p.y, 0, 0.05f) << "stands on the floor";
    EXPECT_NEAR(glm::dot(player->transform().up(), Vec3(0, 1, 0)), 1.0f, 1e-4f);
}

TEST_F(BodiesTest, MovingTheTransformTeleportsTheBody) {
    GameObject* g = Object("body", {0, 0, 0});
    g->AddComponent<BoxCollider>();
    auto* rb = g->AddComponent<Rigidbody>();
    rb->useGravity = false;
    rb->SetVelocity({1, 0, 0});
    Simulate(0.5f);
    // Replaces the 0.5 units travelled so far but not the velocity, so another half second ends at
    // 10.5. A body that ignored the transform would end near 1.
    g->transform().SetPosition({10, 0, 0});
    Simulate(0.5f);
    EXPECT_NEAR(g->transform().position().x, 10.5f, 0.02f);
    EXPECT_NEAR(rb->velocity().x, 1, 1e-3f);
}

TEST_F(BodiesTest, BodyRemovedWithItsObjectMidSimulation) {
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    std::vector<GameObject*> objs;
    for (int i = 0; i < 4; ++i) {
        GameObject* g = Object("b", {static_cast<float>(i), 2, 0});
        g->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
        g->AddComponent<Rigidbody>();
        // The child has a collider but no Rigidbody of its own, so taking a body away here
        // involves more than the collider on its own object.
        Box("child", {static_cast<float>(i), 2.5f, 0}, {0.2f, 0.2f, 0.2f}, 0, &g->transform());
        objs.push_back(g);
    }
    Simulate(0.3f);
    // Three ways to lose a body while still in the air: destroying the object, destroying only the
    // Rigidbody, and hiding the object. After 0.3 s the boxes have dropped only about 0.44 units.
    engine.Destroy(objs[1]);
    engine.Destroy(objs[2]->GetComponent<Rigidbody>());
    objs[3]->SetActive(false);
    engine.Step(0.02f);
    // Taken after a step, so the removal has been through the engine once before the height is
    // held to be fixed.
    const float heldY = objs[2]->transform().position().y;
    Simulate(0.5f);
    // Only the untouched first box still counts. The floor and the box that lost its Rigidbody
    // have colliders but are not counted as bodies.
    EXPECT_EQ(physics->bodyCount(), 1u);
    objs[3]->SetActive(true);
    Simulate(1.5f);
    EXPECT_EQ(physics->bodyCount(), 2u);
    EXPECT_NEAR(objs[3]->transform().position().y, 0.25f, 0.05f) << "falls again once shown";
    EXPECT_NEAR(objs[0]->transform().position().y, 0.25f, 0.05f);
    EXPECT_EQ(objs[2]->transform().position().y, heldY) << "static once its body is gone";
}

TEST_F(BodiesTest, AMovingKinematicBodyPushesADynamicOne) {
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* pusher = Object("pusher", {-2, 0.5f, 0});
    pusher->AddComponent<BoxCollider>();
    pusher->AddComponent<Rigidbody>()->isKinematic = true;
    GameObject* crate = Object("crate", {0, 0.25f, 0});
    crate->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    crate->AddComponent<Rigidbody>();
    for (int i = 0; i < 100; ++i) {  // 2 m/s for 2 s, moved by its transform
        // Counting from i + 1 makes the first step a moving one and ends the run at -2 + 100 *
        // 0.04 = 2.
        pusher->transform().SetPosition({-2 + 0.04f * static_cast<float>(i + 1), 0.5f, 0});
        engine.Step(0.02f);
    }
    EXPECT_EQ(pusher->transform().position().x, 2.0f) << "nothing pushes a kinematic body back";
    // Pusher's half width 0.5 plus the crate's 0.25 puts the crate's centre at 2.75 when they
    // touch; 0.1 is slack.
    EXPECT_GT(crate->transform().position().x, 2.0f + 0.5f + 0.25f - 0.1f) << "pushed ahead of it";
}

TEST_F(BodiesTest, ColliderOutlinesCoverEveryCollider) {
    Box("box", {0, 0, 0}, {1, 1, 1});
    auto* s = Object("sphere", {3, 0, 0})->AddComponent<SphereCollider>();
    s->SetTrigger(true);
    const DebugLines lines = physics->ColliderLines();
    int boxEdges = 0, circles = 0;
    for (const DebugSegment& seg : lines.segments) {
        // Position tells the shapes apart: the box stays within x = -0.5 to 0.5 while the sphere
        // is centred at x = 3. Only what falls outside that band is tested for the trigger colour.
        if (std::abs(seg.from.x) <= 0.5f + 1e-4f && std::abs(seg.to.x) <= 0.5f + 1e-4f) ++boxEdges;
        else if (seg.color.b < 0.5f) ++circles;  // yellow: a trigger
    }
    EXPECT_EQ(boxEdges, 12);
    // A lower limit rather than an exact count, so the circles may be drawn with more segments.
    EXPECT_GT(circles, 3 * 8);
}

}  // namespace
}  // namespace easel::test
