#pragma once
// Which of a canvas's flat pixels are drawn from a texture, and what that texture needs.
//
// A painting is thousands of tiny quads on one board. The software rasteriser pays for every
// triangle on the drawing thread and shades at least a 4 x 4 block for each one, however
// small, so a still painting costs far more as geometry than as one textured quad. The
// renderer draws the pixels that have stood still since the last frame into a texture in the
// canvas's own frame (`CanvasBake` keeps the list and says what to redraw) and draws the
// canvas as one quad from it; a pixel that is new, moving (a pop-in tween), recoloured or
// re-parented this frame is drawn as geometry until it stands still for a frame. Since the
// texture is in the canvas's frame, moving the canvas itself redraws nothing.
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
    // What the texture needs after a frame's offers.
    enum class Update {
        None,     // it stands as it is
        Append,   // draw pixels()[appendFrom()..] over it
        Rebuild,  // clear it and draw all of pixels() (extent() may have changed)
    };

    // A frame of offers: Begin, Offer for every candidate of the canvas, then End.
    void Begin();
    // True when the pixel is drawn from the texture this frame (the caller leaves it out);
    // false when the caller draws it as geometry (new or changed since the last frame).
    bool Offer(const BakedPixel& p);
    Update End();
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
    // Candidates offered in the last whole frame (drawn from the texture or not).
    std::size_t offered() const { return offeredLast_; }

private:
    enum class State : std::uint8_t { Live, Baked, Settled };  // Settled: joins the texture this frame
    struct Seen {
        BakedPixel pixel;
        State state;
    };
    bool Fits(const BakedPixel& p) const;
    void FitExtent();

    // The offers in the order they came, last frame's until this frame's overwrite them: as
    // long as a canvas's pixels come in the same order, a frame costs one comparison per pixel.
    // From the first that differs, the rest of last frame's are looked up by value.
    std::vector<Seen> seen_;
    bool diverged_ = false;
    std::unordered_map<BakedPixel, int, BakedPixelHash> poolBaked_, poolLive_;
    std::vector<BakedPixel> order_;
    std::vector<BakedPixel> settled_;  // this frame: live last frame, unchanged now
    std::size_t offered_ = 0, offeredLast_ = 0, appendFrom_ = 0;
    bool invalid_ = false;
    Vec2 min_{0}, max_{0};
    float nearZ_ = 0, backZ_ = 0;
};

}  // namespace easel
