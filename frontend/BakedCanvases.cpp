#include "frontend/BakedCanvases.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "frontend/Gl.h"
#include "platform/core/Transform.h"

namespace easel {
namespace {

// A little finer than the scene's pixels: filtered, the pixels' edges come out about as the
// geometry's would. No mipmaps: the coverage of a mipmapped texture, cut at a threshold, fills
// the gaps between pixels.
constexpr float kTexelsPerPixel = 1.25f;
// The textured quad lies this far (in metres) behind the farthest baked face, so that a pixel
// drawn as geometry in that plane (one popping in) is not fought over by the depth test.
constexpr float kQuadBehind = 0.0005f;

int PowerOfTwoAtLeast(float texels, int cap) {
    int n = 16;
    while (n < cap && static_cast<float>(n) < texels) n *= 2;
    return n;
}

}  // namespace

std::size_t BakedCanvases::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<const void*>()(k.canvas);
    h = h * 31 + (k.look.unlit ? 1 : 0) + (k.look.receiveShadows ? 2 : 0);
    return h * 31 + std::hash<float>()(k.look.emission);
}

BakedCanvases::~BakedCanvases() {
    for (auto& [_, c] : canvases_) Release(c);
    for (unsigned n : goneFbos_) glDeleteFramebuffers(1, &n);
    for (unsigned n : goneTextures_) glDeleteTextures(1, &n);
    for (unsigned n : goneDepths_) glDeleteRenderbuffers(1, &n);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (quadVao_) glDeleteVertexArrays(1, &quadVao_);
    if (quadVbo_) glDeleteBuffers(1, &quadVbo_);
}

bool BakedCanvases::Init(unsigned program) {
    program_ = program;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    maxTexture_ = std::clamp(static_cast<int>(maxSize), 16, kMaxTextureSize);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(BakeVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(BakeVertex), reinterpret_cast<const void*>(12));
    // The drawn quad: the quad mesh's corners, normal and winding (front facing from -z), as a
    // fan. The instance attributes of the lit shader are set as constants at each draw.
    const float quad[4][6] = {{-0.5f, -0.5f, 0, 0, 0, -1}, {-0.5f, 0.5f, 0, 0, 0, -1}, {0.5f, 0.5f, 0, 0, 0, -1},
                              {0.5f, -0.5f, 0, 0, 0, -1}};
    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<const void*>(12));
    glBindVertexArray(0);
    return program_ != 0;
}

std::size_t BakedCanvases::canvases() const {
    return static_cast<std::size_t>(
        std::count_if(canvases_.begin(), canvases_.end(), [](const auto& kv) { return kv.second.bake.baking(); }));
}

BakedCanvases::Canvas& BakedCanvases::Find(const Key& key) {
    if (!last_ || !(lastKey_ == key)) {
        last_ = &canvases_[key];
        last_->key = lastKey_ = key;
    }
    return *last_;
}

void BakedCanvases::Queue(Canvas& c) {
    if (c.queued) return;
    c.queued = true;
    due_.push_back(&c);
}

BakedCanvases::Member BakedCanvases::Add(const Transform* canvas, const BakeLook& look, const BakedPixel& pixel,
                                         std::uint32_t owner) {
    // The canvas's address is only a key: what a bake holds is checked pixel by pixel, so a
    // new canvas that happens to get a gone one's address just rebuilds it. It is read only
    // while pixels of it are listed.
    Canvas& c = Find({canvas, look});
    Queue(c);
    return {&c, c.bake.Add(pixel, owner)};
}

void BakedCanvases::Remove(const Member& m) {
    if (!m) return;
    m.canvas->bake.Remove(m.id);
    Queue(*m.canvas);
}

bool BakedCanvases::Baked(const Member& m) const { return m && m.canvas->bake.baked(m.id); }

void BakedCanvases::Resolve(std::vector<std::uint32_t>& flipped) {
    std::vector<Canvas*> due;
    due.swap(due_);
    for (Canvas* c : due) c->queued = false;
    for (Canvas* c : due) {
        // Baking starts when a canvas had enough pixels in the last frame and stops below half
        // of that.
        const bool bake = !c->failed && (c->bake.baking() ? c->lastSize * 2 >= kMinPixels : c->lastSize >= kMinPixels);
        if (bake != c->bake.baking()) {
            c->bake.SetBaking(bake, &flipped);
            c->rebuild = true;
        }
        if (c->bake.End(&flipped) == CanvasBake::Update::Rebuild) c->rebuild = true;
        const std::size_t size = c->bake.size();
        const bool again = size != c->lastSize || c->bake.pending();
        c->lastSize = size;
        if (size == 0) {  // no pixel left on it: gone, hidden or off
            if (c->fbo) goneFbos_.push_back(c->fbo);
            if (c->color) goneTextures_.push_back(c->color);
            if (c->depth) goneDepths_.push_back(c->depth);
            if (last_ == c) last_ = nullptr;
            canvases_.erase(c->key);
            continue;
        }
        if (again) Queue(*c);
    }
    due.clear();
    if (due_.empty()) due_.swap(due);  // keeps the capacity
}

void BakedCanvases::Release(Canvas& c) {
    if (c.fbo) glDeleteFramebuffers(1, &c.fbo);
    if (c.color) glDeleteTextures(1, &c.color);
    if (c.depth) glDeleteRenderbuffers(1, &c.depth);
    c.fbo = c.color = c.depth = 0;
    c.width = c.height = 0;
}

int BakedCanvases::Update(const View& view) {
    for (unsigned n : goneFbos_) glDeleteFramebuffers(1, &n);
    for (unsigned n : goneTextures_) glDeleteTextures(1, &n);
    for (unsigned n : goneDepths_) glDeleteRenderbuffers(1, &n);
    goneFbos_.clear();
    goneTextures_.clear();
    goneDepths_.clear();
    quads_.clear();
    bakedPixels_ = 0;
    int calls = 0;
    for (auto& [key, c] : canvases_) {
        if (!c.bake.baking() || c.bake.empty()) {
            Release(c);
            c.rebuild = true;
            continue;
        }
        bakedPixels_ += c.bake.pixels().size();
        const Mat4& world = key.canvas->localToWorldMatrix();
        const Vec2 lo = c.bake.extentMin(), hi = c.bake.extentMax();
        const float zScale = std::max(glm::length(Vec3(world[2])), 1e-6f);
        const float planeZ = c.bake.backZ() + kQuadBehind / zScale;
        const Vec2 mid = (lo + hi) * 0.5f, size = hi - lo;
        Quad q;
        q.model = world * glm::translate(Mat4(1.0f), Vec3(mid, planeZ)) * glm::scale(Mat4(1.0f), Vec3(size, 1.0f));
        q.look = key.look;
        // The resolution for the nearest corner of the quad.
        float nearest = 1e30f;
        Vec3 bmin(1e30f), bmax(-1e30f);
        for (Vec2 corner : {Vec2(-0.5f, -0.5f), Vec2(0.5f, -0.5f), Vec2(0.5f, 0.5f), Vec2(-0.5f, 0.5f)}) {
            const Vec3 p = Vec3(q.model * Vec4(corner, 0, 1));
            nearest = std::min(nearest, glm::dot(p - view.camPos, view.camFwd));
            bmin = glm::min(bmin, p);
            bmax = glm::max(bmax, p);
        }
        q.centre = (bmin + bmax) * 0.5f;
        q.half = (bmax - bmin) * 0.5f;
        const float perUnit = view.focalPixels / std::max(nearest, view.nearClip);
        const float needW = size.x * glm::length(Vec3(world[0])) * perUnit;
        const float needH = size.y * glm::length(Vec3(world[1])) * perUnit;
        // A finer texture as soon as it is needed, a coarser one only when it is three times
        // too fine, so that a camera going back and forth does not redraw it at every step.
        const bool resize = !c.fbo || needW > static_cast<float>(c.width) || needH > static_cast<float>(c.height) ||
                            needW * 3 < static_cast<float>(c.width) || needH * 3 < static_cast<float>(c.height);
        if (resize) {
            Release(c);
            c.width = PowerOfTwoAtLeast(needW * kTexelsPerPixel, maxTexture_);
            c.height = PowerOfTwoAtLeast(needH * kTexelsPerPixel, maxTexture_);
            const int w = c.width, h = c.height;
            glGenTextures(1, &c.color);
            glBindTexture(GL_TEXTURE_2D, c.color);
            glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, w, h);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glGenRenderbuffers(1, &c.depth);
            glBindRenderbuffer(GL_RENDERBUFFER, c.depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
            glBindRenderbuffer(GL_RENDERBUFFER, 0);
            glGenFramebuffers(1, &c.fbo);
            glBindFramebuffer(GL_FRAMEBUFFER, c.fbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, c.color, 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, c.depth);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                // No texture to be had: this canvas stays geometry from the next frame on (its
                // pixels are missing from this one).
                Release(c);
                c.failed = true;
                Queue(c);
                continue;
            }
        }
        const std::size_t pixels = c.bake.pixels().size();
        if (resize || c.rebuild) calls += Redraw(c, 0, true);
        else if (c.drawn < pixels) calls += Redraw(c, c.drawn, false);
        c.rebuild = false;
        c.drawn = pixels;
        q.texture = c.color;
        quads_.push_back(q);
    }
    return calls;
}

int BakedCanvases::Redraw(Canvas& c, std::size_t from, bool clear) {
    const auto& pixels = c.bake.pixels();
    if (from >= pixels.size() && !clear) return 0;
    glBindFramebuffer(GL_FRAMEBUFFER, c.fbo);
    glViewport(0, 0, c.width, c.height);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (clear) {
        glClearColor(0, 0, 0, 0);
        glClearDepthf(1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // The canvas's x-y over the texture; its z from nearZ (depth 0) to just past backZ.
    const Vec2 lo = c.bake.extentMin(), hi = c.bake.extentMax();
    const float zn = c.bake.nearZ(), zf = c.bake.backZ() + 1e-4f * std::max(c.bake.backZ() - zn, 1e-3f);
    Mat4 proj(1.0f);
    proj[0][0] = 2.0f / (hi.x - lo.x);
    proj[1][1] = 2.0f / (hi.y - lo.y);
    proj[2][2] = 2.0f / (zf - zn);
    proj[3] = Vec4(-(hi.x + lo.x) / (hi.x - lo.x), -(hi.y + lo.y) / (hi.y - lo.y), -(zf + zn) / (zf - zn), 1);
    scratch_.clear();
    scratch_.reserve((pixels.size() - from) * 6);
    for (std::size_t i = from; i < pixels.size(); ++i) {
        const BakedPixel& p = pixels[i];
        Vec3 f[4];
        p.Face(f);
        const Color& col = p.color;
        for (int k : {0, 1, 2, 0, 2, 3}) scratch_.push_back({{f[k].x, f[k].y, f[k].z}, {col.r, col.g, col.b, 1.0f}});
    }
    int calls = 0;
    if (!scratch_.empty()) {
        glUseProgram(program_);
        glUniformMatrix4fv(glGetUniformLocation(program_, "uMvp"), 1, GL_FALSE, glm::value_ptr(proj));
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        const auto bytes = static_cast<GLsizeiptr>(scratch_.size() * sizeof(BakeVertex));
        if (bytes > vboCapacity_) {
            vboCapacity_ = std::max<long>(bytes, vboCapacity_ * 2);
            glBufferData(GL_ARRAY_BUFFER, vboCapacity_, nullptr, GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, scratch_.data());
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(scratch_.size()));
        glBindVertexArray(0);
        calls = 1;
    }
    return calls;
}

int BakedCanvases::DrawQuad(const Quad& q, unsigned program, int textureUnit) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(textureUnit));
    glBindTexture(GL_TEXTURE_2D, q.texture);
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(program);
    glBindVertexArray(quadVao_);
    for (GLuint i = 0; i < 4; ++i) glVertexAttrib4fv(2 + i, glm::value_ptr(q.model[static_cast<int>(i)]));
    glVertexAttrib4f(6, 1, 1, 1, 1);
    glVertexAttrib4f(7, q.look.unlit ? 1.0f : 0.0f, q.look.emission, q.look.receiveShadows ? 1.0f : 0.0f, 0);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    glBindVertexArray(0);
    return 1;
}

}  // namespace easel
