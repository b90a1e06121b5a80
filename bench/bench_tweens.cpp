// One frame of the tween engine at the load the coin piles ask for (every collectible pile
// of the shop flying to the player at once), and plain float tweens stepped by ours beside
// the same tweens stepped by tweeny.
#include <benchmark/benchmark.h>

#include <tweeny/tweeny.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TweenManager.h"

namespace {

using namespace easel;

constexpr int kTweens = 2000;
constexpr int kSequences = 1000;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kLong = 100000.0f;  // the tweens stay mid-way for the whole run

// 2,000 transform tweens by themselves (moves, local jumps, scales, rotations) and 1,000
// sequences of a local jump joined with a scale, each on its own object: 4,000 tweens.
void BM_TweenFrame_2000Tweens_1000Sequences(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    Engine engine;
    TweenManager& tw = engine.tweens();
    tw.SetCapacity(2 * kTweens, kSequences);
    Transform& carrier = engine.activeScene().CreateObject("carrier")->transform();
    for (int i = 0; i < kTweens; ++i) {
        Transform& t = engine.activeScene().CreateObject("t")->transform();
        switch (i % 4) {
            case 0: tw.Move(t, {1, 2, 3}, kLong); break;
            case 1: tw.LocalJump(t, {3, 0, 1}, 2, 1, kLong); break;
            case 2: tw.Scale(t, 1.5f, kLong).SetEase(Ease::Flash); break;
            default: tw.LocalRotate(t, {0, 90, 0}, kLong).SetEase(Ease::InOutSine); break;
        }
    }
    for (int i = 0; i < kSequences; ++i) {
        Transform& coin = engine.activeScene().CreateObject("coin", &carrier)->transform();
        Sequence s = tw.NewSequence();
        s.Append(tw.LocalJump(coin, {0, 0, 0}, 2, 1, kLong)).Join(tw.Scale(coin, 0.5f, kLong));
        s.OnComplete([] {});
    }
    tw.Step(kFrame);  // start values read
    for (auto _ : state) tw.Step(kFrame);
    state.counters["tweens"] = kTweens + 2 * kSequences;
    state.counters["sequences"] = kSequences;
}
BENCHMARK(BM_TweenFrame_2000Tweens_1000Sequences)->Unit(benchmark::kMicrosecond);

// The same frame with value tweens only (no transform work): the tween engine's own cost.
void BM_TweenFrame_2000Values_1000ValueSequences(benchmark::State& state) {
    TweenManager tw;
    tw.SetCapacity(2 * kTweens, kSequences);
    std::vector<float> values(kTweens + 2 * kSequences, 0);
    std::size_t next = 0;
    auto value = [&](float to) {
        const std::size_t i = next++;
        return tw.To(nullptr, [&values, i] { return values[i]; }, [&values, i](float v) { values[i] = v; }, to, kLong);
    };
    for (int i = 0; i < kTweens; ++i) value(1.0f);
    for (int i = 0; i < kSequences; ++i) {
        Sequence s = tw.NewSequence();
        s.Append(value(1.0f)).Join(value(2.0f));
    }
    tw.Step(kFrame);
    for (auto _ : state) tw.Step(kFrame);
    benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_TweenFrame_2000Values_1000ValueSequences)->Unit(benchmark::kMicrosecond);

// 2,000 plain float tweens, OutQuad, stepped once per iteration.
void BM_PlainFloats_Ours(benchmark::State& state) {
    TweenManager tw;
    tw.SetCapacity(kTweens, 0);
    std::vector<float> values(kTweens, 0);
    for (std::size_t i = 0; i < values.size(); ++i)
        tw.To(nullptr, [&values, i] { return values[i]; }, [&values, i](float v) { values[i] = v; }, 1.0f, kLong);
    tw.Step(kFrame);
    for (auto _ : state) tw.Step(kFrame);
    benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_PlainFloats_Ours)->Unit(benchmark::kMicrosecond);

void BM_PlainFloats_Tweeny(benchmark::State& state) {
    std::vector<float> values(kTweens, 0);
    std::vector<tweeny::tween<float>> all;
    all.reserve(kTweens);
    // Durations in milliseconds; a step of 16 ms.
    for (int i = 0; i < kTweens; ++i)
        all.push_back(tweeny::from(0.0f).to(1.0f).during(static_cast<int>(kLong * 1000)).via(tweeny::easing::quadraticOut));
    for (auto _ : state)
        for (std::size_t i = 0; i < all.size(); ++i) values[i] = all[i].step(16);
    benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_PlainFloats_Tweeny)->Unit(benchmark::kMicrosecond);

}  // namespace

#include "bench/QuietBenchmarkMain.h"
