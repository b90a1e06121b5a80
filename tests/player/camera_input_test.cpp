// The camera's follow, the pointer-state tracker and labels facing the camera.
#include <gtest/gtest.h>

#include <ostream>

#include "player/CameraFollow.h"
#include "player/InputManager.h"
#include "player/RotateTowardsCamera.h"
#include "player/SmoothDamp.h"
#include "tests/support/ShopFixture.h"

namespace easel::game::test {
namespace {

// Each case starts at rest on the x axis and damps towards the origin while one velocity is
// carried through all 600 steps. That is 12 s of simulated time, or 12 smooth times for the
// slowest case (1.0) and 120 for the fastest (0.1), so the value must end within a thousandth of
// the starting distance.
TEST(SmoothDamp, ApproachesWithoutOvershootAndIndependentOfStepSize) {
    struct Case {
        float smoothTime;
        float from;
    };
    for (const Case c : {Case{0.3f, 10}, Case{0.1f, -4}, Case{1.0f, 100}}) {
        Vec3 pos(c.from, 0, 0), vel(0);
        float last = c.from;
        for (int i = 0; i < 600; ++i) {
            pos = SmoothDamp(pos, Vec3(0), vel, c.smoothTime, 0.02f);
            EXPECT_LE(std::abs(pos.x), std::abs(last) + 1e-6f) << "never moves away";
            // Multiplying by the start value makes the check work for either sign: from -4, a
            // position of -2 gives 8, while a crossing to 0.5 gives -2 and fails.
            EXPECT_GE(pos.x * c.from, -1e-6f) << "never crosses the target";
            last = pos.x;
        }
        EXPECT_NEAR(pos.x, 0, std::abs(c.from) * 1e-3f);
        // Two steps of 0.02 s land where one of 0.04 s does.
        Vec3 v1(0), v2(0);
        Vec3 a = SmoothDamp(Vec3(c.from, 0, 0), Vec3(0), v1, c.smoothTime, 0.04f);
        // The velocity is passed by reference and updated, so v2 has to carry over from the first
        // half step to the second. A fresh zero there would break the match with the single long
        // step.
        Vec3 b = SmoothDamp(Vec3(c.from, 0, 0), Vec3(0), v2, c.smoothTime, 0.02f);
        b = SmoothDamp(b, Vec3(0), v2, c.smoothTime, 0.02f);
        EXPECT_NEAR(a.x, b.x, 1e-4f * std::abs(c.from));
        EXPECT_NEAR(v1.x, v2.x, 1e-3f * std::abs(c.from));
    }
}

class CameraTest : public ShopFixture {
protected:
    void SetUp() override {
        MakePlayer(Vec3(0, 0.7f, 0), 0);
        GameObject* cam = scene().Find("Main Camera");
        follow = cam->AddComponent<CameraFollow>();
        follow->Offset = Vec3(0, 12, -9);
    }
    CameraFollow* follow = nullptr;
};

TEST_F(CameraTest, FollowsThePlayerAtTheOffsetHeight) {
    // With the offset (0, 12, -9) the goal is x = 4 + 0 and z = 6 - 9 = -3, while y is the
    // offset's 12 and not 12.7.
    player->transform().SetPosition(Vec3(4, 0.7f, 6));
    Step(150);
    const Vec3 p = follow->transform().position();
    EXPECT_NEAR(p.x, 4, 1e-2f);
    EXPECT_NEAR(p.y, 12, 1e-2f) << "the height ignores the player's";
    EXPECT_NEAR(p.z, -3, 1e-2f);
    // Nothing in this fixture assigns Target, so the follow must have found the player itself.
    EXPECT_EQ(follow->Target.get(), &player->transform());
}

TEST_F(CameraTest, FollowStopHoldsTheCamera) {
    Step();
    follow->followStop = true;
    // Recorded after the flag is set and compared exactly below, so even a small remaining drift
    // over the 20 steps would fail.
    const Vec3 before = follow->transform().position();
    player->transform().SetPosition(Vec3(10, 0, 10));
    Step(20);
    EXPECT_EQ(follow->transform().position(), before);
}

TEST_F(CameraTest, OfferViewMovesInAQuarterSecondAndResumes) {
    Step(100);
    follow->OfferPos(true, Vec3(1, 5, -2));
    EXPECT_TRUE(follow->followStop);
    // At 0.02 s a step, 13 steps make 0.26 s, just past the quarter second; 12 would reach only
    // 0.24 s.
    Step(13);
    EXPECT_NEAR(glm::length(follow->transform().localPosition() - Vec3(1, 5, -2)), 0, 1e-3f);
    follow->OfferPos(false, Vec3(0, 12, -9));
    // No step runs in between, so the call itself has to clear the flag.
    EXPECT_FALSE(follow->followStop) << "following resumes at once";
}

TEST_F(CameraTest, AStartViewTurnsBackToTheFollowPitchOnlyWhileFollowing) {
    // This pitch of 55 is set before the first step and is the one the camera must come back to at
    // the end.
    follow->transform().SetEulerAngles(Vec3(55, 0, 0));
    follow->transform().SetPosition(Vec3(0, 30, -10));
    follow->holdStartView = true;
    follow->startViewPitch = 75;
    Step(30);
    EXPECT_TRUE(follow->holdingStartView());
    EXPECT_NEAR(follow->transform().eulerAngles().x, 75, 0.01f) << "the start view's own pitch";
    EXPECT_EQ(follow->transform().position(), Vec3(0, 30, -10));

    player->transform().SetPosition(Vec3(0, 0.7f, 1));  // the first step
    // Six steps are 0.12 s, which should catch the turn under way. The bounds 56 and 74 lie one
    // degree inside its ends, showing that it has begun and not yet finished.
    Step(6);
    EXPECT_FALSE(follow->holdingStartView());
    const float midTurn = follow->transform().eulerAngles().x;
    EXPECT_LT(midTurn, 74);
    EXPECT_GT(midTurn, 56);
    // A view that takes the camera meanwhile (a drawing turn) keeps the rotation it sets.
    follow->followStop = true;
    follow->transform().SetEulerAngles(Vec3(30, 0, 0));
    // The turn is still unfinished here, so it must wait and not write its own pitch over the 30
    // set by the view.
    Step(60);
    EXPECT_NEAR(follow->transform().eulerAngles().x, 30, 0.01f);
    // Handed back with the rotation from before it, the camera turns on to the follow's pitch.
    follow->transform().SetEulerAngles(Vec3(midTurn, 0, 0));
    follow->followStop = false;
    Step(150);
    EXPECT_FALSE(follow->turningToFollow());
    EXPECT_NEAR(follow->transform().eulerAngles().x, 55, 0.01f);
    EXPECT_NEAR(follow->transform().position().y, 12, 0.01f);
}

struct PointerCase {
    const char* name;
    int feed;  // 0 nothing, 1 press, 2 hold, 3 release
    // The test writes "before" into the manager ahead of the tested step and expects "after" once
    // that step has run.
    InputState before, after;
};
// Test listings show the case by its name, not as the bytes of the struct.
void PrintTo(const PointerCase& c, std::ostream* os) { *os << c.name; }

class PointerTable : public ShopFixture, public ::testing::WithParamInterface<PointerCase> {};

TEST_P(PointerTable, TracksThePrimaryPointer) {
    const PointerCase& c = GetParam();
    auto* im = scene().CreateObject("Input")->AddComponent<InputManager>();
    Step();
    // A release needs an earlier press as much as a hold does, so both cases feed one and let its
    // frame go by.
    if (c.feed >= 2) {
        engine.input().FeedPointerDown(Vec2(10, 10));
        Step();  // the press frame has passed: the pointer is held
    }
    // Set only after the preparing steps, which may have changed the state themselves.
    im->inputState = c.before;
    if (c.feed == 1) engine.input().FeedPointerDown(Vec2(10, 10));
    if (c.feed == 3) engine.input().FeedPointerUp(Vec2(10, 10));
    Step();
    EXPECT_EQ(im->inputState, c.after);
}

// The last two cases show that the state changes only on pointer input: with no pointer at all,
// MouseDown and MouseHold stay and do not fall back to MouseUp.
INSTANTIATE_TEST_SUITE_P(Cases, PointerTable,
                         ::testing::Values(PointerCase{"Press", 1, InputState::MouseUp, InputState::MouseDown},
                                           PointerCase{"Hold", 2, InputState::MouseDown, InputState::MouseHold},
                                           PointerCase{"Release", 3, InputState::MouseHold, InputState::MouseUp},
                                           PointerCase{"NothingKeepsDown", 0, InputState::MouseDown, InputState::MouseDown},
                                           PointerCase{"NothingKeepsHold", 0, InputState::MouseHold, InputState::MouseHold}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(ShopFixture, SecondInputManagerRemovesOnlyItsBehaviour) {
    GameObject* a = scene().CreateObject("InputA");
    auto* first = a->AddComponent<InputManager>();
    GameObject* b = scene().CreateObject("InputB");
    // Held through a Ref taken before the step, because the component is expected to be gone
    // afterwards. The Ref then tests false, where a raw pointer would dangle.
    Ref<InputManager> second(b->AddComponent<InputManager>());
    Ref<GameObject> bRef(b);
    Step();
    EXPECT_EQ(InputManager::instance.get(), first);
    EXPECT_FALSE(second);
    EXPECT_TRUE(bRef) << "the object stays";
}

TEST_F(ShopFixture, LabelsTurnTheirFrontToTheCamera) {
    MakePlayer(Vec3(0, 0, 0), 0);
    GameObject* label = scene().CreateObject("Label");
    label->transform().SetPosition(Vec3(3, 0, 4));
    label->AddComponent<RotateTowardsCamera>();
    Step();
    const Vec3 toCamera = glm::normalize(scene().Find("Main Camera")->transform().position() - Vec3(3, 0, 4));
    const Vec3 front = -label->transform().forward();  // texts are read from -z
    // Both vectors have unit length, so a dot product within 1e-4 of 1 allows under one degree of
    // error. The direction is not flattened, so a wrong tilt fails as well as a wrong heading.
    EXPECT_NEAR(glm::dot(front, toCamera), 1.0f, 1e-4f);
}

}  // namespace
}  // namespace easel::game::test
