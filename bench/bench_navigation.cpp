// Navigation in a full shop: the bake of a 30 x 40 m floor with 60 obstacles, and one frame
// of 40 agents walking it (crowd update, steering, avoidance and the transform moves).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshFloor.h"
#include "platform/navigation/NavMeshStatic.h"
#include "platform/navigation/NavigationWorld.h"

namespace {

using namespace easel;

// Ten to a row, 6 m apart: index 59 lies at z = 15, but an index of 60 would start a seventh row
// at z = 21, past the floor's edge at 20.
constexpr int kObstacles = 60;
// Start places repeat after 40: agent 40 would stand on agent 0, and from index 42 the destination
// x (14 - 29.4 = -15.4) leaves the floor.
constexpr int kAgents = 40;

// Shelves, desks and easels: 6 rows of 10 on the 30 x 40 m floor.
Vec3 ObstacleAt(int i) { return {-12.5f + 2.8f * static_cast<float>(i % 10), 0, -15 + 6 * static_cast<float>(i / 10)}; }

NavMeshGeometry ShopGeometry() {
    NavMeshGeometry g;
    const Quat none{1, 0, 0, 0};
    // Boxes here take half extents, so the 30 x 40 floor is 15 and 20, with its top at y = 0. The
    // shop below gives the same boxes as full sizes; change both together.
    g.AddBox({0, -0.05f, 0}, none, {15, 0.05f, 20}, true);
    for (int i = 0; i < kObstacles; ++i) g.AddBox(ObstacleAt(i) + Vec3(0, 1, 0), none, {0.8f, 1, 1.2f}, false);
    return g;
}

void BM_BakeShopFloor30x40With60Obstacles(benchmark::State& state) {
    // Gathered once outside the loop, so the timing covers only the mesh's construction, bake and
    // destruction.
    const NavMeshGeometry g = ShopGeometry();
    int polys = 0;
    for (auto _ : state) {
        NavMesh mesh;
        if (!mesh.Build(g, {})) state.SkipWithError("bake failed");
        polys = mesh.polygonCount();
    }
    state.counters["polygons"] = polys;
}
BENCHMARK(BM_BakeShopFloor30x40With60Obstacles)->Unit(benchmark::kMillisecond);

struct Shop {
    Engine engine;
    // Must stay declared after the engine, which its initializer uses. The engine takes ownership;
    // this pointer only borrows.
    NavigationWorld* nav = engine.AddSystem(std::make_unique<NavigationWorld>(engine));
    std::vector<NavMeshAgent*> agents;
    Shop() {
        Scene& s = engine.activeScene();
        auto* floor = s.CreateObject("floor")->AddComponent<NavMeshFloor>();
        floor->center = {0, -0.05f, 0};
        floor->size = {30, 0.1f, 40};
        for (int i = 0; i < kObstacles; ++i) {
            GameObject* o = s.CreateObject("shelf");
            o->transform().SetPosition(ObstacleAt(i));
            auto* m = o->AddComponent<NavMeshStatic>();
            m->center = {0, 1, 0};
            m->size = {1.6f, 2, 2.4f};
        }
        // Comes after the floor and obstacles exist, and before agents ask for paths.
        nav->Bake();
        for (int i = 0; i < kAgents; ++i) {
            GameObject* c = s.CreateObject("customer");
            c->transform().SetPosition({-14 + 0.7f * static_cast<float>(i % 40), 0, i % 2 ? -18.0f : 18.0f});
            agents.push_back(c->AddComponent<NavMeshAgent>());
        }
        Retarget(0);
        for (int i = 0; i < 30; ++i) engine.Step(1.0f / 60);  // paths computed, everyone walking
    }
    // Sends everyone across the shop (the other side each round) so they keep walking.
    void Retarget(int round) {
        for (int i = 0; i < kAgents; ++i) {
            // Round 0 sends agent 0 from z = 18 to -18, round 1 back to 18. Odd agents go the
            // opposite way, so the two streams meet among the shelves.
            const bool north = (i % 2 == 0) != (round % 2 == 1);
            agents[static_cast<std::size_t>(i)]->SetDestination({14 - 0.7f * static_cast<float>(i), 0, north ? -18.0f : 18.0f});
        }
    }
};

void BM_CrowdFrameOf40Agents(benchmark::State& state) {
    Shop shop;
    int frame = 0, round = 0;
    for (auto _ : state) {
        // Steps navigation alone, leaving the rest of the engine's frame out of the timing.
        shop.nav->PostUpdate(1.0f / 60);
        // Every ten simulated seconds. The constructor used round 0, so this begins with 1.
        if (++frame % 600 == 0) shop.Retarget(++round);
    }
    int walking = 0;
    for (NavMeshAgent* a : shop.agents) walking += glm::length(a->velocity()) > 0.1f;
    state.counters["agents"] = kAgents;
    state.counters["walking at end"] = walking;
}
BENCHMARK(BM_CrowdFrameOf40Agents)->Unit(benchmark::kMicrosecond);

}  // namespace

#include "bench/QuietBenchmarkMain.h"
