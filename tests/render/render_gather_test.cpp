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

#include "frontend/BakedCanvases.h"
#include "frontend/CanvasBake.h"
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

// The same size goes to the engine's input and to the frame view, so that the camera and the
// gather agree on the screen's shape.
constexpr int kW = 540, kH = 1170;
constexpr float kDt = 1.0f / 60;

// A gather's mesh lists with their entries in a fixed order, to compare two gathers.
struct Entry {
    // An Instance is copied in byte by byte, so it must fit into 24 floats, 96 bytes. If it grows
    // beyond that, this array must grow with it.
    std::array<float, 24> instance;
    float depth;  // view lists only
    bool operator<(const Entry& o) const {
        return std::tie(instance, depth) < std::tie(o.instance, o.depth);
    }
    // Compares the floats exactly, without a tolerance: a kept instance has to come out with the
    // same values as a fresh one, not merely close to them.
    bool operator==(const Entry& o) const = default;
};
// Names one list of a gather: the batch it belongs to, and whether it is the batch's view list or
// its shadow list.
struct ListKey {
    BatchKey key;
    bool shadow;
    bool operator<(const ListKey& o) const {
        return std::tie(key.bucket, key.mesh, key.detail, key.submesh, shadow) <
               std::tie(o.key.bucket, o.key.mesh, o.key.detail, o.key.submesh, o.shadow);
    }
    // Two keys are equal when neither sorts before the other, so a field added to the order above
    // counts here as well.
    bool operator==(const ListKey& o) const { return !(*this < o) && !(o < *this); }
};
// A gather reduced to what can be compared. Slot order is dropped by sorting, since a kept gather
// that has seen removals fills its slots in another order than a fresh one.
struct Snapshot {
    std::map<ListKey, std::vector<Entry>> lists;  // non-empty ones
    std::map<ListKey, float> nearest;
    // Laid out as caster minimum and maximum, then receiver minimum and maximum, three floats
    // each.
    std::array<float, 12> bounds{};

    // `leaveOut`: the places of renderers whose instances are not taken (the nearest depths
    // are then those of the instances taken).
    static Snapshot Of(const RenderGather& g, const std::function<bool(std::uint32_t)>& leaveOut = nullptr) {
        Snapshot s;
        auto take = [&](const BatchKey& key, bool shadow, const SlotList& list) {
            std::vector<Entry> out;
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (leaveOut && leaveOut(list.owners[i].record)) continue;
                Entry e{};
                // The entry was zeroed before, so if an Instance is shorter than the array, the
                // rest compares as equal.
                std::memcpy(e.instance.data(), &list.items[i], sizeof(Instance));
                e.depth = shadow ? 0 : list.depth[i];
                out.push_back(e);
            }
            // An emptied list is left out, because a kept gather may still hold a batch whose last
            // instance has gone, while a fresh one has no reason to make it.
            if (out.empty()) return;
            std::sort(out.begin(), out.end());
            // The batch's own nearest depth also covers the instances left out, so here it is
            // worked out again from those that remain.
            if (!shadow && leaveOut) {
                float nearest = 1e30f;
                for (const Entry& e : out) nearest = std::min(nearest, e.depth);
                s.nearest[{key, false}] = nearest;
            }
            s.lists[{key, shadow}] = std::move(out);
        };
        for (const auto& [key, b] : g.batches) {
            take(key, false, b.instances);
            take(key, true, b.shadowCasters);
            // Without a filter the batch's stored value is taken as it is, so a nearest depth that
            // went stale in the kept gather is caught.
            if (!leaveOut && !b.instances.empty()) s.nearest[{key, false}] = b.nearest;
        }
        const Bounds* all[] = {&g.casterBounds, &g.receiverBounds};
        for (int i = 0; i < 2; ++i) {
            const Bounds& b = *all[i];
            // Empty bounds hold no meaningful corners, so they are written as zeros on both sides
            // of a comparison.
            const Vec3 lo = b.empty() ? Vec3(0) : b.min, hi = b.empty() ? Vec3(0) : b.max;
            for (int k = 0; k < 3; ++k) s.bounds[static_cast<std::size_t>(i * 6 + k)] = lo[k], s.bounds[static_cast<std::size_t>(i * 6 + 3 + k)] = hi[k];
        }
        return s;
    }
    // Counts view lists only; an object that also casts a shadow is not counted a second time.
    std::size_t instances() const {
        std::size_t n = 0;
        for (const auto& [k, l] : lists)
            if (!k.shadow) n += l.size();
        return n;
    }
};

// A shop scene with enough variety to move renderers through the gather: a crowd under one parent,
// a character of many parts and a box with two materials. `kept` lives for the whole test and is
// gathered again and again. It is declared after the icons and the font because it is constructed
// from them.
struct GatherTest : ::testing::Test {
    Engine engine;
    IconAtlas icons;
    FontAtlas font;  // not loaded: world texts make no quads, which is not what is tested here
    RenderGather kept{icons, font};
    // Read anew for each gather, so a test changes the quality simply by assigning to it.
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
        // Ten rows of thirty, 0.04 apart: pixel 31 sits in column 1 of row 1, at x = 0.04 - 0.6 =
        // -0.56 and y = 0.04.
        for (int i = 0; i < 300; ++i) {
            GameObject* px = s.CreateObject("Pixel", &easel->transform());
            px->transform().SetLocalPosition({(i % 30) * 0.04f - 0.6f, (i / 30) * 0.04f, 0});
            px->transform().SetLocalScale(Vec3(0.05f));
            auto* r = px->AddComponent<MeshRenderer>();
            r->SetMesh(PrimitiveMesh::Quad);
            // The canvas tests below need this: a pixel that casts shadows is not drawn from a
            // canvas's texture.
            r->SetCastShadows(false);
            r->SetColor({static_cast<float>(i % 7) / 7, 0.4f, 0.6f, 1});
            pixels.push_back(r);
        }
        walker = CreateSampleCharacter(s, "Walker", {0.3f, 0.6f, 0.7f, 1});
        walker->transform().SetPosition({-2, 0, 1});
        // Counted from the character as built, so the limits on redone renderers stay right if its
        // parts change.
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
    // Gathers the same scene at the same moment and quality with nothing kept and no canvases.
    // This is the reference that a kept gather is held to.
    Snapshot Fresh() {
        RenderGather fresh{icons, font};
        Gather(fresh);
        return Snapshot::Of(fresh);
    }
    Transform& CameraTransform() { return Camera::main()->transform(); }
};

void ExpectSame(const Snapshot& kept, const Snapshot& fresh, const std::string& what) {
    EXPECT_EQ(kept.instances(), fresh.instances()) << what;
    // With equally many lists, finding each fresh key among the kept ones below proves that the
    // keys are the same. The fatal check leaves only this function; a caller that must stop asks
    // for it itself.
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
    // The first gather has nothing to keep, so it has to go through the whole list. This also
    // shows that the counter used for the limits below really counts.
    EXPECT_EQ(kept.meshesRedone(), all);

    auto* pool = engine.activeScene().CreateObject("Pool")->AddComponent<ObjectPool>();
    // Filled by one change and used by the next, so the order of those entries matters.
    Ref<GameObject> pooled;
    GameObject* pixelTemplate = engine.activeScene().CreateObject("PixelTemplate");
    pixelTemplate->SetActive(false);
    pixelTemplate->transform().SetLocalScale(Vec3(0.05f));
    pixelTemplate->AddComponent<MeshRenderer>()->SetMesh(PrimitiveMesh::Quad);
    pool->Preload(*pixelTemplate, 4);

    struct Change {
        const char* name;
        std::function<void()> make;
        // An upper limit, not an exact count. Removals are allowed more than one, since the list's
        // last renderer moves into the freed place and must be redone there.
        std::size_t redone;
    };
    // The effects add up: a later entry works on whatever the earlier ones left behind. Moves of
    // the camera and changes of quality are held to 0, because culling, depth and detail must be
    // worked out from the kept data without redoing a renderer.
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
             // Leaves the list and joins it again before any gather looks, so no frame ever shows
             // it missing. What was kept for its old place must still be replaced.
             pixels[31]->SetEnabled(false);
             pixels[31]->SetEnabled(true);
         },
         3},
        {"the first pixel hidden", [&] { pixels[0]->gameObject().SetActive(false); }, 2},
        {"a pixel destroyed", [&] { engine.Destroy(&pixels[40]->gameObject()); }, 2},
        {"a renderer destroyed", [&] { engine.Destroy(pixels[41]); }, 2},
        {"the disabled pixel enabled, moved while away",
         [&] {
             // Moved while it is not listed. A gather that brought back its old instance on
             // enabling would put it at the old position.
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
             // Recoloured before the next gather, so taking and recolouring together may cost one
             // redo, not two.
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
        // The comparison above shows that the result is right; this shows that it was reached
        // without simply redoing everything.
        EXPECT_LE(kept.meshesRedone(), c.redone) << c.name;
    }
}

TEST_F(GatherTest, AStillFrameChangesNothingAndAChangeIsSeen) {
    Gather(kept);
    // A counter that tells whether the lists changed since it was last read; it is compared only
    // for being the same or not.
    const std::uint64_t changes = kept.meshChanges();
    for (int i = 0; i < 3; ++i) {
        engine.Step(kDt);
        Gather(kept);
    }
    EXPECT_EQ(kept.meshChanges(), changes) << "nothing moved: last frame's draws stand";
    EXPECT_EQ(kept.meshesRedone(), 0u);
    // No step lies between the recolouring and the gather, so the change must be seen at once and
    // not only after the next frame.
    pixels[5]->SetColor({0, 0, 0, 1});
    Gather(kept);
    EXPECT_NE(kept.meshChanges(), changes);
}

// The driver's copy of a kept list is rewritten only in the list's dirty slots: a copy made
// that way must always equal the list, through seeded random changes of a crowd.
TEST_F(GatherTest, ListsCopiedThroughTheirDirtySlotsStayTrue) {
    // One copy per list, kept from frame to frame like a buffer on the driver's side.
    std::map<ListKey, std::vector<Instance>> copies;
    auto copyThroughDirtySlots = [&] {
        for (auto& [key, b] : kept.batches)
            for (bool shadow : {false, true}) {
                SlotList& list = shadow ? b.shadowCasters : b.instances;
                std::vector<Instance>& copy = copies[{key, shadow}];
                // Slots added by growing start out zeroed. If the list did not mark them dirty,
                // they would stay that way and show up in the comparison below.
                copy.resize(list.size());
                // The dirty range may reach beyond the end when the list has shrunk since a slot
                // was marked, hence the smaller of the two ends.
                for (std::size_t i = list.dirtyBegin; i < std::min(list.dirtyEnd, list.size()); ++i) copy[i] = list.items[i];
                // Only after the copy is made. The range must then collect what changes from here
                // on; clearing it earlier would lose changes that were never copied.
                list.ClearDirty();
                // Fatal checks in a lambda leave only the lambda, which is why the frame loop asks
                // for a fatal failure after calling it.
                ASSERT_EQ(copy.size(), list.size());
                for (std::size_t i = 0; i < copy.size(); ++i)
                    ASSERT_EQ(std::memcmp(&copy[i], &list.items[i], sizeof(Instance)), 0)
                        << "slot " << i << " of mesh " << key.mesh << (shadow ? " (shadow)" : "");
            }
    };
    // A fixed seed gives the same changes on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    Gather(kept);
    copyThroughDirtySlots();
    // References are used instead of the raw pointers in `pixels`, because objects are destroyed
    // along the way. A reference to one that is gone gives null, and that pick is skipped.
    std::vector<Ref<GameObject>> objects;
    for (MeshRenderer* r : pixels) objects.emplace_back(&r->gameObject());
    for (int frame = 0; frame < 60; ++frame) {
        for (int k = 0; k < 8; ++k) {
            GameObject* g = objects[rng() % objects.size()].get();
            if (!g) continue;
            auto* r = g->GetComponent<MeshRenderer>();
            // Moves, colours, enabling, hiding and destruction are mixed, and eight picks a frame
            // can hit the same object more than once. A renderer may so leave and return, or
            // change twice, between two gathers.
            switch (rng() % 6) {
                case 0: g->transform().Translate({0.01f, 0, 0}, Space::World); break;
                case 1: r->SetColor({static_cast<float>(rng() % 10) / 10, 0.5f, 0.5f, 1}); break;
                case 2: r->SetEnabled(!r->enabled()); break;
                case 3: g->SetActive(!g->activeSelf()); break;
                // Alpha switches between half and full, which takes the pixel between the
                // see-through and the opaque lists.
                case 4: r->SetColor({0.5f, 0.5f, 0.5f, rng() % 2 ? 0.5f : 1.0f}); break;
                default: engine.Destroy(g); break;
            }
        }
        // The camera moves in frames 5, 15 and so on up to 55, so depths change for many instances
        // at once and not just for the picked ones.
        if (frame % 10 == 5) CameraTransform().Translate({0, 0, 0.5f}, Space::World);
        engine.Step(kDt);
        Gather(kept);
        copyThroughDirtySlots();
        if (HasFatalFailure()) return;
    }
    // The copies matched the kept lists all along; this shows that those lists themselves still
    // describe the scene.
    ExpectSame(Snapshot::Of(kept), Fresh(), "after 60 frames of changes");
}


// ---- with the baked canvases: the gather tells them only what changed ----

// Pixels by canvas and look, each list sorted: what a bake is held to.
struct CanvasKey {
    // One texture's worth of pixels: those under the same parent that share one look. Pixels of
    // one canvas that are lit differently fall under separate keys. The pointer serves for
    // identity and order only.
    const Transform* canvas;
    bool unlit, receives;
    float emission;
    bool operator<(const CanvasKey& o) const {
        return std::tie(canvas, unlit, receives, emission) < std::tie(o.canvas, o.unlit, o.receives, o.emission);
    }
    bool operator==(const CanvasKey& o) const = default;
};
using Flat = std::array<float, 15>;
using PixelSets = std::map<CanvasKey, std::vector<Flat>>;

// Three floats of position, four of rotation, three of scale, four of colour and one more make 15.
// A field missing from this list would not be compared, so a new one must be added here and the
// array made longer.
Flat FlatOf(const BakedPixel& p) {
    return {p.position.x, p.position.y, p.position.z, p.rotation.w, p.rotation.x, p.rotation.y, p.rotation.z,
            p.scale.x,    p.scale.y,    p.scale.z,    p.color.r,    p.color.g,    p.color.b,    p.color.a,
            p.box};
}
CanvasKey KeyOf(const Transform* canvas, const BakeLook& look) {
    return {canvas, look.unlit, look.receiveShadows, look.emission};
}
// Puts each list into a fixed order, which both the equality of two sets and the inclusion check
// below depend on. Empty lists are dropped so that a key without pixels does not count as a
// difference.
void Sort(PixelSets& sets) {
    for (auto it = sets.begin(); it != sets.end();) {
        std::sort(it->second.begin(), it->second.end());
        it = it->second.empty() ? sets.erase(it) : std::next(it);
    }
}
// The listed renderers' pixels, read from the renderers themselves; with `only`, those at the
// places it keeps.
PixelSets ScenePixels(Engine& engine, const std::function<bool(std::size_t)>& only = nullptr) {
    PixelSets sets;
    const ListView<MeshRenderer> list = engine.Listed<MeshRenderer>();
    for (std::size_t i = 0; i < list.size(); ++i) {
        BakedPixel p;
        BakeLook look;
        // The filter gets the place in the engine's list, the same index that drawnFromTexture
        // takes. A renderer that cannot be a canvas pixel gives false and is passed over.
        if ((!only || only(i)) && AsBakedPixel(*list[i], p, look))
            sets[KeyOf(list[i]->transform().parent(), look)].push_back(FlatOf(p));
    }
    Sort(sets);
    return sets;
}
// What the canvases' textures hold.
PixelSets Textures(const BakedCanvases& canvases) {
    PixelSets sets;
    canvases.ForEachBake([&](const Transform* canvas, const BakeLook& look, const CanvasBake& bake) {
        for (const BakedPixel& p : bake.pixels()) sets[KeyOf(canvas, look)].push_back(FlatOf(p));
    });
    Sort(sets);
    return sets;
}
std::size_t Count(const PixelSets& sets) {
    std::size_t n = 0;
    for (const auto& [_, v] : sets) n += v.size();
    return n;
}
// True when every pixel of `part` is in `whole`, as many times at least.
bool Within(const PixelSets& part, const PixelSets& whole) {
    // Duplicates count: two equal pixels are not within a list that holds just one of them. Both
    // sides must have been sorted the same way.
    for (const auto& [key, v] : part) {
        const auto it = whole.find(key);
        if (it == whole.end() || !std::includes(it->second.begin(), it->second.end(), v.begin(), v.end())) return false;
    }
    return true;
}

// Adds baked canvases and a second, smaller easel to the scene, and follows both from frame to
// frame. The canvases are declared apart from `kept`, which is only given a pointer to them.
struct BakedGatherTest : GatherTest {
    BakedCanvases canvases;  // no GL: what is kept is the bookkeeping, not the textures
    GameObject* easel2 = nullptr;  // a second canvas
    std::vector<MeshRenderer*> pixels2;
    // The scene as the previous KeptFrame saw it. It starts empty, so no pixel may come from a
    // texture in the very first frame.
    PixelSets lastScene;

    void SetUp() override {
        GatherTest::SetUp();
        easel2 = engine.activeScene().CreateObject("Easel2");
        easel2->transform().SetPosition({-1.5f, 2.5f, 5});
        // Four rows of five thin boxes, so that one of the canvases holds solid boxes and the
        // other flat quads.
        for (int i = 0; i < 20; ++i) {
            GameObject* px = engine.activeScene().CreateObject("Pixel2", &easel2->transform());
            px->transform().SetLocalPosition({(i % 5) * 0.06f, (i / 5) * 0.06f, 0});
            px->transform().SetLocalScale({0.05f, 0.05f, 0.01f});
            auto* r = px->AddComponent<MeshRenderer>();  // thin boxes
            r->SetCastShadows(false);
            r->SetColor({0.9f, 0.5f, static_cast<float>(i % 4) / 4, 1});
            pixels2.push_back(r);
        }
        engine.Step(kDt);
        // Set before the first gather, so the canvases have seen whatever the gather keeps right
        // from the start.
        kept.canvases = &canvases;
    }

    // One frame of the kept gather, held to the scene: what it leaves out of the batches is
    // exactly what the textures hold, each of those pixels as it was in the last frame too
    // (a pixel new or changed is drawn as geometry for a frame), and everything else is in
    // the batches as a gather from scratch without canvases makes it.
    void KeptFrame(const std::string& what) {
        SCOPED_TRACE(what);
        Gather(kept);
        // Read after the gather, since it is the gather that decides which places come from
        // textures in this frame.
        const PixelSets textured = ScenePixels(engine, [&](std::size_t i) { return kept.drawnFromTexture(i); });
        EXPECT_TRUE(Textures(canvases) == textured) << "the textures hold what is left out of the batches";
        // `lastScene` holds the frame before. A pixel that changed since then has no equal there
        // and must be drawn as geometry for now.
        EXPECT_TRUE(Within(textured, lastScene)) << "a pixel drawn from a texture stood still for a frame";
        RenderGather fresh{icons, font};
        Gather(fresh);
        const Snapshot drawn = Snapshot::Of(kept);
        // Both gathers read the same engine list, so a place means the same renderer in both. The
        // fresh one has no canvases and draws everything; taking away the textured places leaves
        // what `kept` should hold.
        const Snapshot want = Snapshot::Of(fresh, [&](std::uint32_t place) { return kept.drawnFromTexture(place); });
        EXPECT_EQ(drawn.instances(), want.instances());
        EXPECT_TRUE(drawn.lists == want.lists) << "the batches hold the rest, as a fresh gather makes them";
        EXPECT_EQ(drawn.nearest, want.nearest);
        // Done last, so that the next call compares with this frame. Every gather of `kept` in
        // these tests goes through this method; one made outside it would leave this record a
        // frame behind.
        lastScene = ScenePixels(engine);
    }
    std::size_t TexturedPlaces() {
        std::size_t n = 0;
        for (std::size_t i = 0; i < engine.Listed<MeshRenderer>().size(); ++i) n += kept.drawnFromTexture(i) ? 1 : 0;
        return n;
    }
    // After a change has stood for a few frames, the kept gather and its canvases are what a
    // gather and canvases made from scratch settle on.
    void ExpectSettledAsFresh(const std::string& what) {
        SCOPED_TRACE(what);
        // Declared before the fresh gather that points to it, so it outlives that gather.
        BakedCanvases freshCanvases;
        // Carries the switch over, so the comparison also holds while the canvases are turned off.
        freshCanvases.enabled = canvases.enabled;
        RenderGather fresh{icons, font};
        fresh.canvases = &freshCanvases;
        // The scene is not stepped in between, so every pixel counts as standing still and three
        // gathers are enough.
        for (int i = 0; i < 3; ++i) Gather(fresh);  // found, baking, baked
        ExpectSame(Snapshot::Of(kept), Snapshot::Of(fresh), what);
        EXPECT_TRUE(Textures(canvases) == Textures(freshCanvases)) << "the same pixels in the same textures";
        EXPECT_EQ(canvases.canvases(), freshCanvases.canvases());
        for (std::size_t i = 0; i < engine.Listed<MeshRenderer>().size(); ++i)
            EXPECT_EQ(kept.drawnFromTexture(i), fresh.drawnFromTexture(i)) << "place " << i;
    }
};

TEST_F(BakedGatherTest, KeptGatherAndCanvasesAreWhatFreshOnesSettleOnAfterEachChange) {
    for (int i = 0; i < 3; ++i) KeptFrame("the first frames");
    // 300 pixels and 20 more, 320 in all. Fatal, because without both textures the changes below
    // would have nothing to disturb.
    ASSERT_EQ(Count(Textures(canvases)), pixels.size() + pixels2.size()) << "both canvases baked";
    ExpectSettledAsFresh("first frames");

    auto* pool = engine.activeScene().CreateObject("Pool")->AddComponent<ObjectPool>();
    Ref<GameObject> pooled;
    GameObject* pixelTemplate = engine.activeScene().CreateObject("PixelTemplate");
    pixelTemplate->SetActive(false);
    pixelTemplate->transform().SetLocalScale(Vec3(0.05f));
    auto* templateRenderer = pixelTemplate->AddComponent<MeshRenderer>();
    templateRenderer->SetMesh(PrimitiveMesh::Quad);
    // Like the easel's own pixels, so that a pooled one can become part of a canvas.
    templateRenderer->SetCastShadows(false);
    pool->Preload(*pixelTemplate, 4);
    auto at = [&](int i) { return pixels[static_cast<std::size_t>(i)]; };

    struct Change {
        const char* name;
        std::function<void()> make;
        // Set for changes that leave each pixel as it is relative to its canvas, such as moving
        // the easel as a whole or the camera. Left false, the count of textured places is simply
        // not checked.
        bool keepsTextures = false;  // no pixel may leave a texture for it
    };
    const std::vector<Change> changes = {
        {"nothing", [] {}, true},
        {"a still pixel recoloured", [&] { at(10)->SetColor({1, 0, 0, 1}); }},
        {"a still pixel moved", [&] { at(11)->transform().SetLocalPosition({0.7f, 0.5f, -0.001f}); }},
        {"a pixel set to the pose and colour it has",
         [&] {
             // Writes back the same values. Even if the renderer is looked at again for it, the
             // pixel must keep its place in the texture.
             at(12)->transform().SetLocalPosition(at(12)->transform().localPosition());
             at(12)->SetColor(at(12)->color());
         },
         true},
        {"two pixels swapped places",
         [&] {
             // Both positions are read before either is written, otherwise the two pixels would
             // end up in one spot. Their colours differ, so the texture must change although the
             // same positions stay filled.
             const Vec3 a = at(13)->transform().localPosition(), b = at(14)->transform().localPosition();
             at(13)->transform().SetLocalPosition(b);
             at(14)->transform().SetLocalPosition(a);
         }},
        {"the easel moved: its texture moves with it", [&] { easel->transform().Translate({0.5f, 0, 0}, Space::World); },
         true},
        {"the easel turned", [&] { easel->transform().Rotate({0, 1, 0}, 20, Space::World); }, true},
        {"a pixel destroyed: the list's last takes its place", [&] { engine.Destroy(&at(20)->gameObject()); }},
        {"a renderer disabled", [&] { at(30)->SetEnabled(false); }},
        {"and enabled again, as it was", [&] { at(30)->SetEnabled(true); }},
        {"a pixel hidden and shown in one frame",
         [&] {
             at(31)->gameObject().SetActive(false);
             at(31)->gameObject().SetActive(true);
         }},
        {"a pooled pixel taken onto the easel",
         [&] { pooled = pool->Take(*pixelTemplate, {0, 3.3f, 4}, Quat(1, 0, 0, 0), &easel->transform()); }},
        {"and returned to the pool", [&] { pool->Return(*pooled); }},
        {"and taken again under the other canvas, recoloured",
         [&] {
             GameObject* again = pool->Take(*pixelTemplate, {-1.4f, 2.6f, 5}, Quat(1, 0, 0, 0), &easel2->transform());
             again->GetComponent<MeshRenderer>()->SetColor({0, 1, 1, 1});
         }},
        {"a pixel moved to the other canvas", [&] { at(40)->transform().SetParent(&easel2->transform(), true); }},
        {"a pixel lit as unlit: another texture of its canvas",
         [&] { at(41)->SetMaterial(0, Material{at(41)->color(), true, 0}); }},
        {"a pixel made to cast shadows: no longer a canvas's", [&] { at(42)->SetCastShadows(true); }},
        {"and back", [&] { at(42)->SetCastShadows(false); }},
        {"the other canvas below half the least: drawn as geometry",
         [&] {
             // By now this canvas also holds the pooled pixel and pixel 40, so 7 of its 22 stay
             // enabled.
             for (std::size_t i = 0; i < 15; ++i) pixels2[i]->SetEnabled(false);
         }},
        {"and back above it", [&] {
             for (std::size_t i = 0; i < 15; ++i) pixels2[i]->SetEnabled(true);
         }},
        {"the easel hidden: its texture goes", [&] { easel->SetActive(false); }},
        {"and shown again", [&] { easel->SetActive(true); }},
        {"the canvases turned off", [&] { canvases.enabled = false; }},
        {"and on again", [&] { canvases.enabled = true; }},
        {"the camera moved", [&] { CameraTransform().Translate({0.5f, -1, 1.5f}, Space::World); }, true},
        {"the camera turned away from the easel", [&] { CameraTransform().Rotate({0, 1, 0}, 120, Space::World); }, true},
        {"a pixel recoloured while out of view", [&] { at(50)->SetColor({0, 0, 1, 1}); }},
        {"the camera turned back", [&] { CameraTransform().Rotate({0, 1, 0}, -120, Space::World); }, true},
        {"the quality lowered (no shadows)", [&] { quality = {0.5f, ShadowQuality::Off}; }, true},
        {"a walker part moved", [&] { walker->transform().GetChild(0)->Translate({0, 0.1f, 0}); }, true},
    };
    for (const Change& c : changes) {
        // Counted before the change is made, to be compared with the first frame after it.
        const std::size_t textured = TexturedPlaces();
        c.make();
        engine.Step(kDt);  // removals happen at the end of the frame
        KeptFrame(c.name);
        if (c.keepsTextures) {
            EXPECT_EQ(TexturedPlaces(), textured) << c.name << ": no pixel left its texture";
        }
        // Gives changed pixels time to stand still and be baked again, with each frame on the way
        // held to the scene, before the result is compared with a fresh start.
        for (int i = 0; i < 3; ++i) {
            engine.Step(kDt);
            KeptFrame(std::string(c.name) + ", still");
        }
        ExpectSettledAsFresh(c.name);
        // Later changes build on the state left by this one, so after a fatal difference their
        // messages would only mislead.
        if (HasFatalFailure()) return;
    }
}

TEST_F(BakedGatherTest, APixelThatKeepsChangingIsGeometryAndAStillFrameDoesNothing) {
    for (int i = 0; i < 3; ++i) KeptFrame("the first frames");
    // The place of a renderer in the engine's list, looked up each time because places shift when
    // renderers leave. A renderer that is not listed gives the list's size.
    auto placeOf = [&](const MeshRenderer* r) {
        const ListView<MeshRenderer> list = engine.Listed<MeshRenderer>();
        std::size_t i = 0;
        while (i < list.size() && list[i] != r) ++i;
        return i;
    };
    // A pop-in: the pixel grows every frame, then stands.
    for (int step = 1; step <= 4; ++step) {
        // The scale runs 0.015, 0.03, 0.045 and 0.06 and never equals the original 0.05, so each
        // step is a real change, the first and the last included.
        pixels[60]->transform().SetLocalScale(Vec3(0.015f * static_cast<float>(step)));
        engine.Step(kDt);
        KeptFrame("growing");
        EXPECT_FALSE(kept.drawnFromTexture(placeOf(pixels[60]))) << "step " << step;
        // Only the growing pixel is redone; its 299 neighbours on the easel stay as they were
        // kept.
        EXPECT_EQ(kept.meshesRedone(), 1u);
        EXPECT_EQ(kept.boundsBlocksRedone(), 1u) << "the bounds are redone for its block alone";
    }
    engine.Step(kDt);
    KeptFrame("stood still for a frame");
    EXPECT_TRUE(kept.drawnFromTexture(placeOf(pixels[60])));
    // Nothing changes: nothing is redone, and last frame's draws stand.
    const std::uint64_t changes = kept.meshChanges();
    // The count was taken after the pixel had gone back into its texture, so baking is finished
    // and nothing may move it any more.
    for (int i = 0; i < 3; ++i) {
        engine.Step(kDt);
        KeptFrame("still");
        EXPECT_EQ(kept.meshesRedone(), 0u);
        EXPECT_EQ(kept.boundsBlocksRedone(), 0u);
    }
    EXPECT_EQ(kept.meshChanges(), changes);
    // The pixel that grew is back among the others, and none was lost or held twice: 320 again.
    EXPECT_EQ(Count(Textures(canvases)), pixels.size() + pixels2.size());
}

}  // namespace
}  // namespace easel::test
