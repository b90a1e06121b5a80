// Preloading the object pool as the drawing does before its first frame: 6,020 copies of
// each of two three-object pixel templates. Beside it, the same copies made with Instantiate
// alone and the same objects made with bare CreateObject calls, to show where the time goes.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/data/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/data/ObjectPool.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"

namespace {

using namespace easel;

// Copies per template, so a run over both templates makes 2 * 6,020 = 12,040 roots and, at three
// objects each, 36,120 objects.
constexpr int kCopies = 6020;

// One engine with both templates and an empty pool in its active scene. The pointers are plain
// references into that scene, so they must not be used once the World is gone.
struct World {
    Engine engine;
    GameObject* brush = nullptr;
    GameObject* spray = nullptr;
    ObjectPool* pool = nullptr;
    World() {
        Scene& s = engine.activeScene();
        brush = Template("pixelRef");
        spray = Template("spraypixelRef");
        pool = s.CreateObject("pool")->AddComponent<ObjectPool>();
    }
    // Root with a mesh renderer, a child with a sprite renderer, one bare child; hidden.
    GameObject* Template(const char* name) {
        Scene& s = engine.activeScene();
        GameObject* root = s.CreateObject(name);
        // Hidden before anything is attached, so the components and children are added under a
        // root that is already inactive.
        root->SetActive(false);
        root->AddComponent<MeshRenderer>();
        root->transform().SetLocalScale({0.02f, 0.02f, 0.002f});
        s.CreateObject("sprite", &root->transform())->AddComponent<SpriteRenderer>();
        s.CreateObject("marker", &root->transform());
        return root;
    }
};

void BM_PoolPreload_2x6020_ThreeObjectTemplates(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    for (auto _ : state) {
        state.PauseTiming();
        // A new world for each iteration, so every preload starts from an empty pool and a scene
        // of the same size.
        auto w = std::make_unique<World>();
        state.ResumeTiming();
        w->pool->Preload(*w->brush, kCopies);
        w->pool->Preload(*w->spray, kCopies);
        state.PauseTiming();
        // Destroyed here, while the clock is stopped; left to the end of the loop body, the
        // teardown of some 36,000 objects would be timed. The resume after it leaves the timer
        // running, as the next iteration's PauseTiming expects.
        w.reset();
        state.ResumeTiming();
    }
    // Worked out from the constants, not counted in the scene: 2 * 6,020 * 3 = 36,120.
    state.counters["objects"] = 2 * kCopies * 3;
}
// The fixed count keeps the library from searching for one, which would repeat the costly untimed
// set-up many more times.
BENCHMARK(BM_PoolPreload_2x6020_ThreeObjectTemplates)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_InstantiateOnly_2x6020(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<World>();
        GameObject* holder = w->engine.activeScene().CreateObject("holder");
        // The copies go under an inactive parent, made before the clock starts.
        holder->SetActive(false);
        state.ResumeTiming();
        for (int i = 0; i < kCopies; ++i) Instantiate(*w->brush, &holder->transform());
        for (int i = 0; i < kCopies; ++i) Instantiate(*w->spray, &holder->transform());
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateOnly_2x6020)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_BareCreateObjects_2x6020x3(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<World>();
        Scene& s = w->engine.activeScene();
        GameObject* holder = s.CreateObject("holder");
        holder->SetActive(false);
        state.ResumeTiming();
        // One loop covers both templates' share, 12,040 roots. Unlike the templates, these roots
        // get no scale and are not deactivated themselves; only the holder is inactive.
        for (int i = 0; i < 2 * kCopies; ++i) {
            GameObject* root = s.CreateObject("pixel", &holder->transform());
            root->AddComponent<MeshRenderer>();
            s.CreateObject("sprite", &root->transform())->AddComponent<SpriteRenderer>();
            s.CreateObject("marker", &root->transform());
        }
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareCreateObjects_2x6020x3)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

#include "bench/QuietBenchmarkMain.h"
