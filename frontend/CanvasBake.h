#pragma once
// Which of a canvas's flat pixels are drawn from a texture, and what that texture needs.
//
// A painting is thousands of tiny quads on one board. The software rasteriser pays for every
// triangle on the drawing thread and shades at least a 4 x 4 block for each one, however
// small, so a still painting costs far more as geometry than as one textured quad. The
// renderer draws the pixels that have stood still since the last frame into a texture in the
// canvas's own frame (`CanvasBake` keeps the list, told of each change, and says what to
// redraw) and draws the canvas as one quad from it; a pixel that is new, moving (a pop-in
// tween), recoloured or re-parented this frame is drawn as geometry until it stands still for
// a frame. Since the texture is in the canvas's frame, moving the canvas itself redraws
// nothing.
//
// Pixels are told apart by what is drawn (pose in the canvas, colour, shape), not by object:
// a pooled pixel that is taken again elsewhere reads as one pixel gone and one new.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/MathTypes.h"

namespace easel {

class MeshRenderer;

// A pixel as the bake draws it: its pose in the canvas's frame and its colour.
struct BakedPixel {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
    Color color{1, 1, 1, 1};
    float box = 0;  // 1: a box, whose face towards the viewer is at z = -0.5; 0: a quad at z = 0
    friend bool operator==(const BakedPixel&, const BakedPixel&) = default;
    // The face seen from the canvas's front (-z) in the canvas's frame: corners a, b, c, d
    // counter-clockwise from bottom left, all at one z.
    void Face(Vec3 out[4]) const;
};

struct BakedPixelHash {
    std::size_t operator()(const BakedPixel& p) const;
};

// The flags every pixel of one bake shares (one texture per canvas and set of flags).
struct BakeLook {
    bool unlit = false;
    bool receiveShadows = true;
    float emission = 0;
    friend bool operator==(const BakeLook&, const BakeLook&) = default;
};

// A mesh renderer the bake can take: a quad, or a box thin along z (at most a quarter of its
// width), that is a direct child of its canvas (its parent transform), faces along the
// canvas's z axis (turned about z only), is opaque with one colour on every face and casts no
// shadow. Fills the pixel and its look; false for anything else.
bool AsBakedPixel(const MeshRenderer& r, BakedPixel& pixel, BakeLook& look);

class CanvasBake {
public:
    // What the texture needs after a frame's changes.
    enum class Update {
        None,     // it stands as it is
        Append,   // draw pixels()[appendFrom()..] over it
        Rebuild,  // clear it and draw all of pixels() (extent() may have changed)
    };
    using Id = std::uint32_t;

    // The canvas's pixels are told as they change rather than offered every frame, so that a
    // still canvas costs nothing: a pixel joins (Add) when its renderer is made, enabled or
    // changed, and leaves (Remove) when it goes or changes; a changed pixel is one gone and
    // one new. `owner` is the caller's name for it (the gather's place of its renderer):
    // reported back when it goes into the texture, and the order in which pixels that settle
    // in one frame are drawn into it.
    Id Add(const BakedPixel& p, std::uint32_t owner);
    void Remove(Id id);
    // Resolves a frame's changes. A pixel is drawn from the texture once it stood unchanged
    // for a frame: one new or changed is drawn as geometry, and joins the texture at the next
    // End if it is still there. A new pixel like one gone in the same frame takes the gone
    // one's state (pixels are told apart by value, so a renderer that only moved places in
    // the caller's list stays baked). The owners of pixels that went into the texture (new
    // ones in it at once among them) are appended to `intoTexture`.
    Update End(std::vector<std::uint32_t>* intoTexture = nullptr);
    // True when End has work: pixels joined or left, or some are still to settle.
    bool pending() const { return !added_.empty() || !removed_.empty() || !live_.empty(); }
    // Off: no pixel is drawn from the texture, which is emptied; pixels are still told, so that
    // baking can start again. On (as made): every pixel on the canvas is new to an empty
    // texture. The owners of pixels that leave the texture are appended to `outOfTexture`.
    void SetBaking(bool on, std::vector<std::uint32_t>* outOfTexture = nullptr);
    bool baking() const { return baking_; }
    // True when the pixel is drawn from the texture (as of the last End).
    bool baked(Id id) const { return entries_[id].state == State::Baked; }
    // Pixels on the canvas, baked or not (those removed since the last End left out).
    std::size_t size() const { return size_; }
    // The owners of every pixel drawn from the texture, appended to `out`.
    void BakedOwners(std::vector<std::uint32_t>& out) const;
    // Asks the next End for a rebuild (e.g. the texture's resolution must change).
    void Invalidate() { invalid_ = true; }

    // The baked pixels in drawing order (the later drawn wins where two lie at the same depth).
    const std::vector<BakedPixel>& pixels() const { return order_; }
    std::size_t appendFrom() const { return appendFrom_; }
    // The box the texture covers in the canvas's frame: x-y around every baked face (with a
    // margin after a rebuild, so that a stroke growing outwards does not rebuild at every
    // pixel), z from nearZ (towards the viewer at -z, with a margin for faces laid over the
    // others later) to backZ, the farthest face: where the textured quad lies, behind every
    // pixel drawn from it. A pixel outside the box makes the next update a rebuild.
    Vec2 extentMin() const { return min_; }
    Vec2 extentMax() const { return max_; }
    float nearZ() const { return nearZ_; }
    float backZ() const { return backZ_; }
    bool empty() const { return order_.empty(); }

private:
    // New: joined since the last End. Live: drawn as geometry (new or changed at the last
    // End). Baked: in the texture.
    enum class State : std::uint8_t { Free, New, Live, Baked };
    struct Entry {
        BakedPixel pixel;
        std::uint32_t owner = 0;
        State state = State::Free;
        bool removed = false;  // left since the last End; its slot is freed there
    };
    bool Fits(const BakedPixel& p) const;
    void FitExtent();

    std::vector<Entry> entries_;
    std::vector<Id> free_;
    std::vector<Id> added_, removed_;  // since the last End
    std::vector<Id> live_;             // Live at the last End: due to settle at the next one
    std::size_t size_ = 0;
    bool baking_ = true;
    // End's scratch: pixels joining the texture, gone ones by value, baked ones lost.
    struct Gone {
        int baked = 0, live = 0;
    };
    std::vector<Id> settled_;
    std::unordered_map<BakedPixel, Gone, BakedPixelHash> pool_;
    std::vector<BakedPixel> lost_;
    std::vector<BakedPixel> order_;
    std::size_t appendFrom_ = 0;
    bool invalid_ = false;
    Vec2 min_{0}, max_{0};
    float nearZ_ = 0, backZ_ = 0;
};

}  // namespace easel
