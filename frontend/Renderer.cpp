/*
 * Draws a frame with OpenGL as a fixed chain of passes over one shared Impl. Render has the scene
 * gathered into batches and overlay items, updates the baked canvases, and lets BuildRanges turn
 * the batches into lists of draws; the shadow, opaque and transparent passes then only walk those
 * lists. World quads, the stretch or resolve into the caller's framebuffer, and the interface
 * follow. The passes hand GL state and the scene target on to each other, so their order is part
 * of the design. Init has to succeed first, or Render draws nothing; buffers and ranges are kept
 * between frames and rewritten only where the scene changed.
 */
#include "frontend/Renderer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <tuple>
#include <map>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "frontend/BakedCanvases.h"
#include "frontend/FontAtlas.h"
#include "frontend/Gl.h"
#include "frontend/IconAtlas.h"
#include "frontend/RenderGather.h"
#include "frontend/Shaders.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Icons.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WorldText.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/InterfaceLayout.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIShadow.h"
#include "platform/ui/UIText.h"

namespace easel {
namespace {

constexpr float kPi = 3.14159265f;
// Shadow edges and biases in metres, whatever the map's size and reach.
constexpr float kShadowSoftness = 0.03f;   // offset of the four lookups of the high quality
// UseLit divides both biases by the depth range of the light's volume, as the map stores depths
// from 0 to 1: over a range of 22 m, 0.11 m becomes 0.005.
constexpr float kShadowBias = 0.11f;       // along the light
constexpr float kShadowSlopeBias = 0.35f;  // added where the surface turns from the light

// Returns 0 on failure, with the driver's log in `error` when the caller gave one and the shader
// already deleted. On success the caller owns the shader.
GLuint Compile(GLenum type, const char* src, std::string* error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        if (error) *error = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const char* vs, const char* fs, std::string* error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    // The fragment shader is not tried once the vertex shader has failed, so `error` keeps the
    // first message.
    GLuint f = v ? Compile(GL_FRAGMENT_SHADER, fs, error) : 0;
    if (!v || !f) {
        if (v) glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // An attached shader is only marked here; GL keeps it until the program itself is deleted.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        if (error) *error = std::string("link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// One primitive shape at one level of detail. Its submeshes share a single index buffer, each as a
// first index and a count, so a draw of one of them needs no other binding.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::size_t vertexCount = 0;
    std::vector<std::pair<GLsizei, GLsizei>> submeshes;  // first index, count
};

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Puts the interface's triangles in an order that needs fewer shader changes and draws the
// same picture: a piece (consecutive triangles of one mode) moves back to join the latest
// run of its mode when nothing drawn in between overlaps it on screen. Each button's shape,
// text and icon would otherwise be three draws.
void GroupByMode(const std::vector<OverlayVertex>& in, std::vector<OverlayVertex>& out) {
    // A half-open range of vertices and the box it covers on screen. The box is all the overlap
    // test sees, so shapes whose boxes cross count as overlapping even when their pixels do not.
    struct Piece {
        std::size_t first, end;
        Vec2 min, max;
    };
    // Pieces that will be drawn one after another with the same shader. They keep their original
    // order, so overlapping pieces of one mode still cover each other as before.
    struct Run {
        int mode;
        std::vector<Piece> pieces;
    };
    std::vector<Run> runs;
    auto overlaps = [](const Piece& a, const Piece& b) {
        // Strict comparisons: boxes that merely share an edge do not overlap, so widgets laid side
        // by side can still be joined.
        return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
    };
    for (std::size_t first = 0; first < in.size();) {
        const int mode = ModeOf(in[first]);
        // The box starts inside out, so the first vertex sets both corners.
        Piece p{first, first, Vec2(1e30f), Vec2(-1e30f)};
        while (p.end < in.size() && ModeOf(in[p.end]) == mode) {
            // The limit keeps the range inside the input should the vertex count not be a multiple
            // of three.
            const std::size_t triEnd = std::min(p.end + 3, in.size());
            for (std::size_t i = p.end; i < triEnd; ++i) {
                const Vec2 q{in[i].pos[0], in[i].pos[1]};
                p.min = glm::min(p.min, q);
                p.max = glm::max(p.max, q);
            }
            p.end = triEnd;
        }
        first = p.end;
        bool placed = false;
        // Latest run first. With shape A, text A, shape B, text B and the two buttons apart, shape
        // B passes over text A and joins shape A, then text B joins text A: two draws instead of
        // four.
        for (std::size_t j = runs.size(); j-- > 0 && !placed;) {
            if (runs[j].mode == mode) {
                runs[j].pieces.push_back(p);
                placed = true;
                break;
            }
            // Going further back would draw the piece beneath something it has to cover, so the
            // search ends and the piece opens a run of its own.
            if (std::any_of(runs[j].pieces.begin(), runs[j].pieces.end(), [&](const Piece& o) { return overlaps(o, p); }))
                break;
        }
        if (!placed) runs.push_back({mode, {p}});
    }
    out.clear();
    out.reserve(in.size());
    for (const Run& r : runs)
        for (const Piece& p : r.pieces) out.insert(out.end(), in.begin() + static_cast<std::ptrdiff_t>(p.first), in.begin() + static_cast<std::ptrdiff_t>(p.end));
}

}  // namespace

// All that outlives a frame: the GL objects, the atlases, the gather and the scratch lists, which
// keep their memory from one frame to the next. A GL name of 0 means the object has not been made
// yet.
struct Renderer::Impl {
    // The index into litPrograms and bakedPrograms. Init compiles the variants in this order from
    // its `taps` table and UseLit picks one, so a new variant has to be added in all three places.
    enum LitVariant { kNoShadow = 0, kOneTap = 1, kFourTaps = 2, kLitVariants = 3 };
    GLuint litPrograms[kLitVariants] = {};
    GLuint bakedPrograms[kLitVariants] = {};  // the same, coloured from a canvas's texture
    GLuint bakeProgram = 0;
    BakedCanvases canvases;
    GLuint shadowProgram = 0, presentProgram = 0, presentVao = 0;
    static constexpr int kOverlayModes = 4;  // Mode
    GLuint overlayPrograms[kOverlayModes] = {};
    GLuint sceneDepthPrograms[kOverlayModes] = {};  // the same, tested against the scene's depth texture
    bool ready = false;  // Init succeeded
    static constexpr int kDetails = kMeshDetails;
    std::array<std::array<GpuMesh, kDetails>, static_cast<int>(PrimitiveMesh::Count)> meshes;
    GLuint instanceVbo = 0;
    // In bytes, like the other capacities here. It only grows, and it is the size of the storage,
    // not of this frame's data.
    GLsizeiptr instanceCapacity = 0;
    // Two overlay buffers, for the world's quads and the interface's: each is written once a
    // frame, before any draw of the frame reads it.
    enum OverlaySlot { kWorldSlot = 0, kInterfaceSlot = 1 };
    GLuint overlayVao[2] = {}, overlayVbo[2] = {};
    GLsizeiptr overlayCapacity[2] = {};
    GLuint shadowFbo = 0, shadowTex = 0;
    // The side of the map as last allocated, 0 before that. ShadowPass compares it with the wanted
    // size, and UseLit turns texels into the map's whole extent with it.
    int shadowSize = 0;
    GLuint iconTex = 0, fontTex = 0;
    IconAtlas icons;
    FontAtlas font;
    // Running totals of the frame, set to 0 in Render; its endPass takes differences to give each
    // pass its share.
    int drawCalls = 0;
    long triangles = 0;
    // What the driver offers, until a multisampled target or its resolve fails: it is then set to
    // 0, which makes BindSceneTarget draw the full-size scene straight into the output.
    int maxSamples = 0;

    // The scene's own target: multisampled at full size, or a texture at a lower scale that
    // the present pass stretches over the window.
    struct SceneTarget {
        GLuint fbo = 0, color = 0, depth = 0;
        bool texture = false;  // color is a texture (else renderbuffers)
        // A width of 0 means that the scene went straight into the output, even while the
        // framebuffer of an earlier frame is still held. Test the width as well as the fbo before
        // using the target.
        int width = 0, height = 0, samples = 0;
    } target;

    // Built from the two atlases, so it has to stay declared after them: members are constructed
    // in the order of declaration.
    RenderGather gather{icons, font};
    // A draw of a batch: instanced (offset into the instance buffer, count instances), or
    // expanded (count copies of the mesh written out in world space from vertex `offset`).
    struct Range {
        // Points at the key inside gather.batches or shadowKeys rather than holding a copy. Ranges
        // can be reused for many frames, so that entry has to live as long as they do.
        const BatchKey* key;
        GLintptr offset;
        GLsizei count;
        GLuint expandedVbo = 0;  // non-zero: an expanded draw from this buffer
    };
    // The instances of all instanced ranges end to end, in the layout of the GL buffer. A range's
    // byte offset is the size of this list at the moment the range was added.
    std::vector<Instance> uploaded;
    std::vector<Instance> sorted;        // scratch: a batch's instances near to far
    std::vector<std::uint32_t> sortIndex;  // scratch
    // Crowds of small meshes (drawing pixels, floor tiles) are written out in world space and
    // drawn as one plain triangle list: the software rasteriser's cost per instance is far
    // above its cost per vertex.
    struct FlatVertex {
        // Tightly packed floats, 3 + 3 + 4 + 4, so the fields start at bytes 0, 12, 24 and 40 of
        // 56. DrawRanges has these offsets written out: change both together.
        float pos[3];
        float normal[3];
        float color[4];
        float params[4];
    };
    // One batch's expanded vertices, kept from frame to frame. A list the gather keeps in
    // place (a crowd too large to sort) is rewritten in its dirty slots only; a sorted list is
    // compared with the one the vertices were made from, and rewritten when it differs.
    struct FlatCache {
        GLuint vbo = 0;
        GLsizeiptr capacity = 0;
        bool inPlace = false;  // made from a kept list (else from `source`)
        bool made = false;     // the buffer holds the vertices of its list
        // The sorted list behind the current vertices, kept so that the next list can be compared
        // with it. Empty for a list kept in place, where the dirty slots tell what changed.
        std::vector<Instance> source;
        bool used = false;  // this frame
    };
    // Casters and visible instances of one batch get separate entries, since the two lists can
    // differ in content and order and would otherwise overwrite each other's vertices.
    std::map<std::pair<BatchKey, bool>, FlatCache> flatCaches;  // (batch, shadow casters)
    std::vector<FlatVertex> flat;  // scratch
    GLuint flatVao = 0;
    struct PatternIndices {
        GLuint ibo = 0;
        // How many repeats of the submesh the buffer holds. A draw of fewer copies uses just the
        // front part of it.
        int copies = 0;
    };
    std::map<std::tuple<int, int>, PatternIndices> patterns;  // (mesh, submesh) -> repeated indices
    // `kept` is the gather's list when `list` is its items in place (else a sorted copy).
    void ExpandInto(const BatchKey& key, bool shadow, const std::vector<Instance>& list, SlotList* kept,
                    std::vector<Range>& out);
    void ExpandSlots(const BatchKey& key, const Instance* first, std::size_t count);
    // Last frame's mesh draws stand while the gather's batches and the shadows stay the same.
    std::uint64_t rangesFor = 0;
    // What the ranges were built for. BuildRanges may skip its work only while the change counter,
    // the shadow switch and the coarse switch are all as they were; anything new that affects the
    // ranges has to be added here.
    bool rangesValid = false, rangesShadows = false, rangesCoarse = false;
    int rangesInstances = 0, rangesBatches = 0;
    GLuint PatternFor(int mesh, int submesh, int copies);
    std::vector<Range> shadowRanges, opaqueRanges, transparentRanges;
    OverlayBuilder ui, sortedWorld;
    std::vector<OverlayVertex> groupedUi;
    std::vector<GlyphQuad> glyphs;

    // The passes of a frame, in order (Renderer::Render).
    // `coarseShadows`: casters drawn into the map with the fewest triangles that its texels
    // can tell apart (see ShadowKey).
    void BuildRanges(const FrameView& f, RenderStats& stats, bool coarseShadows);
    // The mesh a batch's casters are drawn with in a coarse map: the tiniest cut of the round
    // shapes, a plain box for a rounded one. Kept for good: ranges point at them.
    const BatchKey& ShadowKey(const BatchKey& key);
    std::map<BatchKey, BatchKey> shadowKeys;
    void ShadowPass(const FrameView& f, const RenderQuality& q);
    void BindSceneTarget(const FrameView& f, GLuint output, float scale);
    void OpaquePass(const FrameView& f, const RenderQuality& q);
    void TransparentPass(const FrameView& f, const RenderQuality& q);
    void WorldOverlayPass(const FrameView& f, bool overStretchedScene);
    void PresentPass(const FrameView& f, GLuint output);
    void InterfacePass(Engine& engine, const FrameView& f, const std::function<void(UiPainter&, Vec2)>& overlay,
                       RenderStats& stats);

    // Parts of the passes.
    void GatherElement(const UIElementLayout& e);
    void UseLit(const FrameView& f, const RenderQuality& q, bool baked = false);
    void DrawRanges(const std::vector<Range>& ranges, bool cullFlat);
    void ReleaseTarget();
    static int ShadowMapSize(ShadowQuality q);

    // Points attributes 2 to 7 at the instance buffer, starting `offset` bytes in, for the vertex
    // array bound at the time. Four of them carry the columns of the model matrix, 16 bytes apart,
    // because an attribute holds no more than four floats. The divisor of 1 moves on once per
    // instance instead of once per vertex.
    void SetupInstanceAttribs(GLintptr offset) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        for (int i = 0; i < 4; ++i) {
            glEnableVertexAttribArray(2 + i);
            glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<const void*>(offset + static_cast<GLintptr>(i * 16)));
            glVertexAttribDivisor(2 + i, 1);
        }
        glEnableVertexAttribArray(6);
        glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<const void*>(offset + 64));
        glVertexAttribDivisor(6, 1);
        // 80 is the 64 bytes of the matrix and the 16 of the colour before it.
        glEnableVertexAttribArray(7);
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<const void*>(offset + 80));
        glVertexAttribDivisor(7, 1);
    }

    // Replaces the instance data from the start of the buffer, so it is called once per rebuild
    // with the whole list. A second call would overwrite the instances that earlier ranges point
    // to.
    void UploadInstances(const std::vector<Instance>& all) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        const GLsizeiptr bytes = static_cast<GLsizeiptr>(all.size() * sizeof(Instance));
        // Storage is only made when it grows: new storage every frame costs the software
        // driver fresh pages to fault in.
        if (bytes > instanceCapacity) {
            // At least doubled: from 1000 bytes, a need of 1200 gives 2000 and a need of 2500
            // gives 2500. A crowd that grows a little each frame thus reallocates rarely.
            instanceCapacity = std::max<GLsizeiptr>(bytes, instanceCapacity * 2);
            glBufferData(GL_ARRAY_BUFFER, instanceCapacity, nullptr, GL_DYNAMIC_DRAW);
        }
        if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, all.data());
    }

    // Draws the triangles of `verts` in order, one draw per run of triangles of one mode (each
    // mode has its own shader).
    // With `sceneDepth` (a depth texture), fragments behind it are dropped.
    void DrawOverlay(const std::vector<OverlayVertex>& verts, const Mat4& mvp, OverlaySlot slot, GLuint sceneDepth = 0,
                     Vec2 screen = {}) {
        if (verts.empty()) return;
        if (sceneDepth) {
            glActiveTexture(GL_TEXTURE2);
            glBindTexture(GL_TEXTURE_2D, sceneDepth);
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, iconTex);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, fontTex);
        glBindVertexArray(overlayVao[slot]);
        // The buffer has to be bound for the upload, as a vertex array does not bring its
        // GL_ARRAY_BUFFER binding with it. The attribute pointers set in Init stay right after a
        // reallocation, because the buffer keeps its name.
        glBindBuffer(GL_ARRAY_BUFFER, overlayVbo[slot]);
        const GLsizeiptr bytes = static_cast<GLsizeiptr>(verts.size() * sizeof(OverlayVertex));
        if (bytes > overlayCapacity[slot]) {
            overlayCapacity[slot] = std::max<GLsizeiptr>(bytes, overlayCapacity[slot] * 2);
            glBufferData(GL_ARRAY_BUFFER, overlayCapacity[slot], nullptr, GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, verts.data());
        // Uniforms stay with their program, so each mode's are set at its first run in this call
        // and later runs of the same mode only switch programs.
        bool prepared[kOverlayModes] = {};
        for (std::size_t first = 0; first < verts.size();) {
            const int mode = ModeOf(verts[first]);
            std::size_t end = first + 3;
            while (end < verts.size() && ModeOf(verts[end]) == mode) end += 3;
            // Steps of three can pass the end when the last triangle is incomplete.
            end = std::min(end, verts.size());
            const GLuint p = (sceneDepth ? sceneDepthPrograms : overlayPrograms)[mode];
            glUseProgram(p);
            if (!prepared[mode]) {
                prepared[mode] = true;
                glUniformMatrix4fv(glGetUniformLocation(p, "uMvp"), 1, GL_FALSE, glm::value_ptr(mvp));
                glUniform1i(glGetUniformLocation(p, "uIcons"), 0);
                glUniform1i(glGetUniformLocation(p, "uFont"), 1);
                glUniform1f(glGetUniformLocation(p, "uEdge"), FontAtlas::kEdge);
                if (sceneDepth) {
                    glUniform1i(glGetUniformLocation(p, "uSceneDepth"), 2);
                    // One over the window's size: a position in pixels times this is a texture
                    // coordinate from 0 to 1, which finds the same spot in a depth texture of
                    // lower resolution.
                    glUniform2f(glGetUniformLocation(p, "uInvScreen"), 1.0f / screen.x, 1.0f / screen.y);
                }
            }
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(end - first));
            ++drawCalls;
            first = end;
        }
        glBindVertexArray(0);
        // The depth texture is attached to the scene's framebuffer, so it should not stay bound
        // for reading when the next frame draws into it.
        if (sceneDepth) {
            glActiveTexture(GL_TEXTURE2);
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        glActiveTexture(GL_TEXTURE0);
    }

    // ---- interface ----
    // A rectangle (optionally an icon), filled by `fill`, in screen pixels.
    void UiShape(Vec2 min, Vec2 max, Color color, float radius, int icon, FillMethod method, int origin,
                 bool clockwise, float amount, bool preserveAspect) {
        // Nothing to see. The test also keeps the division by the size in uvAt away from zero.
        if (max.x <= min.x || max.y <= min.y || color.a <= 0) return;
        // Icons are kept square by the shorter side: in a box of 200 by 100 the icon becomes 100
        // by 100, centred.
        if (icon >= 0 && preserveAspect) {
            const Vec2 size = max - min, c = (min + max) * 0.5f;
            const float s = std::min(size.x, size.y) * 0.5f;
            min = c - Vec2(s);
            max = c + Vec2(s);
        }
        const Vec2 centre = (min + max) * 0.5f, half = (max - min) * 0.5f;
        const Vec4 uvr = icon >= 0 ? icons.UvRect(icon) : Vec4(0, 0, 1, 1);
        const float mode = icon >= 0 ? kIcon : kShape;
        // The shape's half size and corner radius travel with each vertex. The radius is held to
        // the shorter half side, so 40 on a box of 100 by 30 becomes 15 and the ends are round.
        const Vec4 extra{half.x, half.y, std::min(radius, std::min(half.x, half.y)), 0};
        // Texture coordinates come from the position within the full rectangle, so a partly filled
        // icon is cropped, not squeezed. The vertical one is turned over: y runs up on screen, and
        // the bottom edge takes uvr.w.
        auto uvAt = [&](Vec2 p) {
            const Vec2 t = (p - min) / (max - min);
            return Vec2{uvr.x + (uvr.z - uvr.x) * t.x, uvr.w + (uvr.y - uvr.w) * t.y};
        };
        auto emit = [&](Vec2 p) { ui.Vertex({p, 0}, uvAt(p), color, extra, p - centre, mode); };
        amount = math::Clamp01(amount);
        if (method == FillMethod::None || method == FillMethod::Horizontal || method == FillMethod::Vertical) {
            Vec2 a = min, b = max;
            // Origin 1 fills from the right or the top, anything else from the left or the bottom.
            // For x from 0 to 200 at a quarter, that is 150 to 200 or 0 to 50.
            if (method == FillMethod::Horizontal) {
                if (origin == 1) a.x = max.x - (max.x - min.x) * amount;
                else b.x = min.x + (max.x - min.x) * amount;
            } else if (method == FillMethod::Vertical) {
                if (origin == 1) a.y = max.y - (max.y - min.y) * amount;
                else b.y = min.y + (max.y - min.y) * amount;
            }
            // An amount of 0 leaves no width or height.
            if (b.x <= a.x || b.y <= a.y) return;
            // Two triangles, six vertices, both counter-clockwise with y up.
            emit(a), emit({b.x, a.y}), emit(b), emit(a), emit(b), emit({a.x, b.y});
            return;
        }
        // Radial: a fan from the centre, starting at the top, along the rectangle's edge.
        if (amount <= 0) return;
        // The angle swept from the top, in radians: half a fill gives pi.
        const float total = 2 * kPi * amount;
        std::vector<float> angles;
        // The sweep is cut into 48 parts whatever its size, so a small fill has narrower slices,
        // not fewer.
        const int steps = 48;
        for (int i = 0; i <= steps; ++i) angles.push_back(total * static_cast<float>(i) / steps);
        const float cornerA = std::atan2(half.x, half.y);  // angle of the top-right corner from the top
        // The corners inside the sweep get an angle of their own; without them the slice that
        // spans a corner would cut it off. On a square at half fill these are 45 and 135 degrees.
        for (float ca : {cornerA, kPi - cornerA, kPi + cornerA, 2 * kPi - cornerA})
            if (ca < total) angles.push_back(ca);
        std::sort(angles.begin(), angles.end());
        // Follows the ray at angle `a` to the first side it meets: `tx` is the distance to a
        // vertical side, `ty` to a horizontal one, and the nearer wins. Straight up from the
        // centre of a box 100 high, `tx` is 1e9 and `ty` 50, so the point lies 50 above.
        // Counter-clockwise fills mirror x.
        auto edgePoint = [&](float a) {
            const float s = clockwise ? std::sin(a) : -std::sin(a);
            const Vec2 d{s, std::cos(a)};
            const float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e9f;
            const float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e9f;
            return centre + d * std::min(tx, ty);
        };
        // A corner that falls on one of the regular steps gives two equal angles and a triangle
        // without area, which draws nothing.
        for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
            const Vec2 p0 = edgePoint(angles[i]), p1 = edgePoint(angles[i + 1]);
            // The outer points swap places with the direction, so the triangles wind the same way
            // in both.
            if (clockwise) emit(centre), emit(p1), emit(p0);
            else emit(centre), emit(p0), emit(p1);
        }
    }

    // The rectangle serves only to place the anchor: left, middle or right by the horizontal
    // alignment, top, middle or bottom by the vertical one. The two vectors are the text's
    // directions right and up, each `px` pixels long.
    void UiText(const std::string& text, Vec2 min, Vec2 max, float px, Color color, TextAlignment align) {
        const int h = HorizontalOf(align), v = VerticalOf(align);
        const Vec2 anchor{h < 0 ? min.x : (h == 0 ? (min.x + max.x) * 0.5f : max.x),
                          v > 0 ? max.y : (v == 0 ? (min.y + max.y) * 0.5f : min.y)};
        AppendTextQuads(ui, font, glyphs, text, {anchor, 0}, {px, 0, 0}, {0, px, 0}, align, color, {0, 0, 0, 0}, 0);
    }
};

namespace {

// Lets the caller's overlay callback draw with the renderer's own shapes, icons and text. Its
// calls add to the same vertex list as the interface, so they are sorted and drawn with it. It
// holds a reference to Impl and lives only for the callback in InterfacePass.
class Painter final : public UiPainter {
public:
    explicit Painter(Renderer::Impl& r) : r_(r) {}
    void Rect(Vec2 min, Vec2 max, Color color, float radius) override {
        // -1 stands for no icon, and a full amount with no fill method gives the plain rectangle.
        r_.UiShape(min, max, color, radius, -1, FillMethod::None, 0, true, 1, false);
    }
    void Icon(Vec2 min, Vec2 max, const std::string& icon, Color color) override {
        r_.UiShape(min, max, color, 0, icons::IndexOf(icon), FillMethod::None, 0, true, 1, true);
    }
    void Text(const std::string& text, Vec2 min, Vec2 max, float px, Color color, TextAlignment align) override {
        r_.UiText(text, min, max, px, color, align);
    }

private:
    Renderer::Impl& r_;
};

}  // namespace

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

// Gives back the GL objects, so the context they were made in has to be current.
Renderer::~Renderer() {
    Impl& m = *impl_;
    if (!m.ready) return;
    for (auto& kind : m.meshes)
        for (auto& g : kind) {
            glDeleteVertexArrays(1, &g.vao);
            glDeleteBuffers(1, &g.vbo);
            glDeleteBuffers(1, &g.ibo);
        }
    glDeleteBuffers(1, &m.instanceVbo);
    glDeleteVertexArrays(2, m.overlayVao);
    glDeleteBuffers(2, m.overlayVbo);
    glDeleteVertexArrays(1, &m.presentVao);
    glDeleteVertexArrays(1, &m.flatVao);
    for (auto& [_, cache] : m.flatCaches) glDeleteBuffers(1, &cache.vbo);
    for (auto& [_, pattern] : m.patterns) glDeleteBuffers(1, &pattern.ibo);
    // GL ignores the name 0 in these calls, so a shadow map that was never needed takes no test.
    glDeleteFramebuffers(1, &m.shadowFbo);
    glDeleteTextures(1, &m.shadowTex);
    glDeleteTextures(1, &m.iconTex);
    glDeleteTextures(1, &m.fontTex);
    m.ReleaseTarget();
    for (GLuint p : m.litPrograms) glDeleteProgram(p);
    for (GLuint p : m.bakedPrograms) glDeleteProgram(p);
    glDeleteProgram(m.bakeProgram);
    glDeleteProgram(m.shadowProgram);
    for (GLuint p : m.overlayPrograms) glDeleteProgram(p);
    for (GLuint p : m.sceneDepthPrograms) glDeleteProgram(p);
    glDeleteProgram(m.presentProgram);
}

// Builds what does not depend on the window: programs, atlases, meshes and vertex arrays. The
// shadow map, the scene target and the crowd buffers wait until a frame needs them, as their sizes
// are known only then. It stops at the first failure and returns false, with `ready` still unset.
bool Renderer::Init(std::string* error) {
    Impl& m = *impl_;
    // Shadow lookups per variant, indexed by LitVariant.
    const int taps[Impl::kLitVariants] = {0, 1, 4};
    for (int v = 0; v < Impl::kLitVariants; ++v) {
        for (bool baked : {false, true}) {
            // The sources are held in named strings because Link takes bare pointers, which must
            // stay valid during the call.
            const std::string vs = shaders::LitVertexSource(baked), fs = shaders::LitFragmentSource(taps[v], baked);
            GLuint& p = (baked ? m.bakedPrograms : m.litPrograms)[v];
            p = Link(vs.c_str(), fs.c_str(), error);
            if (!p) return false;
        }
    }
    m.bakeProgram = Link(shaders::kBakeVertex, shaders::kBakeFragment, error);
    if (!m.bakeProgram || !m.canvases.Init(m.bakeProgram)) return false;
    m.gather.canvases = &m.canvases;
    m.shadowProgram = Link(shaders::kShadowVertex, shaders::kShadowFragment, error);
    // Skipped when the shadow program failed, so one test covers both and the first message
    // survives.
    m.presentProgram = m.shadowProgram ? Link(shaders::kPresentVertex, shaders::kPresentFragment, error) : 0;
    if (!m.presentProgram) return false;
    for (int mode = 0; mode < Impl::kOverlayModes; ++mode)
        for (bool sceneDepth : {false, true}) {
            const std::string fs = shaders::OverlayFragmentSource(mode, sceneDepth);
            GLuint& p = (sceneDepth ? m.sceneDepthPrograms : m.overlayPrograms)[mode];
            p = Link(shaders::kOverlayVertex, fs.c_str(), error);
            if (!p) return false;
        }
    if (!m.font.Load(FontAtlas::DefaultFonts())) {
        if (error) *error = "no font found (install fonts-quicksand or fonts-dejavu-core)";
        return false;
    }
    glGetIntegerv(GL_MAX_SAMPLES, &m.maxSamples);

    // Has to exist before the mesh loop: SetupInstanceAttribs records this buffer in each mesh's
    // vertex array.
    glGenBuffers(1, &m.instanceVbo);
    for (int k = 0; k < static_cast<int>(PrimitiveMesh::Count); ++k)
        for (int d = 0; d < Impl::kDetails; ++d) {
            const MeshData& data = GetPrimitiveMesh(static_cast<PrimitiveMesh>(k), static_cast<MeshDetail>(d));
            GpuMesh& g = m.meshes[static_cast<std::size_t>(k)][static_cast<std::size_t>(d)];
            g.vertexCount = data.vertices.size();
            std::vector<std::uint32_t> indices;
            for (auto& sub : data.submeshes) {
                // Start and length within the joined index list: submeshes of 6 and 30 indices
                // become (0, 6) and (6, 30).
                g.submeshes.push_back({static_cast<GLsizei>(indices.size()), static_cast<GLsizei>(sub.size())});
                indices.insert(indices.end(), sub.begin(), sub.end());
            }
            glGenVertexArrays(1, &g.vao);
            glBindVertexArray(g.vao);
            glGenBuffers(1, &g.vbo);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                         data.vertices.data(), GL_STATIC_DRAW);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
            glGenBuffers(1, &g.ibo);
            // The index buffer's binding belongs to the vertex array, so it is made while `g.vao`
            // is bound and returns with it at each draw.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(),
                         GL_STATIC_DRAW);
            // Offset 0 is only a start; DrawRanges sets the pointers again for each batch.
            m.SetupInstanceAttribs(0);
            glBindVertexArray(0);
        }

    glGenVertexArrays(2, m.overlayVao);
    glGenBuffers(2, m.overlayVbo);
    for (int slot = 0; slot < 2; ++slot) {
        glBindVertexArray(m.overlayVao[slot]);
        glBindBuffer(GL_ARRAY_BUFFER, m.overlayVbo[slot]);
        // Floats per attribute, in the order of OverlayVertex's fields. The running sum gives byte
        // offsets 0, 12, 20, 36, 52 and 60, and the 17 floats make 68 bytes; a new field in the
        // vertex needs a new entry here.
        const int sizes[6] = {3, 2, 4, 4, 2, 2};
        std::size_t offset = 0;
        for (int i = 0; i < 6; ++i) {
            glEnableVertexAttribArray(static_cast<GLuint>(i));
            glVertexAttribPointer(static_cast<GLuint>(i), sizes[i], GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                                  reinterpret_cast<const void*>(offset));
            offset += static_cast<std::size_t>(sizes[i]) * sizeof(float);
        }
    }
    // Stays empty: the present pass reads no attributes, but a core profile context still wants a
    // vertex array bound to draw.
    glGenVertexArrays(1, &m.presentVao);
    glGenVertexArrays(1, &m.flatVao);
    glBindVertexArray(m.flatVao);
    // Locations 2 to 5 stay disabled on purpose. Expanded draws then take the model matrix from
    // the constant attributes that DrawRanges sets to the identity.
    for (GLuint loc : {0u, 1u, 6u, 7u}) glEnableVertexAttribArray(loc);  // pointers set at each draw
    glBindVertexArray(0);

    glGenTextures(1, &m.iconTex);
    glBindTexture(GL_TEXTURE_2D, m.iconTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m.icons.width(), m.icons.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 m.icons.pixels().data());
    // Icons are shown at many sizes, and the smaller levels keep them from shimmering when they
    // are shrunk.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenTextures(1, &m.fontTex);
    glBindTexture(GL_TEXTURE_2D, m.fontTex);
    // One byte per texel with rows packed tight: the default of 4 would expect padding after each
    // row whose width is not a multiple of four, and the glyphs would come out slanted. It is put
    // back after the upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, m.font.width(), m.font.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 m.font.pixels().data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Set last, since both Render and the destructor take it to mean that everything above exists.
    m.ready = true;
    return true;
}

const char* RenderPassName(RenderPass pass) {
    switch (pass) {
        case RenderPass::Gather: return "gather";
        case RenderPass::Shadow: return "shadow";
        case RenderPass::Opaque: return "opaque";
        case RenderPass::Transparent: return "transparent";
        case RenderPass::World: return "world overlay";
        case RenderPass::Present: return "present";
        case RenderPass::Interface: return "interface";
        case RenderPass::Count: break;
    }
    return "?";
}

// Runs one frame into whichever framebuffer the caller has bound. The statistics are cleared
// first, so a frame that draws nothing reports zeros.
void Renderer::Render(Engine& engine, int width, int height) {
    Impl& m = *impl_;
    m.drawCalls = 0;
    m.triangles = 0;
    stats_ = {};
    if (!m.ready || width <= 0 || height <= 0) return;
    GLint bound = 0;
    // The caller's framebuffer is remembered here, because the shadow and scene passes bind their
    // own and the picture has to end up in this one.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    const auto output = static_cast<GLuint>(bound);

    using Clock = std::chrono::steady_clock;
    auto mark = Clock::now();
    int callsBefore = 0;
    long trianglesBefore = 0;
    // Closes the pass that just ran: its draw calls and time (with profilePasses, the time
    // includes finishing its GL work).
    auto endPass = [&](RenderPass pass) {
        // GL queues its work, so without this the time covers only handing over the commands. It
        // also makes the processor wait for each pass, which slows the frame being measured.
        if (profilePasses) glFinish();
        const auto now = Clock::now();
        PassStats& ps = stats_.passes[static_cast<std::size_t>(pass)];
        // The counters run through the frame: a pass that starts at 12 calls and ends at 20 made
        // 8.
        ps.drawCalls = m.drawCalls - callsBefore;
        ps.triangles = m.triangles - trianglesBefore;
        trianglesBefore = m.triangles;
        ps.ms = std::chrono::duration<double, std::milli>(now - mark).count();
        callsBefore = m.drawCalls;
        mark = now;
    };

    FrameView f = FrameView::Of(width, height, quality);
    m.canvases.enabled = bakeCanvases;
    // Interface quads are collected anew each frame; only the vector's memory is kept.
    m.ui.v.clear();
    m.gather.Gather(engine, f, debugLines, stats_);
    Bounds bakedReceivers;
    {
        BakedCanvases::View v;
        v.camPos = f.camPos;
        v.camFwd = f.camFwd;
        v.focalPixels = f.focalPixels;
        if (Camera* cam = Camera::main()) v.nearClip = cam->nearClipPlane;
        // Baking may draw, and those calls are counted under the gather pass. It comes before the
        // shadow volume is fitted, which needs to know where the baked quads lie.
        m.drawCalls += m.canvases.Update(v);
        stats_.bakedPixels = static_cast<int>(m.canvases.bakedPixels());
        stats_.bakedCanvases = static_cast<int>(m.canvases.quads().size());
        // A baked canvas receives shadows where its pixels would have.
        for (const BakedCanvases::Quad& q : m.canvases.quads())
            if (q.look.receiveShadows && !q.look.unlit) bakedReceivers.Add(q.centre, q.half);
    }
    // Comes before BuildRanges, which reads f.shadows, and after the update of the canvases, whose
    // quads are among the receivers.
    m.gather.FitShadowVolume(f, Impl::ShadowMapSize(quality.shadows), bakedReceivers);
    // The low map's texels are 4 to 6 cm across the shop: a sphere cut in six segments or a box
    // for a rounded one strays from the full shape by under a texel there.
    m.BuildRanges(f, stats_, quality.shadows == ShadowQuality::Low && coarseShadowCasters);
    endPass(RenderPass::Gather);

    m.ShadowPass(f, quality);
    endPass(RenderPass::Shadow);

    // Keeps the scale in the range the preferences allow, whatever was put into `quality`
    // directly.
    const float scale = std::clamp(quality.scale, kMinRenderScale, 1.0f);
    m.BindSceneTarget(f, output, scale);
    m.OpaquePass(f, quality);
    endPass(RenderPass::Opaque);
    m.TransparentPass(f, quality);
    endPass(RenderPass::Transparent);
    // Below full scale, sprites and world texts are drawn after the stretch, at the window's
    // resolution, hidden by the scene's depth texture.
    if (m.target.texture && m.target.width) {
        m.PresentPass(f, output);
        endPass(RenderPass::Present);
        m.WorldOverlayPass(f, true);
        endPass(RenderPass::World);
    } else {
        // At full scale the sprites go into the same target as the scene and are tested against
        // its live depth buffer, so they have to be drawn before the resolve.
        m.WorldOverlayPass(f, false);
        endPass(RenderPass::World);
        m.PresentPass(f, output);
        endPass(RenderPass::Present);
    }

    // Last, over the finished picture and at the window's own resolution, so the interface stays
    // sharp at a reduced scale.
    m.InterfacePass(engine, f, overlay, stats_);
    endPass(RenderPass::Interface);
    stats_.drawCalls = m.drawCalls;
}

// ---- the passes ----

int Renderer::Impl::ShadowMapSize(ShadowQuality q) { return q == ShadowQuality::Low ? 512 : 1024; }

const BatchKey& Renderer::Impl::ShadowKey(const BatchKey& key) {
    auto it = shadowKeys.find(key);
    if (it != shadowKeys.end()) return it->second;
    BatchKey k = key;
    switch (static_cast<PrimitiveMesh>(key.mesh)) {
        case PrimitiveMesh::RoundedBox:
            k.mesh = static_cast<int>(PrimitiveMesh::Box);  // the same submeshes and bounds
            // The detail of the rounded box means nothing for the plain one, so the first is
            // taken.
            k.detail = 0;
            break;
        case PrimitiveMesh::Sphere:
        case PrimitiveMesh::Capsule:
        case PrimitiveMesh::Cylinder:
        case PrimitiveMesh::Cone: k.detail = static_cast<int>(MeshDetail::Tiny); break;
        default: break;
    }
    return shadowKeys.emplace(key, k).first->second;
}

// Turns the gathered batches into three lists of draws and fills the buffers they read. Small
// meshes in numbers go through ExpandInto, the rest become instanced ranges over one shared
// buffer. The opaque list ends with the backdrops, and OpaquePass depends on that.
void Renderer::Impl::BuildRanges(const FrameView& f, RenderStats& stats, bool coarseShadows) {
    if (rangesValid && rangesFor == gather.meshChanges() && rangesShadows == f.shadows && rangesCoarse == coarseShadows) {
        stats.meshInstances = rangesInstances;
        stats.meshBatches = rangesBatches;
        return;  // nothing moved: the buffers and ranges of last frame stand
    }
    uploaded.clear();
    // Each crowd drawn below marks its cache again through ExpandInto; those still unmarked at the
    // end are deleted.
    for (auto& [_, cache] : flatCaches) cache.used = false;
    shadowRanges.clear();
    opaqueRanges.clear();
    transparentRanges.clear();
    // `drawn`: the mesh to draw the instances with (a coarser one for shadows), else the batch's.
    auto push = [&](std::vector<Range>& out, const BatchKey& key, const std::vector<Instance>& list, SlotList* kept,
                    const BatchKey* drawn = nullptr) {
        const std::size_t vertices = meshes[static_cast<std::size_t>(key.mesh)][0].vertexCount;
        // At the limits, 16 copies of a mesh with 24 vertices make 384 world-space vertices for
        // one plain draw. The count is that of the finest detail, as index 0 is used whatever the
        // key's own.
        if (list.size() >= 16 && vertices <= 24) {
            ExpandInto(key, &out == &shadowRanges, list, kept, out);
            return;
        }
        // The offset is taken before the instances are appended, so it marks where they will
        // begin.
        out.push_back({drawn ? drawn : &key, static_cast<GLintptr>(uploaded.size() * sizeof(Instance)),
                       static_cast<GLsizei>(list.size())});
        uploaded.insert(uploaded.end(), list.begin(), list.end());
        if (kept) kept->ClearDirty();  // uploaded whole every time
    };
    // Casters keep the gather's order: a pass that writes only depth gives the same map in
    // whatever order they are drawn.
    if (f.shadows)
        for (auto& [key, b] : gather.batches)
            if (!b.shadowCasters.empty())
                push(shadowRanges, key, b.shadowCasters.items, &b.shadowCasters, coarseShadows ? &ShadowKey(key) : nullptr);

    // Opaque batches near to far (backdrops last), each batch's instances near to far as
    // well unless it is a large crowd of look-alikes (the sort would cost more than it saves);
    // transparent ones far to near.
    std::vector<std::pair<float, const BatchKey*>> order;
    for (auto& [key, b] : gather.batches)
        if (!b.instances.empty()) order.push_back({(key.bucket == kOpaque ? 0.0f : 1e6f) + b.nearest, &key});
    // The 1e6 added to other buckets puts them behind the opaque ones: an opaque batch at 30 m
    // sorts before a backdrop at 2 m, whose value is 1000002. Near batches first lets the depth
    // test reject hidden pixels before they are shaded.
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    int instances = 0;
    for (const auto& [_, keyPtr] : order) {
        Batch& b = gather.batches[*keyPtr];
        const bool transparent = keyPtr->bucket == kTransparent;
        std::vector<Range>& out = transparent ? transparentRanges : opaqueRanges;
        const SlotList& list = b.instances;
        if (transparent || list.size() <= 4096) {
            // Sorts indices by depth instead of the instances, so that only four bytes move at
            // each swap; the instances are then copied once in the final order.
            sortIndex.resize(list.size());
            for (std::uint32_t i = 0; i < sortIndex.size(); ++i) sortIndex[i] = i;
            // Far to near for blending, which depends on what is already in the picture, near to
            // far for the rest, which does not. Transparent lists are sorted whatever their size.
            if (transparent)
                std::sort(sortIndex.begin(), sortIndex.end(), [&](auto x, auto y) { return list.depth[x] > list.depth[y]; });
            else
                std::sort(sortIndex.begin(), sortIndex.end(), [&](auto x, auto y) { return list.depth[x] < list.depth[y]; });
            sorted.clear();
            for (auto i : sortIndex) sorted.push_back(list.items[i]);
            // A null `kept` tells ExpandInto that this is a sorted scratch copy, to be compared
            // with last frame's by content.
            push(out, *keyPtr, sorted, nullptr);
        } else {
            // The gather's own list goes in unsorted, so its slots stay where they are and only
            // the dirty ones need rewriting.
            push(out, *keyPtr, b.instances.items, &b.instances);
        }
        instances += static_cast<int>(list.size());
    }
    // Transparent batches: the farthest batch first.
    std::stable_sort(transparentRanges.begin(), transparentRanges.end(), [&](const Range& a, const Range& b) {
        return gather.batches[*a.key].nearest > gather.batches[*b.key].nearest;
    });
    // A single upload after the ranges are complete, because their offsets refer to the finished
    // list.
    UploadInstances(uploaded);
    // Buffers of crowds that are gone this frame are given back.
    for (auto it = flatCaches.begin(); it != flatCaches.end();) {
        if (it->second.used) {
            ++it;
        } else {
            glDeleteBuffers(1, &it->second.vbo);
            it = flatCaches.erase(it);
        }
    }
    stats.meshInstances = rangesInstances = instances;
    stats.meshBatches = rangesBatches = static_cast<int>(opaqueRanges.size() + transparentRanges.size());
    // Remembers what these ranges stand for, so the next call with the same state can return at
    // once.
    rangesFor = gather.meshChanges();
    rangesShadows = f.shadows;
    rangesCoarse = coarseShadows;
    rangesValid = true;
}

// Writes `count` instances out as world-space vertices into `flat`, replacing its content;
// ExpandInto uploads it. Vertices follow the order of the instances, which is what gives each slot
// a fixed place in the buffer.
void Renderer::Impl::ExpandSlots(const BatchKey& key, const Instance* first, std::size_t count) {
    const MeshData& data = GetPrimitiveMesh(static_cast<PrimitiveMesh>(key.mesh));  // small meshes have one detail
    flat.clear();
    flat.reserve(count * data.vertices.size());
    for (const Instance* inst = first; inst != first + count; ++inst) {
        const Mat4 model = glm::make_mat4(inst->model);
        // The upper 3 by 3 part carries rotation and scale. The lower limit used below keeps an
        // axis scaled to 0 from dividing by zero.
        const glm::mat3 r(model);
        // The same normal transform as the lit vertex shader (each axis over its squared length).
        const Vec3 inv{1.0f / std::max(glm::dot(r[0], r[0]), 1e-8f), 1.0f / std::max(glm::dot(r[1], r[1]), 1e-8f),
                       1.0f / std::max(glm::dot(r[2], r[2]), 1e-8f)};
        for (const MeshVertex& mv : data.vertices) {
            const Vec3 p = Vec3(model * Vec4(mv.position, 1));
            // For a mesh stretched by 2 along x, the normal's x part is divided by 4 and then
            // multiplied by 2, which leaves a half: normals tilt away from the stretched axis as
            // they should. The result is not of unit length.
            const Vec3 n = r * (mv.normal * inv);
            flat.push_back({{p.x, p.y, p.z},
                            {n.x, n.y, n.z},
                            {inst->color[0], inst->color[1], inst->color[2], inst->color[3]},
                            {inst->params[0], inst->params[1], inst->params[2], inst->params[3]}});
        }
    }
}

// Makes sure that a crowd's buffer holds the vertices of `list` and adds one range for it. Three
// outcomes: nothing to write, only the dirty slots, or everything. Which one depends on how the
// buffer was last filled and whether it is large enough.
void Renderer::Impl::ExpandInto(const BatchKey& key, bool shadow, const std::vector<Instance>& list, SlotList* kept,
                                std::vector<Range>& out) {
    FlatCache& cache = flatCaches[{key, shadow}];
    cache.used = true;
    if (!cache.vbo) glGenBuffers(1, &cache.vbo);
    // Added before the early returns below, since a crowd that did not change still has to be
    // drawn.
    out.push_back({&key, 0, static_cast<GLsizei>(list.size()), cache.vbo});
    const std::size_t perInstance = GetPrimitiveMesh(static_cast<PrimitiveMesh>(key.mesh)).vertices.size();
    const auto bytesFor = [&](std::size_t instances) {
        return static_cast<GLsizeiptr>(instances * perInstance * sizeof(FlatVertex));
    };
    const bool inPlace = kept != nullptr;
    std::size_t begin = 0, end = list.size();  // the slots to write
    if (inPlace) {
        // Writing part of the buffer is right only when it already holds this kept list and has
        // room for all of it. Otherwise `begin` and `end` stay at the full list.
        if (cache.made && cache.inPlace && bytesFor(list.size()) <= cache.capacity) {
            // Limited to the list's present size, as slots marked dirty may have gone since. Slots
            // 3 to 7 dirty out of 100 means that four instances are expanded.
            begin = std::min(kept->dirtyBegin, list.size());
            end = std::min(kept->dirtyEnd, list.size());
        }
        // The marks are used up here; changes from now on count for the next frame.
        kept->ClearDirty();
        cache.source.clear();
    } else {
        // The sizes are compared first, so memcmp reads equally long lists. It compares bytes, so
        // a difference in just one instance, or in their order, rewrites the whole crowd.
        if (cache.made && !cache.inPlace && cache.source.size() == list.size() &&
            std::memcmp(cache.source.data(), list.data(), list.size() * sizeof(Instance)) == 0)
            return;  // nothing moved: last frame's vertices stand
        cache.source = list;
    }
    const bool whole = begin == 0 && end == list.size();
    cache.inPlace = inPlace;
    cache.made = true;
    // No dirty slots, or an empty list: the range added above uses the buffer as it is.
    if (begin >= end) return;
    ExpandSlots(key, list.data() + begin, end - begin);
    glBindBuffer(GL_ARRAY_BUFFER, cache.vbo);
    // New storage loses the old vertices, so it is made only when the full list is about to be
    // written. A partial write gets here only if the list fits.
    if (whole && bytesFor(list.size()) > cache.capacity) {
        cache.capacity = std::max<GLsizeiptr>(bytesFor(list.size()), cache.capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, cache.capacity, nullptr, GL_DYNAMIC_DRAW);
    }
    // Slots have a fixed size, so the place follows from the index: slot 3 of a mesh with 24
    // vertices starts at 3 * 24 * 56 = 4032 bytes.
    glBufferSubData(GL_ARRAY_BUFFER, bytesFor(begin), static_cast<GLsizeiptr>(flat.size() * sizeof(FlatVertex)),
                    flat.data());
}

// Gives an index buffer that repeats one submesh at least `copies` times, shared by the crowds of
// that mesh. Building it binds it as the element buffer, which changes the bound vertex array:
// DrawRanges calls this with flatVao bound.
GLuint Renderer::Impl::PatternFor(int mesh, int submesh, int copies) {
    PatternIndices& p = patterns[{mesh, submesh}];
    if (p.copies < copies) {
        const MeshData& data = GetPrimitiveMesh(static_cast<PrimitiveMesh>(mesh));
        const auto& sub = data.submeshes[static_cast<std::size_t>(submesh)];
        // At least doubled, so that a growing crowd does not rebuild the indices every time.
        const int n = std::max(copies, p.copies * 2);
        std::vector<std::uint32_t> indices;
        // Each copy is shifted by the mesh's vertex count, which matches the order ExpandSlots
        // writes: with 24 vertices, index 5 of the third copy is 5 + 48 = 53.
        indices.reserve(sub.size() * static_cast<std::size_t>(n));
        for (int c = 0; c < n; ++c)
            for (std::uint32_t i : sub) indices.push_back(i + static_cast<std::uint32_t>(c * data.vertices.size()));
        if (!p.ibo) glGenBuffers(1, &p.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, p.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
        p.copies = n;
    }
    return p.ibo;
}


// Draws a list of ranges with the program and state the caller has set. Binding a vertex array per
// range is its own work, and it leaves none bound. With `cullFlat`, culling must be on already, as
// it is turned on again after a flat mesh.
void Renderer::Impl::DrawRanges(const std::vector<Range>& ranges, bool cullFlat) {
    for (const Range& r : ranges) {
        // Flat meshes are seen from both sides.
        const bool flat = r.key->mesh == static_cast<int>(PrimitiveMesh::Plane) ||
                          r.key->mesh == static_cast<int>(PrimitiveMesh::Quad);
        if (flat && cullFlat) glDisable(GL_CULL_FACE);
        GpuMesh& g = meshes[static_cast<std::size_t>(r.key->mesh)][static_cast<std::size_t>(r.key->detail)];
        const auto& sub = g.submeshes[static_cast<std::size_t>(r.key->submesh)];
        if (r.expandedVbo) {
            glBindVertexArray(flatVao);
            glBindBuffer(GL_ARRAY_BUFFER, r.expandedVbo);
            // World-space vertices: the per-instance matrix is the identity, as constant attributes.
            for (GLuint i = 0; i < 4; ++i)
                glVertexAttrib4f(2 + i, i == 0 ? 1.0f : 0.0f, i == 1 ? 1.0f : 0.0f, i == 2 ? 1.0f : 0.0f,
                                 i == 3 ? 1.0f : 0.0f);
            // The byte offsets of FlatVertex's position, normal, colour and parameters. They are
            // set at each draw because the crowds share one vertex array but not one buffer.
            for (GLuint loc : {0u, 1u, 6u, 7u})
                glVertexAttribPointer(loc, loc < 2 ? 3 : 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                                      reinterpret_cast<const void*>(static_cast<std::uintptr_t>(r.offset) * sizeof(FlatVertex) +
                                                                    (loc == 0 ? 0 : loc == 1 ? 12 : loc == 6 ? 24 : 40)));
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, PatternFor(r.key->mesh, r.key->submesh, r.count));
            // Starts at index 0, as the pattern holds only this submesh; the instanced branch has
            // to skip to the submesh's place in the shared list.
            glDrawElements(GL_TRIANGLES, sub.second * r.count, GL_UNSIGNED_INT, nullptr);
        } else {
            glBindVertexArray(g.vao);
            // The batch's place in the instance buffer is chosen by moving the attribute pointers,
            // so the draw itself always counts from its first instance.
            SetupInstanceAttribs(r.offset);
            glDrawElementsInstanced(GL_TRIANGLES, sub.second, GL_UNSIGNED_INT,
                                    reinterpret_cast<const void*>(static_cast<std::uintptr_t>(sub.first) * 4), r.count);
        }
        ++drawCalls;
        // Three indices to a triangle: a submesh of 36 indices drawn 100 times adds 1200.
        triangles += static_cast<long>(sub.second / 3) * r.count;
        if (flat && cullFlat) glEnable(GL_CULL_FACE);
    }
    glBindVertexArray(0);
}

// Draws the casters from the light into a depth-only map. The map is allocated on first use and
// again when the quality asks for another size; otherwise it is only cleared. It leaves its own
// framebuffer and viewport bound, which BindSceneTarget replaces.
void Renderer::Impl::ShadowPass(const FrameView& f, const RenderQuality& q) {
    if (!f.shadows || shadowRanges.empty()) return;
    const int size = ShadowMapSize(q.shadows);
    if (shadowSize != size) {
        if (!shadowTex) glGenTextures(1, &shadowTex);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        // Linear filtering of a comparison texture: each lookup blends four compared texels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Makes a lookup return the result of a depth comparison instead of the depth. LEQUAL
        // counts a point as lit when it is no farther from the light than the stored caster.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindTexture(GL_TEXTURE_2D, 0);
        if (!shadowFbo) glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        // The framebuffer has no colour attachment, so drawing to and reading from colour are both
        // switched off.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        shadowSize = size;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths a little away from the light, more on steep surfaces, so that a
    // surface does not shadow itself through rounding. Turned off again below, as it would shift
    // the scene's depths too.
    glPolygonOffset(1.5f, 2.0f);
    // Both sides of a caster are drawn. For that reason DrawRanges is told not to handle flat
    // meshes specially: it would switch culling on after the first of them.
    glDisable(GL_CULL_FACE);
    glUseProgram(shadowProgram);
    glUniformMatrix4fv(glGetUniformLocation(shadowProgram, "uLightViewProj"), 1, GL_FALSE,
                       glm::value_ptr(f.lightViewProj));
    DrawRanges(shadowRanges, false);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Deletes the attachments according to their kind, so `texture` has to describe what was really
// made. The reset makes BindSceneTarget build a new target next time; calling this with nothing
// held does nothing.
void Renderer::Impl::ReleaseTarget() {
    if (target.fbo) glDeleteFramebuffers(1, &target.fbo);
    if (target.texture) {
        glDeleteTextures(1, &target.color);
        glDeleteTextures(1, &target.depth);
    } else {
        if (target.color) glDeleteRenderbuffers(1, &target.color);
        if (target.depth) glDeleteRenderbuffers(1, &target.depth);
    }
    target = {};
}

// Binds, and where needed builds, the framebuffer the scene is drawn into, then clears it. There
// are three cases: a smaller texture, a multisampled target at full size, or the output itself,
// which is marked by a width of 0.
void Renderer::Impl::BindSceneTarget(const FrameView& f, GLuint output, float scale) {
    // At full scale the scene is drawn multisampled (4 samples, as far as the driver has
    // them) and resolved into the output; below it, into a texture that is stretched over it.
    const bool scaled = scale < 0.999f;
    // A window of 1920 by 1080 at 0.75 gives 1440 by 810. The lower limit of 1 keeps a tiny window
    // from asking for a texture without size.
    const int w = scaled ? std::max(1, static_cast<int>(std::lround(static_cast<float>(f.width) * scale))) : f.width;
    const int h = scaled ? std::max(1, static_cast<int>(std::lround(static_cast<float>(f.height) * scale))) : f.height;
    const int samples = scaled ? 0 : std::min(4, maxSamples);
    if (!scaled && samples <= 1) {
        glBindFramebuffer(GL_FRAMEBUFFER, output);  // no multisampling to be had: straight out
        target.width = 0;
    } else {
        // Kept from frame to frame and rebuilt only when the size, kind or sample count differs. A
        // width of 0 left by a direct frame never matches, so the target is rebuilt after it.
        if (target.fbo == 0 || target.width != w || target.height != h || target.texture != scaled ||
            target.samples != samples) {
            ReleaseTarget();
            glGenFramebuffers(1, &target.fbo);
            glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
            // Set before the attachments are made, since ReleaseTarget reads it to choose the
            // right delete calls if the framebuffer turns out incomplete.
            target.texture = scaled;
            if (scaled) {
                glGenTextures(1, &target.color);
                glBindTexture(GL_TEXTURE_2D, target.color);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
                glBindTexture(GL_TEXTURE_2D, 0);
                glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.color, 0);
            } else {
                glGenRenderbuffers(1, &target.color);
                glBindRenderbuffer(GL_RENDERBUFFER, target.color);
                glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target.color);
            }
            if (scaled) {
                // A texture and not a renderbuffer here, because WorldOverlayPass reads it after
                // the stretch.
                glGenTextures(1, &target.depth);
                glBindTexture(GL_TEXTURE_2D, target.depth);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
                // No filtering of depths: a blend of a near and a far surface would be a distance
                // at which nothing stands.
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
                glBindTexture(GL_TEXTURE_2D, 0);
                glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, target.depth, 0);
            } else {
                // At full scale the depth is only tested while drawing into this target and never
                // read by a shader, so a renderbuffer will do.
                glGenRenderbuffers(1, &target.depth);
                glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
                glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depth);
                glBindRenderbuffer(GL_RENDERBUFFER, 0);
            }
            target.width = w;
            target.height = h;
            target.samples = samples;
            // Checked only when the target was just built, as its attachments do not change
            // afterwards.
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                ReleaseTarget();
                maxSamples = 0;  // draw straight into the output from now on
                glBindFramebuffer(GL_FRAMEBUFFER, output);
                target.width = 0;
            }
        }
        // After a failed build the fbo is 0 and the output stays bound.
        if (target.fbo) glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    }
    // The target's size when there is one in use, the window's when drawing directly; a kept fbo
    // with a width of 0 counts as the latter.
    glViewport(0, 0, target.fbo && target.width ? target.width : f.width,
               target.fbo && target.width ? target.height : f.height);
    glClearColor(f.clear.r, f.clear.g, f.clear.b, 1);
    // glClear respects the depth mask, so with writing off the old depths would stay.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Selects the lit program for the frame's shadow state and sets its uniforms. It is called again
// before each group of lit draws, since another program may have been bound in between. With
// shadows it also binds the map to unit 2, where it stays until TransparentPass unbinds it.
void Renderer::Impl::UseLit(const FrameView& f, const RenderQuality& q, bool baked) {
    // Low and medium share the single lookup; they differ in the size of the map and in the
    // casters' meshes.
    const LitVariant v = !f.shadows ? kNoShadow : (q.shadows == ShadowQuality::High ? kFourTaps : kOneTap);
    const GLuint lp = (baked ? bakedPrograms : litPrograms)[v];
    glUseProgram(lp);
    glUniformMatrix4fv(glGetUniformLocation(lp, "uViewProj"), 1, GL_FALSE, glm::value_ptr(f.viewProj));
    glUniformMatrix4fv(glGetUniformLocation(lp, "uLightViewProj"), 1, GL_FALSE, glm::value_ptr(f.lightViewProj));
    glUniform3fv(glGetUniformLocation(lp, "uLightDir"), 1, glm::value_ptr(f.lightDir));
    glUniform3fv(glGetUniformLocation(lp, "uLightColor"), 1, glm::value_ptr(f.lightColor));
    glUniform3fv(glGetUniformLocation(lp, "uSky"), 1, glm::value_ptr(f.sky));
    glUniform3fv(glGetUniformLocation(lp, "uGround"), 1, glm::value_ptr(f.ground));
    glUniform1f(glGetUniformLocation(lp, "uShadowStrength"), f.shadows ? f.shadowStrength : 0.0f);
    glUniform3fv(glGetUniformLocation(lp, "uCamPos"), 1, glm::value_ptr(f.camPos));
    if (f.shadows) {
        // The edge's softness in metres (about what a 3 x 3 spread of lookups gave on a
        // map twice as fine), whatever the map's size.
        const Vec2 extent = f.shadowTexel * static_cast<float>(shadowSize);
        // As a fraction of the map, which is what texture coordinates need. With 1024 texels of
        // 0.02 m the map spans 20.48 m and 0.03 m is about 0.0015 of it. With texels of 0.08 m,
        // half a texel, 0.04 m, is the larger and is used.
        const Vec2 spread = glm::max(Vec2(kShadowSoftness), f.shadowTexel * 0.5f) / extent;
        glUniform2f(glGetUniformLocation(lp, "uShadowSpread"), spread.x, spread.y);
        // Biases in metres along the light, as map depths.
        glUniform2f(glGetUniformLocation(lp, "uShadowBias"), kShadowBias / f.shadowDepthRange,
                    kShadowSlopeBias / f.shadowDepthRange);
        glUniform1i(glGetUniformLocation(lp, "uShadow"), 2);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glActiveTexture(GL_TEXTURE0);
    }
}

// Draws what hides things, in the order near batches, baked canvases, backdrops, with depth writes
// on, so that the large surfaces at the back are shaded only where they show.
void Renderer::Impl::OpaquePass(const FrameView& f, const RenderQuality& q) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // The view mirrors z (the scene's forward is +z), which turns counter-clockwise
    // triangles clockwise on screen.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    // Splits the list at the first backdrop. This holds only because BuildRanges sorts backdrops
    // behind the opaque batches; with none, `back` is empty.
    const auto backdrops = std::find_if(opaqueRanges.begin(), opaqueRanges.end(),
                                        [](const Range& r) { return r.key->bucket == kBackdrop; });
    const std::vector<Range> front(opaqueRanges.begin(), backdrops), back(backdrops, opaqueRanges.end());
    if (!front.empty()) {
        UseLit(f, q);
        DrawRanges(front, true);
    }
    // Baked canvases before the floors and walls they hide.
    if (!canvases.quads().empty()) {
        // The uniforms set next belong to the program bound here, so the variant picked on the
        // following line has to follow the same rule as in UseLit.
        UseLit(f, q, true);
        const GLuint bp = bakedPrograms[!f.shadows ? kNoShadow : (q.shadows == ShadowQuality::High ? kFourTaps : kOneTap)];
        const bool multisampled = target.fbo && !target.texture && target.samples > 1;
        glUniform1i(glGetUniformLocation(bp, "uBaked"), 3);
        // With multisampling the soft alpha edge is kept and only nearly empty pixels are dropped.
        // Without it a pixel is drawn or not, and the cut at one half puts the edge in the middle.
        glUniform1f(glGetUniformLocation(bp, "uAlphaCut"), multisampled ? 0.02f : 0.5f);
        // Turns alpha into covered samples, so an edge pixel at 0.5 fills about two of four and
        // the resolve blends it, without sorting or blending.
        if (multisampled) glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);  // the alpha is coverage, not the picture's
        glDisable(GL_CULL_FACE);  // seen from both sides, as the pixels' quads are
        // The callback leaves out canvases outside the view; 3 is the texture unit, the same as
        // given to uBaked.
        drawCalls += canvases.Draw(bp, 3, [&](Vec3 c, Vec3 h) { return f.Sees(c, h); });
        // The backdrops below rely on the usual culling, colour mask and coverage, so these are
        // put back at once.
        glEnable(GL_CULL_FACE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        glActiveTexture(GL_TEXTURE3);
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
    }
    if (!back.empty()) {
        // Needed again after the canvases, which used the baked variant of the program.
        UseLit(f, q);
        DrawRanges(back, true);
    }
}

void Renderer::Impl::TransparentPass(const FrameView& f, const RenderQuality& q) {
    if (!transparentRanges.empty()) {
        UseLit(f, q);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Depth is still tested but no longer written, so a transparent surface does not cut holes
        // into others drawn after it.
        glDepthMask(GL_FALSE);
        DrawRanges(transparentRanges, true);
    }
    // Done even when there was nothing transparent: the opaque pass also leaves the shadow map
    // bound, and the next ShadowPass draws into it. The culling and winding go back for the
    // overlay quads, which may face either way.
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
}

// Draws the world's quads as one blended list, with depth taken from the scene's live buffer, or
// from its texture when the scene has already been stretched.
void Renderer::Impl::WorldOverlayPass(const FrameView& f, bool overStretchedScene) {
    // Sprites, particles, texts and lines: far to near.
    std::stable_sort(gather.worldItems.begin(), gather.worldItems.end(), [](const OverlayItem& a, const OverlayItem& b) {
        // At equal depth the order number decides, so that quads in one plane keep their layering
        // from frame to frame.
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.order < b.order;
    });
    // The items only point at stretches of gather.world; copying them in sorted order lets
    // DrawOverlay find neighbours of one mode and draw them together.
    sortedWorld.v.clear();
    sortedWorld.v.reserve(gather.world.v.size());
    for (const auto& it : gather.worldItems)
        sortedWorld.v.insert(sortedWorld.v.end(), gather.world.v.begin() + it.first, gather.world.v.begin() + it.first + it.count);
    glEnable(GL_BLEND);
    // Alpha has factors of its own, so an opaque picture stays opaque: 0.5 over 1 gives 0.5 + 0.5
    // = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    if (overStretchedScene) {
        // The output does not hold the scene's depths, so the fixed test is off and the shader
        // compares with `target.depth` instead.
        glDisable(GL_DEPTH_TEST);
        DrawOverlay(sortedWorld.v, f.viewProj, kWorldSlot, target.depth, f.screen);
    } else {
        glEnable(GL_DEPTH_TEST);
        DrawOverlay(sortedWorld.v, f.viewProj, kWorldSlot);
    }
    glDepthMask(GL_TRUE);
}

// Brings the scene into the output, by a resolve at full scale or by drawing the texture over the
// window below it. The framebuffer `output` is bound afterwards in both cases, ready for the
// interface.
void Renderer::Impl::PresentPass(const FrameView& f, GLuint output) {
    if (!target.fbo || !target.width) return;  // drawn straight into the output
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    if (!target.texture) {
        // Resolve the samples into the output.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, output);
        // Empties the queue of earlier errors, so that the check after the copy answers for the
        // copy alone.
        while (glGetError() != GL_NO_ERROR) {
        }
        // Source and destination are the same size here, as a multisample resolve requires, so the
        // filter has no effect.
        glBlitFramebuffer(0, 0, target.width, target.height, 0, 0, f.width, f.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, output);
        if (glGetError() != GL_NO_ERROR) {
            // The output's format does not take a resolve (ES 3.0 asks for the same one): draw
            // straight into it from the next frame on.
            Log::Warning("renderer: the window takes no multisample resolve; drawing without multisampling");
            maxSamples = 0;
        }
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, output);
    glViewport(0, 0, f.width, f.height);
    glUseProgram(presentProgram);
    glUniform1i(glGetUniformLocation(presentProgram, "uScene"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, target.color);
    glBindVertexArray(presentVao);
    // Three vertices without attributes: the vertex shader places them itself.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls;
    glBindVertexArray(0);
    // The next frame may draw into this texture, so it does not stay bound for reading.
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Collects the laid-out elements and then the caller's overlay into one vertex list, groups it and
// draws it in a single call to DrawOverlay. Later quads cover earlier ones, so the order of
// collection is the order on screen.
void Renderer::Impl::InterfacePass(Engine& engine, const FrameView& f,
                                   const std::function<void(UiPainter&, Vec2)>& overlay, RenderStats& stats) {
    // The scene may have been drawn with a smaller viewport; the interface covers the full window.
    glViewport(0, 0, f.width, f.height);
    glDisable(GL_DEPTH_TEST);
    for (const CanvasLayout& canvas : BuildInterfaceLayout(engine, f.screen))
        for (const UIElementLayout& e : canvas.elements) GatherElement(e);
    // Runs after the elements, so what the callback paints lies on top of them.
    if (overlay) {
        Painter painter(*this);
        overlay(painter, f.screen);
    }
    // Six vertices count as one quad. Radial fills count by their vertices too: 48 slices are 144
    // vertices, or 24.
    stats.interfaceQuads = static_cast<int>(ui.v.size() / 6);
    GroupByMode(ui.v, groupedUi);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // One unit per pixel with the origin at the bottom left and y up, which is the space UiShape
    // and UiText work in.
    DrawOverlay(groupedUi, glm::ortho(0.0f, f.screen.x, 0.0f, f.screen.y, -1.0f, 1.0f), kInterfaceSlot);
    // Leaves depth writes and the test on and blending off for whoever draws next.
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
}

// Adds one element's quads to `ui`: its shadow, image, text and joystick, each only where the
// component exists and is enabled. The two lambdas serve both the shadow and the element itself,
// so the shadow always has the same shape.
void Renderer::Impl::GatherElement(const UIElementLayout& e) {
    const GameObject& g = *e.object;
    const UIImage* img = g.GetComponent<UIImage>();
    const UIText* txt = g.GetComponent<UIText>();
    const UIShadow* shadow = g.GetComponent<UIShadow>();
    const UIButton* button = g.GetComponent<UIButton>();
    const FloatingJoystick* stick = g.GetComponent<FloatingJoystick>();
    // Sizes that have no direction, such as font size and corner radius, follow the vertical scale
    // alone.
    const float unit = e.scale.y;
    auto drawImage = [&](Vec2 offset, const Color* over) {
        if (!img || !img->enabled()) return;
        Color c = img->color;
        if (button && button->enabled()) c = Mul(c, button->currentTint());
        // The shadow takes its own colour but fades with its element: an alpha of 0.5 on both
        // gives 0.25.
        if (over) c = Color{over->r, over->g, over->b, over->a * c.a};
        UiShape(e.rect.min + offset, e.rect.max + offset, c, img->cornerRadius * unit, icons::IndexOf(img->sprite),
                img->fillMethod, img->fillOrigin, img->fillClockwise, img->fillAmount,
                img->preserveAspect && !img->sprite.empty());
    };
    auto drawText = [&](Vec2 offset, const Color* over) {
        if (!txt || !txt->enabled() || txt->text.empty()) return;
        Color c = txt->color;
        // Text gets no button tint, so a button that cannot be pressed shows it by fainter text.
        if (button && button->enabled() && !button->interactable) c.a *= 0.6f;
        if (over) c = Color{over->r, over->g, over->b, over->a * c.a};
        UiText(txt->text, e.rect.min + offset, e.rect.max + offset, txt->fontSize * unit, c, txt->alignment);
    };
    // First, so that the image and the text are drawn over it.
    if (shadow && shadow->enabled()) {
        const Vec2 off = shadow->effectDistance * e.scale;
        drawImage(off, &shadow->effectColor);
        drawText(off, &shadow->effectColor);
    }
    drawImage({0, 0}, nullptr);
    drawText({0, 0}, nullptr);
    if (stick && stick->enabled() && (stick->dragging() || stick->showWhenIdle)) {
        const float r = stick->pixelRadius();
        Vec2 base = stick->basePosition(), knob = stick->knobPosition();
        // While nobody drags, the base and the knob both sit at the resting place, given as a
        // fraction of the element's rectangle.
        if (!stick->dragging()) base = knob = e.rect.min + (e.rect.max - e.rect.min) * stick->restPosition;
        UiShape(base - Vec2(r), base + Vec2(r), {1, 1, 1, 0.35f}, r, -1, FillMethod::None, 0, true, 1, false);
        UiShape(base - Vec2(r), base + Vec2(r), {1, 1, 1, 0.8f}, 0, icons::IndexOf("ring"), FillMethod::None, 0, true, 1,
                true);
        // The knob's radius is a little under half the base's: 46 for a base of 100. Its soft
        // shadow is the same disc moved down by 0.12 of that, about 5.5 pixels.
        const float k = r * 0.46f;
        UiShape(knob - Vec2(k) + Vec2(0, -k * 0.12f), knob + Vec2(k) + Vec2(0, -k * 0.12f), {0, 0, 0, 0.18f}, k, -1,
                FillMethod::None, 0, true, 1, false);
        UiShape(knob - Vec2(k), knob + Vec2(k), {1, 1, 1, 0.95f}, k, -1, FillMethod::None, 0, true, 1, false);
    }
}

}  // namespace easel
