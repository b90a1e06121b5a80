#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "frontend/CanvasBake.h"
#include "frontend/GlWindow.h"
#include "frontend/Renderer.h"
#include "frontend/VirtualDisplay.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "tests/render/GlDriverPin.h"
#include "tests/support/TestPaths.h"

namespace easel::test {
namespace {

// ---- which pixels are baked, and what the texture needs (no GL) ----

BakedPixel PixelAt(float x, float y, Color c = {1, 0, 0, 1}) {
    BakedPixel p;
    p.position = {x, y, 0};
    p.scale = {0.1f, 0.1f, 0.01f};
    p.color = c;
    return p;
}

// A canvas's bake told of its pixels as the gather tells it: by place in a list, where a pixel
// unlike the one at its place in the last frame is one gone and one new.
struct Places : CanvasBake {
    std::vector<BakedPixel> last;
    std::vector<Id> ids;
};

// Tells `pixels` as one frame and returns the update with how many are drawn from the texture.
struct Frame {
    CanvasBake::Update update;
    int baked;
};
Frame Offer(Places& bake, const std::vector<BakedPixel>& pixels) {
    for (std::size_t i = pixels.size(); i < bake.last.size(); ++i) bake.Remove(bake.ids[i]);
    bake.ids.resize(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (i < bake.last.size()) {
            if (bake.last[i] == pixels[i]) continue;
            bake.Remove(bake.ids[i]);
        }
        bake.ids[i] = bake.Add(pixels[i], static_cast<std::uint32_t>(i));
    }
    bake.last = pixels;
    const CanvasBake::Update update = bake.End();
    int baked = 0;
    for (CanvasBake::Id id : bake.ids) baked += bake.baked(id) ? 1 : 0;
    return {update, baked};
}

std::vector<BakedPixel> Grid(int n) {
    std::vector<BakedPixel> v;
    for (int i = 0; i < n; ++i) v.push_back(PixelAt(0.1f * static_cast<float>(i % 10), 0.1f * static_cast<float>(i / 10)));
    return v;
}

TEST(CanvasBake, StillPixelsJoinTheTextureAFrameLateAndStayWithoutRedraws) {
    Places bake;
    const auto grid = Grid(30);
    Frame f = Offer(bake, grid);
    EXPECT_EQ(f.baked, 0) << "new pixels are drawn as geometry first";
    EXPECT_EQ(f.update, CanvasBake::Update::None);
    f = Offer(bake, grid);
    EXPECT_EQ(f.baked, 30);
    EXPECT_EQ(f.update, CanvasBake::Update::Rebuild) << "the first texture";
    EXPECT_EQ(bake.pixels().size(), 30u);
    for (int i = 0; i < 3; ++i) {
        f = Offer(bake, grid);
        EXPECT_EQ(f.baked, 30);
        EXPECT_EQ(f.update, CanvasBake::Update::None);
    }
    // The same pixels in another order (the renderers' list reorders when one leaves).
    auto shuffled = grid;
    std::swap(shuffled[3], shuffled[29]);
    std::swap(shuffled[0], shuffled[12]);
    f = Offer(bake, shuffled);
    EXPECT_EQ(f.baked, 30);
    EXPECT_EQ(f.update, CanvasBake::Update::None);
}

TEST(CanvasBake, ChangesRedrawWhatTheyMust) {
    struct Case {
        const char* name;
        void (*change)(std::vector<BakedPixel>&);
        int bakedRightAfter;          // of the changed frame's offers
        CanvasBake::Update rightAfter;
        CanvasBake::Update aFrameLater;
    };
    const Case cases[] = {
        {"a pixel added inside", [](auto& v) { v.push_back(PixelAt(0.45f, 0.15f)); }, 30, CanvasBake::Update::None,
         CanvasBake::Update::Append},
        {"a pixel added far outside", [](auto& v) { v.push_back(PixelAt(5, 5)); }, 30, CanvasBake::Update::None,
         CanvasBake::Update::Rebuild},
        {"a pixel recoloured", [](auto& v) { v[7].color = {0, 0, 1, 1}; }, 29, CanvasBake::Update::Rebuild,
         CanvasBake::Update::Append},
        {"a pixel removed", [](auto& v) { v.erase(v.begin() + 4); }, 29, CanvasBake::Update::Rebuild,
         CanvasBake::Update::None},
        {"a pixel moved (a pooled one taken again)", [](auto& v) { v[2].position = {0.35f, 0.05f, 0}; }, 29,
         CanvasBake::Update::Rebuild, CanvasBake::Update::Append},
        {"a duplicate laid over one", [](auto& v) { v.push_back(v[5]); }, 30, CanvasBake::Update::None,
         CanvasBake::Update::Append},
        {"a layer laid in front", [](auto& v) { v.push_back(PixelAt(0.3f, 0.1f)), v.back().position.z = -0.02f; }, 30,
         CanvasBake::Update::None, CanvasBake::Update::Append},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Places bake;
        auto pixels = Grid(30);
        Offer(bake, pixels);
        Offer(bake, pixels);
        Offer(bake, pixels);
        c.change(pixels);
        Frame f = Offer(bake, pixels);
        EXPECT_EQ(f.baked, c.bakedRightAfter) << "a changed or new pixel is drawn as geometry for a frame";
        EXPECT_EQ(f.update, c.rightAfter);
        f = Offer(bake, pixels);
        EXPECT_EQ(f.baked, static_cast<int>(pixels.size()));
        EXPECT_EQ(f.update, c.aFrameLater);
        EXPECT_EQ(bake.pixels().size(), pixels.size());
        EXPECT_EQ(Offer(bake, pixels).update, CanvasBake::Update::None);
    }
}

TEST(CanvasBake, APixelThatKeepsChangingStaysGeometryUntilItStops) {
    Places bake;
    auto pixels = Grid(30);
    Offer(bake, pixels);
    Offer(bake, pixels);
    pixels.push_back(PixelAt(0.25f, 0.1f));
    for (int step = 1; step <= 5; ++step) {  // a pop-in: its scale grows every frame
        pixels.back().scale = Vec3(0.02f * static_cast<float>(step));
        const Frame f = Offer(bake, pixels);
        EXPECT_EQ(f.baked, 30) << "step " << step;
        EXPECT_EQ(f.update, CanvasBake::Update::None);
    }
    const Frame f = Offer(bake, pixels);  // still at last
    EXPECT_EQ(f.baked, 31);
    EXPECT_EQ(f.update, CanvasBake::Update::Append);
    EXPECT_EQ(bake.pixels().back().scale, pixels.back().scale) << "baked at the size it ended with";
}

// ---- the drawn picture: from the texture as from the pixels themselves ----

constexpr int kW = 400, kH = 400;

struct Rgb {
    int r, g, b;
};

// One scene drawn by two renderers: one bakes canvases, the other draws every pixel as
// geometry. Whatever happens to the pixels, the two pictures must agree.
struct BakedPictureTest : ::testing::Test {
    VirtualDisplay display;
    GlWindow window;
    std::unique_ptr<Renderer> baking, geometry;
    OffscreenTarget target;
    Engine engine;
    GameObject* canvas = nullptr;
    std::vector<GameObject*> pixels;
    std::vector<unsigned char> picBaked, picGeometry;

    void SetUp() override {
        if (!display.Ensure()) GTEST_SKIP() << "no X server can be had: " << display.error();
        PinGlDriver();
        std::string error;
        ASSERT_TRUE(window.Open(kW, kH, "canvas bake test", false, &error)) << error;
        baking = std::make_unique<Renderer>();
        geometry = std::make_unique<Renderer>();
        ASSERT_TRUE(baking->Init(&error)) << error;
        ASSERT_TRUE(geometry->Init(&error)) << error;
        geometry->bakeCanvases = false;
        ASSERT_TRUE(target.Create(kW, kH));
        engine.input().screenSize = {kW, kH};
        Scene& s = engine.activeScene();
        GameObject* cam = s.CreateObject("Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0, 1.5f, -1});
        cam->AddComponent<Camera>();
        s.CreateObject("Sun")->AddComponent<Light>()->transform().SetEulerAngles({40, -30, 0});
        canvas = s.CreateObject("Canvas");
        canvas->transform().SetPosition({0, 1.5f, 2});
        GameObject* board = s.CreateObject("Board", &canvas->transform());
        board->transform().SetLocalPosition({0, 0, 0.01f});
        board->transform().SetLocalScale({1.6f, 1.2f, 0.01f});
        board->AddComponent<MeshRenderer>()->SetColor({0.95f, 0.95f, 0.9f, 1});
        // 12 x 8 pixels of 0.1 m with gaps; every other one a thin box as the game's brush lays.
        for (int i = 0; i < 96; ++i) {
            GameObject* px = s.CreateObject("Pixel", &canvas->transform());
            px->transform().SetLocalPosition({0.12f * static_cast<float>(i % 12) - 0.66f,
                                              0.12f * static_cast<float>(i / 12) - 0.42f, 0});
            auto* r = px->AddComponent<MeshRenderer>();
            const bool box = i % 2 == 1;
            r->SetMesh(box ? PrimitiveMesh::Box : PrimitiveMesh::Quad);
            px->transform().SetLocalScale(box ? Vec3(0.1f, 0.1f, 0.004f) : Vec3(0.1f));
            r->SetCastShadows(false);
            r->SetColor({0.2f + 0.25f * static_cast<float>(i % 4), 0.15f + 0.1f * static_cast<float>(i % 7),
                         0.9f - 0.3f * static_cast<float>(i % 3), 1});
            pixels.push_back(px);
        }
    }
    void TearDown() override {
        baking.reset();
        geometry.reset();
    }

    std::vector<unsigned char> Draw(Renderer& r) {
        target.Bind();
        r.Render(engine, kW, kH);
        return ReadPixels(kW, kH);
    }
    // A canvas is baked from the frame after the one that found enough pixels on it, each
    // pixel a frame after it was first seen still.
    void Settle() {
        for (int i = 0; i < 3; ++i) Frame();
    }
    // One frame: both renderers draw the same state.
    void Frame() {
        engine.Step(1.0f / 60);
        picBaked = Draw(*baking);
        picGeometry = Draw(*geometry);
    }
    static Rgb At(const std::vector<unsigned char>& pic, Vec2 screen) {
        const int x = std::clamp(static_cast<int>(screen.x), 0, kW - 1);
        const int y = std::clamp(kH - 1 - static_cast<int>(screen.y), 0, kH - 1);
        const unsigned char* p = &pic[static_cast<std::size_t>((y * kW + x) * 4)];
        return {p[0], p[1], p[2]};
    }
    Vec2 OnScreen(const Vec3& world) const {
        const Vec3 s = Camera::main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    Rgb BakedAt(const Vec3& world) const { return At(picBaked, OnScreen(world)); }
    // The two pictures agree: at the centre of every pixel exactly (as far as rounding goes),
    // and over the whole picture but for the pixels' edges, where the texture's filtering and
    // the geometry's samples may differ (`edges`: the share of the screen they may be, which
    // grows as the camera comes nearer); nowhere inside a patch of one colour.
    void ExpectSamePicture(const char* what, int edgesPercent = 1) {
        SCOPED_TRACE(what);
        for (GameObject* px : pixels) {
            if (!px->activeInHierarchy()) continue;
            const Rgb a = BakedAt(px->transform().position()), b = At(picGeometry, OnScreen(px->transform().position()));
            EXPECT_NEAR(a.r, b.r, 3);
            EXPECT_NEAR(a.g, b.g, 3);
            EXPECT_NEAR(a.b, b.b, 3);
        }
        auto far = [](const unsigned char* a, const unsigned char* b) {
            for (int c = 0; c < 3; ++c)
                if (std::abs(a[c] - b[c]) > 40) return true;
            return false;
        };
        int differing = 0, inside = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const std::size_t i = static_cast<std::size_t>((y * kW + x) * 4);
                if (!far(&picBaked[i], &picGeometry[i])) continue;
                ++differing;
                bool edge = false;
                // Two screen pixels: a scene pixel at half scale.
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx) {
                        const int nx = std::clamp(x + dx, 0, kW - 1), ny = std::clamp(y + dy, 0, kH - 1);
                        edge = edge || far(&picGeometry[i], &picGeometry[static_cast<std::size_t>((ny * kW + nx) * 4)]);
                    }
                inside += edge ? 0 : 1;
            }
        EXPECT_LT(differing, kW * kH * edgesPercent / 100) << "screen pixels that differ much";
        EXPECT_LT(inside, kW * kH / 1000) << "screen pixels that differ much inside a patch of one colour";
    }
    static void ExpectColour(Rgb got, Color want, const char* what) {
        SCOPED_TRACE(what);
        // Lit: brighter or darker than the colour, but in its proportions.
        const float sum = static_cast<float>(got.r + got.g + got.b) + 1e-3f, wsum = want.r + want.g + want.b;
        EXPECT_NEAR(static_cast<float>(got.r) / sum, want.r / wsum, 0.06f);
        EXPECT_NEAR(static_cast<float>(got.g) / sum, want.g / wsum, 0.06f);
        EXPECT_NEAR(static_cast<float>(got.b) / sum, want.b / wsum, 0.06f);
    }
};

TEST_F(BakedPictureTest, AStillCanvasIsDrawnFromOneTextureAndLooksTheSameAtEveryQuality) {
    const RenderQuality rungs[] = {{1.0f, ShadowQuality::High}, {0.5f, ShadowQuality::Low}};
    for (const RenderQuality& q : rungs) {
        SCOPED_TRACE(Describe(q));
        baking->quality = geometry->quality = q;
        Settle();
        EXPECT_EQ(baking->stats().bakedPixels, 96);
        EXPECT_EQ(baking->stats().bakedCanvases, 1);
        EXPECT_EQ(geometry->stats().bakedPixels, 0);
        EXPECT_LT(baking->stats().passes[static_cast<int>(RenderPass::Opaque)].triangles,
                  geometry->stats().passes[static_cast<int>(RenderPass::Opaque)].triangles - 96 * 2 + 8);
        ExpectSamePicture("still");
    }
    WritePng(BinaryPath("canvas-bake-baked.png"), kW, kH, picBaked);
    WritePng(BinaryPath("canvas-bake-geometry.png"), kW, kH, picGeometry);
}

TEST_F(BakedPictureTest, TheDrawnPictureFollowsEveryChangeOfThePixels) {
    Settle();
    ASSERT_EQ(baking->stats().bakedPixels, 96);

    // Recoloured: the new colour in the very next frame, and once baked.
    auto* r7 = pixels[7]->GetComponent<MeshRenderer>();
    r7->SetColor({0.1f, 0.9f, 0.1f, 1});
    Frame();
    ExpectColour(BakedAt(pixels[7]->transform().position()), {0.1f, 0.9f, 0.1f, 1}, "recoloured, next frame");
    ExpectSamePicture("recoloured");
    Frame();
    EXPECT_EQ(baking->stats().bakedPixels, 96);
    ExpectColour(BakedAt(pixels[7]->transform().position()), {0.1f, 0.9f, 0.1f, 1}, "recoloured, baked");
    ExpectSamePicture("recoloured, baked");

    // Removed (hidden, as the pool keeps it): the board shows where it was.
    const Vec3 was = pixels[20]->transform().position();
    pixels[20]->SetActive(false);
    Frame();
    ExpectColour(BakedAt(was), {0.95f, 0.95f, 0.9f, 1}, "removed");
    ExpectSamePicture("removed");
    Frame();
    EXPECT_EQ(baking->stats().bakedPixels, 95);
    ExpectColour(BakedAt(was), {0.95f, 0.95f, 0.9f, 1}, "removed, baked");

    // Taken again from the pool elsewhere in another colour: gone from the old place, at the new.
    pixels[20]->transform().SetLocalPosition({0.06f, 0.5f, -0.002f});
    pixels[20]->GetComponent<MeshRenderer>()->SetColor({0.9f, 0.1f, 0.1f, 1});
    pixels[20]->SetActive(true);
    Frame();
    ExpectSamePicture("reused");
    Frame();
    EXPECT_EQ(baking->stats().bakedPixels, 96);
    ExpectColour(BakedAt(was), {0.95f, 0.95f, 0.9f, 1}, "reused: the old place");
    ExpectColour(BakedAt(pixels[20]->transform().position()), {0.9f, 0.1f, 0.1f, 1}, "reused: the new place");
    ExpectSamePicture("reused, baked");

    // Popping in: drawn at each frame's size while it grows, then baked at its last.
    GameObject* pop = engine.activeScene().CreateObject("Pop", &canvas->transform());
    pop->transform().SetLocalPosition({0.0f, 0.0f, -0.004f});
    auto* pr = pop->AddComponent<MeshRenderer>();
    pr->SetMesh(PrimitiveMesh::Quad);
    pr->SetCastShadows(false);
    pr->SetColor({0.05f, 0.05f, 0.05f, 1});
    pixels.push_back(pop);
    int lastWidth = 0;
    for (int step = 1; step <= 4; ++step) {
        pop->transform().SetLocalScale(Vec3(0.06f * static_cast<float>(step)));
        Frame();
        EXPECT_EQ(baking->stats().bakedPixels, 96) << "still moving: drawn as geometry";
        ExpectSamePicture("popping");
        // Its dark square's width on screen grows with it.
        const Vec2 c = OnScreen(pop->transform().position());
        int width = 0;
        for (int x = 0; x < kW; ++x) {
            const Rgb p = At(picBaked, {static_cast<float>(x), c.y});
            width += p.r + p.g + p.b < 60 ? 1 : 0;
        }
        EXPECT_GT(width, lastWidth) << "step " << step;
        lastWidth = width;
    }
    Frame();
    EXPECT_EQ(baking->stats().bakedPixels, 97);
    ExpectSamePicture("popped, baked");

    // The canvas moves: the picture goes with it, nothing to bake again.
    canvas->transform().SetPosition({0.3f, 1.6f, 2.2f});
    Frame();
    EXPECT_EQ(baking->stats().bakedPixels, 97);
    ExpectSamePicture("canvas moved");
    ExpectColour(BakedAt(pixels[7]->transform().position()), {0.1f, 0.9f, 0.1f, 1}, "canvas moved");
}


// Changes of the canvas and the view rather than of single pixels: a second canvas beside the
// first, pixels moving between them, a canvas hidden and shown, the bake turned off and on,
// and the camera coming nearer (a finer texture, drawn anew).
TEST_F(BakedPictureTest, TheDrawnPictureFollowsTheCanvasesAndTheCamera) {
    GameObject* second = engine.activeScene().CreateObject("Second");
    second->transform().SetPosition({0.55f, 1.05f, 1.9f});
    for (int i = 0; i < 24; ++i) {
        GameObject* px = engine.activeScene().CreateObject("Pixel", &second->transform());
        px->transform().SetLocalPosition({0.07f * static_cast<float>(i % 6), 0.07f * static_cast<float>(i / 6), 0});
        px->transform().SetLocalScale(Vec3(0.06f));
        auto* r = px->AddComponent<MeshRenderer>();
        r->SetMesh(PrimitiveMesh::Quad);
        r->SetCastShadows(false);
        r->SetColor({0.9f, 0.2f + 0.03f * static_cast<float>(i), 0.1f, 1});
        pixels.push_back(px);
    }
    Settle();
    ASSERT_EQ(baking->stats().bakedPixels, 96 + 24);
    ASSERT_EQ(baking->stats().bakedCanvases, 2);
    ExpectSamePicture("two canvases");

    // A still pixel moved onto the other canvas, recoloured: gone from the one, on the other.
    const Vec3 was = pixels[30]->transform().position();
    pixels[30]->transform().SetParent(&second->transform(), false);
    pixels[30]->transform().SetLocalPosition({0.42f, 0.07f, -0.001f});
    pixels[30]->GetComponent<MeshRenderer>()->SetColor({0.1f, 0.1f, 0.9f, 1});
    Frame();
    ExpectSamePicture("moved to the other canvas");
    Frame();
    EXPECT_EQ(baking->stats().bakedPixels, 96 + 24);
    ExpectColour(BakedAt(was), {0.95f, 0.95f, 0.9f, 1}, "moved: the old place shows the board");
    ExpectColour(BakedAt(pixels[30]->transform().position()), {0.1f, 0.1f, 0.9f, 1}, "moved: on the other canvas");
    ExpectSamePicture("moved, baked");

    // The first canvas hidden: its texture is not drawn; shown again, it is baked anew.
    canvas->SetActive(false);
    Frame();
    EXPECT_EQ(baking->stats().bakedCanvases, 1);
    ExpectSamePicture("a canvas hidden");
    canvas->SetActive(true);
    Frame();
    ExpectSamePicture("shown again");
    Settle();
    EXPECT_EQ(baking->stats().bakedPixels, 96 + 24);
    ExpectSamePicture("shown again, baked");

    // The bake turned off and on: geometry at once, then the textures again.
    baking->bakeCanvases = false;
    Frame();
    EXPECT_EQ(baking->stats().bakedPixels, 0);
    ExpectSamePicture("bake off");
    baking->bakeCanvases = true;
    Frame();
    ExpectSamePicture("bake on");
    Settle();
    EXPECT_EQ(baking->stats().bakedCanvases, 2);
    ExpectSamePicture("bake on, baked");

    // The camera comes nearer: a finer texture, the picture still the geometry's.
    Camera::main()->transform().SetPosition({0.1f, 1.4f, 0.6f});
    Frame();
    EXPECT_EQ(baking->stats().bakedPixels, 96 + 24) << "nothing to bake again: only drawn finer";
    ExpectSamePicture("camera nearer", 3);
    ExpectColour(BakedAt(pixels[7]->transform().position()), pixels[7]->GetComponent<MeshRenderer>()->color(),
                 "camera nearer");
}

}  // namespace
}  // namespace easel::test
