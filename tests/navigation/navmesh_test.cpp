/*
 * Bakes small floors into navigation meshes and checks the paths, sampled points and outlines that
 * come out. The mesh-only tests fill a NavMeshGeometry with boxes, build a NavMesh from it and
 * judge paths by their length, since a detour around an obstacle shows up as extra metres. The
 * scene tests go through the engine instead: markers on objects are baked, once by an explicit
 * call and then by loading scenes from a build list. Queries mean something only after a
 * successful build, so those steps are ASSERTs that end the test.
 */
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/BoxCollider.h"
#include "tests/navigation/NavigationFixture.h"

namespace easel::test {
namespace {

// The identity rotation, with w first.
const Quat kNoTurn{1, 0, 0, 0};

// Adds up the gaps between neighbouring corners. An empty or one-corner path gives 0, which would
// pass an upper limit on length, so callers first assert that FindPath succeeded.
float PathLength(const std::vector<Vec3>& corners) {
    float len = 0;
    for (std::size_t i = 1; i < corners.size(); ++i) len += glm::length(corners[i] - corners[i - 1]);
    return len;
}

// A 20 x 20 floor with its top at y = 0.
NavMeshGeometry ShopFloor() {
    NavMeshGeometry g;
    // AddBox takes half extents: 10 reaches from -10 to 10, and a centre at -0.05 with half height
    // 0.05 puts the top at 0.
    g.AddBox({0, -0.05f, 0}, kNoTurn, {10, 0.05f, 10}, true);
    return g;
}

TEST(NavMeshBake, WhatBlocksTheFloorAndWhatDoesNot) {
    // A path along x from (-6, 0, 0) to (6, 0, 0) across whatever stands at the origin.
    struct Case {
        const char* name;
        Vec3 center, half;
        bool blocks;   // the path must go around (longer than the straight 12 m)
        bool isFloor;  // marked as walkable floor rather than as an obstacle
    };
    // Height decides most cases: the desk top's underside is at 0.9 m, the sign's at 2.4 m, and
    // the step rises only 0.2 m. The first box lies 5 m below the floor, so that case measures the
    // plain straight path.
    const Case cases[] = {
        {"nothing there", {0, -5, 0}, {0.1f, 0.1f, 0.1f}, false, false},
        {"a shelf standing on the floor", {0, 1, 0}, {0.5f, 1, 3}, true, false},
        {"a desk top under head height", {0, 1, 0}, {0.5f, 0.1f, 3}, true, false},
        {"a sign hanging above head height", {0, 2.5f, 0}, {0.5f, 0.1f, 3}, false, false},
        {"a low step one can climb", {0, 0.1f, 0}, {0.5f, 0.1f, 3}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshGeometry g = ShopFloor();
        g.AddBox(c.center, kNoTurn, c.half, c.isFloor);
        NavMesh mesh;
        std::string error;
        ASSERT_TRUE(mesh.Build(g, {}, &error)) << error;
        std::vector<Vec3> corners;
        ASSERT_TRUE(mesh.FindPath({-6, 0, 0}, {6, 0, 0}, corners));
        ASSERT_GE(corners.size(), 2u);
        EXPECT_LT(glm::length(corners.back() - Vec3(6, 0, 0)), 0.2f) << "reaches the end";
        // Half a depth of 3 forces a long detour even without any clearance: twice sqrt(5.5² + 3²)
        // plus 1 m along the side is about 13.5 m. The limits 13 and 12.3 therefore separate both
        // outcomes from the straight 12 m.
        if (c.blocks) EXPECT_GT(PathLength(corners), 13.0f);
        else EXPECT_LT(PathLength(corners), 12.3f);
    }
}

TEST(NavMeshBake, WallsAreKeptAtTheAgentRadius) {
    NavMeshGeometry g = ShopFloor();
    g.AddBox({0, 1, 3}, kNoTurn, {10, 1, 0.25f}, false);  // a wall along x at z = 3
    NavMesh mesh;
    ASSERT_TRUE(mesh.Build(g, {}));
    Vec3 p;
    // The query point lies inside the wall, which covers z = 2.75 to 3.25. A search reach of 1
    // finds the mesh edge near 2.35; the reach of 0.1 below covers only z = 2.8 to 3.0, where
    // there is no mesh.
    ASSERT_TRUE(mesh.SamplePosition({0, 0, 2.9f}, {1, 2, 1}, p));
    EXPECT_NEAR(p.z, 3 - 0.25f - 0.4f, 0.11f) << "the radius 0.35 rounded up to whole 0.1 cells";
    EXPECT_FALSE(mesh.SamplePosition({0, 0, 2.9f}, {0.1f, 0.1f, 0.1f}, p)) << "nothing right at the wall";
    EXPECT_GT(mesh.polygonCount(), 0);
    const DebugLines lines = mesh.EdgeLines();
    ASSERT_FALSE(lines.empty());
    for (const DebugSegment& s : lines.segments) {
        // Also shows that the wall's top, at y = 2, got no walkable surface: an edge up there
        // would be far outside this range.
        EXPECT_NEAR(s.from.y, 0.02f, 0.12f);
        EXPECT_LE(std::abs(s.from.x), 10.0f + 1e-3f);
    }
}

TEST(NavMeshBake, TurnedObstaclesAndCarving) {
    NavMeshGeometry g = ShopFloor();
    // The quarter turn about y swaps the box's long side from x to z, so it covers z = -3 to 3.
    // Were the rotation ignored, it would lie along the path.
    g.AddBox({0, 1, 0}, math::EulerToQuat({0, 90, 0}), {3, 1, 0.25f}, false);  // turned across the x path
    NavMesh mesh;
    ASSERT_TRUE(mesh.Build(g, {}));
    std::vector<Vec3> corners;
    ASSERT_TRUE(mesh.FindPath({-6, 0, 0}, {6, 0, 0}, corners));
    EXPECT_GT(PathLength(corners), 13.0f);
    // Along z the turned wall is no obstacle until a carved one is added across that path.
    ASSERT_TRUE(mesh.FindPath({5, 0, -6}, {5, 0, 6}, corners));
    EXPECT_LT(PathLength(corners), 12.3f);
    // Covers x = 3 to 7 across the path at x = 5. Going round its end takes at least twice
    // sqrt(5.75² + 2²) plus 0.5, about 12.7 m, hence the lower limit of 12.5 here.
    const auto id = mesh.AddBoxObstacle({5, 1, 0}, {2, 1, 0.25f}, 0);
    ASSERT_NE(id, 0u);
    // Obstacle changes are followed by Update before the next path query, for the removal below as
    // well as for the addition.
    EXPECT_TRUE(mesh.Update());
    ASSERT_TRUE(mesh.FindPath({5, 0, -6}, {5, 0, 6}, corners));
    EXPECT_GT(PathLength(corners), 12.5f);
    mesh.RemoveObstacle(id);
    EXPECT_TRUE(mesh.Update());
    ASSERT_TRUE(mesh.FindPath({5, 0, -6}, {5, 0, 6}, corners));
    EXPECT_LT(PathLength(corners), 12.3f);
}

TEST(NavMeshBake, RefusesWhatCannotBeBaked) {
    struct Case {
        const char* name;
        NavMeshGeometry geometry;
        NavMeshBuildSettings settings;
        const char* error;
    };
    NavMeshBuildSettings badCell;
    badCell.cellSize = 0;
    NavMeshBuildSettings badTile;
    badTile.tileSize = 400;
    // Each case has one thing wrong: the empty geometry comes with default settings, and the bad
    // settings come with a floor that bakes elsewhere.
    const Case cases[] = {
        {"no geometry", {}, {}, "no walkable floor or obstacle to bake"},
        {"zero cell size", ShopFloor(), badCell, "bad bake settings"},
        {"tile too large", ShopFloor(), badTile, "bad bake settings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavMesh mesh;
        std::string error;
        EXPECT_FALSE(mesh.Build(c.geometry, c.settings, &error));
        EXPECT_EQ(error, c.error);
        // A failed build must leave an object that can still be queried: no path, obstacle id 0
        // and no outline.
        EXPECT_FALSE(mesh.valid());
        std::vector<Vec3> corners;
        EXPECT_FALSE(mesh.FindPath({0, 0, 0}, {1, 0, 0}, corners));
        EXPECT_EQ(mesh.AddBoxObstacle({0, 0, 0}, {1, 1, 1}, 0), 0u);
        EXPECT_TRUE(mesh.EdgeLines().empty());
    }
}

using NavigationSceneTest = NavigationFixture;

TEST_F(NavigationSceneTest, MarkersWithCollidersAndHiddenMarkers) {
    // The floor from its box collider, a wall from its own size, a hidden wall left out.
    GameObject* floor = Object("floor", {0, -0.05f, 0});
    // SetSize takes the full size, unlike AddBox, so this is the same 20 x 20 floor with its top
    // at y = 0.
    floor->AddComponent<BoxCollider>()->SetSize({20, 0.1f, 20});
    floor->AddComponent<NavMeshFloor>()->useColliders = true;
    Wall("wall", {0, 0, 0}, {0.5f, 2, 8});
    Wall("hidden", {3, 0, 0}, {0.5f, 2, 8});
    engine.activeScene().Find("hidden")->SetActive(false);
    const NavMeshGeometry g = nav->CollectGeometry();
    // Two boxes of six faces, two triangles a face. The hidden wall would raise the count to 36.
    EXPECT_EQ(g.triangleCount(), 2 * 12);
    ASSERT_TRUE(nav->Bake());
    std::vector<Vec3> corners;
    ASSERT_TRUE(nav->mesh().FindPath({-6, 0, 0}, {6, 0, 0}, corners));
    EXPECT_GT(PathLength(corners), 13.0f);
    ASSERT_TRUE(nav->mesh().FindPath({1, 0, 0}, {6, 0, 0}, corners));
    EXPECT_LT(PathLength(corners), 5.3f) << "the hidden wall is not there";
}

TEST_F(NavigationSceneTest, EachLoadedLevelIsBakedAndAgentsWalkIt) {
    // Level 0 has a wall across the middle with a gap at z > 3; level 1 has none; scene 2 (a
    // boot scene) marks nothing for navigation.
    engine.SetBuildList(3, [](int index, Scene& s, std::string&) {
        if (index == 2) {
            s.CreateObject("logo");
            return true;
        }
        GameObject* f = s.CreateObject("floor");
        auto* floor = f->AddComponent<NavMeshFloor>();
        floor->center = {0, -0.05f, 0};
        floor->size = {20, 0.1f, 20};
        if (index == 0) {
            GameObject* w = s.CreateObject("wall");
            // Size 14 centred on z = -3 covers z = -10 to 4, closing one side up to the floor's
            // edge and leaving the way round at the other.
            w->transform().SetPosition({0, 1, -3});
            w->AddComponent<NavMeshStatic>()->size = {0.5f, 2, 14};
            w->GetComponent<NavMeshStatic>()->center = {0, 0, 0};
        }
        GameObject* c = s.CreateObject("customer");
        c->transform().SetPosition({-6, 0, 0});
        // The destination is given while the scene is still being built, so the agent has to keep
        // it until the level's mesh is there.
        c->AddComponent<NavMeshAgent>()->SetDestination({6, 0, 0});
        return true;
    });
    float lengths[2] = {0, 0};
    for (int level = 0; level < 2; ++level) {
        SCOPED_TRACE(level);
        std::string error;
        ASSERT_TRUE(engine.LoadSceneNow(level, &error)) << error;
        ASSERT_TRUE(nav->hasMesh());
        EXPECT_EQ(nav->agentCount(), 1u) << "the last level's agent left with it";
        auto* agent = engine.FindObjectOfType<NavMeshAgent>();
        ASSERT_NE(agent, nullptr);
        EXPECT_TRUE(agent->isOnNavMesh());
        engine.Step(1.0f / 60);
        engine.Step(1.0f / 60);
        // Read after two short steps, so the little already walked is missing from it; the limits
        // below leave room for that.
        lengths[level] = agent->remainingDistance();
        Frames(60 * 8);
        EXPECT_LT(agent->remainingDistance(), 0.1f);
    }
    EXPECT_GT(lengths[0], 14.0f) << "around the wall through the gap";
    EXPECT_LT(lengths[1], 12.2f);

    // Capturing starts only now, so messages from loading the first two levels cannot fail the
    // check.
    LogCapture log;
    std::string error;
    ASSERT_TRUE(engine.LoadSceneNow(2, &error)) << error;
    EXPECT_FALSE(nav->hasMesh()) << "the last level's mesh goes with it";
    EXPECT_TRUE(log.lines().empty()) << "a scene that marks nothing for navigation is no fault";
}

}  // namespace
}  // namespace easel::test
