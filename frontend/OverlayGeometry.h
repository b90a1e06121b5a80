#pragma once
// Loose triangles of the overlay shaders: the world's sprites, particles, texts and lines, and
// the interface's shapes, icons and texts. Each vertex carries its mode (OverlayMode), which
// picks the shader that draws it.
#include <string>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/render/TextAlignment.h"

namespace easel {

class FontAtlas;
struct GlyphQuad;

struct OverlayVertex {
    float pos[3];
    float uv[2];
    float color[4];
    float extra[4];
    float local[2];
    float mode[2];
};

// What a vertex is, and so which shader draws it.
enum OverlayMode { kShape = 0, kIcon = 1, kText = 2, kPlain = 3 };

inline int ModeOf(const OverlayVertex& v) {
    const int m = static_cast<int>(v.mode[0] + 0.5f);
    return m < 0 ? 0 : (m > 3 ? 3 : m);
}

// Builds overlay geometry (world or screen space) as loose triangles.
struct OverlayBuilder {
    std::vector<OverlayVertex> v;
    void Vertex(Vec3 p, Vec2 uv, Color c, Vec4 extra, Vec2 local, float mode, float mode2 = 0) {
        v.push_back({{p.x, p.y, p.z}, {uv.x, uv.y}, {c.r, c.g, c.b, c.a}, {extra.x, extra.y, extra.z, extra.w},
                     {local.x, local.y}, {mode, mode2}});
    }
    // Corners a (uv0), b, c, d counter-clockwise; uv rect (u0, v0, u1, v1) with v0 at a/b.
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec4 uv, Color col, float mode, Vec4 extra = Vec4(0),
              Vec2 la = Vec2(0), Vec2 lb = Vec2(0), Vec2 lc = Vec2(0), Vec2 ld = Vec2(0), float mode2 = 0) {
        // a bottom-left, b bottom-right, c top-right, d top-left; uv v runs down the image.
        const Vec2 ua{uv.x, uv.w}, ub{uv.z, uv.w}, uc{uv.z, uv.y}, ud{uv.x, uv.y};
        Vertex(a, ua, col, extra, la, mode, mode2);
        Vertex(b, ub, col, extra, lb, mode, mode2);
        Vertex(c, uc, col, extra, lc, mode, mode2);
        Vertex(a, ua, col, extra, la, mode, mode2);
        Vertex(c, uc, col, extra, lc, mode, mode2);
        Vertex(d, ud, col, extra, ld, mode, mode2);
    }
};

// Text lines laid out in a box: `origin` is the anchor point, axes span the text plane
// (units per font-size unit already applied). `glyphs` is scratch space.
void AppendTextQuads(OverlayBuilder& out, const FontAtlas& font, std::vector<GlyphQuad>& glyphs,
                     const std::string& text, Vec3 origin, Vec3 xAxis, Vec3 yAxis, TextAlignment align, Color color,
                     Color outline, float outlineDist);

}  // namespace easel
