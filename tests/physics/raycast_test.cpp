/*
 * Casts single rays into small hand-built scenes and checks which collider each one meets first,
 * at what distance and with which body. The fixture puts the same row of walls along +z before
 * each test, and tests add their own objects well away from that row or reuse it. Raycast has to
 * see changes made since the last step, so most tests alter an object and query again with no step
 * between. RaycastFixed works the other way: it answers from the state the last step left, so its
 * test must call Simulate before a change shows.
 */
#include <cmath>

#include "platform/render/Camera.h"
#include "tests/physics/PhysicsFixture.h"

namespace easel::test {
namespace {

struct RaycastTest : PhysicsFixture {
    // A wall of each layer in a row along +z: layer 0 at z = 2, layer 12 at z = 4, layer 6 at
    // z = 6, each 0.2 thick, and a trigger on layer 6 at z = 8.
    void SetUp() override {
        // The wall is 0.2 thick and centred on its z, so the face towards the origin lies 0.1
        // nearer: z = 2 gives a hit at 1.9, z = 4 at 3.9 and z = 6 at 5.9.
        Box("wall0", {0, 0, 2}, {2, 2, 0.2f}, 0);
        Box("drawing", {0, 0, 4}, {2, 2, 0.2f}, 12);
        Box("area", {0, 0, 6}, {2, 2, 0.2f}, 6);
        Box("zone", {0, 0, 8}, {2, 2, 0.2f}, 6)->SetTrigger(true);
    }
};

TEST_F(RaycastTest, NearestHitAgainstMasksAndDistances) {
    struct Case {
        const char* name;
        LayerMask mask;
        float maxDistance;
        QueryTriggers triggers;
        const char* expected;  // nullptr: no hit
        float distance;
    };
    // A mask has one bit per layer: layer 6 is 1 << 6 = 64 and layer 12 is 1 << 12 = 4096. The two
    // length cases bracket the drawing's face at 3.9, with 3.8 falling short and 4.0 reaching it.
    const Case cases[] = {
        {"everything: the first wall", kAllLayers, kInfiniteDistance, QueryTriggers::Collide, "wall0", 1.9f},
        {"drawing layer only", 4096, kInfiniteDistance, QueryTriggers::Collide, "drawing", 3.9f},
        {"interaction layer only", 64, kInfiniteDistance, QueryTriggers::Collide, "area", 5.9f},
        {"two layers: the nearer of them", 64 | 4096, kInfiniteDistance, QueryTriggers::Collide, "drawing", 3.9f},
        {"too short to reach", 4096, 3.8f, QueryTriggers::Collide, nullptr, 0},
        {"just long enough", 4096, 4.0f, QueryTriggers::Collide, "drawing", 3.9f},
        {"an empty mask", 0, kInfiniteDistance, QueryTriggers::Collide, nullptr, 0},
        {"a layer nothing is on", LayerBit(3), kInfiniteDistance, QueryTriggers::Collide, nullptr, 0},
        {"triggers asked for: the solid area in front still hides the trigger behind it", 64, kInfiniteDistance,
         QueryTriggers::Collide, "area", 5.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        // No real hit can have a negative distance, so a miss that wrote to the hit would show up
        // below.
        hit.distance = -7;
        const bool got = physics->Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit, c.maxDistance, c.mask, c.triggers);
        ASSERT_EQ(got, c.expected != nullptr);
        if (!got) {
            EXPECT_EQ(hit.distance, -7) << "a miss leaves the hit unchanged";
            continue;
        }
        EXPECT_EQ(hit.collider->gameObject().name, c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        // The ray starts at the origin with a unit direction along +z, so the z of the hit point
        // equals the distance.
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
        // The normal points back towards the start of the ray, out of the face that was hit.
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    }
}

TEST_F(RaycastTest, TriggersCanBeLeftOut) {
    // With the solid area gone, the trigger is the only thing left on layer 6, so the triggers
    // argument alone decides between a hit and a miss.
    engine.activeScene().Find("area")->SetActive(false);
    RaycastHit hit;
    ASSERT_TRUE(physics->Raycast({0, 0, 0}, {0, 0, 1}, hit, kInfiniteDistance, 64, QueryTriggers::Collide));
    EXPECT_EQ(hit.collider->gameObject().name, "zone");
    EXPECT_FALSE(physics->Raycast({0, 0, 0}, {0, 0, 1}, hit, kInfiniteDistance, 64, QueryTriggers::Ignore));
}

TEST_F(RaycastTest, RayFromInsideAColliderPassesOutOfIt) {
    // The drawing step casts from behind a pixel towards the painting; a ray that starts inside
    // a collider is not stopped by it.
    RaycastHit hit;
    // The start is the centre of wall0, which spans z = 1.9 to 2.1. No length or mask is passed,
    // so the defaults must reach the drawing on layer 12.
    ASSERT_TRUE(physics->Raycast({0, 0, 2}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "drawing");
}

TEST_F(RaycastTest, FromACameraThroughAScreenPoint) {
    GameObject* camObj = Object("camera", {0, 0, -10});
    auto* cam = camObj->AddComponent<Camera>();
    const Vec2 screen = Camera::screenSize();
    RaycastHit hit;
    ASSERT_TRUE(physics->Raycast(cam->ScreenPointToRay(screen * 0.5f), hit, kInfiniteDistance, 4096));
    EXPECT_EQ(hit.collider->gameObject().name, "drawing");
    // Distance counts from the camera at z = -10 to the drawing's face at z = 3.9, which makes
    // 13.9. The mask 4096 lets the ray pass wall0 on the way.
    EXPECT_NEAR(hit.distance, 13.9f, 1e-3f);
    EXPECT_NEAR(hit.point.x, 0, 1e-3f);
    EXPECT_NEAR(hit.point.y, 0, 1e-3f);
    // The bottom left corner of the screen looks past the 2 x 2 wall.
    EXPECT_FALSE(physics->Raycast(cam->ScreenPointToRay({0, 0}), hit, kInfiniteDistance, 4096));
}

TEST_F(RaycastTest, BodyCollidersReportTheirOwnColliderAndTheBody) {
    GameObject* body = Object("body", {5, 0, 0});
    body->AddComponent<Rigidbody>()->isKinematic = true;
    // Box takes a world position even when given a parent, so a and b stand at z = 2 and z = 4 in
    // the path of the ray.
    BoxCollider* a = Box("a", {5, 0, 2}, {1, 1, 0.2f}, 0, &body->transform());
    BoxCollider* b = Box("b", {5, 0, 4}, {1, 1, 0.2f}, 0, &body->transform());
    RaycastHit hit;
    ASSERT_TRUE(physics->Raycast({5, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider.get(), a);
    // The hit's transform is that of the body, while its collider stays the child that was struck.
    EXPECT_EQ(hit.transform.get(), &body->transform());
    // Disabling the nearer collider uncovers the one behind it without a step: 4 - 0.1 = 3.9.
    a->SetEnabled(false);
    ASSERT_TRUE(physics->Raycast({5, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider.get(), b);
    EXPECT_NEAR(hit.distance, 3.9f, 1e-3f);
}

TEST_F(RaycastTest, DegenerateRaysFindNothing) {
    RaycastHit hit;
    // In turn: a direction without length, a ray of zero length, and a direction that is not a
    // number.
    EXPECT_FALSE(physics->Raycast({0, 0, 0}, {0, 0, 0}, hit));
    EXPECT_FALSE(physics->Raycast({0, 0, 0}, {0, 0, 1}, hit, 0));
    EXPECT_FALSE(physics->Raycast({0, 0, 0}, {0, 0, NAN}, hit));
}

// Only what changed is synced before a query: a body that appears or goes above colliders that
// have not moved must still take them in or let them go, for the very next query.
TEST_F(RaycastTest, BodiesAddedOrRemovedAboveStillCollidersTakeThemInOrLetThemGo) {
    GameObject* outer = Object("outer", {0, 5, 0});
    GameObject* inner = Object("inner", {0, 5, 0}, &outer->transform());
    Box("crate", {0, 5, 0}, {1, 1, 1}, 0, &inner->transform());
    // The step takes the crate in as a static collider first, so each later change has to update
    // something already built.
    engine.Step(0.02f);
    // The ray meets the crate's face at z = -0.5, 4.5 from its start and within the limit of 10.
    // The lambda asks anew on each call, so it reports the owner as it stands at that moment.
    auto bodyHit = [&]() -> std::string {
        RaycastHit hit;
        if (!physics->Raycast({0, 5, -5}, {0, 0, 1}, hit, 10)) return "miss";
        return hit.rigidbody ? hit.rigidbody->gameObject().name : "static";
    };
    ASSERT_EQ(bodyHit(), "static");

    auto* outerBody = outer->AddComponent<Rigidbody>();
    outerBody->isKinematic = true;
    EXPECT_EQ(bodyHit(), "outer");
    auto* innerBody = inner->AddComponent<Rigidbody>();
    innerBody->isKinematic = true;
    EXPECT_EQ(bodyHit(), "inner") << "the nearer body owns the collider";
    // Ownership falls to the next enabled body up the hierarchy, and to none once both are off.
    innerBody->SetEnabled(false);
    EXPECT_EQ(bodyHit(), "outer");
    outerBody->SetEnabled(false);
    EXPECT_EQ(bodyHit(), "static");
    // Inner owns the crate again but is itself moved only through its parent, so the change of
    // position has to come down the hierarchy.
    innerBody->SetEnabled(true);
    outer->transform().SetPosition({0, 20, 0});  // moves the body's collider out of the ray
    EXPECT_EQ(bodyHit(), "miss");
}

TEST_F(RaycastTest, CentreAndTriggerChangesAreSeenByTheNextQuery) {
    BoxCollider* box = Box("box", {0, 5, 0}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(physics->Raycast({0, 5, -5}, {0, 0, 1}, hit, 10));
    // The offset adds to the object's position: 5 + 3 = 8, so the box now spans y = 7.5 to 8.5.
    // The ray at y = 5 misses it and the one at y = 8 hits.
    box->SetCenter({0, 3, 0});
    EXPECT_FALSE(physics->Raycast({0, 5, -5}, {0, 0, 1}, hit, 10));
    ASSERT_TRUE(physics->Raycast({0, 8, -5}, {0, 0, 1}, hit, 10));
    box->SetTrigger(true);
    EXPECT_FALSE(physics->Raycast({0, 8, -5}, {0, 0, 1}, hit, 10, kAllLayers, QueryTriggers::Ignore));
    EXPECT_TRUE(physics->Raycast({0, 8, -5}, {0, 0, 1}, hit, 10, kAllLayers, QueryTriggers::Collide));
}

// The fixed-world ray sees only colliders without a body (no trigger), on the layers asked for,
// and the world as the last step left it: a change made since is not applied by asking.
TEST_F(RaycastTest, TheFixedRaySeesFixedCollidersAsTheLastStepLeftThem) {
    Box("floor", {0, -20.1f, 0}, {4, 0.2f, 4}, 0);
    BoxCollider* shelf = Box("shelf", {0, -18, 0}, {1, 0.2f, 1}, 3);
    Box("sensor", {0, -17, 0}, {1, 0.2f, 1}, 0)->SetTrigger(true);
    // The crate is the topmost of the stack and would be hit first if colliders with a body
    // counted.
    BoxCollider* crate = Box("crate", {0, -16, 0}, {1, 0.2f, 1}, 0);
    crate->gameObject().AddComponent<Rigidbody>()->isKinematic = true;
    // RaycastFixed finds nothing of these boxes until a step has taken them in.
    Simulate(0.02f);

    RaycastHit hit;
    ASSERT_TRUE(physics->RaycastFixed({0, -15, 0}, {0, -1, 0}, hit, 10));
    EXPECT_EQ(hit.collider->gameObject().name, "shelf") << "past the body and the trigger";
    EXPECT_NEAR(hit.point.y, -17.9f, 1e-4f);
    // The shelf's top is at -18 + 0.1 = -17.9, which is 2.9 below the start at -15. The floor's
    // top at -20 is 5 below, hence a miss with a limit of 4.
    EXPECT_NEAR(hit.distance, 2.9f, 1e-4f);
    ASSERT_TRUE(physics->RaycastFixed({0, -15, 0}, {0, -1, 0}, hit, 10, ~LayerBit(3)));
    EXPECT_EQ(hit.collider->gameObject().name, "floor");
    EXPECT_FALSE(physics->RaycastFixed({0, -15, 0}, {0, -1, 0}, hit, 4, ~LayerBit(3))) << "beyond the distance";
    EXPECT_FALSE(physics->RaycastFixed({0, -15, 0}, {0, 0, 0}, hit, 10)) << "no direction";

    shelf->transform().SetPosition({0, -19, 0});
    ASSERT_TRUE(physics->RaycastFixed({0, -15, 0}, {0, -1, 0}, hit, 10));
    EXPECT_NEAR(hit.point.y, -17.9f, 1e-4f) << "where the last step left it";
    Simulate(0.02f);
    ASSERT_TRUE(physics->RaycastFixed({0, -15, 0}, {0, -1, 0}, hit, 10));
    EXPECT_NEAR(hit.point.y, -18.9f, 1e-4f) << "moved with the next step";
}

}  // namespace
}  // namespace easel::test
