/*
 * Checks single tweens: the values they give at chosen times, their easing, delays, loops and
 * callbacks, and what becomes of them when they are killed, paused or lose their target. The tests
 * create tweens through the manager or its shortcuts, advance time in fixed steps and compare the
 * results with numbers worked out by hand. Handles matter throughout: they refer to a slot and a
 * generation and may outlive both the tween and its manager, so calls through an old one must do
 * nothing. Tests about objects being removed or started step the whole engine, since the outcome
 * depends on the order of work within a frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/TweenShortcuts.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UITweens.h"
#include "tests/tweens/TweenFixture.h"

namespace easel::test {
namespace {

using TweensTest = TweenFixture;

TEST_F(TweensTest, MovesScalesAndRotationsReachTheirValuesAtChosenTimes) {
    Transform& parent = Make("parent");
    // The offset makes world and local positions differ, so a move in the wrong frame misses by 10
    // on x.
    parent.SetPosition({10, 0, 0});
    Transform& a = Make("a", &parent);
    Transform& b = Make("b", &parent);
    Transform& c = Make("c");
    Transform& d = Make("d");
    Transform& e = Make("e");
    a.SetLocalPosition({0, 0, 0});
    b.SetLocalPosition({0, 0, 0});
    c.SetLocalScale({1, 1, 1});
    tweens.LocalMove(a, {4, 0, 0}, 1).SetEase(Ease::Linear);
    tweens.Move(b, {14, 8, 0}, 1).SetEase(Ease::Linear);  // world frame: local (4, 8, 0)
    tweens.Scale(c, 3, 1);                                // default ease: OutQuad
    tweens.LocalRotate(d, {0, 90, 0}, 1).SetEase(Ease::Linear);
    tweens.MoveY(e, 6, 1).SetEase(Ease::Linear);

    struct Expect {
        // Steps add to those of the rows before, so the rows are checked at 0.25, 0.5 and 1 s.
        int steps;  // of 0.25 s
        Vec3 a, bWorld, cScale, dForward;
        float eY;
    };
    // Turning by an angle about y gives the forward vector (sin, 0, cos). After a quarter of the
    // 90 degrees that is 22.5, and after half of it 45.
    const float s45 = 0.70710678f;
    const float s225 = 0.38268343f, c225 = 0.92387953f;
    // OutQuad is 1 - (1 - t)^2: at 0.25 it gives 0.4375, so the scale is 1 + 2 * 0.4375 = 1.875,
    // and at 0.5 it gives 0.75, so 2.5. The other columns are linear.
    const Expect table[] = {
        {1, {1, 0, 0}, {11, 2, 0}, Vec3(1 + 2 * 0.4375f), {s225, 0, c225}, 1.5f},
        {1, {2, 0, 0}, {12, 4, 0}, Vec3(1 + 2 * 0.75f), {s45, 0, s45}, 3},
        {2, {4, 0, 0}, {14, 8, 0}, Vec3(3), {1, 0, 0}, 6},
    };
    for (const auto& row : table) {
        Run(row.steps, 0.25f);
        ExpectVec(a.localPosition(), row.a);
        ExpectVec(b.position(), row.bWorld);
        ExpectVec(c.localScale(), row.cScale);
        ExpectVec(d.forward(), row.dForward);
        EXPECT_NEAR(e.position().y, row.eY, 1e-5f);
    }
    EXPECT_EQ(tweens.liveTweens(), 0);
}

TEST_F(TweensTest, RotationsTakeTheShortestWayInTheirFrame) {
    Transform& parent = Make("parent");
    // With the parent turned by 90 degrees the child starts at 90 in the world frame, so half way
    // to 0 it faces 45 degrees.
    parent.SetEulerAngles({0, 90, 0});
    Transform& world = Make("world", &parent);
    Transform& quat = Make("quat");
    Transform& wrap = Make("wrap");
    wrap.SetLocalEulerAngles({0, 10, 0});
    // World frame: the child ends facing world +z whatever its parent's turn.
    tweens.Rotate(world, {0, 0, 0}, 1).SetEase(Ease::Linear);
    const Quat target = math::AngleAxis(120, {1, 0, 0});
    tweens.RotateQuaternion(quat, target, 1).SetEase(Ease::Linear);
    // From 10 to 350 degrees about y goes back through 0, not forward through 180.
    tweens.LocalRotate(wrap, {0, 350, 0}, 1).SetEase(Ease::Linear);
    Run(1, 0.5f);
    ExpectVec(world.forward(), {0.70710678f, 0, 0.70710678f});
    ExpectVec(quat.up(), math::AngleAxis(60, {1, 0, 0}) * Vec3(0, 1, 0));
    // DeltaAngle is used because an angle near 0 may just as well be read back as almost 360.
    EXPECT_NEAR(math::DeltaAngle(0, wrap.localEulerAngles().y), 0, 1e-3f);
    Run(1, 0.5f);
    ExpectVec(world.forward(), {0, 0, 1});
    // A quaternion and its negative describe the same rotation, so the size of the dot product is
    // compared, not its sign.
    EXPECT_NEAR(std::abs(glm::dot(quat.rotation(), target)), 1, 1e-6f);
    EXPECT_NEAR(wrap.localEulerAngles().y, 350, 1e-3f);
}

TEST_F(TweensTest, SingleAxisMoveLeavesTheOtherAxesToOthers) {
    Transform& t = Make("t");
    tweens.MoveY(t, 2, 1).SetEase(Ease::Linear);
    Run(1, 0.5f);
    // The y in progress is passed back unchanged. The tween must write y alone: a stored x or z
    // from its start would undo the 5 and the -3.
    t.SetPosition({5, t.position().y, -3});  // someone else moves it on x and z
    Run(1, 0.5f);
    ExpectVec(t.position(), {5, 2, -3});
}

TEST_F(TweensTest, JumpArcsPeakAtPowerPerHop) {
    struct Case {
        const char* name;
        int jumps;
        bool snapping;
        // positions at 0.25, 0.5, 0.75 and 1 of the duration (linear ease, start (0,0,0),
        // end (4,0,0), power 2)
        Vec3 at[4];
    };
    const Case cases[] = {
        // One hop: 4 * 2 * f * (1 - f) above the line.
        {"one hop", 1, false, {{1, 1.5f, 0}, {2, 2, 0}, {3, 1.5f, 0}, {4, 0, 0}}},
        // Two hops: the peaks at the quarters, back on the line half way.
        {"two hops", 2, false, {{1, 2, 0}, {2, 0, 0}, {3, 2, 0}, {4, 0, 0}}},
        // Snapping rounds every position to whole units (1.5 rounds up).
        {"snapped", 1, true, {{1, 2, 0}, {2, 2, 0}, {3, 2, 0}, {4, 0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Transform& t = Make(c.name);
        t.SetLocalPosition({0, 0, 0});
        bool completed = false;
        // At 0.25 of the duration one hop is 4 * 2 * 0.25 * 0.75 = 1.5 high. With two hops the
        // same moment is the middle of the first one, so the height is the full 2.
        tweens.LocalJump(t, {4, 0, 0}, 2, c.jumps, 1, c.snapping).SetEase(Ease::Linear).OnComplete([&] {
            completed = true;
        });
        for (int q = 0; q < 4; ++q) {
            Run(1, 0.25f);
            ExpectVec(t.localPosition(), c.at[q]);
        }
        EXPECT_TRUE(completed);
    }
}

TEST_F(TweensTest, JumpWithTheDefaultEaseTraversesTheSameArcAndLandsExactly) {
    // The ease runs along the path: with OutQuad the apex (e = 0.5) comes at t = 0.2929.
    Transform& parent = Make("parent");
    // The parent sits at y = 1, so an end point taken as local would land one unit too high.
    parent.SetPosition({0, 1, 0});
    Transform& t = Make("t", &parent);
    t.SetPosition({0, 1, 0});
    tweens.Jump(t, {2, 3, 0}, 2, 1, 1);  // world frame
    Run(1, 0.25f);
    const float e = 0.4375f;
    // After 0.25 s OutQuad gives e = 0.4375. The line from (0, 1) to (2, 3) gives x = 0.875 and y
    // = 1.875, and the arc adds 8 * e * (1 - e) = 1.96875, so y = 3.84375.
    ExpectVec(t.position(), {2 * e, 1 + 2 * e + 8 * e * (1 - e), 0});
    Run(3, 0.25f);
    ExpectVec(t.position(), {2, 3, 0}, 1e-6f);
}

TEST_F(TweensTest, ValueTweensOfFloatIntColourAndFillAmount) {
    GameObject* holder = engine.activeScene().CreateObject("holder");
    UIImage* image = holder->AddComponent<UIImage>();
    image->fillAmount = 0.2f;
    int offer = 100;
    std::vector<int> shown;
    Color colour{0, 0, 0, 1};
    float f = 0;

    tweens.To(image, [image] { return image->fillAmount; }, [image](float v) { image->fillAmount = v; }, 0.7f, 0.25f);
    // The end value is 100 + 100 * 20 / 100 = 120, reached in five steps of 4. OnUpdate reads
    // offer after the setter has written it, hence 104 first and 120 last.
    tweens.To(holder, [&] { return offer; }, [&](int v) { offer = v; }, offer + offer * 20 / 100, 0.25f)
        .SetEase(Ease::Linear)
        .OnUpdate([&] { shown.push_back(offer); });
    tweens.To(holder, [&] { return colour; }, [&](const Color& c) { colour = c; }, Color{1, 0.5f, 0, 0}, 1)
        .SetEase(Ease::Linear);
    // Killed before any step, this tween must leave the first one on fillAmount undisturbed.
    DoFillAmount(*image, 0.7f, 0.25f).Kill();  // a second tween of the same value, gone at once
    // A relative end value is added to the start, here 0, so f passes 2.5 at 0.25 s and ends at
    // 10.
    tweens.To(nullptr, [&] { return f; }, [&](float v) { f = v; }, 10.0f, 1).SetEase(Ease::Linear).SetRelative();

    Run(5, 0.05f);  // 0.25 s
    EXPECT_FLOAT_EQ(image->fillAmount, 0.7f);
    EXPECT_EQ(offer, 120);
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown, (std::vector<int>{104, 108, 112, 116, 120}));
    EXPECT_NEAR(colour.r, 0.25f, 1e-5f);
    EXPECT_NEAR(colour.g, 0.125f, 1e-5f);
    EXPECT_NEAR(colour.a, 0.75f, 1e-5f);
    EXPECT_NEAR(f, 2.5f, 1e-5f);
    Run(15, 0.05f);
    EXPECT_EQ(colour, (Color{1, 0.5f, 0, 0}));
    EXPECT_FLOAT_EQ(f, 10);
}

TEST_F(TweensTest, IntTweenRoundsToTheNearestWholeNumber) {
    int v = 0;
    tweens.To(nullptr, [&] { return v; }, [&](int x) { v = x; }, 3, 1).SetEase(Ease::Linear);
    std::vector<int> seen;
    // Steps of 0.125 have exact binary values, so the fourth lands exactly on 1.5, which must
    // become 2. Cutting off the fraction would give 1 there.
    for (int i = 0; i < 8; ++i) {
        tweens.Step(0.125f);
        seen.push_back(v);
    }
    // 0.375, 0.75, 1.125, 1.5, 1.875, 2.25, 2.625, 3
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 1, 2, 2, 2, 3, 3}));
}

TEST_F(TweensTest, StartValuesAreReadWhenTheDelayEnds) {
    Transform& t = Make("t");
    bool completed = false;
    Tween tw = tweens.LocalMove(t, {10, 0, 0}, 1).SetEase(Ease::Linear).SetDelay(0.5f).OnComplete([&] {
        completed = true;
    });
    // Only 0.4 s of the 0.5 s delay have passed: the tween counts as playing but has neither read
    // nor written the position.
    Run(2, 0.2f);
    EXPECT_TRUE(tw.IsPlaying());
    ExpectVec(t.localPosition(), {0, 0, 0});
    t.SetLocalPosition({5, 0, 0});  // moved while the tween waits
    // This step crosses the end of the delay and its remaining 0.1 s goes into the tween. Starting
    // from 5, x becomes 5 + 5 * 0.1 = 5.5; a start read at creation would give 1.
    Run(1, 0.2f);                   // 0.1 s into the tween
    ExpectVec(t.localPosition(), {5.5f, 0, 0});
    Run(4, 0.2f);  // 1.4 s of the 0.5 s delay and 1 s tween
    EXPECT_FALSE(completed);
    Run(1, 0.2f);
    EXPECT_TRUE(completed);
    ExpectVec(t.localPosition(), {10, 0, 0});
}

TEST_F(TweensTest, FixedFrameTimesEndATweenOnTheExpectedFrame) {
    // 15 frames of 0.02 s sum to a little less than 0.3 in floating point.
    Transform& t = Make("t");
    // Stays -1 if the tween never completes, which no frame number can match.
    int frameOfCompletion = -1;
    int frame = 0;
    tweens.LocalJump(t, {0, 0, 1}, 2, 1, 0.3f).OnComplete([&] { frameOfCompletion = frame; });
    // The callback reads frame by reference, so the loop must use the variable declared outside
    // it. Comparing the summed time strictly with 0.3 would put the end in frame 16.
    for (frame = 1; frame <= 20; ++frame) tweens.Step(0.02f);
    EXPECT_EQ(frameOfCompletion, 15);
}

TEST_F(TweensTest, LoopsRestartAndYoyo) {
    Transform& r = Make("restart");
    Transform& y = Make("yoyo");
    Transform& forever = Make("forever");
    int done = 0;
    // The count is the total number of passes, so both tweens last 2 s and complete once, not once
    // per pass.
    tweens.LocalMove(r, {1, 0, 0}, 1).SetEase(Ease::Linear).SetLoops(2).OnComplete([&] { ++done; });
    tweens.LocalMove(y, {1, 0, 0}, 1).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++done; });
    Tween endless = tweens.LocalMove(forever, {1, 0, 0}, 1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    // At 1.5 s both are half way through their second pass: one going up again from 0, the other
    // coming back from 1, so both read 0.5. Only the end at 2 s tells them apart.
    Run(3, 0.5f);
    EXPECT_NEAR(r.localPosition().x, 0.5f, 1e-5f);
    EXPECT_NEAR(y.localPosition().x, 0.5f, 1e-5f);
    Run(1, 0.5f);
    EXPECT_EQ(done, 2);
    EXPECT_NEAR(r.localPosition().x, 1, 1e-5f);
    EXPECT_NEAR(y.localPosition().x, 0, 1e-5f);
    Run(20, 0.5f);
    EXPECT_TRUE(endless.IsActive());
    // After 12 s the endless yoyo is back at its start. Completing it must still put it at the
    // move's end value, 1, and end it although it has no last loop.
    endless.Complete();
    EXPECT_FALSE(endless.IsActive());
    EXPECT_NEAR(forever.localPosition().x, 1, 1e-5f);
}

TEST_F(TweensTest, UpdateAndCompletionCallbacksInOrder) {
    Transform& a = Make("a");
    Transform& b = Make("b");
    std::vector<std::string> log;
    tweens.Scale(a, 2, 0.5f).OnUpdate([&] { log.push_back("a update"); }).OnComplete([&] { log.push_back("a done"); });
    tweens.Scale(b, 2, 0.3f).OnUpdate([&] { log.push_back("b update"); }).OnComplete([&] { log.push_back("b done"); });
    Run(1, 0.3f);
    // Both tweens are stepped in the order they were created, and b, which ends in this step,
    // updates before it reports completion.
    EXPECT_EQ(log, (std::vector<std::string>{"a update", "b update", "b done"}));
    log.clear();
    // Tween a ends in the first of these three steps; the other two must add nothing to the log.
    Run(3, 0.3f);
    // Each completes once, after its last update.
    EXPECT_EQ(log, (std::vector<std::string>{"a update", "a done"}));
}

TEST_F(TweensTest, TweenCreatedInACallbackStartsInTheNextStep) {
    Transform& t = Make("t");
    Tween second;
    tweens.LocalMove(t, {1, 0, 0}, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
        // The handle is declared before the first tween because this callback assigns it during a
        // step. The new tween must not use up any of that step, so its elapsed time is still 0
        // afterwards.
        second = tweens.LocalMove(t, {1, 1, 0}, 0.5f).SetEase(Ease::Linear);
    });
    Run(1, 0.5f);
    ExpectVec(t.localPosition(), {1, 0, 0});
    EXPECT_TRUE(second.IsActive());
    EXPECT_FLOAT_EQ(second.Elapsed(), 0);
    Run(1, 0.25f);
    ExpectVec(t.localPosition(), {1, 0.5f, 0});
}

TEST_F(TweensTest, KillWithAndWithoutCompleting) {
    struct Case {
        const char* name;
        bool complete;
        float expectedX;
        int expectedCompletions;
    };
    // Killed at 0.25 s, the move stays at 2 * 0.25 = 0.5 and reports nothing; completing instead
    // jumps to 2 and reports once.
    const Case cases[] = {{"kill", false, 0.5f, 0}, {"complete", true, 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Transform& t = Make(c.name);
        int completions = 0;
        Tween tw = tweens.LocalMove(t, {2, 0, 0}, 1).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
        Run(1, 0.25f);
        EXPECT_TRUE(tw.IsActive());
        tw.Kill(c.complete);
        EXPECT_FALSE(tw.IsActive());
        EXPECT_FALSE(tw.IsPlaying());
        EXPECT_NEAR(t.localPosition().x, c.expectedX, 1e-5f);
        tw.Kill(true);  // a second kill does nothing
        Run(4, 0.25f);
        EXPECT_NEAR(t.localPosition().x, c.expectedX, 1e-5f);
        EXPECT_EQ(completions, c.expectedCompletions);
    }
}

TEST_F(TweensTest, KillingItselfFromItsOwnCallbacksIsSafe) {
    Transform& t = Make("t");
    int updates = 0, completions = 0;
    // Declared on its own line because the callbacks capture it by reference and use it once it
    // has been assigned.
    Tween tw;
    // Completing from within the update writes the end value and runs the update again, which
    // calls Kill once more from inside. That nested call, and the one in OnComplete, must do
    // nothing, or the calls would never stop.
    tw = tweens.LocalMove(t, {1, 0, 0}, 1).OnUpdate([&] {
        ++updates;
        tw.Kill(true);  // completes from inside its own update
    });
    tw.OnComplete([&] {
        ++completions;
        tw.Kill(true);
    });
    Run(3, 0.1f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(updates, 2);  // the step's own update and the completing one
    ExpectVec(t.localPosition(), {1, 0, 0});
}

TEST_F(TweensTest, PauseHoldsTheTween) {
    Transform& t = Make("t");
    Tween tw = tweens.LocalMove(t, {1, 0, 0}, 1).SetEase(Ease::Linear);
    Run(1, 0.5f);
    tw.Pause();
    EXPECT_TRUE(tw.IsActive());
    EXPECT_FALSE(tw.IsPlaying());
    // Two seconds pass while paused, far more than the remaining half second. The time must not be
    // caught up later, so 0.25 s after Play x is 0.75.
    Run(4, 0.5f);
    EXPECT_NEAR(t.localPosition().x, 0.5f, 1e-5f);
    tw.Play();
    Run(1, 0.25f);
    EXPECT_NEAR(t.localPosition().x, 0.75f, 1e-5f);
}

TEST_F(TweensTest, StaleHandlesAreHarmlessAfterTheirSlotIsReused) {
    Transform& t = Make("t");
    Tween old = tweens.LocalMove(t, {1, 0, 0}, 0.1f);
    Run(1, 0.1f);  // ends; its slot is recycled
    EXPECT_FALSE(old.IsActive());
    Tween fresh = tweens.LocalMove(t, {5, 0, 0}, 1).SetEase(Ease::Linear);
    // The rest of the test means something only if the slot really was reused, so a mismatch stops
    // it here.
    ASSERT_EQ(fresh.slot(), old.slot());  // the same record, a new generation
    EXPECT_NE(fresh.generation(), old.generation());
    old.Kill();
    old.SetEase(Ease::Flash).SetDelay(3).OnComplete([] { FAIL() << "stale handle reached a new tween"; });
    old.Pause();
    EXPECT_TRUE(fresh.IsPlaying());
    // One second finishes the new tween on time, which shows that the delay of 3 s set through the
    // old handle did not reach it.
    Run(2, 0.5f);
    ExpectVec(t.localPosition(), {5, 0, 0});
}

TEST_F(TweensTest, HandlesOutliveTheManager) {
    Tween kept;
    {
        TweenManager local;
        float v = 0;
        // Only the handle is copied out of the block. The float dies before the manager does, so
        // the manager must not call these accessors while it is being destroyed.
        kept = local.To(nullptr, [&] { return v; }, [&](float x) { v = x; }, 1.0f, 1);
        EXPECT_TRUE(kept.IsActive());
    }
    EXPECT_FALSE(kept.IsActive());
    // With the manager gone, these calls must notice that before they look up any record.
    kept.Kill(true);
    kept.OnComplete([] {});
}

// A behaviour whose tween callbacks touch its own members: after it is removed, calling them
// would read freed memory (ASan reports it).
class Spinner : public Behaviour {
public:
    // The counters belong to the test, so they can still be read after the behaviour has been
    // removed.
    int* updates = nullptr;
    int* completions = nullptr;
    float progress = 0;
    void Spin() {
        Engine::Current()
            ->tweens()
            .LocalRotate(transform(), {0, 180, 0}, 1)
            .OnUpdate([this] { progress = transform().localEulerAngles().y; ++*updates; })
            .OnComplete([this] { ++*completions; transform().SetLocalScale({2, 2, 2}); });
    }
};

TEST_F(TweensTest, TargetRemovedMidTweenStopsWithoutCallingBack) {
    GameObject* g = engine.activeScene().CreateObject("spinner");
    auto* s = g->AddComponent<Spinner>();
    int updates = 0, completions = 0;
    s->updates = &updates;
    s->completions = &completions;
    s->Spin();
    engine.Step(0.1f);
    EXPECT_EQ(updates, 1);
    Destroy(g);       // removed at the end of this frame
    engine.Step(0.1f);  // the tween still runs in this frame: the object exists until its end
    EXPECT_EQ(updates, 2);
    // Two more seconds would finish the 1 s rotation, so a tween that survived would raise both
    // counters.
    for (int i = 0; i < 20; ++i) engine.Step(0.1f);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweens.liveTweens(), 0);
}

TEST_F(TweensTest, KillTweensOfAnObjectItsTransformAndItsComponents) {
    GameObject* g = engine.activeScene().CreateObject("g");
    GameObject* other = engine.activeScene().CreateObject("other");
    UIImage* image = g->AddComponent<UIImage>();
    Tween move = tweens.Move(g->transform(), {1, 1, 1}, 1);
    Tween fill = DoFillAmount(*image, 0, 1);
    Sequence seq = tweens.NewSequence();
    // One item belongs to each object. Killing the tweens of g must take the whole sequence with
    // it, including the scale of the other object.
    seq.Append(tweens.Scale(other->transform(), 2, 1)).Join(tweens.Scale(g->transform(), 2, 1));
    Tween untouched = tweens.Scale(other->transform(), 3, 1);
    EXPECT_TRUE(tweens.IsTweening(*g));
    EXPECT_TRUE(tweens.IsTweening(*image));
    EXPECT_EQ(tweens.KillTweensOf(*g), 2);  // the move, and the sequence holding one of its tweens
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(seq.IsActive());
    EXPECT_TRUE(fill.IsActive());  // bound to the image, not the object
    // Killing with completion writes the end value, so fillAmount becomes 0.
    EXPECT_EQ(tweens.KillTweensOf(*image, true), 1);
    EXPECT_FLOAT_EQ(image->fillAmount, 0);
    EXPECT_FALSE(tweens.IsTweening(*g));
    EXPECT_TRUE(untouched.IsActive());
    // The sequence is already gone, so the tween named untouched is the only one left on this
    // object.
    EXPECT_EQ(DoKill(*other), 1);
}

TEST_F(TweensTest, CapacityIsPreparedAndGrowsWhenExceeded) {
    tweens.SetCapacity(2000, 1000);
    EXPECT_EQ(tweens.tweenCapacity(), 2000);
    EXPECT_EQ(tweens.sequenceCapacity(), 1000);
    tweens.SetCapacity(10, 10);  // never shrinks
    EXPECT_EQ(tweens.tweenCapacity(), 2000);

    TweenManager small;  // default room: 200 tweens, 50 sequences
    LogCapture capture;
    // The vector has its final size before any accessor refers to it, and it must not be resized
    // while they are in use.
    std::vector<float> values(450, 0);
    std::vector<Tween> handles;
    for (std::size_t i = 0; i < values.size(); ++i)
        handles.push_back(small.To(nullptr, [&values, i] { return values[i]; },
                                   [&values, i](float v) { values[i] = v; }, 1.0f, 0.5f));
    // Each handle is dropped at once; the manager keeps the sequence running, as the count of 60
    // below shows.
    for (int i = 0; i < 60; ++i) small.NewSequence().AppendInterval(0.5f);
    EXPECT_GE(small.tweenCapacity(), 450);
    EXPECT_GE(small.sequenceCapacity(), 60);
    EXPECT_EQ(small.liveTweens(), 450);
    EXPECT_EQ(small.liveSequences(), 60);
    EXPECT_TRUE(capture.ContainsSubstring("Tweens: capacity raised to"));
    // Raising the capacity must not invalidate handles given out earlier, so even the first ones
    // are checked.
    for (const Tween& h : handles) EXPECT_TRUE(h.IsActive());
    // One step as long as the duration ends everything together, and each value must reach its end
    // exactly.
    small.Step(0.5f);
    for (float v : values) EXPECT_FLOAT_EQ(v, 1);
    EXPECT_EQ(small.liveTweens(), 0);
    EXPECT_EQ(small.liveSequences(), 0);
}

TEST_F(TweensTest, ClearStopsEverythingSilently) {
    Transform& t = Make("t");
    int calls = 0;
    tweens.Scale(t, 2, 1).OnComplete([&] { ++calls; });
    // This callback lies at time 0 and would run in the very first step if the sequence survived
    // Clear.
    tweens.NewSequence().AppendCallback([&] { ++calls; });
    tweens.Clear();
    Run(3, 1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(tweens.liveTweens(), 0);
    EXPECT_EQ(tweens.liveSequences(), 0);
}

// A behaviour that starts a tween in Update: the tween phase of the same frame steps it.
class Starter : public Behaviour {
public:
    Tween tween;
    void Update() override {
        // Once the move has finished x is 1, so it is not started again; while it runs the active
        // handle prevents a second one.
        if (!tween.IsActive() && transform().localPosition().x == 0)
            tween = DoLocalMove(transform(), {1, 0, 0}, 0.1f).SetEase(Ease::Linear);
    }
};

TEST_F(TweensTest, TheEngineStepsTweensInTheFrameTheyWereStartedIn) {
    GameObject* g = engine.activeScene().CreateObject("g");
    g->AddComponent<Starter>();
    // The tween lasts 0.1 s, so being stepped in its first frame gives x = 0.5. If it had to wait
    // for the next frame, x would still be 0 here.
    engine.Step(0.05f);  // Start, then Update creates the tween, then the tween phase steps it
    EXPECT_NEAR(g->transform().localPosition().x, 0.5f, 1e-5f);
    engine.Step(0.05f);
    EXPECT_NEAR(g->transform().localPosition().x, 1, 1e-5f);
}

}  // namespace
}  // namespace easel::test
