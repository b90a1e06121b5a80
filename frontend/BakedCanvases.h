#pragma once
// The renderer's baked canvases: for each canvas (the parent transform of enough flat pixels,
// see CanvasBake.h) a texture of its still pixels in the canvas's frame, kept up to date from
// frame to frame, and the one quad that draws it. Needs a current ES 3 context from Init on.
//
// The texture holds the pixels' colours premultiplied by their coverage; its resolution
// follows what the canvas covers of the scene's target (1.25 to 3 texels per pixel, in powers
// of two up to 2048), so it is redrawn whole when the camera comes nearer or goes much
// farther or the render scale changes, and otherwise only where pixels were added.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontend/CanvasBake.h"
#include "platform/core/MathTypes.h"

namespace easel {

class Transform;

class BakedCanvases {
    struct Canvas;

public:
    // Fewer candidates than this on a canvas are drawn as geometry (a texture is not worth it).
    static constexpr std::size_t kMinPixels = 16;
    static constexpr int kMaxTextureSize = 2048;

    BakedCanvases() = default;
    ~BakedCanvases();
    BakedCanvases(const BakedCanvases&) = delete;
    BakedCanvases& operator=(const BakedCanvases&) = delete;

    // `program`: the bake's shader (Shaders.h, kBakeVertex and kBakeFragment), owned by the caller.
    bool Init(unsigned program);
    // Off: every pixel is drawn as geometry (the textures are given back at the next frame).
    bool enabled = true;

    // The gather tells the canvases of its pixels as they change (no GL here): a pixel joins
    // its canvas when its renderer is made, enabled or changed, and leaves it when that goes or
    // changes, so that a still frame tells nothing and costs nothing. Once a frame, after the
    // changes, Resolve decides what is drawn from the textures; Update then draws them.
    struct Member {
        Canvas* canvas = nullptr;
        CanvasBake::Id id = 0;
        explicit operator bool() const { return canvas != nullptr; }
    };
    // `owner`: the gather's place of the renderer (see CanvasBake::Add). Its pixel is drawn as
    // geometry until Resolve says otherwise.
    Member Add(const Transform* canvas, const BakeLook& look, const BakedPixel& pixel, std::uint32_t owner);
    void Remove(const Member& m);
    // True when the member's pixel is drawn from its canvas's texture (as of the last Resolve).
    bool Baked(const Member& m) const;
    // Brings the bakes of the canvases that changed (or have pixels to settle, or start or stop
    // baking) up to date; appends the owners whose pixel went into or out of a texture to
    // `flipped` (read each with Baked). A canvas with enough pixels bakes from the frame after
    // the one that found them.
    void Resolve(std::vector<std::uint32_t>& flipped);

    struct View {
        Vec3 camPos{0}, camFwd{0, 0, 1};
        float focalPixels = 1;  // scene-target pixels per unit of size at one unit of depth
        float nearClip = 0.3f;
    };
    // After Resolve: brings the textures up to date (GL draws into their own framebuffers; the
    // caller binds its target afterwards) and lists this frame's quads. Returns the draw calls.
    int Update(const View& view);

    struct Quad {
        Mat4 model{1.0f};  // the quad mesh (x-y, facing -z) over the texture's extent
        BakeLook look;
        unsigned texture = 0;
        Vec3 centre{0}, half{0};  // world bounds
    };
    const std::vector<Quad>& quads() const { return quads_; }
    // Draws the quads that `sees` keeps with the bound lit program (its baked variant, the
    // texture on unit `textureUnit`). Returns the draw calls.
    template <class Sees>
    int Draw(unsigned program, int textureUnit, Sees&& sees) {
        int calls = 0;
        for (const Quad& q : quads_)
            if (sees(q.centre, q.half)) calls += DrawQuad(q, program, textureUnit);
        return calls;
    }

    // Pixels drawn from textures this frame, and the number of canvases that bake.
    std::size_t bakedPixels() const { return bakedPixels_; }
    std::size_t canvases() const;
    // Each canvas's bake as of the last Resolve (for tests): fn(canvas, look, bake).
    template <class Fn>
    void ForEachBake(Fn&& fn) const {
        for (const auto& [key, c] : canvases_)
            if (c.bake.baking()) fn(key.canvas, key.look, c.bake);
    }

private:
    struct Key {
        const Transform* canvas;
        BakeLook look;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Canvas {
        Canvas() { bake.SetBaking(false); }
        Key key{nullptr, {}};
        CanvasBake bake;              // its pixels, baking or not
        std::size_t lastSize = 0;     // its pixels at the last Resolve
        bool queued = false;          // in `due_`
        bool failed = false;          // no texture could be had: it stays geometry
        bool rebuild = true;          // the texture is to be drawn whole
        std::size_t drawn = 0;        // bake.pixels()[0..drawn) are in the texture
        unsigned fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
    };
    int DrawQuad(const Quad& q, unsigned program, int textureUnit);
    void Release(Canvas& c);
    int Redraw(Canvas& c, std::size_t from, bool clear);

    Canvas& Find(const Key& key);
    void Queue(Canvas& c);

    std::unordered_map<Key, Canvas, KeyHash> canvases_;  // nodes stay put until erased
    std::vector<Canvas*> due_;                           // to look at in the next Resolve
    std::vector<unsigned> goneFbos_, goneTextures_, goneDepths_;  // of erased canvases, for Update
    std::vector<Quad> quads_;
    Canvas* last_ = nullptr;  // the canvas of the last Add (pixels of one canvas mostly come together)
    Key lastKey_{nullptr, {}};
    struct BakeVertex {
        float pos[3];
        float color[4];
    };
    std::vector<BakeVertex> scratch_;
    unsigned program_ = 0, vao_ = 0, vbo_ = 0, quadVao_ = 0, quadVbo_ = 0;
    long vboCapacity_ = 0;
    std::size_t bakedPixels_ = 0;
    int maxTexture_ = kMaxTextureSize;
};

}  // namespace easel
