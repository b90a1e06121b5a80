// The drawing's costs, each beside an idle frame of the same scene:
//  - a frame in which the finger lays 60 brush pixels (a fast swipe of 0.9 world units);
//  - a frame that turns a 3,000-pixel painting (30 strokes) into lines and returns every
//    pixel to the pool, as the end of a drawing turn does;
//  - the pool's preload of 6,020 copies of each of level 1's two pixel templates, read from
//    the content folder.
// The studio: the engine with physics, a camera facing a blank painting of the content's
// template, the painter, the value meter and the draw area's line template.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "drawing/DrawArea.h"
#include "drawing/DrawLine.h"
#include "drawing/MoneyUIPanel.h"
#include "platform/core/Engine.h"
#include "platform/data/ContentFolder.h"
#include "platform/data/Instantiate.h"
#include "platform/data/ObjectPool.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/ui/UIImage.h"
#include "products/StackBox.h"
#include "shell/LevelUpFeatures.h"
#include "shell/LevelUpFeaturesDataSO.h"

namespace {

using namespace easel;
using namespace easel::game;

constexpr float kFrame = 1.0f / 60;

std::string ContentDir() { return (std::filesystem::path(EASEL_SOURCE_DIR) / "content").string(); }

struct Studio {
    Engine engine;
    ContentFolder content{engine, ContentDir()};
    LevelUpFeaturesDataSO economy;
    Camera* camera = nullptr;
    DrawLine* painter = nullptr;
    DrawArea* area = nullptr;
    StackBox* painting = nullptr;

    explicit Studio(bool withPainting = true) {
        engine.AddSystem(std::make_unique<PhysicsWorld>(engine));
        economy.moneyMin = 100;
        economy.RedColorPercent = 20;
        CreateGameObject("Economy")->AddComponent<LevelUpFeatures>()->levelUpFeaturesDataSO = &economy;
        GameObject* cam = CreateGameObject("Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition(Vec3{0, 1.5f, -3});
        camera = cam->AddComponent<Camera>();
        GameObject* meter = CreateGameObject("Meter");
        meter->AddComponent<MoneyUIPanel>()->fillImage = CreateGameObject("Fill", &meter->transform())->AddComponent<UIImage>();
        GameObject* p = CreateGameObject("Painter");
        painter = p->AddComponent<DrawLine>();
        painter->pixelRef = content.GetTemplate("BrushPixel");
        painter->spraypixelRef = content.GetTemplate("SprayPixel");
        painter->totalInk = 1 << 30;
        GameObject* a = CreateGameObject("DrawArea");
        area = a->AddComponent<DrawArea>();
        area->linePrefab = content.GetTemplate("DrawnLine");
        if (withPainting) NewPainting();
        engine.Step(kFrame);
        painter->drawSystemActive = true;
    }
    void NewPainting() {
        GameObject* root = Instantiate(*content.GetTemplate("BlankPainting"), Vec3{0, 1.5f, 0}, Quat(1, 0, 0, 0));
        painting = root->GetComponent<StackBox>();
        painting->myParentObj = &area->gameObject();
        area->newDrawPlaneParent = root;
    }
    Vec2 Screen(const Vec3& world) const {
        const Vec3 s = camera->WorldToScreenPoint(world);
        return Vec2{s.x, s.y};
    }
    GameObject* Surface() const { return &painting->transform().GetChild(0)->GetChild(0)->gameObject(); }
    // `strokes` strokes of `pixels` pixels each, laid directly.
    void Paint(int strokes, int pixels) {
        for (int s = 0; s < strokes; ++s) {
            painter->hitObj = Surface();
            painter->lastCreatedPixelPos = Vec3{0};
            const Vec3 start{-0.75f, 1.0f + 0.035f * static_cast<float>(s % 30), -0.02f};
            painter->CreatePixel(start);
            for (int i = 1; i < pixels; ++i) painter->CreatePixel(painter->lastCreatedPixelPos + Vec3{0.0151f, 0, 0});
            painter->StrokeEnd();
        }
    }
};

void BM_IdleDrawingFrame(benchmark::State& state) {
    Studio studio;
    for (auto _ : state) studio.engine.Step(kFrame);
}
BENCHMARK(BM_IdleDrawingFrame)->Unit(benchmark::kMicrosecond);

void BM_FrameLaying60Pixels(benchmark::State& state) {
    Studio studio;
    Input& in = studio.engine.input();
    float y = 1.0f;
    std::size_t laid = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new stroke: the finger goes down at the left edge (one pixel), then the measured
        // frame swipes 0.9 units to the right.
        if (studio.painting->pixelGOList.size() > 2500) {
            studio.area->PixeltoLine();
            studio.engine.Step(kFrame);
        }
        y = y > 1.9f ? 1.0f : y + 0.03f;
        in.FeedPointerDown(studio.Screen(Vec3{-0.6f, y, 0}));
        studio.engine.Step(kFrame);
        const std::size_t before = studio.painting->pixelGOList.size();
        in.FeedPointerMove(studio.Screen(Vec3{-0.6f + 0.9f, y, 0}));
        state.ResumeTiming();
        studio.engine.Step(kFrame);
        state.PauseTiming();
        laid += studio.painting->pixelGOList.size() - before;
        in.FeedPointerUp(in.pointerPosition());
        studio.engine.Step(kFrame);
        state.ResumeTiming();
    }
    state.counters["pixels/frame"] = benchmark::Counter(static_cast<double>(laid), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameLaying60Pixels)->Unit(benchmark::kMicrosecond);

void BM_IdleFrameWith3000Pixels(benchmark::State& state) {
    Studio studio;
    studio.Paint(30, 100);
    studio.engine.Step(kFrame);
    for (auto _ : state) studio.engine.Step(kFrame);
}
BENCHMARK(BM_IdleFrameWith3000Pixels)->Unit(benchmark::kMicrosecond);

void BM_FrameTurning3000PixelsIntoLines(benchmark::State& state) {
    Studio studio;
    for (auto _ : state) {
        state.PauseTiming();
        studio.NewPainting();
        studio.Paint(30, 100);
        // The finger goes to the OK button: the pixels' pop tweens (0.15 s) are over by then.
        for (int i = 0; i < 12; ++i) studio.engine.Step(kFrame);
        state.ResumeTiming();
        studio.area->PixeltoLine();
        studio.engine.Step(kFrame);  // the stroke holders go at the end of this frame
        state.PauseTiming();
        Destroy(studio.area->newDrawPlaneParent.get());
        studio.engine.Step(kFrame);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FrameTurning3000PixelsIntoLines)->Unit(benchmark::kMillisecond);

void BM_PreloadPixelPool(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto studio = std::make_unique<Studio>(false);  // its own pool, preloaded in its first frame
        Engine& e = studio->engine;
        ObjectPool& pool = DrawLine::PixelPool();
        const int before = pool.madeCount(*studio->painter->pixelRef);
        state.ResumeTiming();
        // What the painter's first frame does.
        pool.Preload(*studio->painter->pixelRef, DrawLine::kPreloadCopies);
        pool.Preload(*studio->painter->spraypixelRef, DrawLine::kPreloadCopies);
        state.PauseTiming();
        benchmark::DoNotOptimize(before);
        (void)e;
        studio.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PreloadPixelPool)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

#include "bench/QuietBenchmarkMain.h"
