// Physics queries in a shop-sized scene: the player's downward sphere cast among 200
// colliders (areas, shelves, walls, coins on several layers), and a ray cast beside it.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {

using namespace easel;

constexpr int kColliders = 200;

struct Shop {
    Engine engine;
    PhysicsWorld* physics = engine.AddSystem(std::make_unique<PhysicsWorld>(engine));
    Shop() {
        // A 20 x 10 grid over a 30 x 40 m floor: every fourth an interaction area (layer 6,
        // a trigger), the rest shelves and walls (layer 0); a few coin bodies among them.
        int made = 0;
        for (int i = 0; i < 20 && made < kColliders; ++i)
            for (int j = 0; j < 10 && made < kColliders; ++j, ++made) {
                GameObject* g = engine.activeScene().CreateObject("c");
                g->transform().SetPosition({-15 + 1.5f * static_cast<float>(i), 0, -20 + 4 * static_cast<float>(j)});
                if (made % 4 == 0) {
                    g->SetLayer(6);
                    auto* b = g->AddComponent<BoxCollider>();
                    b->size = {1.4f, 0.1f, 3};
                    b->isTrigger = true;
                } else if (made % 10 == 1) {
                    g->AddComponent<SphereCollider>()->radius = 0.2f;
                    g->AddComponent<Rigidbody>()->isKinematic = true;
                } else {
                    g->AddComponent<BoxCollider>()->size = {1, 2, 0.5f};
                }
            }
        engine.Step(0.02f);
    }
};

void BM_SphereCastAmong200Colliders(benchmark::State& state) {
    Shop shop;
    std::vector<RaycastHit> hits;
    for (auto _ : state) {
        shop.physics->SphereCastAll({-15, 1.2f, -20}, 0.1f, {0, -1, 0}, kInfiniteDistance, 64,
                                    QueryTriggers::Collide, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["hits"] = static_cast<double>(hits.size());
    state.counters["colliders"] = static_cast<double>(shop.physics->colliderCount());
}
BENCHMARK(BM_SphereCastAmong200Colliders);

void BM_RaycastAmong200Colliders(benchmark::State& state) {
    Shop shop;
    RaycastHit hit;
    bool got = false;
    for (auto _ : state) {
        got = shop.physics->Raycast({-20, 1, -20}, {1, 0, 0}, hit, kInfiniteDistance, kAllLayers);
        benchmark::DoNotOptimize(got);
    }
    state.counters["hit"] = got ? 1 : 0;
}
BENCHMARK(BM_RaycastAmong200Colliders);

void BM_FixedStepOf200Colliders(benchmark::State& state) {
    Shop shop;
    for (auto _ : state) shop.physics->FixedStep(0.02f);
}
BENCHMARK(BM_FixedStepOf200Colliders);

// The drawing casts several rays a frame; each first checks every collider for changes. This
// shows what that check costs when the scene holds many more colliders (static boxes here).
void BM_RaycastWithManyStaticColliders(benchmark::State& state) {
    Engine engine;
    auto* physics = engine.AddSystem(std::make_unique<PhysicsWorld>(engine));
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        GameObject* g = engine.activeScene().CreateObject("c");
        g->transform().SetPosition({static_cast<float>(i % 100), 0, static_cast<float>(i / 100)});
        g->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    }
    engine.Step(0.02f);
    RaycastHit hit;
    for (auto _ : state) benchmark::DoNotOptimize(physics->Raycast({0.1f, 5, 0.1f}, {0, -1, 0}, hit));
    state.counters["colliders"] = n;
}
BENCHMARK(BM_RaycastWithManyStaticColliders)->Arg(200)->Arg(2000)->Arg(12000);

}  // namespace

#include "bench/QuietBenchmarkMain.h"
