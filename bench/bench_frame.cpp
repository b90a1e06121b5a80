// The engine's own work in a frame where nothing moves: the full shop (12,040 drawing pixels,
// 40 characters with price labels, a full interface) beside the same shop without the pixels,
// in one loop, so that both see the same machine load. Objects that do not change should cost
// (almost) nothing: the target is the full shop at most 2x the shop without pixels.
//
// Both shops run as `easel --sample=full-shop` runs them: in a GameRuntime (physics,
// navigation, service clients, interface input, the sound player), drawn by the window
// renderer into a 540 x 1170 off-screen target under whatever OpenGL ES driver is present.
// What one frame's engine work is, per shop (counters, microseconds per frame):
//   step_us     Engine::Step: fixed steps, behaviours, routines, delayed calls, tweens and
//               every system (physics, navigation, interface input, services), removals;
//   audio_us    AudioDevice::Sync (with no sound device it only takes the pending requests);
//   layout_us   the interface layout, as the interface pass builds it (timed on its own);
//   gather_us   the renderer's gather pass: the walk of the renderers, culling, batching and
//               sorting, the shadow volume fit and the instance upload (one buffer copy into
//               the driver, the same in both shops; the pixels' expanded buffer is kept while
//               they do not move);
//   engine_us   the sum: the engine's own work. The GL passes after gathering (shadow, opaque,
//               transparent, world, present, interface drawing) and the driver's threads are
//               left out; frame_ms is the whole frame with the GL work finished, for scale.
// ratio = full shop engine_us / bare shop engine_us. With arg 1 the full shop's pixels are
// taken from an object pool that keeps as many free copies again, hidden in its storage.
// BM_EngineFrameOnePixelChanging: the same, but one pixel of the full shop's painting changes
// every frame (its size goes back and forth, as a pop-in that never ends): what a frame costs
// when a single object changes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "frontend/AudioDevice.h"
#include "frontend/FullShopScene.h"
#include "frontend/Gl.h"
#include "frontend/GlWindow.h"
#include "frontend/Renderer.h"
#include "frontend/VirtualDisplay.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/data/ObjectPool.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/InterfaceLayout.h"
#include "shell/GameRuntime.h"

namespace {

using namespace easel;
using Clock = std::chrono::steady_clock;
constexpr int kW = 540, kH = 1170;
constexpr float kDt = 1.0f / 60;

double Us(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::micro>(b - a).count(); }

struct Gl {
    VirtualDisplay display;
    GlWindow window;
    OffscreenTarget target;
    std::string error;
    bool ok = false;
    Gl() {
        if (!display.Ensure()) {
            error = display.error();
            return;
        }
        if (!window.Open(kW, kH, "bench", false, &error)) return;
        ok = target.Create(kW, kH);
        if (!ok) error = "no off-screen target";
    }
};

Gl& TheGl() {
    static Gl gl;
    return gl;
}

enum class Pixels { None, Built, Pooled, OneChanging };

// The full shop's pixels again, taken from a pool that holds as many free copies besides.
void TakePooledPixels(Engine& e, Scene& s) {
    GameObject* painting = s.Find("Painting");
    std::vector<GameObject*> built;
    for (Transform* c : painting->transform().children()) built.push_back(&c->gameObject());
    GameObject* pixel = s.CreateObject("PixelTemplate");
    pixel->SetActive(false);
    pixel->transform().SetLocalScale(Vec3(0.05f));
    auto* r = pixel->AddComponent<MeshRenderer>();
    r->SetMesh(PrimitiveMesh::Quad);
    r->SetCastShadows(false);
    auto* pool = s.CreateObject("PixelPool")->AddComponent<ObjectPool>();
    pool->Preload(*pixel, 2 * kFullShopPixels);
    for (GameObject* b : built) {
        GameObject* px = pool->Take(*pixel, {0, 0, 0}, Quat(1, 0, 0, 0), &painting->transform());
        px->transform().SetLocalPosition(b->transform().localPosition());
        px->transform().SetLocalScale(b->transform().localScale());
        px->GetComponent<MeshRenderer>()->SetColor(b->GetComponent<MeshRenderer>()->material().color);
        e.Destroy(b);
    }
}

struct Shop {
    game::GameRuntime runtime;
    Renderer renderer;
    AudioDevice audio;
    std::string error;
    double step = 0, audioSync = 0, layout = 0, gather = 0, frame = 0;
    int frames = 0, meshInstances = 0, objects = 0;
    Transform* changing = nullptr;  // a pixel changed every frame, or none
    Vec3 changingScale{1};

    bool Open(Pixels pixels) {
        game::RuntimeOptions ro;
        ro.contentDir = std::string(EASEL_SOURCE_DIR) + "/content";
        ro.useDataFolder = false;
        if (!runtime.Open(ro, error)) return false;
        Engine& e = runtime.engine();
        if (!e.ReplaceScene(-1, [](Scene& s, std::string&) {
                BuildFullShopScene(s);
                return true;
            }, &error))
            return false;
        e.input().screenSize = {kW, kH};
        e.Step(kDt);  // the scene load
        Scene& s = e.activeScene();
        if (pixels == Pixels::None) e.Destroy(s.Find("Painting"));
        if (pixels == Pixels::Pooled) TakePooledPixels(e, s);
        if (pixels == Pixels::OneChanging) {
            changing = s.Find("Painting")->transform().GetChild(kFullShopPixels / 2);
            changingScale = changing->localScale();
        }
        for (int i = 0; i < 30; ++i) e.Step(kDt);
        if (!renderer.Init(&error)) return false;
        renderer.quality = {1.0f, ShadowQuality::High};
        for (int i = 0; i < 3; ++i) renderer.Render(e, kW, kH);  // targets, buffers, shader variants
        glFinish();
        s.ForEachObject([this](GameObject&) { ++objects; }, true);
        return true;
    }

    void Frame() {
        Engine& e = runtime.engine();
        if (changing) changing->SetLocalScale(changingScale * (frames % 2 ? 1.0f : 0.8f));
        const auto t0 = Clock::now();
        e.Step(kDt);
        const auto t1 = Clock::now();
        audio.Sync(e);
        const auto t2 = Clock::now();
        const auto layouts = BuildInterfaceLayout(e, {static_cast<float>(kW), static_cast<float>(kH)});
        benchmark::DoNotOptimize(layouts.data());
        const auto t3 = Clock::now();
        renderer.Render(e, kW, kH);
        glFinish();
        const auto t4 = Clock::now();
        step += Us(t0, t1);
        audioSync += Us(t1, t2);
        layout += Us(t2, t3);
        gather += renderer.stats().passes[static_cast<std::size_t>(RenderPass::Gather)].ms * 1000.0;
        frame += Us(t0, t4);
        meshInstances = renderer.stats().meshInstances;
        ++frames;
    }
    double engine() const { return step + audioSync + layout + gather; }
};

void RunShops(benchmark::State& state, Pixels pixels) {
    Gl& gl = TheGl();
    if (!gl.ok) {
        state.SkipWithError(("no OpenGL ES 3 context: " + gl.error).c_str());
        return;
    }
    Log::SetEchoToStderr(false);
    gl.target.Bind();
    // Engines stack as the current one: each shop is opened while it is the newest, and they
    // close in reverse order.
    auto full = std::make_unique<Shop>();
    const bool fullOpen = full->Open(pixels);
    auto bare = std::make_unique<Shop>();
    if (!fullOpen || !bare->Open(Pixels::None)) {
        state.SkipWithError(("the shop did not open: " + full->error + bare->error).c_str());
        bare.reset();
        return;
    }
    for (auto _ : state) {
        full->Frame();
        bare->Frame();
    }
    const auto perFrame = [](double sum, const Shop& s) { return s.frames ? sum / s.frames : 0.0; };
    for (const auto& [name, shop] : {std::pair{"full", full.get()}, std::pair{"bare", bare.get()}}) {
        const std::string n = name;
        state.counters[n + "_step_us"] = perFrame(shop->step, *shop);
        state.counters[n + "_audio_us"] = perFrame(shop->audioSync, *shop);
        state.counters[n + "_layout_us"] = perFrame(shop->layout, *shop);
        state.counters[n + "_gather_us"] = perFrame(shop->gather, *shop);
        state.counters[n + "_engine_us"] = perFrame(shop->engine(), *shop);
        state.counters[n + "_frame_ms"] = perFrame(shop->frame, *shop) / 1000.0;
        state.counters[n + "_instances"] = shop->meshInstances;
        state.counters[n + "_objects"] = shop->objects;
    }
    const double ratio = bare->engine() > 0 ? full->engine() / bare->engine() : 0;
    state.counters["ratio"] = ratio;
    const char* label = pixels == Pixels::OneChanging ? "one pixel changing every frame"
                        : pixels == Pixels::Pooled    ? "pixels from a pool"
                                                      : "pixels as built";
    state.SetLabel(std::string(label) + (ratio > 2.0 ? "; over the 2x target" : ""));
    bare.reset();
    full.reset();
}

void BM_EngineFrameNothingMoving(benchmark::State& state) { RunShops(state, state.range(0) ? Pixels::Pooled : Pixels::Built); }
BENCHMARK(BM_EngineFrameNothingMoving)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

void BM_EngineFrameOnePixelChanging(benchmark::State& state) { RunShops(state, Pixels::OneChanging); }
BENCHMARK(BM_EngineFrameOnePixelChanging)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

}  // namespace

#include "bench/QuietBenchmarkMain.h"
