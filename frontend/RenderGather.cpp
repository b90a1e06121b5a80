#include "frontend/RenderGather.h"

#include <algorithm>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "frontend/BakedCanvases.h"
#include "frontend/FontAtlas.h"
#include "frontend/IconAtlas.h"
#include "platform/core/Engine.h"
#include "platform/render/Icons.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WorldText.h"

namespace easel {

RenderGather::RenderGather(const IconAtlas& icons, const FontAtlas& font) : icons_(icons), font_(font) {
    for (int k = 0; k < static_cast<int>(PrimitiveMesh::Count); ++k) {
        const MeshData& data = GetPrimitiveMesh(static_cast<PrimitiveMesh>(k));
        meshCentre_[static_cast<std::size_t>(k)] = (data.boundsMin + data.boundsMax) * 0.5f;
        meshHalf_[static_cast<std::size_t>(k)] = (data.boundsMax - data.boundsMin) * 0.5f;
    }
}

void RenderGather::Gather(Engine& engine, const FrameView& f,
                          const std::function<void(std::vector<DebugLineVertex>&)>& debugLines, RenderStats& stats) {
    if (canvases) canvases->BeginFrame();
    for (auto& [k, b] : batches) {
        b.instances.clear();
        b.shadowCasters.clear();
        b.depth.clear();
        b.nearest = 1e30f;
    }
    world.v.clear();
    worldItems.clear();
    casterBounds = receiverBounds = Bounds{};

    // Enabled renderers list themselves with the engine: no walk of the scenes' objects.
    for (MeshRenderer* r : engine.Listed<MeshRenderer>()) GatherMesh(*r, f);
    for (SpriteRenderer* sp : engine.Listed<SpriteRenderer>()) GatherSprite(*sp, f, stats);
    for (ParticleEffect* fx : engine.Listed<ParticleEffect>()) GatherParticles(*fx, f, stats);
    for (WorldText* t : engine.Listed<WorldText>()) GatherWorldText(*t, f, stats);
    for (LineRenderer* l : engine.Listed<LineRenderer>()) GatherLine(*l, f, stats);
    if (debugLines) GatherDebugLines(debugLines, f);
}

void RenderGather::GatherMesh(MeshRenderer& r, const FrameView& f) {
    if (canvases && canvases->Offer(r)) return;  // drawn from its canvas's texture
    const Mat4& model = r.transform().localToWorldMatrix();
    const auto mesh = static_cast<std::size_t>(r.mesh);
    // World bounds from the mesh's box: centre moved, half size through the matrix's axes.
    const Vec3 centre = Vec3(model * Vec4(meshCentre_[mesh], 1));
    const Vec3 h = meshHalf_[mesh];
    const Vec3 half = glm::abs(Vec3(model[0])) * h.x + glm::abs(Vec3(model[1])) * h.y + glm::abs(Vec3(model[2])) * h.z;
    const float depth = glm::dot(centre - f.camPos, f.camFwd);
    // Floors and walls hide little and are hidden by much: drawn after the other opaque
    // objects, so that the depth test skips their covered pixels.
    const bool backdrop = glm::length(half) > 4.0f;
    // Rounded shapes seen small are drawn with fewer vertices (by their size in pixels of the
    // scene target, see DetailFor); their shadows with the fewest, the map's texels being
    // coarser than that.
    int detail = 0, shadowDetail = 0;
    if (r.mesh == PrimitiveMesh::Sphere || r.mesh == PrimitiveMesh::Capsule || r.mesh == PrimitiveMesh::RoundedBox ||
        r.mesh == PrimitiveMesh::Cylinder || r.mesh == PrimitiveMesh::Cone) {
        const Vec3 axes{glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))};
        detail = static_cast<int>(DetailFor(r.mesh, half, axes, f.focalPixels / std::max(depth, 0.3f)));
        shadowDetail = 3;
    }
    const bool seen = f.Sees(centre, half);
    // Eyes and buttons cast no shadow worth a map texel.
    const bool casts = r.castShadows && f.shadows && std::max(half.x, std::max(half.y, half.z)) >= 0.04f;
    if (!seen && !casts) return;
    const int subs = SubmeshCount(r.mesh);
    for (int s = 0; s < subs; ++s) {
        const Material& mat = r.MaterialFor(s);
        if (mat.color.a <= 0.001f) continue;
        Instance inst;
        std::memcpy(inst.model, glm::value_ptr(model), sizeof inst.model);
        inst.color[0] = mat.color.r;
        inst.color[1] = mat.color.g;
        inst.color[2] = mat.color.b;
        inst.color[3] = mat.color.a;
        inst.params[0] = mat.unlit ? 1.0f : 0.0f;
        inst.params[1] = mat.emission;
        inst.params[2] = r.receiveShadows ? 1.0f : 0.0f;
        inst.params[3] = 0;
        const bool transparent = mat.color.a < 0.999f;
        const int bucket = transparent ? kTransparent : (backdrop ? kBackdrop : kOpaque);
        if (seen) {
            Batch& b = batches[{bucket, static_cast<int>(r.mesh), detail, s}];
            b.instances.push_back(inst);
            b.depth.push_back(depth);
            b.nearest = std::min(b.nearest, depth);
        }
        if (casts && !transparent) {
            batches[{kOpaque, static_cast<int>(r.mesh), shadowDetail, s}].shadowCasters.push_back(inst);
            casterBounds.Add(centre, half);
        }
        if (r.receiveShadows && !mat.unlit) receiverBounds.Add(centre, half);
    }
}

void RenderGather::AddWorldItem(const FrameView& f, const Vec3& at, int order, std::size_t before) {
    const auto count = static_cast<std::uint32_t>(world.v.size() - before);
    if (!count) return;
    worldItems.push_back({glm::dot(at - f.camPos, f.camFwd), order, static_cast<std::uint32_t>(before), count});
}

void RenderGather::GatherSprite(SpriteRenderer& s, const FrameView& f, RenderStats& stats) {
    if (s.color.a <= 0.001f) return;
    const std::size_t before = world.v.size();
    const int icon = icons::IndexOf(s.sprite);
    const Vec4 uv = icon >= 0 ? icons_.UvRect(icon) : Vec4(0, 0, 1, 1);
    const float mode = icon >= 0 ? kIcon : kPlain;
    const Transform& tr = s.transform();
    Vec3 a, b, cc, d;
    const Vec3 p = tr.position();
    if (s.faceCamera) {
        const Vec3 sc = tr.lossyScale();
        const Vec3 rx = f.camRight * (0.5f * sc.x), ry = f.camUp * (0.5f * sc.y);
        a = p - rx - ry, b = p + rx - ry, cc = p + rx + ry, d = p - rx + ry;
    } else {
        // Seen from -z, where the object's +x is the viewer's right.
        const Mat4& mm = tr.localToWorldMatrix();
        a = Vec3(mm * Vec4(-0.5f, -0.5f, 0, 1));
        b = Vec3(mm * Vec4(0.5f, -0.5f, 0, 1));
        cc = Vec3(mm * Vec4(0.5f, 0.5f, 0, 1));
        d = Vec3(mm * Vec4(-0.5f, 0.5f, 0, 1));
    }
    world.Quad(a, b, cc, d, uv, s.color, mode);
    AddWorldItem(f, p, s.sortingOrder, before);
    stats.overlayQuads += 1;
}

void RenderGather::GatherParticles(ParticleEffect& fx, const FrameView& f, RenderStats& stats) {
    const std::size_t before = world.v.size();
    fx.ForEachParticle([&](const Particle& pt) {
        Vec3 ax, ay;
        if (pt.flat) ax = {1, 0, 0}, ay = {0, 0, 1};
        else ax = f.camRight, ay = f.camUp;
        const float rad = glm::radians(pt.rotation);
        const Vec3 rx = (ax * std::cos(rad) + ay * std::sin(rad)) * (0.5f * pt.size * pt.stretch);
        const Vec3 ry = (-ax * std::sin(rad) + ay * std::cos(rad)) * (0.5f * pt.size);
        const Vec3 q = pt.position;
        const Vec4 uv = pt.icon >= 0 ? icons_.UvRect(pt.icon) : Vec4(0, 0, 1, 1);
        world.Quad(q - rx - ry, q + rx - ry, q + rx + ry, q - rx + ry, uv, pt.color, pt.icon >= 0 ? kIcon : kPlain);
        stats.overlayQuads += 1;
    });
    AddWorldItem(f, fx.transform().position(), 1, before);
}

void RenderGather::GatherWorldText(WorldText& wt, const FrameView& f, RenderStats& stats) {
    if (wt.text.empty()) return;
    const Transform& tr = wt.transform();
    const Vec3 p = tr.position();
    const Vec3 sc = tr.lossyScale();
    const float size = wt.fontSize * std::abs(sc.y);
    Vec3 ax, ay;
    if (wt.faceCamera) {
        ax = f.camRight;
        ay = f.camUp;
    } else {
        ax = tr.right();  // read from -z
        ay = tr.up();
    }
    const std::size_t before = world.v.size();
    const float ow = std::clamp(wt.outlineWidth, 0.0f, 0.4f);
    const float outlinePx = std::min(ow * font_.bakedPixelSize() * 0.5f, 5.0f);
    AppendTextQuads(world, font_, glyphs_, wt.text, p, ax * size, ay * size, wt.alignment, wt.color, wt.outlineColor,
                    outlinePx * font_.distancePerPixel());
    stats.overlayQuads += static_cast<int>((world.v.size() - before) / 6);
    AddWorldItem(f, p, 2, before);
}

void RenderGather::GatherLine(LineRenderer& lr, const FrameView& f, RenderStats& stats) {
    if (lr.positionCount() < 2) return;
    const std::vector<Vec3> pts = lr.WorldPositions();
    const std::size_t before = world.v.size();
    const float scale = lr.useWorldSpace ? 1.0f : std::abs(lr.transform().lossyScale().x);
    const std::size_t n = pts.size();
    auto side = [&](std::size_t i) {
        Vec3 dir = i + 1 < n ? pts[i + 1] - pts[i] : pts[i] - pts[i - 1];
        if (i > 0 && i + 1 < n) dir = pts[i + 1] - pts[i - 1];
        if (glm::length(dir) < 1e-7f) dir = f.camRight;
        const Vec3 toCam = glm::normalize(f.camPos - pts[i]);
        Vec3 sd = glm::cross(glm::normalize(dir), toCam);
        if (glm::length(sd) < 1e-6f) sd = f.camUp;
        return glm::normalize(sd);
    };
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const float t0 = static_cast<float>(i) / static_cast<float>(n - 1);
        const float t1 = static_cast<float>(i + 1) / static_cast<float>(n - 1);
        const float w0 = glm::mix(lr.startWidth, lr.endWidth, t0) * lr.widthMultiplier * scale * 0.5f;
        const float w1 = glm::mix(lr.startWidth, lr.endWidth, t1) * lr.widthMultiplier * scale * 0.5f;
        const Color c0 = lr.colorGradient.Evaluate(t0), c1 = lr.colorGradient.Evaluate(t1);
        const Vec3 s0 = side(i) * w0, s1 = side(i + 1) * w1;
        Vec3 p0 = pts[i], p1 = pts[i + 1];
        if (glm::length(p1 - p0) < 1e-6f) {  // a dot: a short square across it
            p0 -= glm::normalize(glm::cross(s0, f.camFwd) + Vec3(1e-6f)) * w0;
            p1 += glm::normalize(glm::cross(s0, f.camFwd) + Vec3(1e-6f)) * w0;
        }
        world.Vertex(p0 - s0, {0, 0}, c0, Vec4(0), {}, kPlain);
        world.Vertex(p1 - s1, {0, 0}, c1, Vec4(0), {}, kPlain);
        world.Vertex(p1 + s1, {0, 0}, c1, Vec4(0), {}, kPlain);
        world.Vertex(p0 - s0, {0, 0}, c0, Vec4(0), {}, kPlain);
        world.Vertex(p1 + s1, {0, 0}, c1, Vec4(0), {}, kPlain);
        world.Vertex(p0 + s0, {0, 0}, c0, Vec4(0), {}, kPlain);
        stats.overlayQuads += 1;
    }
    Vec3 mid(0);
    for (const Vec3& q : pts) mid += q;
    AddWorldItem(f, mid / static_cast<float>(n), 0, before);
}

void RenderGather::GatherDebugLines(const std::function<void(std::vector<DebugLineVertex>&)>& source,
                                    const FrameView& f) {
    std::vector<DebugLineVertex> lines;
    source(lines);
    const std::size_t before = world.v.size();
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        const Vec3 a = lines[i].position, b = lines[i + 1].position;
        const float w = 0.02f + 0.002f * glm::length(f.camPos - a);
        Vec3 sd = glm::cross(b - a, f.camFwd);
        sd = glm::length(sd) > 1e-6f ? glm::normalize(sd) * w : f.camUp * w;
        world.Quad(a - sd, b - sd, b + sd, a + sd, Vec4(0, 0, 1, 1), lines[i].color, kPlain);
    }
    if (world.v.size() > before)
        worldItems.push_back({-1e9f, 1000, static_cast<std::uint32_t>(before),
                              static_cast<std::uint32_t>(world.v.size() - before)});
}

void RenderGather::FitShadowVolume(FrameView& f, int mapSize) const {
    if (!f.shadows || casterBounds.empty()) {
        f.shadows = f.shadows && !casterBounds.empty();
        return;
    }
    const Vec3 up = std::abs(f.lightDir.y) > 0.95f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Mat4 lightView = glm::lookAt(Vec3(0), f.lightDir, up);
    auto toLight = [&](Vec3 p) { return Vec3(lightView * Vec4(p, 1)); };

    // What the camera sees of the layer where shadows fall: the screen's corner rays cut by
    // the planes at the lowest receiver and the highest caster (as far as 80 m).
    Bounds scene = casterBounds;
    scene.Add(receiverBounds);
    const float yLow = std::max(scene.min.y, casterBounds.min.y - 1.0f), yHigh = casterBounds.max.y;
    const Mat4 invViewProj = glm::inverse(f.viewProj);
    Bounds seen;
    for (Vec2 ndc : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)}) {
        const Vec4 far4 = invViewProj * Vec4(ndc, 1, 1);
        const Vec3 dir = glm::normalize(Vec3(far4) / far4.w - f.camPos);
        for (float y : {yLow, yHigh}) {
            float t = 80.0f;
            if (std::abs(dir.y) > 1e-4f) {
                const float hit = (y - f.camPos.y) / dir.y;
                if (hit > 0) t = std::min(t, hit);
            }
            seen.Add(toLight(f.camPos + dir * t), Vec3(0));
        }
    }
    seen.Add(toLight(f.camPos), Vec3(0));
    // Only where there is something to cast or receive.
    Bounds sceneLight;
    for (int i = 0; i < 8; ++i)
        sceneLight.Add(toLight({i & 1 ? scene.max.x : scene.min.x, i & 2 ? scene.max.y : scene.min.y,
                                i & 4 ? scene.max.z : scene.min.z}),
                       Vec3(0));
    Vec2 lo = glm::max(Vec2(seen.min), Vec2(sceneLight.min)), hi = glm::min(Vec2(seen.max), Vec2(sceneLight.max));
    if (hi.x <= lo.x || hi.y <= lo.y) {
        f.shadows = false;
        return;
    }
    // Whole-metre sizes and a volume snapped to whole texels: as the camera moves the map's
    // texels stay put on the ground, so edges do not crawl.
    const Vec2 extent = glm::ceil((hi - lo) + Vec2(1.0f));
    const Vec2 texel = extent / static_cast<float>(mapSize);
    lo = glm::floor((lo + hi - extent) * 0.5f / texel) * texel;
    hi = lo + extent;
    // Light space looks down -z: near is the highest z of the casters.
    Bounds casterLight;
    for (int i = 0; i < 8; ++i)
        casterLight.Add(toLight({i & 1 ? casterBounds.max.x : casterBounds.min.x,
                                 i & 2 ? casterBounds.max.y : casterBounds.min.y,
                                 i & 4 ? casterBounds.max.z : casterBounds.min.z}),
                        Vec3(0));
    const float zNear = -(std::max(casterLight.max.z, sceneLight.max.z) + 1.0f);
    const float zFar = -(sceneLight.min.z - 1.0f);
    f.lightViewProj = glm::ortho(lo.x, hi.x, lo.y, hi.y, zNear, zFar) * lightView;
    f.shadowTexel = texel;
    f.shadowDepthRange = zFar - zNear;
}

}  // namespace easel
