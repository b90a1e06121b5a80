/*
 * Pins down when behaviours get their callbacks: as they wake, during frames, and when hidden,
 * disabled, removed or carried over a scene change. Recorders write lines such as "a.Update" into
 * a shared journal; a test acts on the engine, usually steps it, and compares what Take returns
 * with an exact list. Take also empties the journal, so it is often called just before the action
 * under test to drop the lines left by the setup. A recorder needs its journal before it wakes, or
 * its first calls go unseen, and the fixture's Make sees to that.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "tests/core/Recorder.h"

namespace easel::test {
namespace {

using Lines = std::vector<std::string>;

struct LifecycleTest : ::testing::Test {
    Journal journal;  // outlives the engine, whose teardown still reports OnDisable / OnDestroy
    Engine engine;
    Recorder* Make(const std::string& id, Transform* parent = nullptr, bool active = true) {
        Scene& s = engine.activeScene();
        GameObject* g;
        {
            // Waking is held back until this scope closes. Without the batch, AddComponent would
            // run Awake and OnEnable at once, before the journal and id below are set, and the
            // tests would miss those lines.
            Scene::ActivationBatch batch(s);
            g = s.CreateObject(id, parent);
            // Hidden while the batch is still open, so an object made with active false has not
            // woken when Make returns.
            g->SetActive(active);
            auto* r = g->AddComponent<Recorder>();
            r->journal = &journal;
            r->id = id;
        }
        return g->GetComponent<Recorder>();
    }
};

TEST_F(LifecycleTest, CreationThenFirstFrameOrder) {
    engine.time().fixedDeltaTime = 0.02f;
    Make("a");
    EXPECT_EQ(journal.Take(), (Lines{"a.Awake", "a.OnEnable"}));
    // Start belongs to the first frame, not to creation, and comes before that frame's fixed step.
    // A 0.02 s frame over a 0.02 s step gives one FixedUpdate.
    engine.Step(0.02f);
    EXPECT_EQ(journal.Take(), (Lines{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, FixedStepsPerFrameFollowTheAccumulator) {
    struct Case {
        float frame;
        std::vector<int> stepsPerFrame;
    };
    // Time short of a whole step carries over to the next frame. With frames of 0.05 s, the first
    // runs 2 steps and leaves 0.01 s, so the second has 0.06 s and runs 3. For the capped case the
    // running totals are 16.67, 33.33, 50 and 66.67 steps, whose whole parts grow by 16, 17, 17
    // and 16.
    const Case cases[] = {
        {0.02f, {1, 1, 1, 1}},
        {0.01f, {0, 1, 0, 1}},
        {0.05f, {2, 3, 2, 3}},
        {1.0f, {16, 17, 17, 16}},  // cut to a third of a second per frame
    };
    for (const auto& c : cases) {
        // Declared before the engine so that it is destroyed after it, as in the fixture. A new
        // pair for each case also starts the accumulator from zero.
        Journal j;
        Engine e;
        GameObject* g = e.activeScene().CreateObject("x");
        auto* r = g->AddComponent<Recorder>();
        r->journal = &j;
        r->id = "x";
        j.Take();
        std::vector<int> got;
        for (std::size_t f = 0; f < c.stepsPerFrame.size(); ++f) {
            e.Step(c.frame);
            const auto lines = j.Take();
            got.push_back(static_cast<int>(std::count(lines.begin(), lines.end(), "x.FixedUpdate")));
        }
        EXPECT_EQ(got, c.stepsPerFrame) << "frame " << c.frame;
    }
}

TEST_F(LifecycleTest, InactiveObjectWakesWhenFirstShown) {
    Recorder* r = Make("a", nullptr, false);
    EXPECT_TRUE(journal.Take().empty());
    engine.Step(0.02f);
    EXPECT_TRUE(journal.Take().empty());
    // The first showing runs Awake and OnEnable inside SetActive, with no frame needed; Start
    // still waits for the next Step.
    r->gameObject().SetActive(true);
    EXPECT_EQ(journal.Take(), (Lines{"a.Awake", "a.OnEnable"}));
    engine.Step(0.02f);
    EXPECT_EQ(journal.Take().front(), "a.Start");
}

TEST_F(LifecycleTest, HidingAParentDisablesTheSubtreeAndShowingEnablesIt) {
    Recorder* p = Make("p");
    Make("c", &p->transform());
    journal.Take();
    p->gameObject().SetActive(false);
    // The parent reports before its child both when hiding and when showing. Awake is not repeated
    // on the second showing.
    EXPECT_EQ(journal.Take(), (Lines{"p.OnDisable", "c.OnDisable"}));
    engine.Step(0.02f);
    EXPECT_TRUE(journal.Take().empty()) << "hidden behaviours get no frame calls";
    p->gameObject().SetActive(true);
    EXPECT_EQ(journal.Take(), (Lines{"p.OnEnable", "c.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledBehaviourStartsOnlyWhenEnabled) {
    Recorder* r = Make("a");
    // Disabled after waking but before any frame, so Start is still owed. It comes in the first
    // frame after enabling, behind the OnEnable that SetEnabled triggers.
    r->SetEnabled(false);
    journal.Take();
    engine.Step(0.02f);
    EXPECT_TRUE(journal.Take().empty());
    r->SetEnabled(true);
    engine.Step(0.02f);
    const auto lines = journal.Take();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "a.OnEnable");
    EXPECT_EQ(lines[1], "a.Start");
}

TEST_F(LifecycleTest, RemovalIsDeferredToTheEndOfTheFrame) {
    struct Killer : Behaviour {
        Ref<GameObject> victim;
        bool sawVictimAfterDestroy = false;
        void Update() override {
            // Empty during the first Step, which lets the recorders get through Start before the
            // removal is tried.
            if (!victim) return;
            engine()->Destroy(victim.get());
            // Read straight after Destroy, in the same Update, to show that the reference still
            // holds while the frame runs.
            sawVictimAfterDestroy = static_cast<bool>(victim);
        }
        Engine* engine() { return &gameObject().scene()->engine(); }
    };
    Recorder* v = Make("v");
    Make("w", &v->transform());
    auto* k = engine.activeScene().CreateObject("k")->AddComponent<Killer>();
    Ref<Recorder> ref(v);
    engine.Step(0.02f);
    journal.Take();
    k->victim = &v->gameObject();
    engine.Step(0.02f);
    const auto lines = journal.Take();
    EXPECT_TRUE(k->sawVictimAfterDestroy) << "the object lives until the end of the frame";
    // Disable for the whole subtree first, then destroy; frame calls of that frame still ran.
    ASSERT_GE(lines.size(), 4u) << ::testing::PrintToString(lines);
    // Just the last four lines are compared, since the frame calls of v and w come before them.
    const Lines tail(lines.end() - 4, lines.end());
    EXPECT_EQ(tail, (Lines{"v.OnDisable", "w.OnDisable", "v.OnDestroy", "w.OnDestroy"}));
    EXPECT_FALSE(ref) << "a reference to a removed object reads as none";
    // Removing v took its child w along, so k is the one object left.
    EXPECT_EQ(engine.activeScene().objectCount(), 1u);
}

TEST_F(LifecycleTest, DelayedRemovalWaitsItsGameTime) {
    Recorder* v = Make("v");
    Ref<GameObject> ref(&v->gameObject());
    engine.Destroy(&v->gameObject(), 0.5f);
    // 24 frames of 0.02 s make 0.48 s, short of the 0.5 s delay. Frame 25 lands on the limit,
    // where float rounding could tip it either way, so the test looks again after frame 26, at
    // 0.52 s.
    for (int i = 0; i < 24; ++i) engine.Step(0.02f);
    EXPECT_TRUE(ref);
    engine.Step(0.02f);
    engine.Step(0.02f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, ApplicationEventsReachActiveBehaviours) {
    Make("a");
    // Hidden from the start, so no application event reaches it and no "h." line may appear below.
    Make("h", nullptr, false);
    journal.Take();
    engine.BroadcastPause(true);
    engine.BroadcastPause(false);
    engine.BroadcastFocus(false);
    engine.Quit();
    engine.Quit();  // once only
    EXPECT_EQ(journal.Take(), (Lines{"a.Pause", "a.Resume", "a.Blur", "a.Quit"}));
}

TEST_F(LifecycleTest, BehaviourCreatedDuringUpdateStartsNextFrame) {
    struct Spawner : Behaviour {
        Journal* j = nullptr;
        bool done = false;
        void Update() override {
            // Without this guard a further recorder would be created in every frame, and the
            // second list would no longer hold for long.
            if (done) return;
            done = true;
            auto* r = gameObject().scene()->CreateObject("n")->AddComponent<Recorder>();
            r->journal = j;
            r->id = "n";
        }
    };
    auto* s = engine.activeScene().CreateObject("s")->AddComponent<Spawner>();
    s->j = &journal;
    engine.Step(0.02f);
    // Awake/OnEnable ran at creation (the journal is set just after, so only later calls show).
    EXPECT_EQ(journal.Take(), (Lines{}));
    // The new behaviour missed the rest of the frame it was made in, LateUpdate included, and now
    // gets a full frame that begins with Start.
    engine.Step(0.02f);
    EXPECT_EQ(journal.Take(), (Lines{"n.Start", "n.FixedUpdate", "n.Update", "n.LateUpdate"}));
}

TEST_F(LifecycleTest, FindsFollowSceneOrderAndSkipHiddenObjects) {
    Recorder* a = Make("a");
    Recorder* b = Make("b", &a->transform());
    Recorder* c = Make("c");
    Make("d", nullptr, false);
    // The child b comes right after its parent a and before the next root c. The hidden d is left
    // out unless true is passed, which raises the count from 3 to 4.
    const auto all = engine.FindObjectsOfType<Recorder>();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], a);
    EXPECT_EQ(all[1], b);
    EXPECT_EQ(all[2], c);
    EXPECT_EQ(engine.FindObjectOfType<Recorder>(), a);
    EXPECT_EQ(engine.FindObjectsOfType<Recorder>(true).size(), 4u);
}

TEST_F(LifecycleTest, ObjectsKeptAcrossLoadsSurviveAndOthersGo) {
    int built = 0;
    // Stands in for building scene files: it names the scene and adds one object, or refuses index
    // 1 once built is above 5. The two good loads bring built to 2, so a refusal happens only
    // after the test sets it to 10.
    engine.SetBuildList(2, [&](int index, Scene& s, std::string& error) {
        if (index == 1 && built > 5) {
            error = "broken";
            return false;
        }
        ++built;
        s.SetName("scene" + std::to_string(index));
        s.CreateObject("fresh" + std::to_string(index));
        return true;
    });
    ASSERT_TRUE(engine.LoadSceneNow(0));
    Recorder* keep = Make("keep");
    Recorder* gone = Make("gone");
    engine.DontDestroyOnLoad(keep->gameObject());
    Ref<Recorder> keepRef(keep), goneRef(gone);
    journal.Take();
    // Requests the load; by the end of the following Step the scene has been swapped.
    // LoadSceneNow, in contrast, has its result ready on return.
    engine.LoadScene(1);
    engine.Step(0.02f);
    EXPECT_TRUE(keepRef);
    EXPECT_FALSE(goneRef);
    EXPECT_EQ(engine.activeScene().name(), "scene1");
    EXPECT_NE(engine.activeScene().Find("fresh1"), nullptr);
    // A refused load leaves the current scene as it is.
    built = 10;
    std::string error;
    EXPECT_FALSE(engine.LoadSceneNow(1, &error));
    EXPECT_EQ(error, "broken");
    EXPECT_EQ(engine.activeScene().name(), "scene1");
    // The build list has two entries, so index 7 is out of range and is refused.
    EXPECT_FALSE(engine.LoadSceneNow(7, &error));
}

TEST_F(LifecycleTest, ReplacedSceneGoesBeforeTheNewOneWakes) {
    Make("old");
    journal.Take();
    std::string error;
    // The new scene is built first, but its objects wake only after the old scene's last calls,
    // so what the old scene writes as it goes is there for the new one to read.
    ASSERT_TRUE(engine.ReplaceScene(-1, [&](Scene& s, std::string&) {
        // Although the journal is set after AddComponent, new.Awake is still recorded below,
        // because objects of a scene under construction do not wake until the build has succeeded.
        auto* r = s.CreateObject("new")->AddComponent<Recorder>();
        r->journal = &journal;
        r->id = "new";
        return true;
    }, &error)) << error;
    EXPECT_EQ(journal.Take(), (Lines{"old.OnDisable", "old.OnDestroy", "new.Awake", "new.OnEnable"}));

    // A refused build wakes nothing and keeps the scene.
    EXPECT_FALSE(engine.ReplaceScene(-1, [&](Scene& s, std::string& why) {
        auto* r = s.CreateObject("half")->AddComponent<Recorder>();
        r->journal = &journal;
        r->id = "half";
        why = "bad file";
        return false;
    }, &error));
    EXPECT_EQ(error, "bad file");
    // Empty in both respects: half never woke, and new was neither disabled nor destroyed.
    EXPECT_TRUE(journal.Take().empty());
    EXPECT_NE(engine.activeScene().Find("new"), nullptr);
}

}  // namespace
}  // namespace easel::test
