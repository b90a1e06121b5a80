// Per-frame dispatch of 10,000 behaviours by the engine, beside a plain loop making the same
// virtual calls over the same objects.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {

using namespace easel;

struct Counter : Behaviour {
    int n = 0;
    void FixedUpdate() override { ++n; }
    void Update() override { ++n; }
    void LateUpdate() override { ++n; }
};

constexpr int kBehaviours = 10000;

struct World {
    Engine engine;
    std::vector<Counter*> all;
    World() {
        engine.time().fixedDeltaTime = 0.02f;
        for (int i = 0; i < kBehaviours; ++i)
            all.push_back(engine.activeScene().CreateObject("b")->AddComponent<Counter>());
        engine.Step(0.02f);  // starts
    }
};

void BM_EngineFrameDispatch(benchmark::State& state) {
    World w;
    for (auto _ : state) w.engine.Step(0.02f);  // one fixed step, one update, one late update each
    benchmark::DoNotOptimize(w.all.front()->n);
    state.counters["behaviours"] = kBehaviours;
}
BENCHMARK(BM_EngineFrameDispatch);

void BM_PlainVirtualLoop(benchmark::State& state) {
    World w;
    std::vector<Behaviour*> plain(w.all.begin(), w.all.end());
    for (auto _ : state) {
        for (Behaviour* b : plain) b->FixedUpdate();
        for (Behaviour* b : plain) b->Update();
        for (Behaviour* b : plain) b->LateUpdate();
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(w.all.front()->n);
    state.counters["behaviours"] = kBehaviours;
}
BENCHMARK(BM_PlainVirtualLoop);

}  // namespace

#include "bench/QuietBenchmarkMain.h"
