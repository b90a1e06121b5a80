/*
 * Pins down the conventions of a transform: rotation order, what a change of parent keeps,
 * conversions between local and world space, sibling order and the version counter. Each test
 * builds objects in a fresh engine's scene and compares results with values worked out by hand.
 * Most poses use quarter turns, so the expected axes are whole numbers.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"

namespace easel::test {
namespace {

// Compares each component within eps, because rotations leave small rounding errors.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(TransformTest, EulerAnglesApplyZThenXThenY) {
    struct Case {
        Vec3 euler;
        Vec3 forward;  // where +z ends up
        Vec3 up;       // where +y ends up
    };
    // In the last case x takes forward from +z to -y, where the y turn leaves it, and takes up
    // from +y to +z, which y then turns to +x.
    const Case cases[] = {
        {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},
        {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},
        {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},
        // z first, then x, then y: up goes to -x by z, stays under x, then y turns it to +z.
        {{0, 90, 90}, {1, 0, 0}, {0, 0, 1}},
        {{90, 90, 0}, {0, -1, 0}, {1, 0, 0}},
    };
    Engine e;
    Transform& t = e.activeScene().CreateObject("t")->transform();
    for (const auto& c : cases) {
        t.SetEulerAngles(c.euler);
        ExpectNear(t.forward(), c.forward);
        ExpectNear(t.up(), c.up);
        // Reading the angles back gives the same rotation.
        Transform& u = e.activeScene().CreateObject("u")->transform();
        // Axes are compared, not angles: with x at 90 several angle triples describe one rotation,
        // so the numbers read back may differ.
        u.SetEulerAngles(t.eulerAngles());
        ExpectNear(u.forward(), c.forward);
        ExpectNear(u.up(), c.up);
    }
}

TEST(TransformTest, ReparentKeepsWorldPoseOrLocalValues) {
    Engine e;
    Scene& s = e.activeScene();
    Transform& parent = s.CreateObject("p")->transform();
    parent.SetPosition({10, 0, 0});
    parent.SetEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});
    Transform& child = s.CreateObject("c")->transform();
    child.SetPosition({10, 0, 4});

    // Keeps the world pose. The offset from the parent is (0, 0, 4); undoing its 90 degree turn
    // gives (-4, 0, 0), and dividing by its scale of 2 gives (-2, 0, 0).
    child.SetParent(&parent, true);
    ExpectNear(child.position(), {10, 0, 4});
    ExpectNear(child.localPosition(), {-2, 0, 0});
    ExpectNear(child.lossyScale(), {1, 1, 1});
    EXPECT_EQ(parent.childCount(), 1);
    EXPECT_EQ(parent.GetChild(0), &child);

    // Keeps the local values instead, so (-2, 0, 0) now reads as the world position, and the
    // object joins the end of the roots.
    child.SetParent(nullptr, false);
    ExpectNear(child.position(), {-2, 0, 0});
    EXPECT_EQ(s.rootObjects().back(), &child.gameObject());

    // Cycles are refused.
    child.SetParent(&parent);
    parent.SetParent(&child);
    EXPECT_EQ(parent.parent(), nullptr);
}

TEST(TransformTest, FrameConversionsAndLookAt) {
    Engine e;
    Transform& t = e.activeScene().CreateObject("t")->transform();
    t.SetPosition({1, 2, 3});
    t.SetEulerAngles({0, 90, 0});
    t.SetLocalScale({2, 2, 2});
    // Scale, then rotation, then position: (0, 0, 1) becomes (0, 0, 2), then (2, 0, 0), then (3,
    // 2, 3). A direction is only rotated; a vector is rotated and scaled, without the position.
    ExpectNear(t.TransformPoint({0, 0, 1}), {3, 2, 3});
    ExpectNear(t.InverseTransformPoint({3, 2, 3}), {0, 0, 1});
    ExpectNear(t.TransformDirection({0, 0, 1}), {1, 0, 0});
    ExpectNear(t.InverseTransformDirection({1, 0, 0}), {0, 0, 1});
    ExpectNear(t.TransformVector({0, 0, 1}), {2, 0, 0});
    // The target is a point, 10 units away along -z, not a direction.
    t.LookAt(Vec3{1, 2, -7});
    ExpectNear(t.forward(), {0, 0, -1});
    t.Rotate(math::kUp, 90, Space::World);
    ExpectNear(t.forward(), {-1, 0, 0});
    const auto v = t.version();
    t.SetLocalPosition({0, 0, 0});
    EXPECT_GT(t.version(), v);
}

TEST(TransformTest, SiblingMovesToEitherEndOfItsParent) {
    Engine e;
    Scene& s = e.activeScene();
    Transform& parent = s.CreateObject("p")->transform();
    Transform& a = s.CreateObject("a", &parent)->transform();
    Transform& b = s.CreateObject("b", &parent)->transform();
    Transform& c = s.CreateObject("c", &parent)->transform();
    // The order goes from a, b, c to b, c, a, and the next move makes it c, b, a.
    a.SetAsLastSibling();
    EXPECT_EQ(parent.children(), (std::vector<Transform*>{&b, &c, &a}));
    EXPECT_EQ(a.GetSiblingIndex(), 2);
    c.SetAsFirstSibling();
    EXPECT_EQ(parent.children(), (std::vector<Transform*>{&c, &b, &a}));
}

TEST(TransformTest, ChildFollowsParentMoves) {
    Engine e;
    Scene& s = e.activeScene();
    Transform& p = s.CreateObject("p")->transform();
    Transform& c = s.CreateObject("c", &p)->transform();
    c.SetLocalPosition({0, 1, 0});
    const auto v = c.version();
    // Only the parent is moved, yet the child's version must grow too, as its world position
    // changed.
    p.SetPosition({5, 0, 0});
    ExpectNear(c.position(), {5, 1, 0});
    EXPECT_GT(c.version(), v);
    EXPECT_EQ(p.Find("c"), &c);
    EXPECT_EQ(p.Find("x"), nullptr);
}

}  // namespace
}  // namespace easel::test
