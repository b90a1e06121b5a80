// The scripted players' walk along the walking mesh's path: a goal behind a wall is reached
// around its end (a straight walk would stand against it for good), and the stick is let go
// on arrival.
#include <gtest/gtest.h>

#include <memory>

#include "platform/navigation/NavMeshFloor.h"
#include "platform/navigation/NavMeshStatic.h"
#include "platform/navigation/NavigationWorld.h"
#include "player/PathSteering.h"
#include "tests/support/ShopFixture.h"

namespace easel::game::test {
namespace {

class PathSteeringTest : public ShopFixture {
protected:
    void SetUp() override {
        nav = engine.AddSystem(std::make_unique<NavigationWorld>(engine));
        auto* floor = scene().CreateObject("Floor")->AddComponent<NavMeshFloor>();
        floor->center = {0, -0.05f, 0};
        floor->size = {20, 0.1f, 20};
        // An 8 m wall across the way, solid for the player and cut out of the walking mesh.
        GameObject* wall = scene().CreateObject("Wall");
        auto* cut = wall->AddComponent<NavMeshStatic>();
        cut->center = {0, 1, 0};
        cut->size = {8, 2, 0.5f};
        auto* box = wall->AddComponent<BoxCollider>();
        box->SetCenter(Vec3(0, 1, 0));
        box->SetSize(Vec3(8, 2, 0.5f));
        ASSERT_TRUE(nav->Bake());
        MakePlayer(Vec3(0.3f, 0, -4), 0);
        Step();  // the camera-direction frame is made on the first frame
    }
    NavigationWorld* nav = nullptr;
};

TEST_F(PathSteeringTest, ReachesAGoalBehindAWallAroundItsEnd) {
    const Vec3 goal(-0.3f, 0, 4);
    PathSteering walk;
    bool crossed = false;
    const int frames = StepUntil(
        [&] {
            const Vec3 at = player->transform().position();
            crossed = crossed || (std::abs(at.x) < 3.8f && std::abs(at.z) < 0.2f);
            return walk.Steer(goal, 0.3f, 1.2f);
        },
        1500);
    ASSERT_LT(frames, 1500) << "never arrived, stands at " << player->transform().position().x << ", "
                            << player->transform().position().z;
    EXPECT_FALSE(crossed) << "walked through the wall";
    EXPECT_LT(math::GroundDistance(player->transform().position(), goal), 0.3f);
    EXPECT_EQ(engine.input().joystickAxes(), Vec2(0)) << "the stick is let go on arrival";
}

}  // namespace
}  // namespace easel::game::test
