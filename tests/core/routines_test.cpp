/*
 * Checks routines, which are coroutines owned by a behaviour, and calls delayed by game time.
 * Ticker logs what it does together with the frame number, so a test can start something, run
 * frames of 0.1 s and compare the log. Both kinds of work must end with their owner, and the
 * counts kept by the scheduler and the delayed calls show that nothing stays behind.
 */
#include <gtest/gtest.h>

#include "platform/core/DelayedCalls.h"
#include "platform/core/Engine.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/TypeRegistry.h"

namespace easel::test {
namespace {

struct Ticker : Behaviour {
    std::vector<std::string> log;
    int pings = 0;
    void Ping() { ++pings; log.push_back("Ping@" + std::to_string(Time::frameCount())); }

    Routine Steps(float wait) {
        log.push_back("a@" + std::to_string(Time::frameCount()));
        co_await WaitSeconds{wait};
        log.push_back("b@" + std::to_string(Time::frameCount()));
        co_await WaitFrame{};
        log.push_back("c@" + std::to_string(Time::frameCount()));
    }
    Routine Forever() {
        for (;;) {
            ++pings;
            co_await WaitFrame{};
        }
    }
    Routine HidesItself() {
        co_await WaitFrame{};
        gameObject().SetActive(false);  // stops this very routine; it must not be torn down while running
        // Hiding the owner stops the routine, but the current step still runs on to its next
        // co_await. This line is therefore logged and the one after the wait is not.
        log.push_back("after hide");
        co_await WaitFrame{};
        log.push_back("never");
    }
    Routine Outer() {
        log.push_back("outer start");
        // The inner routine runs to its own first wait inside StartRoutine, then the outer one
        // sleeps until it has finished.
        co_await StartRoutine(Steps(0.1f));
        log.push_back("outer end@" + std::to_string(Time::frameCount()));
    }
};

// Runs before main, during static initialisation. Invoke and TypeRegistry::Call find Ping by this
// registered string, so renaming it here breaks the tests that pass "Ping".
const TypeRegistrar kRegisterTicker([] {
    TypeRegistry::Register<Ticker>("TestTicker");
    TypeRegistry::Operation<Ticker>("Ping", &Ticker::Ping);
});

struct RoutineTest : ::testing::Test {
    Engine engine;
    // Initialised from engine, so it has to be declared after it.
    Ticker* t = engine.activeScene().CreateObject("t")->AddComponent<Ticker>();
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(0.1f);
    }
};

TEST_F(RoutineTest, WaitsSecondsThenFrames) {
    engine.Step(0.1f);  // frame 1
    t->StartRoutine(t->Steps(0.25f));
    Frames(5);
    // Runs at once to its first wait; 0.25 s after frame 1 (t = 0.1) is frame 4 (t = 0.4).
    EXPECT_EQ(t->log, (std::vector<std::string>{"a@1", "b@4", "c@5"}));
    EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(RoutineTest, StopsWithItsOwner) {
    struct Case {
        const char* name;
        std::function<void(Engine&, Ticker&, RoutineId)> end;
        bool ownerSurvives;
    };
    const Case cases[] = {
        {"stopped by id", [](Engine&, Ticker& k, RoutineId id) { k.StopRoutine(id); }, true},
        {"owner hidden", [](Engine&, Ticker& k, RoutineId) { k.gameObject().SetActive(false); }, true},
        {"owner destroyed", [](Engine& e, Ticker& k, RoutineId) { e.Destroy(&k.gameObject()); }, false},
        {"stop all", [](Engine&, Ticker& k, RoutineId) { k.StopAllRoutines(); }, true},
    };
    for (const auto& c : cases) {
        Engine e;
        auto* k = e.activeScene().CreateObject("k")->AddComponent<Ticker>();
        Ref<Ticker> ref(k);
        const RoutineId id = k->StartRoutine(k->Forever());
        e.Step(0.1f);
        e.Step(0.1f);
        // Taken before the ending action, so one further pass through Forever would show as a
        // difference.
        const int before = k->pings;
        c.end(e, *k, id);
        e.Step(0.1f);
        e.Step(0.1f);
        EXPECT_EQ(e.routines().count(), 0u) << c.name;
        ASSERT_EQ(static_cast<bool>(ref), c.ownerSurvives) << c.name;
        // After the owner is destroyed k dangles, so it may be read only in the cases where the
        // owner survives.
        if (c.ownerSurvives) {
            EXPECT_EQ(k->pings, before) << c.name << ": the routine ran after it was stopped";
            EXPECT_FALSE(k->IsRoutineRunning(id)) << c.name;
        }
    }
}

TEST_F(RoutineTest, RoutineHidingItsOwnObjectFinishesItsStepSafely) {
    t->StartRoutine(t->HidesItself());
    Frames(4);
    EXPECT_EQ(t->log, (std::vector<std::string>{"after hide"}));
    EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(RoutineTest, WaitsForAnotherRoutine) {
    engine.Step(0.1f);  // frame 1
    t->StartRoutine(t->Outer());
    Frames(5);
    // The wait of 0.1 s begun in frame 1 ends in frame 2, and WaitFrame leads to frame 3, where
    // the inner routine finishes. The outer one goes on a frame later, in frame 4.
    EXPECT_EQ(t->log, (std::vector<std::string>{"outer start", "a@1", "b@2", "c@3", "outer end@4"}));
}

TEST_F(RoutineTest, InactiveOwnerCannotStartRoutines) {
    t->gameObject().SetActive(false);
    // The id returned for a refused start converts to false, and the scheduler keeps no entry for
    // it.
    EXPECT_FALSE(t->StartRoutine(t->Forever()));
    EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(RoutineTest, DelayedCallsByNameAndRepeating) {
    t->Invoke("Ping", 0.25f);          // due at t = 0.25 -> frame 3 (t = 0.3)
    t->InvokeRepeating("Ping", 0.0f, 0.2f);  // frames 1, 2(0.2), 4(0.4), 6(0.6)
    EXPECT_TRUE(t->IsInvoking("Ping"));
    Frames(6);
    t->CancelInvoke("Ping");
    EXPECT_FALSE(t->IsInvoking("Ping"));
    Frames(3);
    // Ping@3 is the single call and the others are the repeating one. Frame 5, at 0.5 s, falls
    // between the repeats due at 0.4 s and 0.6 s, and after the cancel the last three frames add
    // nothing.
    EXPECT_EQ(t->log, (std::vector<std::string>{"Ping@1", "Ping@2", "Ping@3", "Ping@4", "Ping@6"}));
}

TEST_F(RoutineTest, DelayedCallsEndWithTheirOwnerAndUnknownNamesAreReported) {
    int fired = 0;
    // 0.15 s would fall in frame 2, but the owner goes at the end of frame 1 and takes the waiting
    // call with it.
    t->InvokeAfter(0.15f, [&] { ++fired; });  // due after the removal at the end of frame 1
    t->Invoke("NoSuchOperation", 0.0f);
    engine.Destroy(&t->gameObject());
    Frames(3);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(engine.delayedCalls().count(), 0u);

    auto* u = engine.activeScene().CreateObject("u")->AddComponent<Ticker>();
    // An unknown name makes Call return false without touching the object, while a known one runs
    // the operation before returning true.
    EXPECT_FALSE(TypeRegistry::Call(*u, "NoSuchOperation"));
    EXPECT_TRUE(TypeRegistry::Call(*u, "Ping"));
    EXPECT_EQ(u->pings, 1);
}

}  // namespace
}  // namespace easel::test
