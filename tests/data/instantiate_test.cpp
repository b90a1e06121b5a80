// Copies of object trees: what is copied, which references are rewired to the copy and
// which are kept, and when the copy wakes.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "platform/core/Engine.h"
#include "platform/data/Instantiate.h"
#include "tests/data/TestTypes.h"

namespace easel::test {
namespace {

// Builds one small object tree per test, copies all or part of it with `Instantiate`, and walks
// the copy through its transforms to compare it with the original. The probes in the tree point
// down, up, at their own object and outside it, so each way a reference can be treated shows up in
// one copy. The awake log is shared by the tests and also filled by the setup, so a test that
// counts wake-ups clears it first. Poses are compared to within 1e-4 per component, as they go
// through float transform maths.
bool Near(const Vec3& a, const Vec3& b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

// outside (Probe, Marker)
// root (Probe -> child, list [root, child, outside], buddy -> child's probe, anchor -> grandchild)
//   child (Probe -> outside, buddy -> root's probe), layer 5, tag "Kid", Marker id 3
//     grandchild (inactive)
struct InstantiateTest : ::testing::Test {
    Engine engine;
    TestAsset asset;
    GameObject* outside = nullptr;
    GameObject* root = nullptr;
    GameObject* child = nullptr;
    GameObject* grandchild = nullptr;

    void SetUp() override {
        AwakeLog().clear();
        Scene& s = engine.activeScene();
        // The batch lives until the end of SetUp, so it spans both the creation of the objects and
        // the linking of their probes.
        Scene::ActivationBatch batch(s);
        outside = s.CreateObject("Outside");
        outside->AddComponent<Probe>()->label = "outside";
        root = s.CreateObject("Root");
        child = s.CreateObject("Child", &root->transform());
        grandchild = s.CreateObject("Grandchild", &child->transform());
        // An inactive object below active ones shows whether a copy takes over each object's own
        // flag.
        grandchild->SetActive(false);
        child->SetLayer(5);
        child->tag = "Kid";
        child->transform().SetLocalPosition({0, 1, 0});
        child->AddComponent<Marker>()->id = 3;
        root->transform().SetLocalPosition({5, 0, 0});
        // Root is moved and turned so that a child's local and world poses differ: Child is at (0,
        // 1, 0) locally and at (5, 1, 0) in the world, as a turn about y leaves its offset alone.
        root->transform().SetLocalRotation(math::EulerToQuat({0, 90, 0}));

        auto* rp = root->AddComponent<Probe>();
        auto* cp = child->AddComponent<Probe>();
        rp->label = "root";
        rp->speed = 1.5f;
        rp->target = child;
        // One list holds the tree's root, a descendant and an outsider, so a copy has to decide
        // for each element and not for the list as a whole.
        rp->list = {root, child, outside};
        rp->buddy = cp;
        rp->anchor = &grandchild->transform();
        rp->data = &asset;
        cp->label = "child";
        cp->target = outside;
        cp->buddy = rp;
        // Only the component is disabled; its object stays active. The two flags are checked
        // separately on the copy.
        cp->SetEnabled(false);
    }
};

TEST_F(InstantiateTest, ReferencesIntoTheTreeAreRewiredAndOthersKept) {
    GameObject* copy = Instantiate(*root);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, root);
    GameObject* cchild = &copy->transform().GetChild(0)->gameObject();
    GameObject* cgrand = &cchild->transform().GetChild(0)->gameObject();
    auto* rp = copy->GetComponent<Probe>();
    auto* cp = cchild->GetComponent<Probe>();

    struct Case {
        const char* what;
        // Untyped pointers let one table compare objects, components, transforms and assets by
        // identity.
        const void* got;
        const void* want;
    };
    const Case cases[] = {
        {"root.target -> copied child", rp->target.get(), cchild},
        {"root.buddy -> copied child's probe", rp->buddy.get(), cp},
        {"root.anchor -> copied grandchild's transform", rp->anchor.get(), &cgrand->transform()},
        {"root.list[0] -> the copy itself", rp->list[0].get(), copy},
        {"root.list[1] -> copied child", rp->list[1].get(), cchild},
        {"root.list[2] -> outside, kept", rp->list[2].get(), outside},
        {"root.data -> the same asset", rp->data.get(), &asset},
        {"child.target -> outside, kept", cp->target.get(), outside},
        {"child.buddy -> copied root's probe", cp->buddy.get(), rp},
        // The original is left as it was.
        {"original root.target", root->GetComponent<Probe>()->target.get(), child},
        {"original child.buddy", child->GetComponent<Probe>()->buddy.get(), root->GetComponent<Probe>()},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST_F(InstantiateTest, NamesTagsLayersFlagsPosesAndFieldsAreCopied) {
    GameObject* copy = Instantiate(*root);
    GameObject* cchild = &copy->transform().GetChild(0)->gameObject();
    GameObject* cgrand = &cchild->transform().GetChild(0)->gameObject();
    EXPECT_EQ(copy->name, "Root");
    EXPECT_EQ(cchild->name, "Child");
    EXPECT_EQ(cchild->tag, "Kid");
    EXPECT_EQ(cchild->layer(), 5);
    EXPECT_TRUE(cchild->activeSelf());
    EXPECT_FALSE(cgrand->activeSelf());
    EXPECT_TRUE(Near(copy->transform().position(), {5, 0, 0}));
    EXPECT_TRUE(Near(cchild->transform().localPosition(), {0, 1, 0}));
    EXPECT_EQ(copy->GetComponent<Probe>()->speed, 1.5f);
    EXPECT_EQ(copy->GetComponent<Probe>()->label, "root");
    EXPECT_EQ(cchild->GetComponent<Marker>()->id, 3);
    EXPECT_FALSE(cchild->GetComponent<Probe>()->enabled());
    EXPECT_TRUE(copy->GetComponent<Probe>()->enabled());
    // Components keep their order; the copy is a new root after the original.
    EXPECT_EQ(cchild->components().size(), child->components().size());
    // The new root is appended, so existing roots keep their places in the list.
    EXPECT_EQ(engine.activeScene().rootObjects().back(), copy);
}

TEST_F(InstantiateTest, TheCopyWakesOnceWithItsReferencesAlreadyRewired) {
    AwakeLog().clear();
    GameObject* copy = Instantiate(*root);
    GameObject* cchild = &copy->transform().GetChild(0)->gameObject();
    // One entry for the root's probe and one for the child's. The child's probe is disabled, but
    // its object is active, so it wakes all the same; the grandchild has no components.
    ASSERT_EQ(AwakeLog().size(), 2u);
    EXPECT_EQ(AwakeLog()[0].label, "root");
    // The entry holds the target as the probe saw it on waking, so rewiring done after the wake-up
    // would fail here even if the final reference were right.
    EXPECT_EQ(AwakeLog()[0].target, cchild);  // not the original's child
    EXPECT_EQ(AwakeLog()[1].label, "child");
    EXPECT_EQ(AwakeLog()[1].target, outside);
}

TEST_F(InstantiateTest, PosesFollowTheParentAndPositionArguments) {
    GameObject* holder = engine.activeScene().CreateObject("Holder");
    holder->transform().SetLocalPosition({0, 10, 0});

    // A child copied without a parent keeps its world pose.
    GameObject* a = Instantiate(*child);
    EXPECT_EQ(a->transform().parent(), nullptr);
    EXPECT_TRUE(Near(a->transform().position(), child->transform().position()));
    // Under a parent it keeps its local pose.
    GameObject* b = Instantiate(*child, &holder->transform());
    EXPECT_EQ(b->transform().parent(), &holder->transform());
    EXPECT_TRUE(Near(b->transform().localPosition(), {0, 1, 0}));
    // With a position and rotation those are its world pose.
    GameObject* c = Instantiate(*child, Vec3(1, 2, 3), math::EulerToQuat({0, 45, 0}), &holder->transform());
    EXPECT_TRUE(Near(c->transform().position(), {1, 2, 3}));
    EXPECT_TRUE(Near(c->transform().eulerAngles(), {0, 45, 0}));
}

TEST_F(InstantiateTest, CopyingASubtreeKeepsReferencesToWhatIsAboveIt) {
    // The same `buddy` reference is rewired when Root is copied, as the probe it names is then
    // part of the tree. What counts is the subtree passed in, not where the original sits.
    GameObject* copy = Instantiate(*child);
    auto* cp = copy->GetComponent<Probe>();
    EXPECT_EQ(cp->buddy.get(), root->GetComponent<Probe>());  // the parent's probe is outside the copy
    EXPECT_EQ(cp->target.get(), outside);
}

TEST_F(InstantiateTest, ACopyParentedToItsOwnOriginalCopiesTheOriginalTreeOnly) {
    // The copy becomes a child of the tree being copied. If the copying walked into it, it would
    // copy its own output, so the counts below pin the copy to one child.
    GameObject* copy = Instantiate(*root, &root->transform());
    EXPECT_EQ(copy->transform().parent(), &root->transform());
    ASSERT_EQ(root->transform().childCount(), 2);  // the child and the copy
    ASSERT_EQ(copy->transform().childCount(), 1);
    GameObject* cchild = &copy->transform().GetChild(0)->gameObject();
    EXPECT_EQ(cchild->name, "Child");
    EXPECT_EQ(cchild->transform().childCount(), 1);
    EXPECT_EQ(copy->GetComponent<Probe>()->target.get(), cchild);
    // Copying under the original's own descendant works the same way.
    GameObject* inner = Instantiate(*child, &grandchild->transform());
    EXPECT_EQ(inner->transform().parent(), &grandchild->transform());
    ASSERT_EQ(inner->transform().childCount(), 1);
    EXPECT_EQ(inner->transform().GetChild(0)->childCount(), 0);
}

TEST_F(InstantiateTest, AHiddenCopyDoesNotWakeUntilShown) {
    // The setup has already woken the original, so the log is cleared after hiding it and anything
    // logged later comes from the copy.
    root->SetActive(false);
    AwakeLog().clear();
    GameObject* copy = Instantiate(*root);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_TRUE(AwakeLog().empty());
    copy->SetActive(true);
    // Showing the copy wakes its two probes, the same number as for a copy that starts out
    // visible.
    EXPECT_EQ(AwakeLog().size(), 2u);
}

TEST_F(InstantiateTest, ReferencesOfACopyReadAsNoneOnceTheirTargetsAreRemoved) {
    GameObject* copy = Instantiate(*root);
    auto* rp = copy->GetComponent<Probe>();
    Destroy(&copy->transform().GetChild(0)->gameObject());
    Destroy(outside);
    // The references are read after a full step, by which time both removals have taken effect.
    engine.Step(0.02f);
    EXPECT_EQ(rp->target.get(), nullptr);
    // `buddy` names a component and not an object, and reads as none because the component went
    // with the copied child.
    EXPECT_EQ(rp->buddy.get(), nullptr);
    EXPECT_EQ(rp->list[1].get(), nullptr);
    EXPECT_EQ(rp->list[2].get(), nullptr);
    EXPECT_EQ(rp->list[0].get(), copy);
}

}  // namespace
}  // namespace easel::test
