#pragma once
// Draws the active and the persistent scene with OpenGL ES 3.0 into the bound framebuffer.
// The passes of a frame:
//   gather       the listed renderers (RenderGather.h): mesh instances by (primitive mesh,
//                submesh), so thousands of identical objects cost one draw call, kept from
//                frame to frame and redone only for renderers that changed; quads of sprites,
//                particles, world texts and lines; the shadow volume fitted to what is seen of
//                the shop; while no mesh and not the view changed, last frame's mesh draws and
//                buffers stand,
//   shadow       a depth map from the main light (mesh renderers that cast shadows; at low
//                quality round shapes with fewer triangles, the map's texels being coarse),
//   opaque       lit meshes near to far, large floors and walls last, so that hidden pixels
//                are not shaded,
//   transparent  lit meshes far to near, blended,
//   world        sprites, particles, world texts, lines and debug lines as one sorted batch;
//                below full scale drawn after the present, at the window's resolution, each
//                fragment tested against the scene target's depth texture (nothing writes
//                depth into the bound framebuffer),
//   present      the scene target into the bound framebuffer: a multisample resolve at
//                full scale, a filtered stretch of the colour below it,
//   interface    the canvases in their order, then any overlay (test adverts, the frame
//                readout), as one batch at full resolution.
// The scene passes draw into a target of the renderer's own (4 samples per pixel at full
// scale; RenderQuality::scale of the size below it).
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontend/RenderQuality.h"
#include "platform/core/MathTypes.h"
#include "platform/render/TextAlignment.h"

namespace easel {

class Engine;
class IconAtlas;
class FontAtlas;

struct DebugLineVertex {
    Vec3 position;
    Color color;
};

// Draws interface shapes in screen pixels ((0, 0) bottom left); handed to overlays.
class UiPainter {
public:
    virtual ~UiPainter() = default;
    virtual void Rect(Vec2 min, Vec2 max, Color color, float cornerRadius = 0) = 0;
    virtual void Icon(Vec2 min, Vec2 max, const std::string& icon, Color color) = 0;
    virtual void Text(const std::string& text, Vec2 min, Vec2 max, float pixelSize, Color color,
                      TextAlignment alignment = TextAlignment::MiddleCenter) = 0;
};

// The passes of a frame, in the order they run.
enum class RenderPass { Gather, Shadow, Opaque, Transparent, World, Present, Interface, Count };
const char* RenderPassName(RenderPass pass);

struct PassStats {
    int drawCalls = 0;
    long triangles = 0;  // of meshes
    double ms = 0;  // wall time of the pass (with Renderer::profilePasses, its GL work finished)
};

struct RenderStats {
    std::array<PassStats, static_cast<int>(RenderPass::Count)> passes{};
    int drawCalls = 0;
    int meshInstances = 0;
    int meshBatches = 0;
    int overlayQuads = 0;   // sprites, particles, glyphs and line segments
    int interfaceQuads = 0;
    int bakedPixels = 0;    // mesh renderers drawn from their canvas's texture
    int bakedCanvases = 0;  // textured quads drawn for them
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Needs a current ES 3 context. False (with a reason) when a shader or the font fails.
    bool Init(std::string* error = nullptr);
    // Renders one frame of `engine` at width x height pixels into the bound framebuffer.
    void Render(Engine& engine, int width, int height);
    const RenderStats& stats() const { return stats_; }

    // Pairs of points (segments) to draw over the scene, gathered every frame; for the
    // physics and navigation debug views.
    std::function<void(std::vector<DebugLineVertex>&)> debugLines;
    // Drawn after the canvases (full-screen panels of the front end, e.g. test adverts).
    std::function<void(UiPainter&, Vec2 screen)> overlay;
    // Render scale and shadow quality of the next frames (see RenderQuality.h).
    RenderQuality quality;
    // Finishes the GL work after each pass, so that RenderStats::passes time the driver's
    // share too (benchmarks; it stalls the pipeline).
    bool profilePasses = false;
    // Still pixels of canvases drawn from a texture per canvas (BakedCanvases.h); off: all as
    // geometry (for comparisons).
    bool bakeCanvases = true;
    // At low shadow quality, round shapes are drawn into the map with their tiniest cut and
    // rounded boxes as plain ones; off: with the cut the gather gives all shadow casters (for
    // comparisons).
    bool coarseShadowCasters = true;

    struct Impl;  // GL objects and per-frame lists

private:
    std::unique_ptr<Impl> impl_;
    RenderStats stats_;
};

// Reads the bound framebuffer (width x height, RGBA) and writes it as a PNG; false on failure.
bool SaveScreenshot(const std::string& path, int width, int height);
// Writes RGBA rows from the top as a PNG; false on failure.
bool WritePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba);
// Reads the bound framebuffer into rows from the top, RGBA.
std::vector<unsigned char> ReadPixels(int width, int height);

}  // namespace easel
