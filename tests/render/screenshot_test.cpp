#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <functional>
#include <set>

#include "frontend/FullShopScene.h"
#include "frontend/GlWindow.h"
#include "frontend/Renderer.h"
#include "frontend/SampleScene.h"
#include "frontend/VirtualDisplay.h"
#include "tests/render/GlDriverPin.h"
#include "platform/core/Engine.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/InterfaceInput.h"
#include "platform/ui/UIRect.h"
#include "tests/support/TestPaths.h"

namespace easel::test {
namespace {

constexpr int kW = 540, kH = 1170;

struct Rgb {
    int r, g, b;
};

// Renders the sample scene off-screen under a real (or virtual) X display.
struct PictureTest : ::testing::Test {
    VirtualDisplay display;
    GlWindow window;
    std::unique_ptr<Renderer> renderer;
    OffscreenTarget target;
    Engine engine;
    std::vector<unsigned char> pixels;

    void SetUp() override {
        if (!display.Ensure()) GTEST_SKIP() << "no X server can be had: " << display.error();
        PinGlDriver();
        std::string error;
        ASSERT_TRUE(window.Open(kW, kH, "picture test", false, &error)) << error;
        renderer = std::make_unique<Renderer>();
        ASSERT_TRUE(renderer->Init(&error)) << error;
        ASSERT_TRUE(target.Create(kW, kH));
        engine.input().screenSize = {kW, kH};
        InterfaceInput::Install(engine);
        BuildSampleScene(engine.activeScene());
    }
    void TearDown() override { renderer.reset(); }
    void Shoot(int frames) {
        for (int i = 0; i < frames; ++i) engine.Step(1.0f / 60);
        target.Bind();
        renderer->Render(engine, kW, kH);
        pixels = ReadPixels(kW, kH);
    }
    // Pixel at screen position (x, y) with y up, as the engine counts.
    Rgb At(float x, float y) const {
        const int px = std::clamp(static_cast<int>(x), 0, kW - 1);
        const int py = std::clamp(kH - 1 - static_cast<int>(y), 0, kH - 1);
        const unsigned char* p = &pixels[static_cast<std::size_t>((py * kW + px) * 4)];
        return {p[0], p[1], p[2]};
    }
    Rgb AtWorld(const char* object, Vec3 offset = Vec3(0)) {
        GameObject* g = engine.activeScene().Find(object);
        EXPECT_NE(g, nullptr) << object;
        const Vec3 s = Camera::main()->WorldToScreenPoint(g->transform().position() + offset);
        return At(s.x, s.y);
    }
    void Save(const char* name) const {
        const std::string path = BinaryPath(name);
        WritePng(path, kW, kH, pixels);
    }
};

TEST_F(PictureTest, SampleSceneIsDrawnWithObjectsWhereTheCameraPutsThem) {
    Shoot(10);
    Save("picture-test-sample.png");

    // Not blank: many colours and a spread of brightness.
    std::set<int> colours;
    double sum = 0, sumSq = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        colours.insert((pixels[i] >> 3) << 10 | (pixels[i + 1] >> 3) << 5 | (pixels[i + 2] >> 3));
        const double l = 0.3 * pixels[i] + 0.59 * pixels[i + 1] + 0.11 * pixels[i + 2];
        sum += l;
        sumSq += l * l;
    }
    const double n = static_cast<double>(pixels.size() / 4);
    const double mean = sum / n, stddev = std::sqrt(sumSq / n - mean * mean);
    EXPECT_GT(colours.size(), 200u);
    EXPECT_GT(stddev, 20);
    EXPECT_GT(mean, 110) << "the shop should read bright";

    // Named objects at their projected places, in their own colours.
    const Rgb crate = AtWorld("Crate", {0, 0.3f, -0.5f});  // its front face, facing the camera
    EXPECT_GT(crate.r, crate.g + 60) << "red crate";
    EXPECT_GT(crate.r, crate.b + 60) << "red crate";
    const Rgb desk = AtWorld("Desk", {-0.8f, 0.2f, -0.6f});
    EXPECT_GT(desk.b, desk.r + 30) << "blue desk";
    const Rgb shirt = AtWorld("Player", {0, 1.15f, 0});
    EXPECT_GT(shirt.g, shirt.r + 30) << "teal shirt of the player";
    const Rgb floor = AtWorld("Floor", {-5, 0.1f, -3});
    EXPECT_GT(floor.r, 180) << "cream floor";
    EXPECT_GT(floor.g, 170);

    // The interface: the button is green where its label leaves it, the coin text is white.
    const ScreenRect button = engine.activeScene().Find("UpgradeButton")->GetComponent<UIRect>()->screenRect();
    const Rgb b = At(button.min.x + 8, button.center().y);
    EXPECT_GT(b.g, b.r + 60) << "green button";
    const ScreenRect coin = engine.activeScene().Find("CoinText")->GetComponent<UIRect>()->screenRect();
    int white = 0;
    for (float x = coin.min.x; x < coin.max.x; x += 1)
        for (float y = coin.min.y; y < coin.max.y; y += 1) {
            const Rgb p = At(x, y);
            if (p.r > 235 && p.g > 235 && p.b > 235) ++white;
        }
    EXPECT_GT(white, 150) << "the coin count is written in white";

    // Every part drawn in a few calls: shadows, meshes, one overlay batch, one interface batch.
    EXPECT_LE(renderer->stats().drawCalls, 40);
    EXPECT_GT(renderer->stats().meshInstances, 80) << "the instances in view (the rest is culled)";
}

TEST_F(PictureTest, EveryQualityDrawsTheSameSceneInPlaceAndTheInterfaceSharp) {
    const RenderQuality rungs[] = {{1.0f, ShadowQuality::High}, {1.0f, ShadowQuality::Medium},
                                   {0.75f, ShadowQuality::Low}, {0.5f, ShadowQuality::Off}};
    for (const RenderQuality& q : rungs) {
        SCOPED_TRACE(Describe(q));
        renderer->quality = q;
        Shoot(1);
        const Rgb crate = AtWorld("Crate", {0, 0.3f, -0.5f});
        EXPECT_GT(crate.r, crate.g + 60) << "red crate";
        const Rgb floor = AtWorld("Floor", {-5, 0.1f, -3});
        EXPECT_GT(floor.r, 180) << "cream floor";
        // The interface is drawn at the window's resolution whatever the scene's: the coin
        // count's white strokes stay as many.
        const ScreenRect coin = engine.activeScene().Find("CoinText")->GetComponent<UIRect>()->screenRect();
        int white = 0;
        for (float x = coin.min.x; x < coin.max.x; x += 1)
            for (float y = coin.min.y; y < coin.max.y; y += 1) {
                const Rgb p = At(x, y);
                if (p.r > 235 && p.g > 235 && p.b > 235) ++white;
            }
        EXPECT_GT(white, 150);
        const bool scaled = q.scale < 1;
        EXPECT_EQ(renderer->stats().passes[static_cast<int>(RenderPass::Present)].drawCalls, scaled ? 1 : 0)
            << "a stretch only below full scale";
        EXPECT_EQ(renderer->stats().passes[static_cast<int>(RenderPass::Shadow)].drawCalls > 0,
                  q.shadows != ShadowQuality::Off);
    }
}

// Sprites and world texts are drawn over the scene's target at full scale and over its
// stretch at the window's resolution below it; either way a box in front hides them.
TEST_F(PictureTest, WorldSpritesAreHiddenBehindNearerMeshesAtEveryScale) {
    Shoot(2);  // the camera settles behind the player
    const Transform& cam = Camera::main()->transform();
    const Vec3 at = cam.position() + cam.forward() * 4.5f, right = cam.right();
    GameObject* sprite = engine.activeScene().CreateObject("MagentaSprite");
    sprite->transform().SetPosition(at);
    sprite->transform().SetLocalScale({1.6f, 0.8f, 1});
    auto* sr = sprite->AddComponent<SpriteRenderer>();
    sr->faceCamera = true;
    sr->color = {1, 0, 1, 1};
    // A box at 3 m that hides the sprite's left half, and a second sprite in front of the box.
    GameObject* box = engine.activeScene().CreateObject("GreenBox");
    box->transform().SetPosition(cam.position() + cam.forward() * 3.0f - right * 0.55f);
    box->transform().SetRotation(cam.rotation());
    box->transform().SetLocalScale({1.0f, 1.0f, 0.2f});
    box->AddComponent<MeshRenderer>()->SetColor({0.1f, 0.8f, 0.1f, 1});
    GameObject* near = engine.activeScene().CreateObject("NearSprite");
    near->transform().SetPosition(cam.position() + cam.forward() * 2.5f - right * 0.55f + cam.up() * 0.2f);
    near->transform().SetLocalScale(Vec3(0.12f));
    auto* nr = near->AddComponent<SpriteRenderer>();
    nr->faceCamera = true;
    nr->color = {1, 0, 1, 1};
    auto magenta = [](Rgb c) { return c.r > 200 && c.b > 200 && c.g < 90; };
    auto screen = [&](Vec3 w) {
        const Vec3 s = Camera::main()->WorldToScreenPoint(w);
        return Vec2(s.x, s.y);
    };
    for (const RenderQuality& q : {RenderQuality{1.0f, ShadowQuality::High}, RenderQuality{0.5f, ShadowQuality::Low}}) {
        SCOPED_TRACE(Describe(q));
        renderer->quality = q;
        Shoot(1);
        const Vec2 shown = screen(at + right * 0.45f), hidden = screen(at - right * 0.45f);
        EXPECT_TRUE(magenta(At(shown.x, shown.y))) << "the sprite's right half is in the open";
        const Rgb behind = At(hidden.x, hidden.y);
        EXPECT_FALSE(magenta(behind)) << "its left half is behind the box";
        EXPECT_GT(behind.g, behind.r + 60) << "which is drawn there";
        const Vec2 front = screen(near->transform().position());
        EXPECT_TRUE(magenta(At(front.x, front.y))) << "a sprite in front of the box is drawn over it";
    }
}

// The low map draws round shapes with their coarsest cut and rounded boxes as plain boxes: far
// fewer triangles, and the shadows where the finer casters put them but for pixels at their
// edges (far fewer than a picture without shadows changes).
TEST_F(PictureTest, TheLowShadowMapTakesCoarserCastersAndKeepsItsShadows) {
    Shoot(2);
    const Transform& cam = Camera::main()->transform();
    // A rounded box and a ball on the floor before the camera, besides the characters.
    const Vec3 ahead = cam.position() + cam.forward() * 7.0f;
    GameObject* crate = engine.activeScene().CreateObject("RoundedCrate");
    crate->transform().SetPosition({ahead.x - 0.8f, 0.5f, ahead.z});
    crate->transform().SetLocalScale({0.8f, 1.0f, 0.8f});
    crate->AddComponent<MeshRenderer>()->SetMesh(PrimitiveMesh::RoundedBox);
    GameObject* ball = engine.activeScene().CreateObject("Ball");
    ball->transform().SetPosition({ahead.x + 0.8f, 0.45f, ahead.z});
    ball->transform().SetLocalScale(Vec3(0.9f));
    ball->AddComponent<MeshRenderer>()->SetMesh(PrimitiveMesh::Sphere);
    auto shadowTris = [&] { return renderer->stats().passes[static_cast<int>(RenderPass::Shadow)].triangles; };
    // Pixels that changed visibly between two pictures.
    auto changed = [](const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
        int n = 0;
        for (std::size_t i = 0; i + 3 < a.size(); i += 4) {
            int d = 0;
            for (std::size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(int(a[i + c]) - int(b[i + c])));
            if (d > 24) ++n;
        }
        return n;
    };
    renderer->quality = {0.5f, ShadowQuality::Low};
    renderer->coarseShadowCasters = false;
    Shoot(1);
    const std::vector<unsigned char> fine = pixels;
    const long fineTris = shadowTris();
    renderer->coarseShadowCasters = true;
    Shoot(1);
    EXPECT_LT(shadowTris(), fineTris * 3 / 4) << "coarser casters";
    const int coarseChanged = changed(pixels, fine);
    renderer->quality = {0.5f, ShadowQuality::Off};
    Shoot(1);
    const int unshadowedChanged = changed(pixels, fine);
    EXPECT_GT(unshadowedChanged, kW * kH / 100) << "the scene has shadows to lose";
    EXPECT_LT(coarseChanged, unshadowedChanged / 3) << "the shadows fall where the finer casters put them";
    renderer->quality = {0.5f, ShadowQuality::Medium};
    Shoot(1);
    EXPECT_EQ(shadowTris(), fineTris) << "the finer maps keep the casters' own cut";
}

TEST_F(PictureTest, OnlyWhatTheCameraSeesIsDrawnButHiddenObjectsStillCastShadows) {
    Shoot(1);
    const int seen = renderer->stats().meshInstances;
    const long shadowTris = renderer->stats().passes[static_cast<int>(RenderPass::Shadow)].triangles;
    const Transform& cam = Camera::main()->transform();
    GameObject* behind = engine.activeScene().CreateObject("BehindTheCamera");
    behind->transform().SetPosition(cam.position() - cam.forward() * 4.0f);
    behind->AddComponent<MeshRenderer>();
    Shoot(1);
    EXPECT_EQ(renderer->stats().meshInstances, seen) << "a box behind the camera is not drawn";
    EXPECT_EQ(renderer->stats().passes[static_cast<int>(RenderPass::Shadow)].triangles, shadowTris + 12)
        << "but its shadow may fall in view";
    GameObject* inFront = engine.activeScene().CreateObject("InFront");
    inFront->transform().SetPosition(engine.activeScene().Find("Crate")->transform().position() + Vec3(0, 0, 2));
    inFront->AddComponent<MeshRenderer>();
    Shoot(1);
    EXPECT_EQ(renderer->stats().meshInstances, seen + SubmeshCount(PrimitiveMesh::Box)) << "one instance per submesh";
}

TEST_F(PictureTest, WalkingMovesThePlayerOnScreen) {
    Shoot(2);
    const Vec3 deskPos = engine.activeScene().Find("Desk")->transform().position();
    const Vec3 before = Camera::main()->WorldToScreenPoint(deskPos);
    engine.input().FeedKey("d", true);  // walk right: the camera follows, the desk slides left
    Shoot(30);
    engine.input().FeedKey("d", false);
    const Vec3 after = Camera::main()->WorldToScreenPoint(deskPos);
    EXPECT_LT(after.x, before.x - 40);
    const Rgb desk = AtWorld("Desk", {-0.8f, 0.2f, -0.6f});
    EXPECT_GT(desk.b, desk.r + 30) << "the desk is drawn where the moved camera puts it";
    EXPECT_GT(engine.activeScene().Find("Player")->GetComponent<Animator>()->GetFloat("MoveSpeed"), 0.5f);
}

// The renderer keeps its mesh instances and the crowd's vertices from frame to frame and
// rewrites only what changed. After each change its picture must be the one a new renderer
// draws of the same scene: the full shop's 12,040 pixels are one crowd rewritten in place.
// (Its pixels are made smaller here, so that none overlaps a neighbour at the same depth:
// which of two such shows depends on the order of the draw, which no renderer fixes; the game
// lays each colour at its own depth.)
// The painting is drawn as geometry here (no baked canvas): what is compared is the kept
// instances, which a bake would hide behind its texture; the bake has tests of its own.
TEST(KeptPictureTest, AfterEachChangeTheKeptRendererDrawsWhatANewOneDraws) {
    VirtualDisplay display;
    if (!display.Ensure()) GTEST_SKIP() << "no X server can be had: " << display.error();
    PinGlDriver();
    GlWindow window;
    std::string error;
    ASSERT_TRUE(window.Open(kW, kH, "kept picture test", false, &error)) << error;
    OffscreenTarget target;
    ASSERT_TRUE(target.Create(kW, kH));
    Engine engine;
    engine.input().screenSize = {kW, kH};
    BuildFullShopScene(engine.activeScene());
    engine.Step(1.0f / 60);
    Renderer kept;
    ASSERT_TRUE(kept.Init(&error)) << error;
    kept.bakeCanvases = false;
    auto draw = [&](Renderer& r) {
        target.Bind();
        r.Render(engine, kW, kH);
        return ReadPixels(kW, kH);
    };
    std::vector<unsigned char> last = draw(kept);
    GameObject* painting = engine.activeScene().Find("Painting");
    std::vector<Ref<GameObject>> px;
    for (Transform* c : painting->transform().children()) {
        px.emplace_back(&c->gameObject());
        c->SetLocalScale(Vec3(0.035f));
    }
    engine.Step(1.0f / 60);
    last = draw(kept);
    auto renderer = [&](int i) { return px[static_cast<std::size_t>(i)]->GetComponent<MeshRenderer>(); };
    struct Change {
        const char* name;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"pixels recoloured across the painting",
         [&] {
             for (int i = 0; i < kFullShopPixels; i += 97) renderer(i)->SetColor({1, 0.1f, 0.1f, 1});
         }},
        {"pixels moved, disabled and destroyed",
         [&] {
             px[5]->transform().SetLocalPosition({0, 0.3f, -0.05f});
             for (int i : {100, 2000, 7000}) renderer(i)->SetEnabled(false);
             for (int i : {300, 9000}) engine.Destroy(px[static_cast<std::size_t>(i)].get());
         }},
        {"a disabled pixel back, recoloured", [&] {
             renderer(2000)->SetColor({0.1f, 1, 0.1f, 1});
             renderer(2000)->SetEnabled(true);
         }},
        {"the painting moved", [&] { painting->transform().Translate({0.3f, 0.2f, 0}, Space::World); }},
        {"a character walked", [&] {
             for (GameObject* g : engine.activeScene().rootObjects())
                 if (g->name == "Character") g->transform().Translate({0.3f, 0, 0.2f}, Space::World);
         }},
    };
    for (const Change& c : changes) {
        c.make();
        engine.Step(1.0f / 60);
        const std::vector<unsigned char> now = draw(kept);
        Renderer fresh;
        ASSERT_TRUE(fresh.Init(&error)) << error;
        fresh.bakeCanvases = false;
        const std::vector<unsigned char> want = draw(fresh);
        ASSERT_EQ(now.size(), want.size());
        std::size_t differ = 0, changed = 0;
        for (std::size_t i = 0; i < now.size(); i += 4) {
            differ += std::memcmp(&now[i], &want[i], 3) != 0;
            changed += std::memcmp(&now[i], &last[i], 3) != 0;
        }
        EXPECT_EQ(differ, 0u) << c.name << ": pixels unlike a new renderer's picture";
        EXPECT_GT(changed, 0u) << c.name << ": the change shows";
        last = now;
    }
}

}  // namespace
}  // namespace easel::test
