// The scripted players' walking by the joystick: whichever way the camera faces, a goal in any
// direction is reached on a straight line and the stick is let go there; with no camera frame
// to steer by, the stick stays released.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "player/JoystickSteering.h"
#include "tests/support/ShopFixture.h"

namespace easel::game::test {
namespace {

struct SteerCase {
    const char* name;
    float cameraYaw;  // degrees about the vertical
    Vec3 goal;        // the player starts at the origin
};
void PrintTo(const SteerCase& c, std::ostream* os) { *os << c.name; }

class SteeringTable : public ShopFixture, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(SteeringTable, WalksStraightToTheGoalAndLetsGo) {
    const SteerCase& c = GetParam();
    MakePlayer(Vec3(0), 0);
    Step();  // the camera-direction frame is made on the first frame
    movement->cameraDir->SetEulerAngles(Vec3(0, c.cameraYaw, 0));
    const Vec3 line = glm::normalize(Vec3(c.goal.x, 0, c.goal.z));
    float offLine = 0;
    const int frames = StepUntil(
        [&] {
            const Vec3 at = player->transform().position();
            offLine = std::max(offLine, glm::length(Vec3(at.x, 0, at.z) - line * glm::dot(Vec3(at.x, 0, at.z), line)));
            return SteerTowards(c.goal, 0.3f);
        },
        400);
    ASSERT_LT(frames, 400) << "never arrived";
    EXPECT_LT(math::GroundDistance(player->transform().position(), c.goal), 0.3f);
    EXPECT_LT(offLine, 0.15f) << "the walk left the straight line to the goal";
    EXPECT_EQ(engine.input().joystickAxes(), Vec2(0)) << "the stick is let go on arrival";
}

INSTANTIATE_TEST_SUITE_P(Cases, SteeringTable,
                         ::testing::Values(SteerCase{"CameraAlongZ_GoalAhead", 0, {0, 0, 6}},
                                           SteerCase{"CameraAlongZ_GoalBehindLeft", 0, {-4, 0, -3}},
                                           SteerCase{"CameraTurnedRight_GoalAhead", 90, {0, 0, 6}},
                                           SteerCase{"CameraTurnedRound_GoalRight", 180, {5, 0, 1}},
                                           SteerCase{"CameraAskew_GoalBehind", -135, {2, 0, -5}}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(ShopFixture, SteeringWithoutACameraFrameLeavesTheStickReleased) {
    MakePlayer(Vec3(0), 0);
    Step();
    engine.input().FeedJoystick(Vec2(0, 1));
    Destroy(&movement->cameraDir->gameObject());
    Step();
    EXPECT_FALSE(CanSteer());
    EXPECT_FALSE(SteerTowards(Vec3(0, 0, 5), 0.3f));
    EXPECT_EQ(engine.input().joystickAxes(), Vec2(0));
    EXPECT_TRUE(SteerTowards(Vec3(0.1f, 0, 0), 0.3f)) << "within the radius counts as arrived";
}

}  // namespace
}  // namespace easel::game::test
