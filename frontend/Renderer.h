#pragma once
// Draws the active and the persistent scene with OpenGL ES 3.0 into the bound framebuffer:
//   1. a shadow map from the main light (mesh renderers that cast shadows),
//   2. lit mesh renderers, instanced: one draw call per (primitive mesh, submesh) in use, so
//      thousands of identical objects cost no more calls than one,
//   3. sprites, particles, world texts, lines and debug lines as one sorted batch,
//   4. the interface canvases in their order, then any overlay (test adverts), as one batch.
// Stats count the draw calls of the last frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/ui/TextAlignment.h"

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

struct RenderStats {
    int drawCalls = 0;
    int meshInstances = 0;
    int meshBatches = 0;
    int overlayQuads = 0;   // sprites, particles, glyphs and line segments
    int interfaceQuads = 0;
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
    int shadowMapSize = 2048;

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
