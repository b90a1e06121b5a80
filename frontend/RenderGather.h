#pragma once
// The renderer's gather: what the engine's enabled renderers put in view this frame, without
// GL. Meshes become instances in batches by (bucket, primitive mesh, detail, submesh), so that
// thousands of identical objects cost one draw; sprites, particles, world texts, lines and
// debug lines become world-space quads; the boxes of shadow casters and receivers are kept for
// fitting the shadow volume.
#include <cstdint>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

#include "frontend/FrameView.h"
#include "frontend/OverlayGeometry.h"
#include "frontend/Renderer.h"
#include "platform/render/PrimitiveMesh.h"

namespace easel {

class BakedCanvases;
class Engine;
class FontAtlas;
class IconAtlas;
class LineRenderer;
class MeshRenderer;
class ParticleEffect;
class SpriteRenderer;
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

struct Batch {
    std::vector<Instance> instances;
    std::vector<Instance> shadowCasters;
    std::vector<float> depth;  // view depth of each instance
    float nearest = 0;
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

    // Clears the last frame's lists and gathers the engine's listed renderers as `f` sees them.
    void Gather(Engine& engine, const FrameView& f, const std::function<void(std::vector<DebugLineVertex>&)>& debugLines,
                RenderStats& stats);
    // Fits the light's view to what the camera sees of the casters and receivers (a map of
    // `mapSize` texels); turns f.shadows off when nothing casts.
    void FitShadowVolume(FrameView& f, int mapSize) const;

    // Canvases whose still pixels are drawn from a texture: a pixel it takes is left out of the
    // batches (its offers do no GL work). None: every mesh renderer is gathered.
    BakedCanvases* canvases = nullptr;

    std::map<BatchKey, Batch> batches;
    OverlayBuilder world;
    std::vector<OverlayItem> worldItems;
    Bounds casterBounds, receiverBounds;

private:
    void GatherMesh(MeshRenderer& r, const FrameView& f);
    void GatherSprite(SpriteRenderer& s, const FrameView& f, RenderStats& stats);
    void GatherParticles(ParticleEffect& fx, const FrameView& f, RenderStats& stats);
    void GatherWorldText(WorldText& wt, const FrameView& f, RenderStats& stats);
    void GatherLine(LineRenderer& lr, const FrameView& f, RenderStats& stats);
    void GatherDebugLines(const std::function<void(std::vector<DebugLineVertex>&)>& source, const FrameView& f);
    void AddWorldItem(const FrameView& f, const Vec3& at, int order, std::size_t before);

    const IconAtlas& icons_;
    const FontAtlas& font_;
    std::vector<GlyphQuad> glyphs_;
    std::array<Vec3, static_cast<int>(PrimitiveMesh::Count)> meshCentre_{}, meshHalf_{};
};

}  // namespace easel
