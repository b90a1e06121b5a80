// Per-frame dispatch of 10,000 behaviours by the engine, beside a plain loop making the same
// virtual calls over the same objects; a frame of 1,000 playing clip animations.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/ClipAnimation.h"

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

// 1,000 objects, each playing a looping clip on a child two levels down ("look/badge"), among
// six siblings at each level, as a sign with a pulsing badge would be. One engine frame each.
void BM_ClipAnimationsFrame(benchmark::State& state) {
    constexpr int kAnimations = 1000, kSiblings = 6;
    Engine engine;
    for (int i = 0; i < kAnimations; ++i) {
        GameObject* sign = engine.activeScene().CreateObject("sign");
        GameObject* look = nullptr;
        for (int k = 0; k < kSiblings; ++k)
            look = engine.activeScene().CreateObject(k + 1 < kSiblings ? "part" + std::to_string(k) : "look",
                                                     &sign->transform());
        for (int k = 0; k < kSiblings; ++k)
            engine.activeScene().CreateObject(k + 1 < kSiblings ? "part" + std::to_string(k) : "badge",
                                              &look->transform());
        auto* anim = sign->AddComponent<ClipAnimation>();
        AnimationClip clip;
        clip.name = "pulse";
        clip.loop = true;
        ClipTrack track;
        track.path = "look/badge";
        track.keys = {{0, Vec3(1)}, {0.5f, Vec3(1.2f)}, {1, Vec3(1)}};
        clip.tracks.push_back(track);
        anim->clips.push_back(clip);
        anim->Play();
    }
    engine.Step(0.02f);
    for (auto _ : state) engine.Step(0.02f);
    state.counters["animations"] = kAnimations;
}
BENCHMARK(BM_ClipAnimationsFrame);

}  // namespace

#include "bench/QuietBenchmarkMain.h"
