/*
 * Lays out small shop floors, bakes a navigation mesh and walks agents over it frame by frame,
 * judging them by where they end up, how near they came to things and what distance they report.
 * Most tests follow one order: floor and fixed walls first, then the bake, then agents and movable
 * obstacles, then steps of 1/60 s, so a count such as 60 * 8 reads as eight seconds. Tolerances
 * are in metres on the ground plane. Tests that run several cases build a separate scene for each,
 * so no agent or obstacle carries over.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Log.h"
#include "tests/navigation/NavigationFixture.h"

namespace easel::test {
namespace {

using AgentsTest = NavigationFixture;

// Height is ignored: only x and z count, and `half` holds half extents, widened by `grow` on each
// side. With half {4, 1, 0.25} and grow 0.3, a point counts as inside while |x| < 4.3 and |z| <
// 0.55 from the centre.
bool InsideBox(const Vec3& p, const Vec3& center, const Vec3& half, float grow) {
    return std::abs(p.x - center.x) < half.x + grow && std::abs(p.z - center.z) < half.z + grow;
}

TEST_F(AgentsTest, ReachesADestinationAroundAStaticObstacle) {
    Floor(20, 20);
    Wall("shelf", {0, 0, 0}, {8, 2, 0.5f});
    ASSERT_TRUE(nav->Bake());
    NavMeshAgent* agent = Agent("customer", {0, 0, -5});
    agent->speed = 3.5f;
    ASSERT_TRUE(agent->SetDestination({0, 0, 5}));
    // Before the path is computed the remaining distance is the straight one.
    EXPECT_TRUE(agent->pathPending());
    EXPECT_NEAR(agent->remainingDistance(), 10.0f, 0.15f);

    // One sample every half second. The way round the shelf's end is at least 2 * sqrt(4² + 5²),
    // about 12.8 m, and at 3.5 m/s no more than 1.75 m is gone by the second sample, so that one
    // still exceeds the straight 10 m.
    std::vector<float> remaining;
    bool crossedTheShelf = false;
    for (int frame = 0; frame < 60 * 15; ++frame) {
        engine.Step(1.0f / 60);
        const Vec3 p = agent->transform().position();
        crossedTheShelf |= InsideBox(p, {0, 0, 0}, {4, 1, 0.25f}, 0.3f);
        if (frame % 30 == 0) remaining.push_back(agent->remainingDistance());
    }
    EXPECT_FALSE(crossedTheShelf);
    ASSERT_GE(remaining.size(), 4u);
    // Once the path is known it is longer than the straight line: around the 8 m shelf.
    EXPECT_GT(remaining[1], 10.0f);
    // The 5 cm of slack lets the reported distance wobble, but a jump back up, as from a lost or
    // replanned path, fails.
    for (std::size_t i = 1; i < remaining.size(); ++i)
        EXPECT_LE(remaining[i], remaining[i - 1] + 0.05f) << "sample " << i;
    EXPECT_LT(agent->remainingDistance(), 0.1f);
    EXPECT_LT(math::GroundDistance(agent->transform().position(), {0, 0, 5}), 0.1f);
    EXPECT_TRUE(agent->hasPath());
    EXPECT_FALSE(agent->pathPending());
}

TEST_F(AgentsTest, TwoAgentsCrossWithoutOverlapping) {
    Floor(20, 10);
    ASSERT_TRUE(nav->Bake());
    NavMeshAgent* a = Agent("a", {-5, 0, 0});
    // Starting 5 cm to the side keeps the pair from being exactly head-on. The radii add up to 0.7
    // m, so the 0.6 m limit below tolerates a brief squeeze of up to 10 cm.
    NavMeshAgent* b = Agent("b", {5, 0, 0.05f});
    a->SetDestination({5, 0, 0});
    b->SetDestination({-5, 0, 0});
    float closest = 100;
    for (int frame = 0; frame < 60 * 10; ++frame) {
        engine.Step(1.0f / 60);
        closest = std::min(closest, math::GroundDistance(a->transform().position(), b->transform().position()));
    }
    EXPECT_GT(closest, 0.6f) << "radii 0.35 each";
    EXPECT_LT(math::GroundDistance(a->transform().position(), {5, 0, 0}), 0.2f);
    EXPECT_LT(math::GroundDistance(b->transform().position(), {-5, 0, 0}), 0.2f);
}

TEST_F(AgentsTest, GoesAroundAnEnabledObstacleAndThroughOnceItIsDisabled) {
    struct Case {
        const char* name;
        bool carving;
    };
    // Both kinds of obstacle must give the same result: the box reaches 1.5 m to each side of the
    // straight line, the capsule 1 m, so a detour has to exceed 1 m in either case.
    for (const Case c : {Case{"carving", true}, Case{"steered around", false}}) {
        SCOPED_TRACE(c.name);
        NavigationScene s;
        s.Floor(20, 20);
        ASSERT_TRUE(s.nav->Bake());
        GameObject* player = s.Object("player", {0, 0, 0});
        auto* obstacle = player->AddComponent<NavMeshObstacle>();
        obstacle->carving = c.carving;
        obstacle->shape = c.carving ? NavMeshObstacle::Shape::Box : NavMeshObstacle::Shape::Capsule;
        obstacle->center = {0, 1, 0};
        obstacle->size = {3, 2, 1};
        obstacle->radius = 1.0f;
        NavMeshAgent* agent = s.Agent("customer", {0.05f, 0, -6});

        // Resets both measures first, so the second walk is not judged by the detour of the first.
        // `widest` is the largest sideways offset from the line x = 0, `nearest` the closest
        // approach to the obstacle's object.
        auto walk = [&](float& widest, float& nearest) {
            widest = 0;
            nearest = 100;
            agent->SetDestination({0, 0, 6});
            for (int frame = 0; frame < 60 * 12; ++frame) {
                s.engine.Step(1.0f / 60);
                const Vec3 p = agent->transform().position();
                widest = std::max(widest, std::abs(p.x));
                nearest = std::min(nearest, math::GroundDistance(p, {0, 0, 0}));
            }
            EXPECT_LT(math::GroundDistance(agent->transform().position(), {0, 0, 6}), 0.2f);
        };
        float widest = 0, nearest = 0;
        walk(widest, nearest);
        EXPECT_GT(widest, 1.0f) << "went around";
        EXPECT_GT(nearest, 0.9f);

        obstacle->SetEnabled(false);
        // The first walk left the agent at its goal; without going back to the start, the second
        // would have no way to cover.
        ASSERT_TRUE(agent->Warp({0.05f, 0, -6}));
        walk(widest, nearest);
        EXPECT_LT(widest, 0.3f) << "straight through";
        EXPECT_LT(nearest, 0.3f);
    }
}

TEST_F(AgentsTest, ObstacleSwitchedOnWhileAgentsWalkIsAvoided) {
    Floor(20, 20);
    ASSERT_TRUE(nav->Bake());
    auto* obstacle = Object("player", {0, 0, 0})->AddComponent<NavMeshObstacle>();
    obstacle->size = {3, 2, 1};
    // With the object at the origin, the box covers x from -1.5 to 1.5 and z from 0.8 to 1.8,
    // right across the agent's line.
    obstacle->center = {0, 1, 1.3f};  // as the draw area moves it in front of the player
    obstacle->SetEnabled(false);
    NavMeshAgent* agent = Agent("vip", {0, 0, -6});
    agent->SetDestination({0, 0, 6});
    // Half a second of walking, so the agent is already under way on a route through the free spot
    // when the obstacle appears there.
    Frames(30);
    obstacle->SetEnabled(true);
    bool crossed = false;
    for (int frame = 0; frame < 60 * 12; ++frame) {
        engine.Step(1.0f / 60);
        crossed |= InsideBox(agent->transform().position(), {0, 0, 1.3f}, {1.5f, 1, 0.5f}, 0.2f);
    }
    EXPECT_FALSE(crossed);
    EXPECT_LT(math::GroundDistance(agent->transform().position(), {0, 0, 6}), 0.2f);
}

TEST_F(AgentsTest, SpeedZeroAndIsStoppedStandStillAtOnce) {
    struct Case {
        const char* name;
        // Plain function pointers are enough because the lambdas below capture nothing.
        void (*stop)(NavMeshAgent&);
        void (*go)(NavMeshAgent&);
    };
    const Case cases[] = {
        {"speed 0", [](NavMeshAgent& a) { a.speed = 0; }, [](NavMeshAgent& a) { a.speed = 3.5f; }},
        {"isStopped", [](NavMeshAgent& a) { a.isStopped = true; }, [](NavMeshAgent& a) { a.isStopped = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavigationScene s;
        s.Floor(30, 10);
        ASSERT_TRUE(s.nav->Bake());
        NavMeshAgent* agent = s.Agent("artist", {-10, 0, 0});
        agent->SetDestination({10, 0, 0});
        s.Frames(60);
        c.stop(*agent);
        // One step lets the stop take effect before the position is noted. From then on a full
        // second may shift the agent by less than 7 cm, where walking at 3.5 m/s would cover 3.5
        // m.
        s.engine.Step(1.0f / 60);
        const Vec3 held = agent->transform().position();
        s.Frames(60);
        EXPECT_LT(math::GroundDistance(agent->transform().position(), held), 0.07f) << "no braking run-out";
        // Stopping must not drop the destination: `go` only restores the speed or the flag, and
        // the agent has to finish the walk without a new SetDestination.
        EXPECT_GT(agent->remainingDistance(), 5.0f);
        c.go(*agent);
        s.Frames(60 * 8);
        EXPECT_LT(agent->remainingDistance(), 0.1f);
    }
}

TEST_F(AgentsTest, StoppingDistanceEndsTheWalkShortOfTheDestination) {
    Floor(30, 10);
    ASSERT_TRUE(nav->Bake());
    NavMeshAgent* agent = Agent("cashier", {-10, 0, 0});
    agent->stoppingDistance = 1.0f;
    agent->SetDestination({10, 0, 0});
    Frames(60 * 10);
    const float d = math::GroundDistance(agent->transform().position(), {10, 0, 0});
    EXPECT_GT(d, 0.7f);
    EXPECT_LT(d, 1.05f);
    // The remaining distance is measured to the destination itself, not to the point where the
    // agent halts, so it stays near 1 m after arrival.
    EXPECT_NEAR(agent->remainingDistance(), d, 0.1f);
    EXPECT_LT(glm::length(agent->velocity()), 0.01f);
}

TEST_F(AgentsTest, TurnsTowardsWhereItWalksAtItsAngularSpeed) {
    Floor(30, 10);
    ASSERT_TRUE(nav->Bake());
    NavMeshAgent* agent = Agent("assistant", {-10, 0, 0});
    agent->angularSpeed = 90;  // facing +z at start; walking +x needs a quarter turn: 1 s
    agent->SetDestination({10, 0, 0});
    // Half a second at 90 degrees per second gives about 45 degrees; the wide range leaves room
    // for a late start. After 1.5 s in all, the quarter turn must be complete.
    Frames(30);
    const float halfway = agent->transform().eulerAngles().y;
    EXPECT_GT(halfway, 20.0f);
    EXPECT_LT(halfway, 60.0f);
    Frames(60);
    EXPECT_NEAR(agent->transform().eulerAngles().y, 90.0f, 2.0f);
}

TEST_F(AgentsTest, SettingTheSameDestinationEveryFrameKeepsWalking) {
    Floor(30, 10);
    ASSERT_TRUE(nav->Bake());
    NavMeshAgent* agent = Agent("customer", {-10, 0, 0});
    // If a repeated call restarted the walk or its acceleration, the agent would hardly get
    // anywhere in these eight seconds.
    for (int frame = 0; frame < 60 * 8; ++frame) {
        agent->SetDestination({10, 0, 0});  // customers set it every frame
        engine.Step(1.0f / 60);
    }
    EXPECT_LT(agent->remainingDistance(), 0.1f);
}

TEST_F(AgentsTest, MovingTheTransformPutsTheAgentThere) {
    Floor(30, 10);
    ASSERT_TRUE(nav->Bake());
    NavMeshAgent* agent = Agent("customer", {-10, 0, 0});
    agent->SetDestination({10, 0, 0});
    Frames(10);
    // Only 2 m are left from here, which fits in the second that follows; from near x = -10 the
    // goal would be out of reach in that time. The destination set earlier has to survive the
    // move.
    agent->transform().SetPosition({8, 0, 0});
    Frames(60);
    EXPECT_LT(agent->remainingDistance(), 0.1f) << "walked on from the new place";
}

TEST_F(AgentsTest, AgentsBeforeTheBakeAndDestinationsOffTheMesh) {
    NavMeshAgent* early = Agent("early", {-3, 0, 0});
    EXPECT_TRUE(early->SetDestination({3, 0, 0})) << "kept until there is a mesh";
    EXPECT_FALSE(early->isOnNavMesh());
    EXPECT_NEAR(early->remainingDistance(), 6.0f, 1e-4f);
    Frames(5);  // no mesh: nothing moves, nothing breaks
    EXPECT_EQ(early->transform().position(), Vec3(-3, 0, 0));
    Floor(20, 10);
    ASSERT_TRUE(nav->Bake());
    // Checked before any further step: the bake itself must place agents that were already
    // waiting.
    EXPECT_TRUE(early->isOnNavMesh());
    // A refused destination leaves the earlier one in force, so the agent still walks to x = 3
    // below.
    EXPECT_FALSE(early->SetDestination({100, 0, 100})) << "far off the mesh";
    Frames(60 * 3);
    EXPECT_LT(math::GroundDistance(early->transform().position(), {3, 0, 0}), 0.1f);
}

TEST_F(AgentsTest, RemovingAgentsAndObstaclesWhileOthersWalk) {
    Floor(20, 20);
    ASSERT_TRUE(nav->Bake());
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 30; ++i) {
        // Six columns and five rows, 0.8 m apart, from the corner at (-8, -8); `i / 6` is meant as
        // integer division and gives the row.
        NavMeshAgent* a = Agent("c", {-8 + static_cast<float>(i % 6) * 0.8f, 0, -8 + static_cast<float>(i / 6) * 0.8f});
        a->SetDestination({5, 0, 5});
        agents.push_back(a);
    }
    auto* o = Object("obstacle", {0, 0, 0})->AddComponent<NavMeshObstacle>();
    Frames(30);
    // Destroys indices 0, 3, ... 27, ten agents, whose pointers in `agents` must not be used
    // afterwards. Index 1 is not among them, so it can be switched off and on again: 30 - 10 - 1 =
    // 19 agents, then 20.
    for (int i = 0; i < 30; i += 3) engine.Destroy(&agents[static_cast<std::size_t>(i)]->gameObject());
    engine.Destroy(&o->gameObject());
    agents[1]->gameObject().SetActive(false);
    Frames(60);
    EXPECT_EQ(nav->agentCount(), 19u);
    agents[1]->gameObject().SetActive(true);
    Frames(2);
    EXPECT_EQ(nav->agentCount(), 20u);
    EXPECT_FALSE(nav->AgentPathLines().empty());
}

TEST_F(AgentsTest, BakeWithNothingMarkedFailsWithAMessage) {
    // Has to exist before the bake to catch its message; the same reason is expected both in
    // `error` and, with a prefix, in the log.
    LogCapture log;
    std::string error;
    EXPECT_FALSE(nav->Bake(&error));
    EXPECT_EQ(error, "no walkable floor or obstacle to bake");
    EXPECT_TRUE(log.Contains("Navigation mesh not baked: no walkable floor or obstacle to bake"));
    EXPECT_FALSE(nav->hasMesh());
}

}  // namespace
}  // namespace easel::test
