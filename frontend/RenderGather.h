#pragma once
// The renderer's gather: what the engine's enabled renderers put in view this frame, without
// GL. Meshes become instances in batches by (bucket, primitive mesh, detail, submesh), so that
// thousands of identical objects cost one draw; sprites, particles, world texts, lines and
// debug lines become world-space quads; the boxes of shadow casters and receivers are kept for
// fitting the shadow volume.
//
// Mesh instances are kept from frame to frame. A mesh renderer renews its stamp in the
// engine's list when its transform's world pose (its own or a parent's) or its look changes,
// and joins with a new one when enabled, so the gather redoes only the renderers whose stamp
// is not the one it kept, and those that left the list; culling, depth and detail are redone
// for all only when the view changes. A still frame touches no renderer.
//
// The baked canvases are told of the same changes: a pixel joins its canvas when its record
// is made and leaves when the record goes or its pixel changes, so that a still frame tells
// them nothing. The casters' and receivers' bounds are kept per block of records and the
// batches' nearest depths per batch, each redone only where a record changed.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

#include "frontend/BakedCanvases.h"
#include "frontend/CanvasBake.h"
#include "frontend/FrameView.h"
#include "frontend/OverlayGeometry.h"
#include "frontend/Renderer.h"
#include "platform/render/PrimitiveMesh.h"

namespace easel {

class Engine;
class FontAtlas;
class IconAtlas;
class LineRenderer;
class MeshRenderer;
class ParticleEffect;
class SpriteRenderer;
class Transform;
class WorldText;
struct GlyphQuad;

// One mesh instance as the lit and shadow shaders read it.
struct Instance {
    float model[16];
    float color[4];
    float params[4];  // unlit, emission, receives shadows, 0
};

enum RenderBucket { kOpaque = 0, kBackdrop = 1, kTransparent = 2 };

struct BatchKey {
    int bucket, mesh, detail, submesh;
    bool operator<(const BatchKey& o) const {
        return std::tie(bucket, mesh, detail, submesh) < std::tie(o.bucket, o.mesh, o.detail, o.submesh);
    }
};

// Instances kept from frame to frame: an entry changes in place and a leaving one's place is
// taken by the last, so a copy of the list (the driver's buffers) stays true by rewriting the
// slots in [dirtyBegin, dirtyEnd) and taking the list's size.
struct SlotList {
    struct Owner {
        std::uint32_t record, part;
    };
    std::vector<Instance> items;
    std::vector<float> depth;  // view depth of each item
    std::vector<Owner> owners;
    std::size_t dirtyBegin = 0, dirtyEnd = 0;  // empty when equal

    std::size_t size() const { return items.size(); }
    bool empty() const { return items.empty(); }
    void MarkDirty(std::size_t slot) {
        if (dirtyBegin >= dirtyEnd) {
            dirtyBegin = slot;
            dirtyEnd = slot + 1;
        } else {
            dirtyBegin = slot < dirtyBegin ? slot : dirtyBegin;
            dirtyEnd = slot + 1 > dirtyEnd ? slot + 1 : dirtyEnd;
        }
    }
    void ClearDirty() { dirtyBegin = dirtyEnd = 0; }
};

struct Batch {
    SlotList instances;      // seen in the view
    SlotList shadowCasters;  // cast shadows, seen or not
    float nearest = 1e30f;   // the nearest view depth of its instances
    bool nearestStale = false;  // an instance at the nearest depth left
};

// A piece of the world overlay, sorted far to near (then by order) before drawing.
struct OverlayItem {
    float depth;
    int order;
    std::uint32_t first, count;
};

class RenderGather {
public:
    RenderGather(const IconAtlas& icons, const FontAtlas& font);

    // Brings the mesh batches up to date with the engine's listed renderers as `f` sees them,
    // and gathers this frame's world overlay anew.
    void Gather(Engine& engine, const FrameView& f, const std::function<void(std::vector<DebugLineVertex>&)>& debugLines,
                RenderStats& stats);
    // Fits the light's view to what the camera sees of the casters and receivers (and of
    // `moreReceivers`: the baked canvases), a map of `mapSize` texels; turns f.shadows off when
    // nothing casts.
    void FitShadowVolume(FrameView& f, int mapSize, const Bounds& moreReceivers = {}) const;
    // Grows whenever a mesh batch, their bounds or the view changed: while it stays the same,
    // last frame's mesh draws stand.
    std::uint64_t meshChanges() const { return meshChanges_; }
    // Mesh renderers redone in the last Gather (joined, changed or left), for tests and figures.
    std::size_t meshesRedone() const { return meshesRedone_; }
    // Blocks of records whose bounds the last Gather redid, for tests and figures.
    std::size_t boundsBlocksRedone() const { return blocksRedone_; }
    // True when the renderer at `place` in the engine's list is drawn from its canvas's
    // texture (as of the last Gather), for tests.
    bool drawnFromTexture(std::size_t place) const { return place < records_.size() && records_[place].baked; }

    // Canvases whose still pixels are drawn from a texture: a pixel it takes is left out of the
    // batches. None (or not enabled): every mesh renderer is gathered. Its Resolve is called
    // here (no GL); its Update is the caller's.
    BakedCanvases* canvases = nullptr;

    std::map<BatchKey, Batch> batches;  // never erased: pointers to them stay valid
    OverlayBuilder world;
    std::vector<OverlayItem> worldItems;
    Bounds casterBounds, receiverBounds;

private:
    // A submesh with a visible colour.
    struct MeshPart {
        Instance inst;
        Batch* view = nullptr;    // the batch it is seen in, or none
        Batch* shadow = nullptr;  // the batch whose casters it is among, or none
        std::uint32_t viewSlot = 0, shadowSlot = 0;
        int submesh = 0, bucket = kOpaque;
        bool transparent = false;
        bool receives = false;  // receives shadows and is lit: part of the receiver bounds
    };
    // What the gather keeps of the renderer at the same place in the engine's list.
    struct MeshRecord {
        PrimitiveMesh mesh = PrimitiveMesh::Box;
        bool rounded = false;  // its detail follows its size on screen
        bool casts = false;    // casts shadows and is big enough to
        Vec3 centre{0}, half{0}, axes{0};  // world box and the lengths of its axes
        float depth = 0;
        int detail = 0;
        bool seen = false;
        std::vector<MeshPart> parts;
        // A pixel a canvas may draw from its texture, as it was told to the canvas. While baked
        // its parts are in no batch.
        bool bakeable = false, baked = false;
        const Transform* canvas = nullptr;  // its parent; valid while the record's stamp stands
        BakedPixel pixel;
        BakeLook look;
        BakedCanvases::Member member;  // while the canvases are attached
    };
    // The casters' and receivers' bounds of a block of records.
    static constexpr std::uint32_t kBoundsBlock = 256;
    struct BoundsBlock {
        Bounds casters, receivers;
        bool stale = true;
    };
    // The view's values that culling, depth, detail and the bounds depend on.
    struct ViewKey {
        Mat4 viewProj{0.0f};
        Vec3 camPos{0}, camFwd{0};
        float focalPixels = 0;
        bool shadows = false;
        bool operator==(const ViewKey&) const = default;
    };

    // True when a record or the view changed.
    bool UpdateMeshes(Engine& engine, const FrameView& f);
    // Tells every bakeable record to `to`, or (none) takes them all back from the canvases
    // they were told to.
    void AttachCanvases(BakedCanvases* to);
    // True when a record went into or out of its canvas's texture.
    bool ResolveCanvases();
    void JoinBatches(std::uint32_t index);
    void LeaveBatches(std::uint32_t index);
    void RedoRecord(std::uint32_t index, MeshRenderer& r, const FrameView& f);
    void MakeRecord(std::uint32_t index, MeshRenderer& r, const FrameView& f);  // joins no batch
    void ClearRecord(std::uint32_t index);
    void ResizeRecords(std::uint32_t n);
    void ViewRecord(std::uint32_t index, const FrameView& f);
    void See(MeshRecord& rec, const FrameView& f);  // depth, detail and seen of `rec` in `f`
    void JoinView(std::uint32_t index);
    void LeaveView(std::uint32_t index);
    std::uint32_t Join(SlotList& list, std::uint32_t record, std::uint32_t part, const Instance& inst, float depth);
    void Leave(SlotList& list, std::uint32_t slot, bool shadow);
    void StaleBounds(std::uint32_t index) { bounds_[index / kBoundsBlock].stale = true; }
    // Redoes the stale blocks' bounds and batches' nearest depths; the rest stand.
    void UpdateMeshBounds();

    void GatherSprite(SpriteRenderer& s, const FrameView& f, RenderStats& stats);
    void GatherParticles(ParticleEffect& fx, const FrameView& f, RenderStats& stats);
    void KeepWholeOnScreen(const WorldText& wt, const FrameView& f, Vec3 ax, float size, Vec3& p) const;
    void GatherWorldText(WorldText& wt, const FrameView& f, RenderStats& stats);
    void GatherLine(LineRenderer& lr, const FrameView& f, RenderStats& stats);
    void GatherDebugLines(const std::function<void(std::vector<DebugLineVertex>&)>& source, const FrameView& f);
    void AddWorldItem(const FrameView& f, const Vec3& at, int order, std::size_t before);

    const IconAtlas& icons_;
    const FontAtlas& font_;
    std::vector<GlyphQuad> glyphs_;
    std::array<Vec3, static_cast<int>(PrimitiveMesh::Count)> meshCentre_{}, meshHalf_{};

    std::vector<MeshRecord> records_;        // by place in the engine's list of mesh renderers
    std::vector<std::uint64_t> recordStamps_;  // the list's stamp each record was made at; 0: none
    std::vector<BoundsBlock> bounds_;          // of records_ [k * kBoundsBlock, (k + 1) * kBoundsBlock)
    bool allNearestStale_ = true;
    BakedCanvases* attached_ = nullptr;        // the canvases the bakeable records are told to
    std::vector<std::uint32_t> flipped_;       // Resolve's answer
    std::size_t blocksRedone_ = 0;
    std::uint64_t listVersion_ = 0;           // the list's version when last brought up to date
    ViewKey view_;
    bool haveView_ = false;
    std::uint64_t meshChanges_ = 0;
    std::size_t meshesRedone_ = 0;
};

}  // namespace easel
