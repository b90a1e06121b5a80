// Frame cost of the window front end under whatever OpenGL ES driver is present (Mesa's
// llvmpipe software renderer on a machine without a GPU): the full shop frame (12,040
// instanced drawing pixels, 40 characters, a full interface), level 1 as the game plays it,
// the sample scene and the empty scene, each at the best quality and at the lowest rung the
// automatic choice goes to (render scale 0.5, low shadows).
//
// The timed loop is whole frames (no stalls between passes). Afterwards a few frames are
// drawn with the passes profiled (the GL work finished after each), and each pass's time and
// draw calls are printed as counters: pass_<name>_ms, pass_<name>_calls (and pass_<name>_tris,
// mesh triangles). cpu_ms_all_threads is the CPU time of all threads per frame, the driver's
// rasterising threads included: the work a frame takes, steadier than its wall time when
// other programs load the machine. The draw-call count must stay at or under 150.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>
#include <string>

#include "frontend/FullShopScene.h"
#include "frontend/Gl.h"
#include "frontend/GlWindow.h"
#include "frontend/Renderer.h"
#include "frontend/SampleScene.h"
#include "frontend/VirtualDisplay.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/InterfaceInput.h"
#include "shell/GameRuntime.h"

namespace {

using namespace easel;
constexpr int kW = 540, kH = 1170;

// CPU seconds of every thread of the process (the driver's rasterising threads included):
// on a loaded machine a frame's wall time swings, the work it takes much less.
double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Gpu {
    VirtualDisplay display;
    GlWindow window;
    std::unique_ptr<Renderer> renderer;
    OffscreenTarget target;
    std::string error;
    bool ok = false;
    Gpu() {
        if (!display.Ensure()) {
            error = display.error();
            return;
        }
        if (!window.Open(kW, kH, "bench", false, &error)) return;
        renderer = std::make_unique<Renderer>();
        if (!renderer->Init(&error) || !target.Create(kW, kH)) return;
        ok = true;
    }
    ~Gpu() { renderer.reset(); }
};

Gpu& TheGpu() {
    static Gpu gpu;
    return gpu;
}

enum SceneKind { kEmpty, kFullShop, kSample, kLevel1 };
const RenderQuality kBest{1.0f, ShadowQuality::High};
const RenderQuality kLowest{kMinRenderScale, ShadowQuality::Low};

void RenderLoop(benchmark::State& state, SceneKind kind, RenderQuality quality, bool bakeCanvases = true) {
    Gpu& gpu = TheGpu();
    if (!gpu.ok) {
        state.SkipWithError(("no OpenGL ES 3 context: " + gpu.error).c_str());
        return;
    }
    Log::SetEchoToStderr(false);
    game::GameRuntime runtime;
    std::unique_ptr<Engine> own;
    Engine* engine = nullptr;
    if (kind == kLevel1) {
        game::RuntimeOptions ro;
        ro.contentDir = std::string(EASEL_SOURCE_DIR) + "/content";
        ro.useDataFolder = false;
        std::string error;
        if (!runtime.Open(ro, error) || !runtime.LoadScene(1, error)) {
            state.SkipWithError(("level 1 did not load: " + error).c_str());
            return;
        }
        engine = &runtime.engine();
    } else {
        own = std::make_unique<Engine>();
        engine = own.get();
        if (kind == kEmpty) BuildEmptyShopScene(engine->activeScene());
        if (kind == kFullShop) BuildFullShopScene(engine->activeScene());
        if (kind == kSample) BuildSampleScene(engine->activeScene());
    }
    engine->input().screenSize = {kW, kH};
    InterfaceInput::Install(*engine);
    for (int i = 0; i < 30; ++i) engine->Step(1.0f / 60);
    Renderer& r = *gpu.renderer;
    r.quality = quality;
    r.profilePasses = false;
    r.bakeCanvases = bakeCanvases;
    gpu.target.Bind();
    for (int i = 0; i < 3; ++i) r.Render(*engine, kW, kH);  // warm up: targets, buffers, shader variants
    glFinish();
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
        r.Render(*engine, kW, kH);
        glFinish();
    }
    const double cpuMs = (ProcessCpuSeconds() - cpuBefore) * 1000.0 / static_cast<double>(state.iterations());
    // The passes, profiled over a few more frames.
    r.profilePasses = true;
    RenderStats sum;
    constexpr int kProfiled = 5;
    for (int i = 0; i < kProfiled; ++i) {
        r.Render(*engine, kW, kH);
        for (std::size_t p = 0; p < sum.passes.size(); ++p) sum.passes[p].ms += r.stats().passes[p].ms / kProfiled;
    }
    r.profilePasses = false;
    const RenderStats& st = r.stats();
    state.counters["draw_calls"] = st.drawCalls;
    state.counters["cpu_ms_all_threads"] = cpuMs;
    state.counters["mesh_instances"] = st.meshInstances;
    state.counters["overlay_quads"] = st.overlayQuads;
    state.counters["interface_quads"] = st.interfaceQuads;
    state.counters["baked_pixels"] = st.bakedPixels;
    for (std::size_t p = 0; p < sum.passes.size(); ++p) {
        std::string name = RenderPassName(static_cast<RenderPass>(p));
        for (char& c : name)
            if (c == ' ') c = '_';
        state.counters["pass_" + name + "_ms"] = sum.passes[p].ms;
        state.counters["pass_" + name + "_calls"] = st.passes[p].drawCalls;
        if (st.passes[p].triangles) state.counters["pass_" + name + "_tris"] = static_cast<double>(st.passes[p].triangles);
    }
    state.SetLabel(Describe(quality) + (bakeCanvases ? "" : ", canvases as geometry"));
    r.bakeCanvases = true;
    if (st.drawCalls > 150) state.SkipWithError("more than 150 draw calls in one frame");
}

void BM_RenderEmptyScene(benchmark::State& state) { RenderLoop(state, kEmpty, state.range(0) ? kLowest : kBest); }
BENCHMARK(BM_RenderEmptyScene)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Second argument 0: every pixel drawn as geometry, for the comparison with its canvas's texture.
void BM_RenderFullShopFrame(benchmark::State& state) {
    RenderLoop(state, kFullShop, state.range(0) ? kLowest : kBest, state.range(1) != 0);
}
BENCHMARK(BM_RenderFullShopFrame)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_RenderLevel1(benchmark::State& state) { RenderLoop(state, kLevel1, state.range(0) ? kLowest : kBest); }
BENCHMARK(BM_RenderLevel1)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderSampleScene(benchmark::State& state) { RenderLoop(state, kSample, state.range(0) ? kLowest : kBest); }
BENCHMARK(BM_RenderSampleScene)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

#include "bench/QuietBenchmarkMain.h"
