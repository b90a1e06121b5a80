#include "frontend/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <tuple>
#include <map>
#include <string_view>
#include <typeinfo>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "frontend/FontAtlas.h"
#include "frontend/Gl.h"
#include "frontend/IconAtlas.h"
#include "frontend/Shaders.h"
#include "platform/core/Engine.h"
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
    GLuint f = v ? Compile(GL_FRAGMENT_SHADER, fs, error) : 0;
    if (!v || !f) {
        if (v) glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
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

struct Instance {
    float model[16];
    float color[4];
    float params[4];  // unlit, emission, receives shadows, 0
};

struct OverlayVertex {
    float pos[3];
    float uv[2];
    float color[4];
    float extra[4];
    float local[2];
    float mode[2];
};

enum Mode { kShape = 0, kIcon = 1, kText = 2, kPlain = 3 };

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::vector<std::pair<GLsizei, GLsizei>> submeshes;  // first index, count
};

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

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

struct Renderer::Impl {
    GLuint litProgram = 0, shadowProgram = 0, overlayProgram = 0;
    std::array<GpuMesh, static_cast<int>(PrimitiveMesh::Count)> meshes;
    GLuint instanceVbo = 0;
    GLsizeiptr instanceCapacity = 0;
    GLuint overlayVao = 0, overlayVbo = 0;
    GLsizeiptr overlayCapacity = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;
    GLuint iconTex = 0, fontTex = 0;
    IconAtlas icons;
    FontAtlas font;
    int drawCalls = 0;

    // Per frame.
    struct BatchKey {
        int mesh, submesh;
        bool transparent;
        bool operator<(const BatchKey& o) const {
            return std::tie(transparent, mesh, submesh) < std::tie(o.transparent, o.mesh, o.submesh);
        }
    };
    struct Batch {
        std::vector<Instance> instances;
        std::vector<Instance> shadowCasters;
        std::vector<float> depth;  // transparent sorting
    };
    std::map<BatchKey, Batch> batches;
    struct OverlayItem {
        float depth;
        int order;
        std::uint32_t first, count;
    };
    OverlayBuilder world, ui, sortedWorld;
    std::vector<OverlayItem> worldItems;
    std::vector<GlyphQuad> glyphs;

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
        glEnableVertexAttribArray(7);
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<const void*>(offset + 80));
        glVertexAttribDivisor(7, 1);
    }

    void UploadInstances(const std::vector<Instance>& all) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        const GLsizeiptr bytes = static_cast<GLsizeiptr>(all.size() * sizeof(Instance));
        if (bytes > instanceCapacity) {
            instanceCapacity = std::max<GLsizeiptr>(bytes, instanceCapacity * 2);
            glBufferData(GL_ARRAY_BUFFER, instanceCapacity, nullptr, GL_STREAM_DRAW);
        } else {
            glBufferData(GL_ARRAY_BUFFER, instanceCapacity, nullptr, GL_STREAM_DRAW);  // orphan
        }
        if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, all.data());
    }

    void DrawOverlay(const std::vector<OverlayVertex>& verts, const Mat4& mvp) {
        if (verts.empty()) return;
        glUseProgram(overlayProgram);
        glUniformMatrix4fv(glGetUniformLocation(overlayProgram, "uMvp"), 1, GL_FALSE, glm::value_ptr(mvp));
        glUniform1i(glGetUniformLocation(overlayProgram, "uIcons"), 0);
        glUniform1i(glGetUniformLocation(overlayProgram, "uFont"), 1);
        glUniform1f(glGetUniformLocation(overlayProgram, "uEdge"), FontAtlas::kEdge);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, iconTex);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, fontTex);
        glBindVertexArray(overlayVao);
        glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
        const GLsizeiptr bytes = static_cast<GLsizeiptr>(verts.size() * sizeof(OverlayVertex));
        if (bytes > overlayCapacity) overlayCapacity = std::max<GLsizeiptr>(bytes, overlayCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, overlayCapacity, nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, verts.data());
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size()));
        ++drawCalls;
        glBindVertexArray(0);
    }

    // Text lines laid out in a box: `origin` is the anchor point, axes span the text plane
    // (units per font-size unit already applied).
    void TextQuads(OverlayBuilder& out, const std::string& text, Vec3 origin, Vec3 xAxis, Vec3 yAxis,
                   TextAlignment align, Color color, Color outline, float outlineDist) {
        if (!font.loaded() || text.empty()) return;
        std::vector<std::string_view> lines;
        std::string_view rest(text);
        for (;;) {
            const auto nl = rest.find('\n');
            lines.push_back(rest.substr(0, nl));
            if (nl == std::string_view::npos) break;
            rest = rest.substr(nl + 1);
        }
        const float lh = font.lineHeight();
        const float total = lh * static_cast<float>(lines.size());
        const int h = HorizontalOf(align), v = VerticalOf(align);
        // Top of the block relative to the anchor.
        const float top = v > 0 ? 0.0f : (v == 0 ? total * 0.5f : total);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const float w = font.LineWidth(lines[i]);
            const float x = h < 0 ? 0.0f : (h == 0 ? -w * 0.5f : -w);
            const float baseline = top - lh * static_cast<float>(i) - (lh - 1.0f) * 0.5f - font.ascent();
            glyphs.clear();
            font.LayoutLine(lines[i], {x, baseline}, glyphs);
            for (const GlyphQuad& g : glyphs) {
                const Vec3 a = origin + xAxis * g.min.x + yAxis * g.min.y;
                const Vec3 b = origin + xAxis * g.max.x + yAxis * g.min.y;
                const Vec3 c = origin + xAxis * g.max.x + yAxis * g.max.y;
                const Vec3 d = origin + xAxis * g.min.x + yAxis * g.max.y;
                out.Quad(a, b, c, d, {g.uvMin.x, g.uvMin.y, g.uvMax.x, g.uvMax.y}, color, kText,
                         {outline.r, outline.g, outline.b, outline.a}, {}, {}, {}, {}, outlineDist);
            }
        }
    }

    // ---- interface ----
    // A rectangle (optionally an icon), filled by `fill`, in screen pixels.
    void UiShape(Vec2 min, Vec2 max, Color color, float radius, int icon, FillMethod method, int origin,
                 bool clockwise, float amount, bool preserveAspect) {
        if (max.x <= min.x || max.y <= min.y || color.a <= 0) return;
        if (icon >= 0 && preserveAspect) {
            const Vec2 size = max - min, c = (min + max) * 0.5f;
            const float s = std::min(size.x, size.y) * 0.5f;
            min = c - Vec2(s);
            max = c + Vec2(s);
        }
        const Vec2 centre = (min + max) * 0.5f, half = (max - min) * 0.5f;
        const Vec4 uvr = icon >= 0 ? icons.UvRect(icon) : Vec4(0, 0, 1, 1);
        const float mode = icon >= 0 ? kIcon : kShape;
        const Vec4 extra{half.x, half.y, std::min(radius, std::min(half.x, half.y)), 0};
        auto uvAt = [&](Vec2 p) {
            const Vec2 t = (p - min) / (max - min);
            return Vec2{uvr.x + (uvr.z - uvr.x) * t.x, uvr.w + (uvr.y - uvr.w) * t.y};
        };
        auto emit = [&](Vec2 p) { ui.Vertex({p, 0}, uvAt(p), color, extra, p - centre, mode); };
        amount = math::Clamp01(amount);
        if (method == FillMethod::None || method == FillMethod::Horizontal || method == FillMethod::Vertical) {
            Vec2 a = min, b = max;
            if (method == FillMethod::Horizontal) {
                if (origin == 1) a.x = max.x - (max.x - min.x) * amount;
                else b.x = min.x + (max.x - min.x) * amount;
            } else if (method == FillMethod::Vertical) {
                if (origin == 1) a.y = max.y - (max.y - min.y) * amount;
                else b.y = min.y + (max.y - min.y) * amount;
            }
            if (b.x <= a.x || b.y <= a.y) return;
            emit(a), emit({b.x, a.y}), emit(b), emit(a), emit(b), emit({a.x, b.y});
            return;
        }
        // Radial: a fan from the centre, starting at the top, along the rectangle's edge.
        if (amount <= 0) return;
        const float total = 2 * kPi * amount;
        std::vector<float> angles;
        const int steps = 48;
        for (int i = 0; i <= steps; ++i) angles.push_back(total * static_cast<float>(i) / steps);
        const float cornerA = std::atan2(half.x, half.y);  // angle of the top-right corner from the top
        for (float ca : {cornerA, kPi - cornerA, kPi + cornerA, 2 * kPi - cornerA})
            if (ca < total) angles.push_back(ca);
        std::sort(angles.begin(), angles.end());
        auto edgePoint = [&](float a) {
            const float s = clockwise ? std::sin(a) : -std::sin(a);
            const Vec2 d{s, std::cos(a)};
            const float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e9f;
            const float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e9f;
            return centre + d * std::min(tx, ty);
        };
        for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
            const Vec2 p0 = edgePoint(angles[i]), p1 = edgePoint(angles[i + 1]);
            if (clockwise) emit(centre), emit(p1), emit(p0);
            else emit(centre), emit(p0), emit(p1);
        }
    }

    void UiText(const std::string& text, Vec2 min, Vec2 max, float px, Color color, TextAlignment align) {
        const int h = HorizontalOf(align), v = VerticalOf(align);
        const Vec2 anchor{h < 0 ? min.x : (h == 0 ? (min.x + max.x) * 0.5f : max.x),
                          v > 0 ? max.y : (v == 0 ? (min.y + max.y) * 0.5f : min.y)};
        TextQuads(ui, text, {anchor, 0}, {px, 0, 0}, {0, px, 0}, align, color, {0, 0, 0, 0}, 0);
    }
};

namespace {

class Painter final : public UiPainter {
public:
    explicit Painter(Renderer::Impl& r) : r_(r) {}
    void Rect(Vec2 min, Vec2 max, Color color, float radius) override {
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

Renderer::~Renderer() {
    Impl& m = *impl_;
    if (!m.litProgram) return;
    for (auto& g : m.meshes) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    glDeleteBuffers(1, &m.instanceVbo);
    glDeleteVertexArrays(1, &m.overlayVao);
    glDeleteBuffers(1, &m.overlayVbo);
    glDeleteFramebuffers(1, &m.shadowFbo);
    glDeleteTextures(1, &m.shadowTex);
    glDeleteTextures(1, &m.iconTex);
    glDeleteTextures(1, &m.fontTex);
    glDeleteProgram(m.litProgram);
    glDeleteProgram(m.shadowProgram);
    glDeleteProgram(m.overlayProgram);
}

bool Renderer::Init(std::string* error) {
    Impl& m = *impl_;
    m.litProgram = Link(shaders::kLitVertex, shaders::kLitFragment, error);
    m.shadowProgram = m.litProgram ? Link(shaders::kShadowVertex, shaders::kShadowFragment, error) : 0;
    m.overlayProgram = m.shadowProgram ? Link(shaders::kOverlayVertex, shaders::kOverlayFragment, error) : 0;
    if (!m.overlayProgram) return false;
    if (!m.font.Load(FontAtlas::DefaultFonts())) {
        if (error) *error = "no font found (install fonts-quicksand or fonts-dejavu-core)";
        return false;
    }

    glGenBuffers(1, &m.instanceVbo);
    for (int k = 0; k < static_cast<int>(PrimitiveMesh::Count); ++k) {
        const MeshData& data = GetPrimitiveMesh(static_cast<PrimitiveMesh>(k));
        GpuMesh& g = m.meshes[static_cast<std::size_t>(k)];
        std::vector<std::uint32_t> indices;
        for (auto& sub : data.submeshes) {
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
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(),
                     GL_STATIC_DRAW);
        m.SetupInstanceAttribs(0);
        glBindVertexArray(0);
    }

    glGenVertexArrays(1, &m.overlayVao);
    glBindVertexArray(m.overlayVao);
    glGenBuffers(1, &m.overlayVbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.overlayVbo);
    const int sizes[6] = {3, 2, 4, 4, 2, 2};
    std::size_t offset = 0;
    for (int i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(static_cast<GLuint>(i));
        glVertexAttribPointer(static_cast<GLuint>(i), sizes[i], GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                              reinterpret_cast<const void*>(offset));
        offset += static_cast<std::size_t>(sizes[i]) * sizeof(float);
    }
    glBindVertexArray(0);

    glGenTextures(1, &m.iconTex);
    glBindTexture(GL_TEXTURE_2D, m.iconTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m.icons.width(), m.icons.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 m.icons.pixels().data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenTextures(1, &m.fontTex);
    glBindTexture(GL_TEXTURE_2D, m.fontTex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, m.font.width(), m.font.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 m.font.pixels().data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

void Renderer::Render(Engine& engine, int width, int height) {
    Impl& m = *impl_;
    m.drawCalls = 0;
    stats_ = {};
    if (!m.litProgram || width <= 0 || height <= 0) return;
    const Vec2 screen{static_cast<float>(width), static_cast<float>(height)};
    const float aspect = screen.x / screen.y;

    // ---- camera and light ----
    Camera* cam = Camera::main();
    Mat4 view(1.0f), proj = glm::perspective(glm::radians(60.0f), aspect, 0.3f, 200.0f);
    Vec3 camPos{0, 10, -10}, camFwd{0, -0.7071f, 0.7071f}, camRight{1, 0, 0}, camUp{0, 0.7071f, 0.7071f};
    Color clear{0.74f, 0.86f, 0.95f, 1};
    float fov = 60;
    if (cam) {
        view = cam->viewMatrix();
        proj = cam->projectionMatrix(aspect);
        camPos = cam->transform().position();
        camFwd = cam->transform().forward();
        camRight = cam->transform().right();
        camUp = cam->transform().up();
        clear = cam->backgroundColor;
        fov = cam->fieldOfView;
    } else {
        view = glm::lookAt(camPos, camPos + camFwd, Vec3(0, 1, 0));
    }
    const Mat4 viewProj = proj * view;

    Light* light = Light::main();
    Vec3 lightDir = glm::normalize(Vec3(-0.35f, -1.0f, 0.45f));
    Vec3 lightColor{0.72f, 0.70f, 0.66f}, sky{0.58f, 0.60f, 0.66f}, ground{0.40f, 0.38f, 0.36f};
    float shadowStrength = 0.55f;
    bool shadows = true;
    if (light) {
        lightDir = light->direction();
        const float k = std::clamp(light->intensity, 0.0f, 8.0f);
        lightColor = Vec3(light->color.r, light->color.g, light->color.b) * k;
        sky = {light->ambientSky.r, light->ambientSky.g, light->ambientSky.b};
        ground = {light->ambientGround.r, light->ambientGround.g, light->ambientGround.b};
        shadowStrength = math::Clamp01(light->shadowStrength);
        shadows = light->shadows;
    }

    // Shadow volume around where the camera looks.
    Vec3 focus = camPos + camFwd * 12.0f;
    float reach = 12;
    if (camFwd.y < -0.05f) {
        const float t = std::min(-camPos.y / camFwd.y, 60.0f);
        focus = camPos + camFwd * t;
        reach = std::clamp(t * std::tan(glm::radians(fov) * 0.5f) * 1.9f, 6.0f, 30.0f);
    }
    const Vec3 lightUp = std::abs(lightDir.y) > 0.95f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Mat4 lightView = glm::lookAt(focus - lightDir * 60.0f, focus, lightUp);
    // Snap the volume to whole shadow texels so that edges do not crawl as the camera moves.
    const float texel = 2 * reach / static_cast<float>(shadowMapSize);
    Vec4 origin = lightView * Vec4(0, 0, 0, 1);
    const Vec2 snapped{std::round(origin.x / texel) * texel, std::round(origin.y / texel) * texel};
    lightView = glm::translate(Mat4(1.0f), Vec3(snapped.x - origin.x, snapped.y - origin.y, 0)) * lightView;
    const Mat4 lightProj = glm::ortho(-reach, reach, -reach, reach, 1.0f, 140.0f);
    const Mat4 lightViewProj = lightProj * lightView;

    // ---- gather ----
    for (auto& [k, b] : m.batches) {
        b.instances.clear();
        b.shadowCasters.clear();
        b.depth.clear();
    }
    m.world.v.clear();
    m.worldItems.clear();
    m.ui.v.clear();

    auto addWorldItem = [&](const Vec3& at, int order, std::size_t before) {
        const auto count = static_cast<std::uint32_t>(m.world.v.size() - before);
        if (!count) return;
        m.worldItems.push_back({glm::dot(at - camPos, camFwd), order, static_cast<std::uint32_t>(before), count});
    };
    const Vec3 camToRight = camRight, camToUp = camUp;

    auto visit = [&](GameObject& g) {
        for (auto& cptr : g.components()) {
            Component* c = cptr.get();
            if (!c->enabled()) continue;
            const std::type_info& t = typeid(*c);
            if (t == typeid(MeshRenderer)) {
                auto* r = static_cast<MeshRenderer*>(c);
                const Mat4& model = r->transform().localToWorldMatrix();
                const int subs = SubmeshCount(r->mesh);
                for (int s = 0; s < subs; ++s) {
                    const Material& mat = r->MaterialFor(s);
                    if (mat.color.a <= 0.001f) continue;
                    Instance inst;
                    std::memcpy(inst.model, glm::value_ptr(model), sizeof inst.model);
                    inst.color[0] = mat.color.r;
                    inst.color[1] = mat.color.g;
                    inst.color[2] = mat.color.b;
                    inst.color[3] = mat.color.a;
                    inst.params[0] = mat.unlit ? 1.0f : 0.0f;
                    inst.params[1] = mat.emission;
                    inst.params[2] = r->receiveShadows ? 1.0f : 0.0f;
                    inst.params[3] = 0;
                    const bool transparent = mat.color.a < 0.999f;
                    auto& b = m.batches[{static_cast<int>(r->mesh), s, transparent}];
                    b.instances.push_back(inst);
                    if (transparent) b.depth.push_back(glm::dot(Vec3(model[3]) - camPos, camFwd));
                    if (r->castShadows && shadows && !transparent) b.shadowCasters.push_back(inst);
                }
            } else if (t == typeid(SpriteRenderer)) {
                auto* s = static_cast<SpriteRenderer*>(c);
                if (s->color.a <= 0.001f) continue;
                const std::size_t before = m.world.v.size();
                const int icon = icons::IndexOf(s->sprite);
                const Vec4 uv = icon >= 0 ? m.icons.UvRect(icon) : Vec4(0, 0, 1, 1);
                const float mode = icon >= 0 ? kIcon : kPlain;
                const Transform& tr = s->transform();
                Vec3 a, b, cc, d;
                const Vec3 p = tr.position();
                if (s->faceCamera) {
                    const Vec3 sc = tr.lossyScale();
                    const Vec3 rx = camToRight * (0.5f * sc.x), ry = camToUp * (0.5f * sc.y);
                    a = p - rx - ry, b = p + rx - ry, cc = p + rx + ry, d = p - rx + ry;
                } else {
                    // Seen from -z, where the object's +x is the viewer's right.
                    const Mat4& mm = tr.localToWorldMatrix();
                    a = Vec3(mm * Vec4(-0.5f, -0.5f, 0, 1));
                    b = Vec3(mm * Vec4(0.5f, -0.5f, 0, 1));
                    cc = Vec3(mm * Vec4(0.5f, 0.5f, 0, 1));
                    d = Vec3(mm * Vec4(-0.5f, 0.5f, 0, 1));
                }
                m.world.Quad(a, b, cc, d, uv, s->color, mode);
                addWorldItem(p, s->sortingOrder, before);
                stats_.overlayQuads += 1;
            } else if (t == typeid(ParticleEffect)) {
                auto* fx = static_cast<ParticleEffect*>(c);
                const std::size_t before = m.world.v.size();
                fx->ForEachParticle([&](const Particle& pt) {
                    Vec3 ax, ay;
                    if (pt.flat) ax = {1, 0, 0}, ay = {0, 0, 1};
                    else ax = camToRight, ay = camToUp;
                    const float rad = glm::radians(pt.rotation);
                    const Vec3 rx = (ax * std::cos(rad) + ay * std::sin(rad)) * (0.5f * pt.size * pt.stretch);
                    const Vec3 ry = (-ax * std::sin(rad) + ay * std::cos(rad)) * (0.5f * pt.size);
                    const Vec3 q = pt.position;
                    const Vec4 uv = pt.icon >= 0 ? m.icons.UvRect(pt.icon) : Vec4(0, 0, 1, 1);
                    m.world.Quad(q - rx - ry, q + rx - ry, q + rx + ry, q - rx + ry, uv, pt.color,
                                 pt.icon >= 0 ? kIcon : kPlain);
                    stats_.overlayQuads += 1;
                });
                addWorldItem(fx->transform().position(), 1, before);
            } else if (t == typeid(WorldText)) {
                auto* wt = static_cast<WorldText*>(c);
                if (wt->text.empty()) continue;
                const Transform& tr = wt->transform();
                const Vec3 p = tr.position();
                const Vec3 sc = tr.lossyScale();
                const float size = wt->fontSize * std::abs(sc.y);
                Vec3 ax, ay;
                if (wt->faceCamera) {
                    ax = camToRight;
                    ay = camToUp;
                } else {
                    ax = tr.right();  // read from -z
                    ay = tr.up();
                }
                const std::size_t before = m.world.v.size();
                const float ow = std::clamp(wt->outlineWidth, 0.0f, 0.4f);
                const float outlinePx = std::min(ow * m.font.bakedPixelSize() * 0.5f, 5.0f);
                m.TextQuads(m.world, wt->text, p, ax * size, ay * size, wt->alignment, wt->color, wt->outlineColor,
                            outlinePx * m.font.distancePerPixel());
                stats_.overlayQuads += static_cast<int>((m.world.v.size() - before) / 6);
                addWorldItem(p, 2, before);
            } else if (t == typeid(LineRenderer)) {
                auto* lr = static_cast<LineRenderer*>(c);
                if (lr->positionCount() < 2) continue;
                const std::vector<Vec3> pts = lr->WorldPositions();
                const std::size_t before = m.world.v.size();
                const float scale = lr->useWorldSpace ? 1.0f : std::abs(lr->transform().lossyScale().x);
                const std::size_t n = pts.size();
                auto side = [&](std::size_t i) {
                    Vec3 dir = i + 1 < n ? pts[i + 1] - pts[i] : pts[i] - pts[i - 1];
                    if (i > 0 && i + 1 < n) dir = pts[i + 1] - pts[i - 1];
                    if (glm::length(dir) < 1e-7f) dir = camToRight;
                    const Vec3 toCam = glm::normalize(camPos - pts[i]);
                    Vec3 sd = glm::cross(glm::normalize(dir), toCam);
                    if (glm::length(sd) < 1e-6f) sd = camToUp;
                    return glm::normalize(sd);
                };
                for (std::size_t i = 0; i + 1 < n; ++i) {
                    const float t0 = static_cast<float>(i) / static_cast<float>(n - 1);
                    const float t1 = static_cast<float>(i + 1) / static_cast<float>(n - 1);
                    const float w0 = glm::mix(lr->startWidth, lr->endWidth, t0) * lr->widthMultiplier * scale * 0.5f;
                    const float w1 = glm::mix(lr->startWidth, lr->endWidth, t1) * lr->widthMultiplier * scale * 0.5f;
                    const Color c0 = lr->colorGradient.Evaluate(t0), c1 = lr->colorGradient.Evaluate(t1);
                    const Vec3 s0 = side(i) * w0, s1 = side(i + 1) * w1;
                    Vec3 p0 = pts[i], p1 = pts[i + 1];
                    if (glm::length(p1 - p0) < 1e-6f) {  // a dot: a short square across it
                        p0 -= glm::normalize(glm::cross(s0, camFwd) + Vec3(1e-6f)) * w0;
                        p1 += glm::normalize(glm::cross(s0, camFwd) + Vec3(1e-6f)) * w0;
                    }
                    m.world.Vertex(p0 - s0, {0, 0}, c0, Vec4(0), {}, kPlain);
                    m.world.Vertex(p1 - s1, {0, 0}, c1, Vec4(0), {}, kPlain);
                    m.world.Vertex(p1 + s1, {0, 0}, c1, Vec4(0), {}, kPlain);
                    m.world.Vertex(p0 - s0, {0, 0}, c0, Vec4(0), {}, kPlain);
                    m.world.Vertex(p1 + s1, {0, 0}, c1, Vec4(0), {}, kPlain);
                    m.world.Vertex(p0 + s0, {0, 0}, c0, Vec4(0), {}, kPlain);
                    stats_.overlayQuads += 1;
                }
                Vec3 mid(0);
                for (const Vec3& q : pts) mid += q;
                addWorldItem(mid / static_cast<float>(n), 0, before);
            }
        }
    };
    engine.activeScene().ForEachObject(visit);
    engine.persistentScene().ForEachObject(visit);

    if (debugLines) {
        std::vector<DebugLineVertex> lines;
        debugLines(lines);
        const std::size_t before = m.world.v.size();
        for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
            const Vec3 a = lines[i].position, b = lines[i + 1].position;
            const float w = 0.02f + 0.002f * glm::length(camPos - a);
            Vec3 sd = glm::cross(b - a, camFwd);
            sd = glm::length(sd) > 1e-6f ? glm::normalize(sd) * w : camToUp * w;
            m.world.Quad(a - sd, b - sd, b + sd, a + sd, Vec4(0, 0, 1, 1), lines[i].color, kPlain);
        }
        if (m.world.v.size() > before) m.worldItems.push_back({-1e9f, 1000, static_cast<std::uint32_t>(before),
                                                               static_cast<std::uint32_t>(m.world.v.size() - before)});
    }

    // ---- shadow pass ----
    std::vector<Instance> all;
    struct Range {
        const Impl::BatchKey* key;
        GLintptr offset;
        GLsizei count;
    };
    std::vector<Range> shadowRanges, drawRanges;
    for (auto& [key, b] : m.batches) {
        if (b.shadowCasters.empty()) continue;
        shadowRanges.push_back({&key, static_cast<GLintptr>(all.size() * sizeof(Instance)),
                                static_cast<GLsizei>(b.shadowCasters.size())});
        all.insert(all.end(), b.shadowCasters.begin(), b.shadowCasters.end());
    }
    for (auto& [key, b] : m.batches) {
        if (b.instances.empty()) continue;
        if (key.transparent) {  // far to near
            std::vector<std::size_t> order(b.instances.size());
            for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
            std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return b.depth[x] > b.depth[y]; });
            std::vector<Instance> sorted;
            sorted.reserve(order.size());
            for (std::size_t i : order) sorted.push_back(b.instances[i]);
            b.instances.swap(sorted);
        }
        drawRanges.push_back({&key, static_cast<GLintptr>(all.size() * sizeof(Instance)),
                              static_cast<GLsizei>(b.instances.size())});
        all.insert(all.end(), b.instances.begin(), b.instances.end());
        stats_.meshInstances += static_cast<int>(b.instances.size());
    }
    stats_.meshBatches = static_cast<int>(drawRanges.size());
    m.UploadInstances(all);

    GLint boundFbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &boundFbo);
    if (m.shadowSize != shadowMapSize) {
        if (!m.shadowTex) glGenTextures(1, &m.shadowTex);
        glBindTexture(GL_TEXTURE_2D, m.shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowMapSize, shadowMapSize, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        if (!m.shadowFbo) glGenFramebuffers(1, &m.shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, m.shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m.shadowTex, 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        m.shadowSize = shadowMapSize;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m.shadowFbo);
    glViewport(0, 0, m.shadowSize, m.shadowSize);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glDisable(GL_CULL_FACE);
    if (!shadowRanges.empty()) {
        glUseProgram(m.shadowProgram);
        glUniformMatrix4fv(glGetUniformLocation(m.shadowProgram, "uLightViewProj"), 1, GL_FALSE,
                           glm::value_ptr(lightViewProj));
        for (const Range& r : shadowRanges) {
            GpuMesh& g = m.meshes[static_cast<std::size_t>(r.key->mesh)];
            glBindVertexArray(g.vao);
            m.SetupInstanceAttribs(r.offset);
            const auto& sub = g.submeshes[static_cast<std::size_t>(r.key->submesh)];
            glDrawElementsInstanced(GL_TRIANGLES, sub.second, GL_UNSIGNED_INT,
                                    reinterpret_cast<const void*>(static_cast<std::uintptr_t>(sub.first) * 4), r.count);
            ++m.drawCalls;
        }
    }
    glDisable(GL_POLYGON_OFFSET_FILL);

    // ---- main pass ----
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(boundFbo));
    glViewport(0, 0, width, height);
    glClearColor(clear.r, clear.g, clear.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The view mirrors z (the scene's forward is +z), which turns counter-clockwise
    // triangles clockwise on screen.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glUseProgram(m.litProgram);
    const GLuint lp = m.litProgram;
    glUniformMatrix4fv(glGetUniformLocation(lp, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(glGetUniformLocation(lp, "uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    glUniform3fv(glGetUniformLocation(lp, "uLightDir"), 1, glm::value_ptr(lightDir));
    glUniform3fv(glGetUniformLocation(lp, "uLightColor"), 1, glm::value_ptr(lightColor));
    glUniform3fv(glGetUniformLocation(lp, "uSky"), 1, glm::value_ptr(sky));
    glUniform3fv(glGetUniformLocation(lp, "uGround"), 1, glm::value_ptr(ground));
    glUniform1f(glGetUniformLocation(lp, "uShadowStrength"), shadows ? shadowStrength : 0.0f);
    glUniform1f(glGetUniformLocation(lp, "uShadowTexel"), 1.0f / static_cast<float>(m.shadowSize));
    glUniform3fv(glGetUniformLocation(lp, "uCamPos"), 1, glm::value_ptr(camPos));
    glUniform1i(glGetUniformLocation(lp, "uShadow"), 2);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, m.shadowTex);
    for (const Range& r : drawRanges) {
        if (r.key->transparent) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        // Flat meshes are seen from both sides.
        const bool flat = r.key->mesh == static_cast<int>(PrimitiveMesh::Plane) ||
                          r.key->mesh == static_cast<int>(PrimitiveMesh::Quad);
        if (flat) glDisable(GL_CULL_FACE);
        GpuMesh& g = m.meshes[static_cast<std::size_t>(r.key->mesh)];
        glBindVertexArray(g.vao);
        m.SetupInstanceAttribs(r.offset);
        const auto& sub = g.submeshes[static_cast<std::size_t>(r.key->submesh)];
        glDrawElementsInstanced(GL_TRIANGLES, sub.second, GL_UNSIGNED_INT,
                                reinterpret_cast<const void*>(static_cast<std::uintptr_t>(sub.first) * 4), r.count);
        ++m.drawCalls;
        if (flat) glEnable(GL_CULL_FACE);
    }
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);

    // ---- sprites, particles, texts, lines: far to near ----
    std::stable_sort(m.worldItems.begin(), m.worldItems.end(), [](const Impl::OverlayItem& a, const Impl::OverlayItem& b) {
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.order < b.order;
    });
    m.sortedWorld.v.clear();
    m.sortedWorld.v.reserve(m.world.v.size());
    for (const auto& it : m.worldItems)
        m.sortedWorld.v.insert(m.sortedWorld.v.end(), m.world.v.begin() + it.first,
                               m.world.v.begin() + it.first + it.count);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    m.DrawOverlay(m.sortedWorld.v, viewProj);

    // ---- interface ----
    glDisable(GL_DEPTH_TEST);
    for (const CanvasLayout& canvas : BuildInterfaceLayout(engine, screen)) {
        for (const UIElementLayout& e : canvas.elements) {
            const GameObject& g = *e.object;
            const UIImage* img = g.GetComponent<UIImage>();
            const UIText* txt = g.GetComponent<UIText>();
            const UIShadow* shadow = g.GetComponent<UIShadow>();
            const UIButton* button = g.GetComponent<UIButton>();
            const FloatingJoystick* stick = g.GetComponent<FloatingJoystick>();
            const float unit = e.scale.y;
            auto drawImage = [&](Vec2 offset, const Color* over) {
                if (!img || !img->enabled()) return;
                Color c = img->color;
                if (button && button->enabled()) c = Mul(c, button->currentTint());
                if (over) c = Color{over->r, over->g, over->b, over->a * c.a};
                m.UiShape(e.rect.min + offset, e.rect.max + offset, c, img->cornerRadius * unit,
                          icons::IndexOf(img->sprite), img->fillMethod, img->fillOrigin, img->fillClockwise,
                          img->fillAmount, img->preserveAspect && !img->sprite.empty());
            };
            auto drawText = [&](Vec2 offset, const Color* over) {
                if (!txt || !txt->enabled() || txt->text.empty()) return;
                Color c = txt->color;
                if (button && button->enabled() && !button->interactable) c.a *= 0.6f;
                if (over) c = Color{over->r, over->g, over->b, over->a * c.a};
                m.UiText(txt->text, e.rect.min + offset, e.rect.max + offset, txt->fontSize * unit, c, txt->alignment);
            };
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
                if (!stick->dragging()) base = knob = e.rect.min + (e.rect.max - e.rect.min) * stick->restPosition;
                m.UiShape(base - Vec2(r), base + Vec2(r), {1, 1, 1, 0.35f}, r, -1, FillMethod::None, 0, true, 1, false);
                m.UiShape(base - Vec2(r), base + Vec2(r), {1, 1, 1, 0.8f}, 0, icons::IndexOf("ring"), FillMethod::None,
                          0, true, 1, true);
                const float k = r * 0.46f;
                m.UiShape(knob - Vec2(k) + Vec2(0, -k * 0.12f), knob + Vec2(k) + Vec2(0, -k * 0.12f), {0, 0, 0, 0.18f}, k,
                          -1, FillMethod::None, 0, true, 1, false);
                m.UiShape(knob - Vec2(k), knob + Vec2(k), {1, 1, 1, 0.95f}, k, -1, FillMethod::None, 0, true, 1, false);
            }
        }
    }
    if (overlay) {
        Painter painter(m);
        overlay(painter, screen);
    }
    stats_.interfaceQuads = static_cast<int>(m.ui.v.size() / 6);
    m.DrawOverlay(m.ui.v, glm::ortho(0.0f, screen.x, 0.0f, screen.y, -1.0f, 1.0f));
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    stats_.drawCalls = m.drawCalls;
}

}  // namespace easel
