// Walking under the joystick: velocity, move state, turning and the animator's parameters,
// through the real loop.
#include <gtest/gtest.h>

#include <ostream>

#include "player/CharacterAnimationDriver.h"
#include "shell/CanvasManager.h"
#include "shell/TutorialDataSO.h"
#include "tests/support/ShopFixture.h"

namespace easel::game::test {
namespace {

struct MoveCase {
    const char* name;
    Vec2 stick;
    bool canvasShown;
    PlayerMoveState before;  // the state the step starts from
    PlayerMoveState after;
    float speedFactor;       // expected velocity = movementSpeed * speedFactor along the stick
    float animatorSpeed;     // "MoveSpeed" after the frame
};
// Test listings show the case by its name, not as the bytes of the struct.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class MovementTable : public ShopFixture, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MovementTable, OneFixedStep) {
    const MoveCase& c = GetParam();
    GameObject* canvases = scene().CreateObject("Canvases");
    GameObject* joystickCanvas = scene().CreateObject("JoystickCanvas");
    auto* cm = canvases->AddComponent<CanvasManager>();
    cm->joystickCanvas = joystickCanvas;
    MakePlayer(Vec3(0, 0, 0), 0);
    Step();  // first frame: Start calls, camera-direction object
    player->playerMoveState = c.before;
    joystickCanvas->SetActive(c.canvasShown);
    engine.input().FeedJoystick(c.stick);
    Step();
    // The camera looks along +z, so the stick's up walks along +z and its right along +x.
    const Vec3 expected = Vec3(c.stick.x, 0, c.stick.y) * (movement->movementSpeed * c.speedFactor);
    const Vec3 v = body->velocity();
    EXPECT_NEAR(v.x, expected.x, 1e-4f);
    EXPECT_NEAR(v.y, 0, 1e-4f);
    EXPECT_NEAR(v.z, expected.z, 1e-4f);
    EXPECT_EQ(player->playerMoveState, c.after);
    EXPECT_NEAR(animator->GetFloat("MoveSpeed"), c.animatorSpeed, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MovementTable,
    ::testing::Values(
        MoveCase{"FullUp", {0, 1}, true, PlayerMoveState::Stop, PlayerMoveState::Move, 1, 1.5f},
        MoveCase{"HalfRight", {0.5f, 0}, true, PlayerMoveState::Stop, PlayerMoveState::Move, 1, 1.0f},
        // A small deflection walks but does not count as moving, and the animator rests.
        MoveCase{"Deflection005", {0, 0.05f}, true, PlayerMoveState::Stop, PlayerMoveState::Stop, 1, 0},
        MoveCase{"Deflection02", {0, 0.2f}, true, PlayerMoveState::Stop, PlayerMoveState::Move, 1, 0.7f},
        // Exactly 0.6 changes nothing, whichever the state.
        MoveCase{"ThresholdFromStop", {0, 0.1f}, true, PlayerMoveState::Stop, PlayerMoveState::Stop, 1, 0.6f},
        MoveCase{"ThresholdFromMove", {0, 0.1f}, true, PlayerMoveState::Move, PlayerMoveState::Move, 1, 0.6f},
        MoveCase{"ReleasedStops", {0, 0}, true, PlayerMoveState::Move, PlayerMoveState::Stop, 0, 0},
        // A hidden joystick canvas stops the player in the same step.
        MoveCase{"HiddenCanvasStops", {0, 1}, false, PlayerMoveState::Move, PlayerMoveState::Stop, 0, 0}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(ShopFixture, PlayerTurnsTowardsWhereItWalks) {
    MakePlayer(Vec3(0, 0, 0), 0);
    engine.input().FeedJoystick(Vec2(1, 0));
    Step(60);
    const Vec3 f = player->transform().forward();
    EXPECT_NEAR(f.x, 1, 1e-3f);
    EXPECT_NEAR(f.z, 0, 1e-3f);
    EXPECT_GT(player->transform().position().x, 4.0f) << "a second at 5 units per second";
}

TEST_F(ShopFixture, PlayerTurnsPartWayEachStep) {
    MakePlayer(Vec3(0, 0, 0), 0);
    engine.input().FeedJoystick(Vec2(1, 0));
    Step(2);  // the first frame's step turns by 0.35 of the way from facing +z
    const float yaw = player->transform().eulerAngles().y;
    EXPECT_GT(yaw, 20.0f);
    EXPECT_LT(yaw, 89.0f);
}

TEST_F(ShopFixture, HiddenCanvasLetsStillOnlyAreasAct) {
    GameObject* canvases = scene().CreateObject("Canvases");
    GameObject* joystickCanvas = scene().CreateObject("JoystickCanvas");
    canvases->AddComponent<CanvasManager>()->joystickCanvas = joystickCanvas;
    MakePlayer(Vec3(0, 0, 0), 0);
    engine.input().FeedJoystick(Vec2(0, 1));
    Step();
    EXPECT_EQ(player->playerMoveState, PlayerMoveState::Move);
    joystickCanvas->SetActive(false);
    Step();
    EXPECT_EQ(player->playerMoveState, PlayerMoveState::Stop);
    EXPECT_EQ(body->velocity(), Vec3(0));
}

TEST_F(ShopFixture, CarryingFlagFollowsTheInteractionState) {
    MakePlayer(Vec3(0, 0, 0), 0);
    Step();
    EXPECT_FALSE(animator->GetBool("IsCarrying"));
    player->playerInteractionState = PlayerInteractionState::Carrying;
    Step();
    EXPECT_TRUE(animator->GetBool("IsCarrying"));
    player->playerInteractionState = PlayerInteractionState::NoInteraction;
    Step();
    EXPECT_FALSE(animator->GetBool("IsCarrying"));
}

TEST_F(ShopFixture, UpgradeStandCanZeroTheSpeedAndRestoreIt) {
    MakePlayer(Vec3(0, 0, 0), 0);
    Step();
    EXPECT_FLOAT_EQ(movement->startmovementSpeed, 5);
    movement->movementSpeed = 0;
    engine.input().FeedJoystick(Vec2(0, 1));
    Step();
    EXPECT_EQ(body->velocity(), Vec3(0));
    EXPECT_EQ(player->playerMoveState, PlayerMoveState::Move) << "the stick still counts";
    movement->movementSpeed = movement->startmovementSpeed;
    Step();
    EXPECT_NEAR(body->velocity().z, 5, 1e-4f);
}

// The two tutorial looks share one timer that is never refilled. The tutorial guide will
// start its draw-area look (and, on level 2, its spray-area look) when they are due.
struct TimerCase {
    const char* name;
    bool drawLookDone, sprayLookDone;
    int level;
    float speed;
    int steps;
    float timerLeft;
    TutorialMoveLooks lastDue;
};
void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.name; }

class TutorialTimerTable : public ::testing::TestWithParam<TimerCase> {};

TEST_P(TutorialTimerTable, CountsDownWhileMoving) {
    const TimerCase& c = GetParam();
    TutorialDataSO flags;
    flags.DrawAreaLook = c.drawLookDone;
    flags.SprayAreaLook = c.sprayLookDone;
    float timer = 0.5f;
    TutorialMoveLooks due;
    for (int i = 0; i < c.steps; ++i) due = PlayerMovement::TickTutorialTimer(timer, c.speed, kStep, &flags, c.level);
    EXPECT_NEAR(timer, c.timerLeft, 1e-4f);
    EXPECT_EQ(due, c.lastDue);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TutorialTimerTable,
    ::testing::Values(TimerCase{"StandingNeverCounts", false, false, 2, 0.5f, 100, 0.5f, {}},
                      TimerCase{"DrawLookAfterHalfASecond", false, true, 1, 1.0f, 26, -0.02f, {true, false}},
                      TimerCase{"NotYetDue", false, true, 1, 1.0f, 24, 0.02f, {}},
                      TimerCase{"BothCountOnLevel2", false, false, 2, 1.0f, 14, -0.06f, {true, true}},
                      TimerCase{"SprayOnlyOnLevel2", true, false, 2, 1.0f, 26, -0.02f, {false, true}},
                      TimerCase{"SprayNotOnLevel1", true, false, 1, 1.0f, 25, 0.5f, {}}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(TutorialTimer, WithoutATutorialNothingCounts) {
    float timer = 0.5f;
    EXPECT_EQ(PlayerMovement::TickTutorialTimer(timer, 1.0f, kStep, nullptr, 2), TutorialMoveLooks{});
    EXPECT_FLOAT_EQ(timer, 0.5f);
}

}  // namespace
}  // namespace easel::game::test

namespace easel::game::test {
namespace {

// The shape every character's animation driver shares, on an animator of its own.
class DriverProbe : public CharacterAnimationDriver {
public:
    using CharacterAnimationDriver::Drive;
};

TEST(CharacterAnimationDriver, SetsSpeedAndChangesCarryingOnlyForStates0And1) {
    struct Case {
        bool carryingBefore;
        int state;
        bool carryingAfter;
        bool turned;  // what the artist's driver would play or stop its spray on
    };
    const Case cases[] = {
        {false, 0, false, false}, {false, 1, true, true}, {true, 1, true, false},
        {true, 0, false, true},   {true, 2, true, false}, {false, 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "state " << c.state << ", carrying before " << c.carryingBefore);
        Engine engine;
        GameObject* g = engine.activeScene().CreateObject("Character");
        auto* animator = g->AddComponent<Animator>();
        animator->SetBool("IsCarrying", c.carryingBefore);
        EXPECT_EQ(DriverProbe::Drive(animator, 1.25f, c.state), c.turned);
        EXPECT_FLOAT_EQ(animator->GetFloat("MoveSpeed"), 1.25f);
        EXPECT_EQ(animator->GetBool("IsCarrying"), c.carryingAfter);
    }
    EXPECT_FALSE(DriverProbe::Drive(nullptr, 1, 1)) << "no animator, nothing to drive";
}

}  // namespace
}  // namespace easel::game::test
