/*
 * Checks how a sequence places tweens, pauses and callbacks on one timeline, and how it plays,
 * ends and is stopped. The tests fill a sequence with new tweens before its first step, advance
 * time by chosen amounts, then compare the targets and a log of callback names with values worked
 * out by hand. Build makes the timeline that four of them share. The coin tests step the whole
 * engine rather than the tween manager alone, so that the removal of objects takes part. Callbacks
 * write into locals of the test, which must therefore outlive every step that can still call them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "tests/tweens/TweenFixture.h"

namespace easel::test {
namespace {

using SequenceTest = TweenFixture;

// A timeline with every way of placing items:
//   0.0 - 1.0  moveA   (Append)
//   0.0 - 0.5  scaleA  (Join: with moveA)
//   0.25 - 0.75 value  (Insert at 0.25)
//   1.0 - 2.0  moveB   (Append)
//   2.0 - 2.5  interval
//   2.5        callback (AppendCallback)
//   0.6        callback (InsertCallback)
struct Timeline {
    // Both pointers must be set before Build, which dereferences them at once to create the
    // tweens.
    Transform* a;
    Transform* b;
    float value = 0;
    std::vector<std::string> log;
    Sequence seq;
};

// The callbacks and the accessors of value keep a reference to tl, so the Timeline must stay at
// one address and outlive any step or kill that can still reach them. Each tween logs its name
// when it ends, which makes tl.log a record of the order of play.
void Build(TweenManager& tweens, Timeline& tl) {
    // The returned callback stores only the pointer, so what must outlive the sequence; the string
    // literals passed here do.
    auto note = [&tl](const char* what) { return [&tl, what] { tl.log.push_back(what); }; };
    tl.seq = tweens.NewSequence();
    // Join shares the start of the item appended before it, so scaleA starts at 0. The inserted
    // tween ends at 0.25 + 0.5 = 0.75, inside moveA, so it does not push the end out and moveB
    // still starts at 1.0. The total is 1 + 1 + 0.5 = 2.5 s.
    tl.seq.Append(tweens.LocalMove(*tl.a, {1, 0, 0}, 1).SetEase(Ease::Linear).OnComplete(note("moveA")))
        .Join(tweens.Scale(*tl.a, 3, 0.5f).SetEase(Ease::Linear).OnComplete(note("scaleA")))
        .Insert(0.25f, tweens.To(nullptr, [&tl] { return tl.value; }, [&tl](float v) { tl.value = v; }, 1.0f, 0.5f)
                           .SetEase(Ease::Linear)
                           .OnComplete(note("value")))
        .Append(tweens.LocalMove(*tl.b, {0, 2, 0}, 1).SetEase(Ease::Linear).OnComplete(note("moveB")))
        .AppendInterval(0.5f)
        .AppendCallback(note("end callback"))
        .InsertCallback(0.6f, note("0.6 callback"))
        .OnComplete(note("sequence"));
}

TEST_F(SequenceTest, ItemsEndAndCallBackInTimeOrderWhateverTheStepSize) {
    // The items end at 0.5, 0.6, 0.75, 1.0, 2.0 and 2.5 s. The sequence's own completion shares
    // the time 2.5 with the last callback and must come after it.
    const std::vector<std::string> expected{"scaleA", "0.6 callback", "value", "moveA", "moveB", "end callback",
                                            "sequence"};
    // The smallest step meets the ends one by one, 0.7 crosses both scaleA's end and the 0.6
    // callback in its first step, and 5.0 crosses the whole timeline at once. The order must come
    // from the timeline, not from how items happen to fall into steps.
    for (float dt : {0.05f, 0.3f, 0.7f, 5.0f}) {
        SCOPED_TRACE(testing::Message() << "dt " << dt);
        Timeline tl;
        tl.a = &Make("a");
        tl.b = &Make("b");
        Build(tweens, tl);
        EXPECT_FLOAT_EQ(tl.seq.Duration(), 2.5f);
        // The limit of 200 steps keeps a sequence that never ends from hanging the test; even at
        // 0.05 s it allows 10 s for a 2.5 s timeline.
        for (int i = 0; i < 200 && tl.seq.IsActive(); ++i) tweens.Step(dt);
        EXPECT_EQ(tl.log, expected);
        ExpectVec(tl.a->localPosition(), {1, 0, 0});
        ExpectVec(tl.a->localScale(), {3, 3, 3});
        ExpectVec(tl.b->localPosition(), {0, 2, 0});
        EXPECT_FLOAT_EQ(tl.value, 1);
        EXPECT_EQ(tweens.liveTweens(), 0);
        EXPECT_EQ(tweens.liveSequences(), 0);
    }
}

TEST_F(SequenceTest, ValuesInsideTheTimeline) {
    Timeline tl;
    tl.a = &Make("a");
    tl.b = &Make("b");
    Build(tweens, tl);
    struct Expect {
        float at;
        float aX, aScale, value, bY;
    };
    // At 0.25 the scale is 1 + 2 * 0.25 / 0.5 = 2, while value is only starting. At 0.5 value is
    // (0.5 - 0.25) / 0.5 = 0.5. At 1.5 moveB is half way to 2, and 2.25 lies in the closing
    // interval, where nothing moves.
    const Expect table[] = {
        {0.25f, 0.25f, 2, 0, 0},
        {0.5f, 0.5f, 3, 0.5f, 0},
        {1.5f, 1, 3, 1, 1},
        {2.25f, 1, 3, 1, 2},
    };
    float now = 0;
    for (const auto& row : table) {
        // Step takes the time passed, not a point on the timeline, so each row advances by its
        // distance from the row before: 0.25, 0.25, 1 and 0.75.
        tweens.Step(row.at - now);
        now = row.at;
        SCOPED_TRACE(testing::Message() << "at " << row.at);
        EXPECT_NEAR(tl.a->localPosition().x, row.aX, 1e-5f);
        EXPECT_NEAR(tl.a->localScale().x, row.aScale, 1e-5f);
        EXPECT_NEAR(tl.value, row.value, 1e-5f);
        EXPECT_NEAR(tl.b->localPosition().y, row.bY, 1e-5f);
        EXPECT_TRUE(tl.seq.IsPlaying());
    }
    // The last row stops at 2.25, before the end callback at 2.5, so neither that callback nor the
    // completion is logged.
    EXPECT_EQ(tl.log, (std::vector<std::string>{"scaleA", "0.6 callback", "value", "moveA", "moveB"}));
}

TEST_F(SequenceTest, ALaterItemStartsFromWhereAnEarlierOneLeftTheTarget) {
    Transform& t = Make("t");
    Sequence s = tweens.NewSequence();
    // The second move is relative, so its end depends on where it starts. It has to read its start
    // after the first move has written (1, 0, 0); half way it then gives (1, 0.5, 0). A start read
    // at creation would lose the 1 on x.
    s.Append(tweens.LocalMove(t, {1, 0, 0}, 0.5f).SetEase(Ease::Linear))
        .Append(tweens.LocalMove(t, {0, 1, 0}, 0.5f).SetEase(Ease::Linear).SetRelative());
    tweens.Step(0.75f);  // one step across the boundary
    ExpectVec(t.localPosition(), {1, 0.5f, 0});
    tweens.Step(0.25f);
    ExpectVec(t.localPosition(), {1, 1, 0});
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, DelaysAndPrependedIntervalsShiftItems) {
    Transform& t = Make("t");
    std::vector<std::string> log;
    Sequence s = tweens.NewSequence();
    // The tween's delay counts as part of its item: 0.25 + 0.5 = 0.75, and the prepended interval
    // makes it 1.0. The sequence's own delay of 1 s is not part of Duration. The callback is
    // inserted after the prepend, so it stays at 0.
    s.Append(tweens.LocalMove(t, {1, 0, 0}, 0.5f).SetEase(Ease::Linear).SetDelay(0.25f))
        .PrependInterval(0.25f)
        .InsertCallback(0.0f, [&] { log.push_back("at 0"); })
        .OnComplete([&] { log.push_back("done"); })
        .SetDelay(1);
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    tweens.Step(0.9f);  // inside the sequence's own delay
    EXPECT_TRUE(log.empty());
    // Now 1.5 s have passed, 0.5 s of them on the timeline. The interval and the tween's delay use
    // up exactly that, so the callback at 0 has run but the move is still at its start.
    tweens.Step(0.6f);
    EXPECT_EQ(log, (std::vector<std::string>{"at 0"}));
    EXPECT_NEAR(t.localPosition().x, 0, 1e-6f);
    tweens.Step(0.25f);
    EXPECT_NEAR(t.localPosition().x, 0.5f, 1e-5f);
    tweens.Step(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"at 0", "done"}));
}

TEST_F(SequenceTest, NestedSequencesPlayInsideTheirParent) {
    Transform& t = Make("t");
    std::vector<std::string> log;
    Sequence inner = tweens.NewSequence();
    inner.Append(tweens.LocalMove(t, {1, 0, 0}, 0.5f).SetEase(Ease::Linear))
        .AppendCallback([&] { log.push_back("inner end"); })
        .OnComplete([&] { log.push_back("inner done"); });
    Sequence outer = tweens.NewSequence();
    outer.AppendInterval(0.5f).Append(inner).AppendCallback([&] { log.push_back("outer end"); });
    EXPECT_FLOAT_EQ(outer.Duration(), 1.0f);
    // Half a second goes to the interval, which leaves 0.25 s of the inner move's 0.5 s, hence x =
    // 0.5.
    tweens.Step(0.75f);
    EXPECT_NEAR(t.localPosition().x, 0.5f, 1e-5f);
    EXPECT_TRUE(inner.IsPlaying());
    inner.Kill();  // a sequence inside another cannot be killed alone
    EXPECT_TRUE(inner.IsActive());
    tweens.Step(0.25f);
    // Three callbacks fall on the same moment, 1.0 s. The inner sequence must finish, completion
    // included, before the parent goes on to its next item.
    EXPECT_EQ(log, (std::vector<std::string>{"inner end", "inner done", "outer end"}));
    EXPECT_FALSE(outer.IsActive());
}

TEST_F(SequenceTest, KillCompletingRunsWhatIsLeftInOrder) {
    Timeline tl;
    tl.a = &Make("a");
    tl.b = &Make("b");
    Build(tweens, tl);
    // This stops between scaleA's end at 0.5 and the callback at 0.6, so exactly one entry is
    // logged before the kill.
    tweens.Step(0.55f);
    EXPECT_EQ(tl.log, (std::vector<std::string>{"scaleA"}));
    // Completing happens inside the call: the remaining callbacks and end values are all in place
    // with no further step.
    tl.seq.Kill(true);
    EXPECT_EQ(tl.log, (std::vector<std::string>{"scaleA", "0.6 callback", "value", "moveA", "moveB",
                                                 "end callback", "sequence"}));
    ExpectVec(tl.b->localPosition(), {0, 2, 0});
    EXPECT_FALSE(tl.seq.IsActive());
}

TEST_F(SequenceTest, KillWithoutCompletingLeavesValuesAndCallsNothing) {
    Timeline tl;
    tl.a = &Make("a");
    tl.b = &Make("b");
    Build(tweens, tl);
    // At 0.25 s no item has ended yet, so the log can only stay empty if the kill itself calls
    // nothing.
    tweens.Step(0.25f);
    tl.seq.Kill();
    // Three seconds would carry a living sequence past its end at 2.5 and fill the log.
    tweens.Step(3);
    EXPECT_TRUE(tl.log.empty());
    EXPECT_NEAR(tl.a->localPosition().x, 0.25f, 1e-5f);
}

TEST_F(SequenceTest, ASequenceCannotChangeOnceStartedNorTakeARunningTween) {
    Transform& t = Make("t");
    LogCapture capture;
    Sequence s = tweens.NewSequence();
    s.Append(tweens.Scale(t, 2, 1));
    // The first step is what closes the sequence for filling. Had the late tween been accepted,
    // the duration would be 2 rather than 1.
    tweens.Step(0.1f);
    Tween late = tweens.Scale(t, 5, 1);
    s.Append(late);
    EXPECT_FLOAT_EQ(s.Duration(), 1);
    EXPECT_TRUE(capture.ContainsSubstring("a sequence can only be filled before it starts"));
    Tween running = tweens.LocalMove(t, {1, 0, 0}, 1);
    tweens.Step(0.1f);
    Sequence other = tweens.NewSequence();
    other.Append(running);
    EXPECT_TRUE(capture.ContainsSubstring("only a new tween that is in no sequence"));
    EXPECT_FLOAT_EQ(other.Duration(), 0);
    EXPECT_TRUE(running.IsActive());  // still runs by itself
    other.Append(other);             // a sequence never contains itself
    EXPECT_FLOAT_EQ(other.Duration(), 0);
}

// The flight of one collected coin: a rise (scale up while moving up by an offset), then,
// when the move ends, a landing sequence (a local jump onto the carrier and a shrink) that
// removes the coin when it ends.
class CoinFlight : public Behaviour {
public:
    // Both pointers must be set before Fly, since the callbacks use them unchecked.
    std::vector<std::string>* log = nullptr;
    int* wallet = nullptr;
    // The sequence's handle is a local: dropping it does not stop the flight. The callbacks
    // capture this, so they may run only while the coin exists. End values are taken from the
    // transform at the time of the call.
    void Fly(const Vec3& offset, float jumpTime, int amount) {
        TweenManager& tw = Engine::Current()->tweens();
        Transform& t = transform();
        Sequence rise = tw.NewSequence();
        rise.Append(tw.Scale(t, t.localScale() * 1.5f, 0.5f))
            .Join(tw.LocalMove(t, t.localPosition() + offset, 0.5f).OnComplete([this, jumpTime, amount] {
                log->push_back("rise move done");
                Land(jumpTime, amount);
            }))
            .OnComplete([this] { log->push_back("rise done"); });
    }
    // Runs inside the completion of the rise's move, so the new sequence is created in the middle
    // of a step and starts with the next frame. The jump ends at the carrier's origin, since (0,
    // 0, 0) is local to the parent.
    void Land(float jumpTime, int amount) {
        TweenManager& tw = Engine::Current()->tweens();
        Transform& t = transform();
        landing = tw.NewSequence();
        landing
            .Append(tw.LocalJump(t, {0, 0, 0}, 2, 1, jumpTime).OnComplete([this, amount] {
                log->push_back("landed");
                *wallet += amount;
            }))
            .Join(tw.Scale(t, t.localScale() * 0.5f, jumpTime))
            .OnComplete([this] {
                log->push_back("landing done");
                // The sequence is killed from its own completion callback, which must not complete
                // it a second time. Destroy then removes the object that owns this callback, so
                // nothing after it may use the coin.
                landing.Kill();
                Destroy(&gameObject());
            });
    }
    // Kept as a member so that the completion callback can reach the handle after Land has
    // returned.
    Sequence landing;
};

TEST_F(SequenceTest, CoinsRiseThenLandAndAreRemoved) {
    Transform& carrier = Make("carrier");
    carrier.SetPosition({3, 0, 3});
    std::vector<std::string> log;
    int wallet = 0;
    std::vector<Ref<GameObject>> coins;
    float jumpTime = 0.3f;
    for (int i = 0; i < 5; ++i) {
        GameObject* c = engine.activeScene().CreateObject("coin", &carrier);
        c->transform().SetLocalPosition({1, 0, 0});
        auto* f = c->AddComponent<CoinFlight>();
        f->log = &log;
        f->wallet = &wallet;
        f->Fly({0, 3, 0}, jumpTime, 5);
        jumpTime += 0.06f;
        // The references do not keep the coins alive: they turn false once the objects are gone,
        // which the end of the test relies on.
        coins.emplace_back(c);
    }
    for (int i = 0; i < 25; ++i) engine.Step(0.02f);  // 0.5 s: every rise ends
    // Five coins log two entries each. The check must be fatal because the next lines index into
    // the log.
    ASSERT_EQ(log.size(), 10u);
    EXPECT_EQ(log[0], "rise move done");  // the move ends before its sequence does
    EXPECT_EQ(log[1], "rise done");
    ExpectVec(coins[0]->transform().localPosition(), {1, 3, 0});
    ExpectVec(coins[0]->transform().localScale(), {1.5f, 1.5f, 1.5f});
    // Landings of 0.3, 0.36, ... 0.54 s (15, 18, 21, 24, 27 frames) from the next frame on.
    std::vector<int> landedAt;
    // Forty frames cover the longest landing of 27. A frame is recorded once however many coins
    // land in it, so the 0.06 s spacing of three frames is what gives five separate entries.
    for (int frame = 1; frame <= 40; ++frame) {
        const int before = wallet;
        engine.Step(0.02f);
        if (wallet != before) landedAt.push_back(frame);
    }
    EXPECT_EQ(landedAt, (std::vector<int>{15, 18, 21, 24, 27}));
    EXPECT_EQ(wallet, 25);
    for (const auto& c : coins) EXPECT_FALSE(c) << "every coin is removed after landing";
    EXPECT_EQ(tweens.liveTweens(), 0);
    EXPECT_EQ(tweens.liveSequences(), 0);
}

TEST_F(SequenceTest, RemovingATargetStopsTheWholeSequenceSilently) {
    GameObject* coin = engine.activeScene().CreateObject("coin");
    Transform& other = Make("other");
    std::vector<std::string> log;
    int wallet = 0;
    auto* f = coin->AddComponent<CoinFlight>();
    f->log = &log;
    f->wallet = &wallet;
    f->Fly({0, 1, 0}, 0.3f, 5);
    // A sequence of two objects; its callbacks capture the coin's behaviour.
    Sequence mixed = tweens.NewSequence();
    // Only one of the two targets is removed, yet the tween on the other must stop too: the later
    // callbacks belong to the whole sequence and would use f after its object is gone.
    mixed.Append(tweens.Scale(other, 2, 1))
        .Join(tweens.Scale(coin->transform(), 2, 1))
        .AppendCallback([f] { f->log->push_back("mixed callback"); })
        .OnComplete([f] { f->log->push_back("mixed done"); });
    engine.Step(0.1f);
    Destroy(coin);
    for (int i = 0; i < 100; ++i) engine.Step(0.1f);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(mixed.IsActive());
    EXPECT_EQ(tweens.liveTweens(), 0);
    EXPECT_EQ(tweens.liveSequences(), 0);
    // Stopped where it was at the last frame the coin existed: 0.2 s in, OutQuad 0.36.
    EXPECT_NEAR(other.localScale().x, 1.36f, 1e-4f);
}

TEST_F(SequenceTest, ASequenceBoundToATargetStopsWithIt) {
    GameObject* owner = engine.activeScene().CreateObject("owner");
    int calls = 0;
    // No item here touches owner, so the tie to it comes solely from this argument.
    Sequence s = tweens.NewSequence(owner);
    s.AppendInterval(1).AppendCallback([&] { ++calls; });
    EXPECT_TRUE(tweens.IsTweening(*owner));
    engine.Step(0.5f);
    Destroy(owner);
    // The short frame lets the removal take effect; the next one would carry the timeline past 1 s
    // and run the callback if the sequence were still alive.
    engine.Step(0.01f);
    engine.Step(1);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(s.IsActive());
}

}  // namespace
}  // namespace easel::test

namespace easel::test {
namespace {

// Handles outlive their tweens; filling a sequence through a stale one must touch nothing.
TEST_F(SequenceTest, StaleHandlesAndDeadSequencesFillNothing) {
    Transform& t = Make("t");
    Transform& u = Make("u");
    Tween done = tweens.MoveX(t, 1, 0.1f);
    Run(10, 0.02f);
    ASSERT_FALSE(done.IsActive());
    // Ten seconds keep this tween running through the rest of the test, so a sequence that took it
    // over by mistake would show in its duration and in IsPlaying.
    Tween fresh = tweens.MoveX(u, 5, 10);  // may reuse the ended tween's slot
    Sequence s = tweens.NewSequence();
    s.Append(done).Join(done).Insert(0, done);
    EXPECT_FLOAT_EQ(s.Duration(), 0) << "the stale handle's slot is someone else's tween now";
    Run(1, 0.02f);
    EXPECT_TRUE(fresh.IsPlaying()) << "the other tween still plays on its own";

    int calls = 0;
    Sequence dead = tweens.NewSequence();
    dead.Kill();
    dead.AppendCallback([&] { ++calls; });
    Run(3, 0.02f);
    EXPECT_EQ(calls, 0) << "a callback refused by a dead sequence never runs alone";
}

}  // namespace
}  // namespace easel::test
