// The window renderer's gather keeps its mesh instances from frame to frame and redoes only
// what changed. What it keeps must always be what a gather from scratch of the same scene
// makes, and its lists copied through their dirty slots (as the driver's buffers are) must
// stay true. No GL here: the gather is plain data.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "frontend/FontAtlas.h"
#include "frontend/FullShopScene.h"
#include "frontend/IconAtlas.h"
#include "frontend/RenderGather.h"
#include "frontend/SampleScene.h"
#include "platform/core/Engine.h"
#include "platform/data/ObjectPool.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

namespace easel::test {
namespace {

constexpr int kW = 540, kH = 1170;
constexpr float kDt = 1.0f / 60;

// A gather's mesh lists with their entries in a fixed order, to compare two gathers.
struct Entry {
    std::array<float, 24> instance;
    float depth;  // view lists only
    bool operator<(const Entry& o) const {
        return std::tie(instance, depth) < std::tie(o.instance, o.depth);
    }
    bool operator==(const Entry& o) const = default;
};
struct ListKey {
    BatchKey key;
    bool shadow;
    bool operator<(const ListKey& o) const {
        return std::tie(key.bucket, key.mesh, key.detail, key.submesh, shadow) <
               std::tie(o.key.bucket, o.key.mesh, o.key.detail, o.key.submesh, o.shadow);
    }
    bool operator==(const ListKey& o) const { return !(*this < o) && !(o < *this); }
};
struct Snapshot {
    std::map<ListKey, std::vector<Entry>> lists;  // non-empty ones
    std::map<ListKey, float> nearest;
    std::array<float, 12> bounds{};

    static Snapshot Of(const RenderGather& g) {
        Snapshot s;
        auto take = [&](const BatchKey& key, bool shadow, const SlotList& list) {
            if (list.empty()) return;
            std::vector<Entry>& out = s.lists[{key, shadow}];
            for (std::size_t i = 0; i < list.size(); ++i) {
                Entry e{};
                std::memcpy(e.instance.data(), &list.items[i], sizeof(Instance));
                e.depth = shadow ? 0 : list.depth[i];
                out.push_back(e);
            }
            std::sort(out.begin(), out.end());
        };
        for (const auto& [key, b] : g.batches) {
            take(key, false, b.instances);
            take(key, true, b.shadowCasters);
            if (!b.instances.empty()) s.nearest[{key, false}] = b.nearest;
        }
        const Bounds* all[] = {&g.casterBounds, &g.receiverBounds};
        for (int i = 0; i < 2; ++i) {
            const Bounds& b = *all[i];
            const Vec3 lo = b.empty() ? Vec3(0) : b.min, hi = b.empty() ? Vec3(0) : b.max;
            for (int k = 0; k < 3; ++k) s.bounds[static_cast<std::size_t>(i * 6 + k)] = lo[k], s.bounds[static_cast<std::size_t>(i * 6 + 3 + k)] = hi[k];
        }
        return s;
    }
    std::size_t instances() const {
        std::size_t n = 0;
        for (const auto& [k, l] : lists)
            if (!k.shadow) n += l.size();
        return n;
    }
};

struct GatherTest : ::testing::Test {
    Engine engine;
    IconAtlas icons;
    FontAtlas font;  // not loaded: world texts make no quads, which is not what is tested here
    RenderGather kept{icons, font};
    RenderQuality quality{1.0f, ShadowQuality::High};
    GameObject* easel = nullptr;  // holds the pixels
    std::vector<MeshRenderer*> pixels;
    GameObject* walker = nullptr;  // a character
    std::size_t walkerParts = 0;   // its mesh renderers
    MeshRenderer* box = nullptr;   // two submeshes

    void SetUp() override {
        engine.input().screenSize = {kW, kH};
        Scene& s = engine.activeScene();
        BuildEmptyShopScene(s);
        GameObject* floor = s.CreateObject("Floor");
        floor->transform().SetLocalScale({30, 0.2f, 40});
        floor->AddComponent<MeshRenderer>();
        easel = s.CreateObject("Easel");
        easel->transform().SetPosition({0, 3, 4});
        for (int i = 0; i < 300; ++i) {
            GameObject* px = s.CreateObject("Pixel", &easel->transform());
            px->transform().SetLocalPosition({(i % 30) * 0.04f - 0.6f, (i / 30) * 0.04f, 0});
            px->transform().SetLocalScale(Vec3(0.05f));
            auto* r = px->AddComponent<MeshRenderer>();
            r->SetMesh(PrimitiveMesh::Quad);
            r->SetCastShadows(false);
            r->SetColor({static_cast<float>(i % 7) / 7, 0.4f, 0.6f, 1});
            pixels.push_back(r);
        }
        walker = CreateSampleCharacter(s, "Walker", {0.3f, 0.6f, 0.7f, 1});
        walker->transform().SetPosition({-2, 0, 1});
        walkerParts = walker->GetComponentsInChildren<MeshRenderer>().size();
        GameObject* b = s.CreateObject("Box");
        b->transform().SetPosition({2, 0.5f, 1});
        box = b->AddComponent<MeshRenderer>();
        box->SetMaterials({Material{{0.8f, 0.2f, 0.2f, 1}}, Material{{0.2f, 0.8f, 0.2f, 1}}});
        engine.Step(kDt);
    }
    FrameView View() const { return FrameView::Of(kW, kH, quality); }
    void Gather(RenderGather& g) {
        RenderStats stats;
        g.Gather(engine, View(), nullptr, stats);
    }
    Snapshot Fresh() {
        RenderGather fresh{icons, font};
        Gather(fresh);
        return Snapshot::Of(fresh);
    }
    Transform& CameraTransform() { return Camera::main()->transform(); }
};

void ExpectSame(const Snapshot& kept, const Snapshot& fresh, const std::string& what) {
    EXPECT_EQ(kept.instances(), fresh.instances()) << what;
    ASSERT_EQ(kept.lists.size(), fresh.lists.size()) << what << ": the same lists are drawn";
    for (const auto& [key, list] : fresh.lists) {
        const auto it = kept.lists.find(key);
        ASSERT_NE(it, kept.lists.end()) << what << ": mesh " << key.key.mesh << " bucket " << key.key.bucket;
        EXPECT_TRUE(it->second == list) << what << ": the instances of mesh " << key.key.mesh << " detail "
                                        << key.key.detail << " bucket " << key.key.bucket
                                        << (key.shadow ? " (shadow)" : "") << " differ";
    }
    EXPECT_EQ(kept.nearest, fresh.nearest) << what;
    EXPECT_EQ(kept.bounds, fresh.bounds) << what << ": caster and receiver bounds";
}

// Each change is made on the same kept gather, one after the other, so that its places and
// slots go through removals, moves and returns. `redone` is the most renderers the gather may
// redo for it: unchanged ones must not be looked at again.
TEST_F(GatherTest, KeptInstancesAreWhatAFreshGatherMakesAfterEachChange) {
    Gather(kept);
    ExpectSame(Snapshot::Of(kept), Fresh(), "first frame");
    const std::size_t all = engine.Listed<MeshRenderer>().size();
    EXPECT_EQ(kept.meshesRedone(), all);

    auto* pool = engine.activeScene().CreateObject("Pool")->AddComponent<ObjectPool>();
    Ref<GameObject> pooled;
    GameObject* pixelTemplate = engine.activeScene().CreateObject("PixelTemplate");
    pixelTemplate->SetActive(false);
    pixelTemplate->transform().SetLocalScale(Vec3(0.05f));
    pixelTemplate->AddComponent<MeshRenderer>()->SetMesh(PrimitiveMesh::Quad);
    pool->Preload(*pixelTemplate, 4);

    struct Change {
        const char* name;
        std::function<void()> make;
        std::size_t redone;
    };
    const std::vector<Change> changes = {
        {"nothing", [] {}, 0},
        {"a pixel moved", [&] { pixels[10]->transform().SetLocalPosition({0, -0.5f, 0}); }, 1},
        {"the easel moved: its pixels with it", [&] { easel->transform().Translate({0.5f, 0, 0}, Space::World); },
         pixels.size()},
        {"the easel turned", [&] { easel->transform().Rotate({0, 1, 0}, 20, Space::World); }, pixels.size()},
        {"the walker walked (a parent of many parts)", [&] { walker->transform().Translate({1, 0, 1}, Space::World); },
         walkerParts},
        {"a pixel recoloured", [&] { pixels[20]->SetColor({1, 0, 0, 1}); }, 1},
        {"recoloured to what it is", [&] { pixels[20]->SetColor({1, 0, 0, 1}); }, 0},
        {"a pixel see-through", [&] { pixels[21]->SetColor({1, 1, 0, 0.5f}); }, 1},
        {"a pixel invisible", [&] { pixels[22]->SetColor({1, 1, 0, 0}); }, 1},
        {"the box's second material", [&] { box->SetMaterial(1, Material{{0, 0, 1, 1}, true, 0.5f}); }, 1},
        {"the box a sphere", [&] { box->SetMesh(PrimitiveMesh::Sphere); }, 1},
        {"the box casts no shadow", [&] { box->SetCastShadows(false); }, 1},
        {"a pixel disabled", [&] { pixels[30]->SetEnabled(false); }, 2},
        {"a pixel disabled and enabled in one frame",
         [&] {
             pixels[31]->SetEnabled(false);
             pixels[31]->SetEnabled(true);
         },
         3},
        {"the first pixel hidden", [&] { pixels[0]->gameObject().SetActive(false); }, 2},
        {"a pixel destroyed", [&] { engine.Destroy(&pixels[40]->gameObject()); }, 2},
        {"a renderer destroyed", [&] { engine.Destroy(pixels[41]); }, 2},
        {"the disabled pixel enabled, moved while away",
         [&] {
             pixels[30]->transform().SetLocalPosition({0.3f, 0.9f, 0});
             pixels[30]->SetEnabled(true);
         },
         1},
        {"a pooled pixel taken",
         [&] { pooled = pool->Take(*pixelTemplate, {0, 3.2f, 4}, Quat(1, 0, 0, 0), &easel->transform()); }, 1},
        {"and returned", [&] { pool->Return(*pooled); }, 2},
        {"and taken again, elsewhere and recoloured",
         [&] {
             GameObject* again = pool->Take(*pixelTemplate, {0.4f, 3.4f, 4}, Quat(1, 0, 0, 0), &easel->transform());
             again->GetComponent<MeshRenderer>()->SetColor({0, 1, 1, 1});
         },
         1},
        {"the easel hidden: all its pixels leave", [&] { easel->SetActive(false); }, 2 * pixels.size() + 8},
        {"and shown again", [&] { easel->SetActive(true); }, pixels.size() + 8},
        {"the camera moved (culling, depth and detail again)",
         [&] { CameraTransform().Translate({3, -2, 4}, Space::World); }, 0},
        {"the camera turned away from the easel", [&] { CameraTransform().Rotate({0, 1, 0}, 120, Space::World); }, 0},
        {"a pixel moved while out of view", [&] { pixels[50]->transform().SetLocalPosition({0, 1, 0}); }, 1},
        {"the camera turned back", [&] { CameraTransform().Rotate({0, 1, 0}, -120, Space::World); }, 0},
        {"the quality lowered (detail and shadows)", [&] { quality = {0.5f, ShadowQuality::Off}; }, 0},
        {"a walker part moved with no shadows", [&] { walker->transform().GetChild(0)->Translate({0, 0.1f, 0}); },
         walkerParts},
        {"the quality raised", [&] { quality = {1.0f, ShadowQuality::Low}; }, 0},
    };
    for (const Change& c : changes) {
        c.make();
        engine.Step(kDt);  // removals happen at the end of the frame
        Gather(kept);
        ExpectSame(Snapshot::Of(kept), Fresh(), c.name);
        EXPECT_LE(kept.meshesRedone(), c.redone) << c.name;
    }
}

TEST_F(GatherTest, AStillFrameChangesNothingAndAChangeIsSeen) {
    Gather(kept);
    const std::uint64_t changes = kept.meshChanges();
    for (int i = 0; i < 3; ++i) {
        engine.Step(kDt);
        Gather(kept);
    }
    EXPECT_EQ(kept.meshChanges(), changes) << "nothing moved: last frame's draws stand";
    EXPECT_EQ(kept.meshesRedone(), 0u);
    pixels[5]->SetColor({0, 0, 0, 1});
    Gather(kept);
    EXPECT_NE(kept.meshChanges(), changes);
}

// The driver's copy of a kept list is rewritten only in the list's dirty slots: a copy made
// that way must always equal the list, through seeded random changes of a crowd.
TEST_F(GatherTest, ListsCopiedThroughTheirDirtySlotsStayTrue) {
    std::map<ListKey, std::vector<Instance>> copies;
    auto copyThroughDirtySlots = [&] {
        for (auto& [key, b] : kept.batches)
            for (bool shadow : {false, true}) {
                SlotList& list = shadow ? b.shadowCasters : b.instances;
                std::vector<Instance>& copy = copies[{key, shadow}];
                copy.resize(list.size());
                for (std::size_t i = list.dirtyBegin; i < std::min(list.dirtyEnd, list.size()); ++i) copy[i] = list.items[i];
                list.ClearDirty();
                ASSERT_EQ(copy.size(), list.size());
                for (std::size_t i = 0; i < copy.size(); ++i)
                    ASSERT_EQ(std::memcmp(&copy[i], &list.items[i], sizeof(Instance)), 0)
                        << "slot " << i << " of mesh " << key.mesh << (shadow ? " (shadow)" : "");
            }
    };
    std::mt19937 rng(7);
    Gather(kept);
    copyThroughDirtySlots();
    std::vector<Ref<GameObject>> objects;
    for (MeshRenderer* r : pixels) objects.emplace_back(&r->gameObject());
    for (int frame = 0; frame < 60; ++frame) {
        for (int k = 0; k < 8; ++k) {
            GameObject* g = objects[rng() % objects.size()].get();
            if (!g) continue;
            auto* r = g->GetComponent<MeshRenderer>();
            switch (rng() % 6) {
                case 0: g->transform().Translate({0.01f, 0, 0}, Space::World); break;
                case 1: r->SetColor({static_cast<float>(rng() % 10) / 10, 0.5f, 0.5f, 1}); break;
                case 2: r->SetEnabled(!r->enabled()); break;
                case 3: g->SetActive(!g->activeSelf()); break;
                case 4: r->SetColor({0.5f, 0.5f, 0.5f, rng() % 2 ? 0.5f : 1.0f}); break;
                default: engine.Destroy(g); break;
            }
        }
        if (frame % 10 == 5) CameraTransform().Translate({0, 0, 0.5f}, Space::World);
        engine.Step(kDt);
        Gather(kept);
        copyThroughDirtySlots();
        if (HasFatalFailure()) return;
    }
    ExpectSame(Snapshot::Of(kept), Fresh(), "after 60 frames of changes");
}

}  // namespace
}  // namespace easel::test
