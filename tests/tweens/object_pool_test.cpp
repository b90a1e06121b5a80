/*
 * Checks the object pool through real engine objects: hidden templates go in, copies are
 * preloaded, taken, returned or destroyed, and the pool's made, free and taken counts are compared
 * after each move. A probe component on every template reports its lifecycle calls into one global
 * record, which the fixture clears before each test. The later tests cover awkward cases: refused
 * returns, running tweens, copies destroyed outside the pool, the pool's own removal, and a take
 * made in the middle of a return.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/data/Fields.h"
#include "platform/core/Log.h"
#include "platform/data/ObjectPool.h"
#include "platform/core/TweenManager.h"
#include "platform/core/TypeRegistry.h"
#include "tests/tweens/TweenFixture.h"

namespace easel::test {
namespace {

// Counts the lifecycle calls its copies receive and where they stand when shown.
struct ProbeCounts {
    int awake = 0, enable = 0, disable = 0;
    std::vector<Vec3> enabledAt;
};
// Global because the pool creates the copies itself, so a test has no chance to hand each probe
// its own counter.
ProbeCounts g_probe;

class PoolProbe : public Behaviour {
public:
    int mark = 0;  // an authored field, copied into every copy
    void Awake() override { ++g_probe.awake; }
    void OnEnable() override {
        ++g_probe.enable;
        // Read inside the call, so a copy shown first and moved afterwards would leave the wrong
        // position here.
        g_probe.enabledAt.push_back(transform().position());
    }
    void OnDisable() override { ++g_probe.disable; }
};

// Runs during static initialisation, so the type and its field are registered before any test
// makes a copy.
TypeRegistrar reg([] {
    TypeRegistry::Register<PoolProbe>("PoolProbe");
    Fields<PoolProbe>().Field("mark", &PoolProbe::mark);
});

class ObjectPoolTest : public TweenFixture {
protected:
    ObjectPoolTest() {
        // The record outlives a single test, so counts from the previous one must go before the
        // templates are built.
        g_probe = {};
        pool = engine.activeScene().CreateObject("pool")->AddComponent<ObjectPool>();
        pixel = MakeTemplate("pixel", 7);
        spray = MakeTemplate("spray", 8);
    }
    // A three-object template (root with a probe, two children), kept hidden like content
    // templates.
    GameObject* MakeTemplate(const std::string& name, int mark) {
        GameObject* root = engine.activeScene().CreateObject(name);
        // Hidden before the probe is added, so the template's own Awake and OnEnable never enter
        // the counts that the tests compare with zero.
        root->SetActive(false);
        root->AddComponent<PoolProbe>()->mark = mark;
        root->transform().SetLocalScale({0.1f, 0.1f, 0.1f});
        engine.activeScene().CreateObject("mesh", &root->transform());
        engine.activeScene().CreateObject("sprite", &root->transform())->transform().SetLocalPosition({0, 0, -0.01f});
        return root;
    }
    // Plain pointers: the engine's scene owns these objects, and one test destroys the pool's
    // object early.
    ObjectPool* pool = nullptr;
    GameObject* pixel = nullptr;
    GameObject* spray = nullptr;
};

TEST_F(ObjectPoolTest, PreloadMakesHiddenCopiesWithoutCallingThem) {
    EXPECT_EQ(pool->Preload(*pixel, 5), 5);
    EXPECT_EQ(pool->Preload(*spray, 3), 3);
    // The result is the number made by this call, not the total: three spray copies already exist,
    // yet it gives 0.
    EXPECT_EQ(pool->Preload(*spray, 0), 0);
    EXPECT_EQ(pool->madeCount(*pixel), 5);
    EXPECT_EQ(pool->freeCount(*pixel), 5);
    EXPECT_EQ(pool->freeCount(*spray), 3);
    EXPECT_EQ(pool->takenCount(*pixel), 0);
    EXPECT_EQ(g_probe.awake, 0);
    EXPECT_EQ(g_probe.enable, 0);
    // Hidden copies are out of every search for active objects.
    EXPECT_EQ(engine.FindObjectsOfType<PoolProbe>().size(), 0u);
    // The two templates carry a probe as well, so searching hidden objects finds them beside the 5
    // + 3 copies.
    EXPECT_EQ(engine.FindObjectsOfType<PoolProbe>(true).size(), 2u + 8u);
}

TEST_F(ObjectPoolTest, TakeShowsACopyAtThePoseUnderTheParentAndGrowsWhenEmpty) {
    Transform& container = Make("container");
    // Moved off the origin to tell world from local coordinates: a copy at world height 1 under
    // this parent has local height -4.
    container.SetPosition({0, 5, 0});
    pool->Preload(*pixel, 2);
    std::set<GameObject*> handedOut;
    const Quat turned = math::EulerToQuat({0, 0, 90});
    // One take more than the preload, so the third copy has to be made on demand.
    for (int i = 0; i < 3; ++i) {
        GameObject* c = pool->Take(*pixel, {float(i), 1, 2}, turned, &container);
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->activeInHierarchy());
        EXPECT_EQ(c->transform().parent(), &container);
        ExpectVec(c->transform().position(), {float(i), 1, 2});
        // A quarter turn about z carries up from (0, 1, 0) to (-1, 0, 0).
        ExpectVec(c->transform().up(), {-1, 0, 0});
        ExpectVec(c->transform().localScale(), {0.1f, 0.1f, 0.1f});
        EXPECT_EQ(c->transform().childCount(), 2);
        EXPECT_EQ(c->GetComponent<PoolProbe>()->mark, 7);
        EXPECT_TRUE(pool->IsTaken(*c));
        handedOut.insert(c);
    }
    EXPECT_EQ(handedOut.size(), 3u);
    EXPECT_EQ(pool->madeCount(*pixel), 3);  // one more than the preload
    EXPECT_EQ(pool->takenCount(*pixel), 3);
    EXPECT_EQ(pool->freeCount(*pixel), 0);
    // Each copy's components were called once, already at their place.
    EXPECT_EQ(g_probe.awake, 3);
    EXPECT_EQ(g_probe.enable, 3);
    ASSERT_EQ(g_probe.enabledAt.size(), 3u);
    // Index 2 is the copy made on demand, so it too was placed before being shown.
    ExpectVec(g_probe.enabledAt[2], {2, 1, 2});
    // Without a parent the copy is a scene root.
    GameObject* root = pool->Take(*spray, {0, 0, 0}, Quat(1, 0, 0, 0));
    EXPECT_EQ(root->transform().parent(), nullptr);
}

TEST_F(ObjectPoolTest, ReturnHidesAndKeepsTheCopyForTheNextTake) {
    pool->Preload(*pixel, 1);
    GameObject* c = pool->Take(*pixel, {1, 0, 0}, Quat(1, 0, 0, 0));
    EXPECT_TRUE(pool->Return(*c));
    EXPECT_FALSE(c->activeSelf());
    EXPECT_FALSE(pool->IsTaken(*c));
    // Free copies are parked under the pool's object, and so go with it when it is destroyed.
    EXPECT_TRUE(c->transform().IsChildOf(pool->transform()));
    EXPECT_EQ(g_probe.disable, 1);
    EXPECT_EQ(pool->freeCount(*pixel), 1);
    GameObject* again = pool->Take(*pixel, {2, 0, 0}, Quat(1, 0, 0, 0));
    EXPECT_EQ(again, c);
    EXPECT_EQ(pool->madeCount(*pixel), 1);
    // Awake belongs to a copy's first showing only; reuse adds another OnEnable, hence 1 against
    // 2.
    EXPECT_EQ(g_probe.awake, 1);
    EXPECT_EQ(g_probe.enable, 2);
    ExpectVec(again->transform().position(), {2, 0, 0});
}

TEST_F(ObjectPoolTest, RefusesToTakeBackWhatItDidNotHandOut) {
    LogCapture capture;
    pool->Preload(*pixel, 2);
    GameObject* c = pool->Take(*pixel, {0, 0, 0}, Quat(1, 0, 0, 0));
    EXPECT_TRUE(pool->Return(*c));
    EXPECT_FALSE(pool->Return(*c));  // twice
    GameObject* stranger = engine.activeScene().CreateObject("stranger");
    EXPECT_FALSE(pool->Return(*stranger));
    EXPECT_FALSE(pool->Return(*pixel));  // the template itself
    EXPECT_EQ(capture.Count("ObjectPool: \"stranger\" is not a taken copy of this pool; not returned"), 1);
    // One copy never taken plus one returned: the refused second return must not list the same
    // copy twice, or two takes could share it.
    EXPECT_EQ(pool->freeCount(*pixel), 2);
    EXPECT_TRUE(stranger->activeSelf());
}

TEST_F(ObjectPoolTest, ReturnStopsTheCopysTweens) {
    pool->Preload(*pixel, 1);
    GameObject* c = pool->Take(*pixel, {0, 0, 0}, Quat(1, 0, 0, 0));
    int completions = 0;
    Tween pop = tweens.Scale(c->transform(), 0.2f, 0.15f).SetEase(Ease::Flash).OnComplete([&] { ++completions; });
    // A third of the 0.15 s tween, so it is still running when the copy goes back.
    tweens.Step(0.05f);
    pool->Return(*c);
    EXPECT_FALSE(pop.IsActive());
    // Puts the template's scale back by hand; a tween still alive would overwrite it in the next
    // step, which runs well past the tween's end.
    c->transform().SetLocalScale({0.1f, 0.1f, 0.1f});
    tweens.Step(0.5f);
    ExpectVec(c->transform().localScale(), {0.1f, 0.1f, 0.1f});
    EXPECT_EQ(completions, 0);
}

TEST_F(ObjectPoolTest, CopiesRemovedByOthersAreForgotten) {
    pool->Preload(*pixel, 3);
    GameObject* a = pool->Take(*pixel, {0, 0, 0}, Quat(1, 0, 0, 0));
    GameObject* b = pool->Take(*pixel, {0, 0, 0}, Quat(1, 0, 0, 0));
    Destroy(a);
    engine.Step(0.02f);  // removed now
    EXPECT_EQ(pool->takenCount(*pixel), 1);
    EXPECT_TRUE(pool->Return(*b));
    // A free copy removed by others is skipped by the next take.
    GameObject* top = pool->Take(*pixel, {0, 0, 0}, Quat(1, 0, 0, 0));
    // The copy returned last is handed out first, although the third preloaded one is also free.
    EXPECT_EQ(top, b);
    pool->Return(*b);
    Destroy(b);
    engine.Step(0.02f);
    std::set<GameObject*> seen;
    // Only one preloaded copy is still free, so the first take must pass over the destroyed one
    // and the other two must grow the pool.
    for (int i = 0; i < 3; ++i) {
        GameObject* c = pool->Take(*pixel, {0, 0, 0}, Quat(1, 0, 0, 0));
        ASSERT_NE(c, nullptr);
        seen.insert(c);
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(pool->madeCount(*pixel), 5);  // 3 preloaded + 2 grown; removed copies still count
    EXPECT_EQ(pool->takenCount(*pixel), 3);
    EXPECT_EQ(pool->freeCount(*pixel), 0);
}

TEST_F(ObjectPoolTest, RemovingThePoolLeavesTakenCopiesAlone) {
    pool->Preload(*pixel, 4);
    GameObject* taken = pool->Take(*pixel, {0, 0, 0}, Quat(1, 0, 0, 0));
    // A Ref turns false once its object is gone, so it can be tested after the step where a raw
    // pointer might dangle.
    Ref<GameObject> kept(taken);
    Destroy(&pool->gameObject());
    engine.Step(0.02f);
    EXPECT_TRUE(kept);
    EXPECT_TRUE(kept->activeInHierarchy());
    // The three free copies went with the pool's object; the taken one had no parent and stayed.
    EXPECT_EQ(engine.FindObjectsOfType<PoolProbe>(true).size(), 2u + 1u);  // templates and the taken copy
}

// A copy's OnDisable may itself take from the pool (a pixel that spawns a puff when it goes):
// the return must not read pool state that the take moved.
class TakesOnDisable : public Behaviour {
public:
    ObjectPool* pool = nullptr;
    const GameObject* original = nullptr;
    void OnDisable() override {
        // Both pointers are null until the test sets them. With nothing preloaded for that
        // template, 64 takes each make a copy, enough to force the pool's storage to grow during
        // the return.
        if (pool && original)
            for (int i = 0; i < 64; ++i) pool->Take(*original, {0, 0, 0}, Quat(1, 0, 0, 0));
    }
};

TEST_F(ObjectPoolTest, ReturnSurvivesATakeFromTheCopysOwnOnDisable) {
    GameObject* copy = pool->Take(*pixel, {0, 0, 0}, Quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    auto* hook = copy->AddComponent<TakesOnDisable>();
    hook->pool = pool;
    hook->original = spray;
    // The hook runs inside this call, so the pool is entered again before the return has finished.
    EXPECT_TRUE(pool->Return(*copy));
    EXPECT_FALSE(pool->IsTaken(*copy));
    EXPECT_EQ(pool->takenCount(*spray), 64);
}

}  // namespace
}  // namespace easel::test
