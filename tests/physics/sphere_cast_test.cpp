/*
 * Sweeps a sphere through small scenes and checks the whole list of hits: which colliders are in
 * it, in what order, and which transform each reports. Most tests go through CastDown, which turns
 * the hits into pairs of names, while those that need distances, normals or odd arguments call
 * SphereCastAll directly. Changes to transforms, layers, sizes and enabled states must show in the
 * next cast without a step; after Destroy the tests run a step before they look. The last test
 * builds its engine by hand, because the colliders there have to exist before the physics world
 * does.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/physics/PhysicsFixture.h"

namespace easel::test {
namespace {

struct SphereCastTest : PhysicsFixture {
    // In each pair the first name is the collider's object and the second is the object whose
    // transform the hit reports, which tells a child collider from the body that owns it.
    std::vector<std::pair<std::string, std::string>> Cast(const Vec3& o, LayerMask m) { return CastDown(o, m); }
};

// The detection pass of the player casts down a thin sphere on layer mask 64 and reads, for
// each hit, its collider and the transform of the hit body.
TEST_F(SphereCastTest, HitsAndHitTransforms) {
    using Hits = std::vector<std::pair<std::string, std::string>>;
    // The build function fills a scene made for that case alone. The expected list is compared in
    // order, nearest hit first, and an empty list means that nothing may be hit.
    struct Case {
        const char* name;
        std::function<void(PhysicsScene&)> build;
        LayerMask mask;
        Hits expected;
    };
    const Case cases[] = {
        {"collider without a body is its own transform",
         [](PhysicsScene& t) { t.Box("area", {0, 0, 0}, {2, 0.2f, 2}, 6); }, 64, {{"area", "area"}}},
        {"collider below a body reports the body's object",
         [](PhysicsScene& t) {
             // The body's object has no collider of its own, so its name can reach the result only
             // through the child that is hit.
             GameObject* body = t.Object("body", {0, 0, 0}, nullptr, 6);
             body->AddComponent<Rigidbody>()->isKinematic = true;
             t.Box("part", {0, 0, 0}, {2, 0.2f, 2}, 6, &body->transform());
         },
         64, {{"part", "body"}}},
        {"two colliders of one body give two hits, nearest first",
         [](PhysicsScene& t) {
             GameObject* body = t.Object("body", {0, 0, 0}, nullptr, 6);
             body->AddComponent<Rigidbody>()->isKinematic = true;
             // Both colliders share a body, and the cast must not fold them into one hit. Their
             // tops are at y = 1.1 and y = -0.9, so the upper one comes first.
             t.Box("upper", {0, 1, 0}, {2, 0.2f, 2}, 6, &body->transform());
             t.Box("lower", {0, -1, 0}, {2, 0.2f, 2}, 6, &body->transform());
         },
         64, {{"upper", "body"}, {"lower", "body"}}},
        {"a collider of its own body on the same object",
         [](PhysicsScene& t) {
             BoxCollider* b = t.Box("coin", {0, 0, 0}, {0.5f, 0.1f, 0.5f}, 6);
             b->gameObject().AddComponent<Rigidbody>()->isKinematic = true;
         },
         64, {{"coin", "coin"}}},
        {"hidden object is not hit",
         [](PhysicsScene& t) {
             t.Box("shown", {0, -2, 0}, {2, 0.2f, 2}, 6);
             // The hidden box lies above the shown one, so if it were still found it would head
             // the list.
             t.Box("hidden", {0, 0, 0}, {2, 0.2f, 2}, 6)->gameObject().SetActive(false);
         },
         64, {{"shown", "shown"}}},
        {"hidden parent hides the child's collider",
         [](PhysicsScene& t) {
             GameObject* p = t.Object("parent", {0, 0, 0});
             t.Box("child", {0, 0, 0}, {2, 0.2f, 2}, 6, &p->transform());
             // Only the parent is switched off; the child's own active state is left alone, so the
             // collider has to follow its ancestors.
             p->SetActive(false);
         },
         64, {}},
        {"disabled collider is not hit",
         [](PhysicsScene& t) { t.Box("off", {0, 0, 0}, {2, 0.2f, 2}, 6)->SetEnabled(false); }, 64, {}},
        {"other layers are not hit",
         [](PhysicsScene& t) {
             // The two nearer boxes are on layers 0 and 12. The mask leaves them out of the
             // result, and they do not block the box below them either.
             t.Box("default", {0, 0, 0}, {2, 0.2f, 2}, 0);
             t.Box("drawing", {0, -1, 0}, {2, 0.2f, 2}, 12);
             t.Box("area", {0, -2, 0}, {2, 0.2f, 2}, 6);
         },
         64, {{"area", "area"}}},
        {"drawing layer mask 4096",
         [](PhysicsScene& t) {
             t.Box("area", {0, 0, 0}, {2, 0.2f, 2}, 6);
             t.Box("drawing", {0, -1, 0}, {2, 0.2f, 2}, 12);
         },
         4096, {{"drawing", "drawing"}}},
        {"triggers are hit like solid colliders",
         [](PhysicsScene& t) { t.Box("zone", {0, 0, 0}, {2, 0.2f, 2}, 6)->SetTrigger(true); }, 64,
         {{"zone", "zone"}}},
        {"a body is hit only by its colliders on the layers asked for",
         [](PhysicsScene& t) {
             // The shell is nearer and belongs to the same body, but it is on layer 0. Filtering
             // goes by each collider's layer, so one match does not bring in the rest of the body.
             GameObject* body = t.Object("body", {0, 0, 0});
             body->AddComponent<Rigidbody>()->isKinematic = true;
             t.Box("shell", {0, 1, 0}, {2, 0.2f, 2}, 0, &body->transform());
             t.Box("plate", {0, -1, 0}, {2, 0.2f, 2}, 6, &body->transform());
         },
         64, {{"plate", "body"}}},
        {"a body the cast starts inside, on another layer, is left out",
         [](PhysicsScene& t) {
             // The capsule is centred on the start of the cast at y = 3. Without the layer filter
             // it would be reported as an overlap at the start.
             GameObject* player = t.Object("player", {0, 3, 0});
             player->AddComponent<CapsuleCollider>()->SetRadius(0.3f);
             player->AddComponent<Rigidbody>()->isKinematic = true;
             t.Box("area", {0, 0, 0}, {2, 0.2f, 2}, 6);
         },
         64, {{"area", "area"}}},
        {"a body's collider put on the layer after it was built is hit",
         [](PhysicsScene& t) {
             GameObject* body = t.Object("body", {0, 0, 0});
             body->AddComponent<Rigidbody>()->isKinematic = true;
             BoxCollider* b = t.Box("plate", {0, 0, 0}, {2, 0.2f, 2}, 0, &body->transform());
             // This cast, whose result is dropped, has the body built while the plate is still on
             // layer 0. The layer change that follows must then reach a body that already exists.
             t.CastDown({0, 3, 0}, 64);
             b->gameObject().SetLayer(6);
         },
         64, {{"plate", "body"}}},
        {"a collider beside the path is missed",
         [](PhysicsScene& t) { t.Box("aside", {1.5f, 0, 0}, {2.0f, 0.2f, 2}, 6); }, 64, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case keeps the colliders of one from turning up in the next.
        PhysicsScene t;
        c.build(t);
        EXPECT_EQ(t.CastDown({0, 3, 0}, c.mask), c.expected);
    }
}

TEST_F(SphereCastTest, UnlimitedLengthReachesFarCollidersInDistanceOrder) {
    // Created from the farthest to the nearest, so the expected order cannot come from the order
    // of creation.
    Box("far", {0, -800, 0}, {1, 1, 1}, 6);
    Box("mid", {0, -40, 0}, {1, 1, 1}, 6);
    Box("near", {0, -1, 0}, {1, 1, 1}, 6);
    // Neither a length nor a mask is passed, so the defaults have to cover a drop of more than 800
    // m on layer 6.
    const auto hits = physics->SphereCastAll({0, 3, 0}, 0.1f, {0, -1, 0});
    ASSERT_EQ(hits.size(), 3u);
    const char* order[] = {"near", "mid", "far"};
    const float top[] = {-0.5f, -39.5f, -799.5f};  // upper faces of the unit boxes
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(hits[i].collider->gameObject().name, order[i]);
        // The distance is how far the sphere's centre travels before its surface touches, which is
        // the gap less the radius. For the nearest box that is 3 + 0.5 - 0.1 = 3.4, for the middle
        // one 42.4, and for the farthest 802.4.
        EXPECT_NEAR(hits[i].distance, 3 - top[i] - 0.1f, 0.02f) << order[i];
        EXPECT_NEAR(hits[i].normal.y, 1.0f, 1e-3f);
        EXPECT_NEAR(hits[i].point.y, top[i], 0.02f);
    }
    // A limited cast stops short of the far ones.
    EXPECT_EQ(physics->SphereCastAll({0, 3, 0}, 0.1f, {0, -1, 0}, 10.0f).size(), 1u);
}

TEST_F(SphereCastTest, ColliderOverlappingTheStartIsReportedAtDistanceZero) {
    // The zone spans y = -1 to 1, so a sphere starting at y = 0.5 is wholly inside it. It is a
    // trigger and is still reported, and it does not stop the cast from going on to the floor.
    BoxCollider* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, 6);
    zone->SetTrigger(true);
    Box("floor", {0, -3, 0}, {4, 0.2f, 4}, 6);
    const auto hits = physics->SphereCastAll({0, 0.5f, 0}, 0.1f, {0, -1, 0}, kInfiniteDistance, 64);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider.get(), zone);
    EXPECT_EQ(hits[0].distance, 0.0f);
    // For an overlap at the start, the expected normal points straight back against the cast
    // direction.
    EXPECT_EQ(hits[0].normal, Vec3(0, 1, 0));
    EXPECT_EQ(hits[1].collider->gameObject().name, "floor");
}

TEST_F(SphereCastTest, CollidersFollowTheirTransformsWithoutAStep) {
    GameObject* parent = Object("parent", {10, 0, 0});
    // The position is in world space, so the box sits at its parent's origin and goes wherever the
    // parent goes.
    BoxCollider* box = Box("box", {10, 0, 0}, {1, 0.2f, 1}, 6, &parent->transform());
    EXPECT_TRUE(Cast({0, 3, 0}, 64).empty());

    parent->transform().SetPosition({0, 0, 0});  // moved with its parent
    EXPECT_EQ(Cast({0, 3, 0}, 64).size(), 1u);

    parent->transform().SetLocalScale({4, 1, 4});  // scaled: now reaches x = 1.5
    // Half the width times the scale is 0.5 * 4 = 2, so the box covers x = 1.5 but not x = 2.5.
    EXPECT_EQ(Cast({1.5f, 3, 0}, 64).size(), 1u);
    EXPECT_TRUE(Cast({2.5f, 3, 0}, 64).empty());

    GameObject* other = Object("other", {-20, 0, 0});
    box->transform().SetParent(&other->transform(), false);  // re-parented, keeping the local pose
    EXPECT_TRUE(Cast({0, 3, 0}, 64).empty());
    // Its local position is zero, so under the new parent the box lands at x = -20. It also loses
    // the scale of 4 that came from the old parent.
    EXPECT_EQ(Cast({-20, 3, 0}, 64).size(), 1u);

    box->SetSize({1, 0.2f, 6});  // authored size changed
    // A depth of 6 reaches 3 either way from the centre, so z = 2.5 is now covered; with the
    // former depth of 1 it was not.
    EXPECT_EQ(Cast({-20, 3, 2.5f}, 64).size(), 1u);

    box->gameObject().SetLayer(2);  // layer changed
    EXPECT_TRUE(Cast({-20, 3, 0}, 64).empty());
}

TEST_F(SphereCastTest, HidingAndRemovingTakeEffectAtOnce) {
    BoxCollider* box = Box("box", {0, 0, 0}, {1, 0.2f, 1}, 6);
    // The step settles the box in the world first, so hiding it has to take out something already
    // there.
    engine.Step(0.02f);
    box->gameObject().SetActive(false);
    EXPECT_TRUE(Cast({0, 3, 0}, 64).empty());
    box->gameObject().SetActive(true);
    EXPECT_EQ(Cast({0, 3, 0}, 64).size(), 1u);
    box->SetEnabled(false);
    EXPECT_TRUE(Cast({0, 3, 0}, 64).empty());
    box->SetEnabled(true);
    // Taken while the collider still exists, this reference must read as empty once the object is
    // destroyed. The plain pointer is not used again after that.
    Ref<BoxCollider> ref(box);
    engine.Destroy(&box->gameObject());
    engine.Step(0.02f);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(Cast({0, 3, 0}, 64).empty());
}

TEST_F(SphereCastTest, RemovingOneColliderOfABodyKeepsTheOther) {
    GameObject* body = Object("body", {0, 0, 0}, nullptr, 6);
    body->AddComponent<Rigidbody>()->isKinematic = true;
    BoxCollider* upper = Box("upper", {0, 1, 0}, {2, 0.2f, 2}, 6, &body->transform());
    Box("lower", {0, -1, 0}, {2, 0.2f, 2}, 6, &body->transform());
    EXPECT_EQ(Cast({0, 3, 0}, 64).size(), 2u);
    engine.Destroy(&upper->gameObject());
    engine.Step(0.02f);
    const auto hits = Cast({0, 3, 0}, 64);
    ASSERT_EQ(hits.size(), 1u);
    // The remaining collider still reports the body, so removing its sibling has not cut it loose.
    EXPECT_EQ(hits[0], std::make_pair(std::string("lower"), std::string("body")));
    // Without the body the collider stands alone and is its own transform again.
    engine.Destroy(body->GetComponent<Rigidbody>());
    engine.Step(0.02f);
    EXPECT_EQ(Cast({0, 3, 0}, 64)[0], std::make_pair(std::string("lower"), std::string("lower")));
}

TEST_F(SphereCastTest, ShapesAndBadArguments) {
    auto* s = Object("sphere", {0, 0, 0}, nullptr, 6)->AddComponent<SphereCollider>();
    s->SetRadius(0.5f);
    auto* c = Object("capsule", {5, 0, 0}, nullptr, 6)->AddComponent<CapsuleCollider>();
    c->SetRadius(0.3f);
    // The height includes the round caps: 2 along x about x = 5 spans 4 to 6, with a straight part
    // of 2 - 2 * 0.3 = 1.4 between them.
    c->SetHeight(2);
    c->SetDirection(CapsuleCollider::Direction::X);
    auto d = physics->SphereCastAll({0, 3, 0}, 0.1f, {0, -1, 0});
    ASSERT_EQ(d.size(), 1u);
    // The sphere's top is at y = 0.5, so the centre of the swept sphere travels 3 - 0.5 - 0.1 =
    // 2.4. The capsule at x = 5 is out of the path, hence a single hit.
    EXPECT_NEAR(d[0].distance, 3 - 0.5f - 0.1f, 0.01f);
    // The capsule lies along x: its cap ends at x = 6, its top at y = 0.3.
    d = physics->SphereCastAll({5.9f, 3, 0}, 0.05f, {0, -1, 0});
    // At x = 5.9 the path crosses the rounded cap. At x = 6.2 a radius of 0.05 reaches back only
    // to 6.15, past the end at 6.
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].collider.get(), c);
    EXPECT_TRUE(physics->SphereCastAll({6.2f, 3, 0}, 0.05f, {0, -1, 0}).empty());
    // A zero direction, a negative radius or distance, NaN: no hits, no crash.
    EXPECT_TRUE(physics->SphereCastAll({0, 3, 0}, 0.1f, {0, 0, 0}).empty());
    EXPECT_TRUE(physics->SphereCastAll({0, 3, 0}, -1, {0, -1, 0}).empty());
    EXPECT_TRUE(physics->SphereCastAll({0, 3, 0}, 0.1f, {0, -1, 0}, -1).empty());
    EXPECT_TRUE(physics->SphereCastAll({0, 3, 0}, 0.1f, {0, NAN, 0}).empty());
    // Radius 0 sweeps a point.
    EXPECT_EQ(physics->SphereCastAll({0, 3, 0}, 0, {0, -1, 0}).size(), 1u);
}

}  // namespace
}  // namespace easel::test

namespace easel::test {
namespace {

TEST_F(SphereCastTest, TwoCollidersOfOneBodyOverlappingTheStartGiveTwoHits) {
    // The detector stands inside the flat area colliders it casts through.
    GameObject* body = Object("body", {0, 0, 0}, nullptr, 6);
    body->AddComponent<Rigidbody>()->isKinematic = true;
    // This box spans y = -0.2 to 0.2 and the next one -0.1 to 0.3, so a start at y = 0.05 is
    // inside both.
    Box("a", {0, 0, 0}, {2, 0.4f, 2}, 6, &body->transform());
    Box("b", {0.2f, 0.1f, 0}, {2, 0.4f, 2}, 6, &body->transform());
    const auto hits = CastDown({0, 0.05f, 0}, 64);
    ASSERT_EQ(hits.size(), 2u);
    // Both overlap the start, so distance does not separate them; the expected order is the one in
    // which they were added.
    EXPECT_EQ(hits[0], std::make_pair(std::string("a"), std::string("body")));
    EXPECT_EQ(hits[1], std::make_pair(std::string("b"), std::string("body")));
}

// The fixture is not used here, since the colliders must be made first and the world added
// afterwards. The world then has to find what is already in the scene instead of being told as
// each collider appears.
TEST(PhysicsWorldSetUp, CollidersMadeBeforeTheWorldAreFound) {
    Engine engine;
    GameObject* g = engine.activeScene().CreateObject("early");
    g->SetLayer(6);
    g->AddComponent<BoxCollider>();
    GameObject* hidden = engine.activeScene().CreateObject("hidden");
    hidden->AddComponent<BoxCollider>();
    hidden->SetActive(false);
    auto* physics = engine.AddSystem(std::make_unique<PhysicsWorld>(engine));
    // The hidden object's collider is not counted until the object is shown, and showing it raises
    // the count without a step.
    EXPECT_EQ(physics->colliderCount(), 1u);
    EXPECT_EQ(physics->SphereCastAll({0, 3, 0}, 0.1f, {0, -1, 0}, kInfiniteDistance, 64).size(), 1u);
    hidden->SetActive(true);
    EXPECT_EQ(physics->colliderCount(), 2u);
}

}  // namespace
}  // namespace easel::test
