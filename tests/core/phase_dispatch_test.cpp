// The frame calls only the per-frame calls a behaviour's type has: types without one are left
// out of that phase after their first frame, and the rest keep the order they were woken in,
// through removals, additions and a behaviour that leaves a phase in the middle of its walk.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "platform/core/Engine.h"
#include "tests/core/Recorder.h"

namespace easel::test {
namespace {

using Lines = std::vector<std::string>;

// Only an Update of its own.
struct UpdateOnly : Behaviour {
    Journal* journal = nullptr;
    std::string id;
    std::function<void()> onUpdate;  // once, at the next Update
    void Update() override {
        journal->Add(id + ".Update");
        if (std::function<void()> once = std::exchange(onUpdate, nullptr)) once();
    }
};

// Fixed and late calls of its own, no Update.
struct FixedAndLate : Behaviour {
    Journal* journal = nullptr;
    std::string id;
    void FixedUpdate() override { journal->Add(id + ".FixedUpdate"); }
    void LateUpdate() override { journal->Add(id + ".LateUpdate"); }
};

// None of its own: only Start.
struct StartOnly : Behaviour {
    Journal* journal = nullptr;
    std::string id;
    void Start() override { journal->Add(id + ".Start"); }
};

// Derives its Update from a type that has one: still called.
struct DerivedUpdate : UpdateOnly {};

struct PhaseDispatchTest : ::testing::Test {
    Journal journal;
    Engine engine;
    PhaseDispatchTest() { engine.time().fixedDeltaTime = 0.02f; }
    template <class T>
    T* Make(const std::string& id) {
        auto* b = engine.activeScene().CreateObject(id)->AddComponent<T>();
        b->journal = &journal;
        b->id = id;
        return b;
    }
    Lines Frame() {
        engine.Step(0.02f);
        return journal.Take();
    }
};

TEST_F(PhaseDispatchTest, EachTypeIsCalledInItsOwnPhasesInWakeOrder) {
    Make<StartOnly>("s");
    Make<UpdateOnly>("u");
    Make<FixedAndLate>("f");
    Make<DerivedUpdate>("d");
    const Lines first{"s.Start", "f.FixedUpdate", "u.Update", "d.Update", "f.LateUpdate"};
    EXPECT_EQ(Frame(), first);
    // Later frames: the same calls without the start, however often they run.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Frame(), (Lines{"f.FixedUpdate", "u.Update", "d.Update", "f.LateUpdate"}));
    EXPECT_EQ(engine.behaviourCount(), 4u);
}

TEST_F(PhaseDispatchTest, OrderHoldsThroughRemovalsAndAdditionsMidFrame) {
    Make<StartOnly>("s1");
    UpdateOnly* a = Make<UpdateOnly>("a");
    UpdateOnly* b = Make<UpdateOnly>("b");
    Make<StartOnly>("s2");
    UpdateOnly* c = Make<UpdateOnly>("c");
    Frame();
    // a removes b (which still runs this frame: removal is at the frame's end) and adds e.
    a->onUpdate = [&] {
        Destroy(&b->gameObject());
        Make<UpdateOnly>("e");
    };
    EXPECT_EQ(Frame(), (Lines{"a.Update", "b.Update", "c.Update"}));
    // b is gone, e follows c, and a behaviour added behind the holes comes last.
    Make<StartOnly>("s3");
    Make<FixedAndLate>("f");
    EXPECT_EQ(Frame(), (Lines{"s3.Start", "f.FixedUpdate", "a.Update", "c.Update", "e.Update", "f.LateUpdate"}));
    // a removes c: c is still called this frame and gone from the next.
    a->onUpdate = [&] {
        Destroy(&c->gameObject());
    };
    EXPECT_EQ(Frame(), (Lines{"f.FixedUpdate", "a.Update", "c.Update", "e.Update", "f.LateUpdate"}));
    EXPECT_EQ(Frame(), (Lines{"f.FixedUpdate", "a.Update", "e.Update", "f.LateUpdate"}));
}

TEST_F(PhaseDispatchTest, DisabledAndShownAgainKeepsItsCalls) {
    UpdateOnly* a = Make<UpdateOnly>("a");
    Make<StartOnly>("s");
    UpdateOnly* b = Make<UpdateOnly>("b");
    Frame();
    a->SetEnabled(false);
    b->gameObject().SetActive(false);
    EXPECT_EQ(Frame(), (Lines{}));
    EXPECT_EQ(Frame(), (Lines{}));
    b->gameObject().SetActive(true);
    a->SetEnabled(true);
    EXPECT_EQ(Frame(), (Lines{"a.Update", "b.Update"}));
}

TEST_F(PhaseDispatchTest, BehaviourWithoutCallsStillGetsStartAndBroadcasts) {
    // Left out of every phase, it still starts when first enabled and hears the application.
    struct Quiet : StartOnly {
        void OnApplicationPause(bool) override { journal->Add(id + ".Pause"); }
    };
    Quiet* q = Make<Quiet>("q");
    q->SetEnabled(false);
    Frame();
    Frame();
    q->SetEnabled(true);
    EXPECT_EQ(Frame(), (Lines{"q.Start"}));
    engine.BroadcastPause(true);
    EXPECT_EQ(journal.Take(), (Lines{"q.Pause"}));
}

}  // namespace
}  // namespace easel::test
