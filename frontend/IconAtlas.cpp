/*
 * Paints the named icons in code into one RGBA atlas, a square cell for each name in
 * icons::kNames. Shapes are signed distance functions; Painter turns distance into soft coverage
 * and blends it into the shared pixel array, and Draw picks the shapes for a name. The constructor
 * paints the cells and then spreads colour into the transparent pixels beside them. A name's index
 * fixes its cell, so painting, UvRect and Sample must agree on the same column and row arithmetic.
 */
#include "frontend/IconAtlas.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/render/Icons.h"

namespace easel {
namespace {

constexpr float kPi = 3.14159265f;

// Signed distances (negative inside) in cell units, the cell spanning -1..1, y up.
float Disc(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }
// The half size includes the rounding: the box is shrunk by `round` and the result grown by it
// again, so a larger radius does not make the shape larger. The first term measures outside the
// box, the second, at most zero, inside it.
float Box(Vec2 p, Vec2 c, Vec2 half, float round = 0) {
    const Vec2 d = glm::abs(p - c) - half + Vec2(round);
    return glm::length(glm::max(d, Vec2(0))) + std::min(std::max(d.x, d.y), 0.0f) - round;
}
// A stroke with round ends: h is how far along a to b the nearest point lies, clamped to the ends.
// The ends must differ, as their squared distance is the divisor.
float Segment(Vec2 p, Vec2 a, Vec2 b, float r) {
    const Vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}
float Triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    // Exact distance to a triangle, either winding.
    const Vec2 e0 = b - a, e1 = c - b, e2 = a - c;
    // Each pq is the vector from the nearest point on one edge to p. No two corners may coincide,
    // because each edge's squared length is a divisor.
    const Vec2 v0 = p - a, v1 = p - b, v2 = p - c;
    const Vec2 pq0 = v0 - e0 * std::clamp(glm::dot(v0, e0) / glm::dot(e0, e0), 0.0f, 1.0f);
    const Vec2 pq1 = v1 - e1 * std::clamp(glm::dot(v1, e1) / glm::dot(e1, e1), 0.0f, 1.0f);
    const Vec2 pq2 = v2 - e2 * std::clamp(glm::dot(v2, e2) / glm::dot(e2, e2), 0.0f, 1.0f);
    // The sign of the winding, which turns the three side tests below positive for inside. Corners
    // (0,0), (1,0), (0,1) give a cross product of -1, hence s = -1.
    const float s = (e0.x * e2.y - e0.y * e2.x) > 0 ? 1.0f : -1.0f;
    // The minimum is taken per component: x ends as the smallest squared edge distance, and y is
    // positive only when p is on the inner side of all three edges.
    const Vec2 d = glm::min(glm::min(Vec2(glm::dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                                     Vec2(glm::dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                            Vec2(glm::dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -std::sqrt(d.x) * (d.y > 0 ? 1.0f : -1.0f);
}
// `r` reaches the tips and `inner` the notches between them. Tips start straight up and follow
// every 72 degrees, with notches 36 degrees to either side. Each arm is two triangles joined along
// the line between its notches, one to the tip and one to the centre.
float Star(Vec2 p, Vec2 c, float r, float inner) {
    // Five-pointed star as the union of five triangles around the centre.
    float d = 1e9f;
    for (int k = 0; k < 5; ++k) {
        const float a0 = kPi / 2 + k * 2 * kPi / 5;
        const float aL = a0 - kPi / 5, aR = a0 + kPi / 5;
        const Vec2 tip = c + r * Vec2(std::cos(a0), std::sin(a0));
        const Vec2 l = c + inner * Vec2(std::cos(aL), std::sin(aL));
        const Vec2 rr = c + inner * Vec2(std::cos(aR), std::sin(aR));
        d = std::min(d, Triangle(p, tip, l, rr));
        d = std::min(d, Triangle(p, c, rr, l));
    }
    return d;
}
// Two discs form the lobes and a downward triangle the point. The point is scaled into a unit
// heart, and the result is multiplied by s to return to cell units; without that the soft edge and
// the outline would change width with the heart's size.
float Heart(Vec2 p, Vec2 c, float s) {
    const Vec2 q = (p - c) / s;
    const float left = Disc(q, {-0.42f, 0.18f}, 0.48f);
    const float right = Disc(q, {0.42f, 0.18f}, 0.48f);
    const float bottom = Triangle(q, {-0.86f, 0.02f}, {0.0f, -0.95f}, {0.86f, 0.02f});
    return std::min({left, right, bottom}) * s;
}

// Paints into one cell of a larger image. `px` refers to the whole atlas, `stride` is its width in
// pixels, and (x0, y0) is the cell's top-left pixel. The loops cover just that cell, so a shape
// that reaches past -1..1 is cut off and never touches the next icon.
struct Painter {
    std::vector<std::uint8_t>& px;
    int stride, x0, y0;
    float pixel = 2.0f / IconAtlas::kCell;  // one pixel in cell units
    // Paints colour `c` where the shape (signed distance fn) covers, with a soft edge.
    void Fill(const std::function<float(Vec2)>& sdf, Vec4 c) {
        for (int y = 0; y < IconAtlas::kCell; ++y)
            for (int x = 0; x < IconAtlas::kCell; ++x) {
                // Samples at pixel centres. Rows are stored from the top while y points up, so row
                // 0 maps to just under y = 1.
                const Vec2 p{(x + 0.5f) * pixel - 1, 1 - (y + 0.5f) * pixel};
                // The edge is one pixel wide: a distance of zero gives half coverage, half a pixel
                // inside gives full coverage and half a pixel outside none.
                const float cover = std::clamp(0.5f - sdf(p) / pixel, 0.0f, 1.0f) * c.a;
                if (cover <= 0) continue;
                std::uint8_t* d = &px[static_cast<std::size_t>(((y0 + y) * stride + x0 + x) * 4)];
                const float da = d[3] / 255.0f;
                const float oa = cover + da * (1 - cover);
                for (int i = 0; i < 3; ++i) {
                    const float dc = d[i] / 255.0f;
                    // Blends over what is already there with colour not multiplied by alpha, hence
                    // the division by the new alpha. White at coverage 0.5 over opaque black gives
                    // 0.5, stored as 128, and alpha stays 255. On an empty pixel the colour is c
                    // itself, with no darkening from the black beneath.
                    const float oc = oa > 0 ? (c[i] * cover + dc * da * (1 - cover)) / oa : 0;
                    d[i] = static_cast<std::uint8_t>(std::lround(std::clamp(oc, 0.0f, 1.0f) * 255));
                }
                d[3] = static_cast<std::uint8_t>(std::lround(oa * 255));
            }
    }
    // The shape with a darker outline of width w under it.
    void Outlined(const std::function<float(Vec2)>& sdf, Vec4 fill, Vec4 line, float w) {
        // Subtracting w moves the edge outward by w. The line colour goes first, so the fill then
        // covers it except for the outer rim; in the other order the icon would be all line
        // colour.
        Fill([&](Vec2 p) { return sdf(p) - w; }, line);
        Fill(sdf, fill);
    }
};

const Vec4 kWhite{1, 1, 1, 1};
const Vec4 kInk{0.2f, 0.17f, 0.22f, 1};

void Face(Painter& p, Vec4 skin, int mood) {  // 0 happy, 1 sad, 2 angry
    p.Outlined([](Vec2 q) { return Disc(q, {0, 0}, 0.82f); }, skin, {0.55f, 0.32f, 0.05f, 1}, 0.07f);
    // The angry brows come down to 0.28 at their inner ends, so the eyes sit lower there.
    const float eyeY = mood == 2 ? 0.12f : 0.2f;
    p.Fill([&](Vec2 q) { return std::min(Disc(q, {-0.3f, eyeY}, 0.11f), Disc(q, {0.3f, eyeY}, 0.11f)); }, kInk);
    if (mood == 0) {
        p.Fill([](Vec2 q) {
            const float ring = std::abs(Disc(q, {0, 0.05f}, 0.45f)) - 0.07f;
            // max intersects shapes as min unites them. Keeping the ring only below y = -0.1
            // leaves its lower arc, a smile.
            return std::max(ring, q.y + 0.1f);
        }, kInk);
    } else if (mood == 1) {
        p.Fill([](Vec2 q) {
            const float ring = std::abs(Disc(q, {0, -0.62f}, 0.35f)) - 0.065f;
            // Here the ring's centre is low and only the part above y = -0.38 stays, which is the
            // upper arc, a frown.
            return std::max(ring, -(q.y + 0.38f));
        }, kInk);
        p.Fill([](Vec2 q) { return Disc(q, {0.42f, -0.05f}, 0.09f); }, {0.35f, 0.65f, 1, 1});
    } else {
        p.Fill([](Vec2 q) { return std::min(Segment(q, {-0.5f, 0.42f}, {-0.15f, 0.28f}, 0.06f),
                                            Segment(q, {0.5f, 0.42f}, {0.15f, 0.28f}, 0.06f)); }, kInk);
        p.Fill([](Vec2 q) { return Segment(q, {-0.28f, -0.38f}, {0.28f, -0.38f}, 0.07f); }, kInk);
    }
}

// Paints one icon by name, later shapes over earlier ones. A name with no branch here leaves its
// cell transparent, so a new entry in icons::kNames also needs its shape added below.
void Draw(Painter& p, std::string_view name) {
    const Vec4 gold{1.0f, 0.78f, 0.15f, 1}, goldDark{0.78f, 0.5f, 0.05f, 1};
    if (name == "coin") {
        p.Outlined([](Vec2 q) { return Disc(q, {0, 0}, 0.8f); }, gold, goldDark, 0.08f);
        // The absolute value of a disc's distance, less a half width, is a ring: here from 0.54 to
        // 0.62.
        p.Fill([](Vec2 q) { return std::abs(Disc(q, {0, 0}, 0.58f)) - 0.04f; }, goldDark);
        p.Fill([](Vec2 q) { return Box(q, {0, 0}, {0.1f, 0.34f}, 0.05f); }, {1, 0.93f, 0.6f, 1});
    } else if (name == "arrow") {
        const Vec4 green{0.3f, 0.85f, 0.35f, 1}, dark{0.1f, 0.45f, 0.15f, 1};
        // With y up, the head's tip at -0.9 points down the cell. The shaft reaches down to -0.15,
        // past the head's base at -0.05, so the two join without a gap.
        auto shape = [](Vec2 q) {
            return std::min(Box(q, {0, 0.35f}, {0.22f, 0.5f}, 0.06f), Triangle(q, {-0.7f, -0.05f}, {0.7f, -0.05f}, {0, -0.9f}));
        };
        p.Outlined(shape, green, dark, 0.07f);
    } else if (name == "money") {
        const Vec4 green{0.45f, 0.82f, 0.4f, 1}, dark{0.15f, 0.5f, 0.2f, 1};
        p.Outlined([](Vec2 q) { return Box(q, {0, 0}, {0.85f, 0.5f}, 0.1f); }, green, dark, 0.06f);
        p.Fill([](Vec2 q) { return std::abs(Disc(q, {0, 0}, 0.26f)) - 0.05f; }, dark);
        p.Fill([](Vec2 q) { return std::min(Disc(q, {-0.6f, 0}, 0.08f), Disc(q, {0.6f, 0}, 0.08f)); }, dark);
    } else if (name == "warning") {
        const Vec4 yellow{1, 0.82f, 0.1f, 1};
        // Subtracting 0.06 grows the triangle and rounds its corners; the outline then adds its
        // own width beyond that.
        p.Outlined([](Vec2 q) { return Triangle(q, {0, 0.85f}, {-0.9f, -0.72f}, {0.9f, -0.72f}) - 0.06f; }, yellow,
                   {0.6f, 0.35f, 0, 1}, 0.06f);
        p.Fill([](Vec2 q) { return std::min(Segment(q, {0, 0.35f}, {0, -0.18f}, 0.09f), Disc(q, {0, -0.45f}, 0.1f)); }, kInk);
    } else if (name == "lock") {
        const Vec4 body{1, 0.72f, 0.2f, 1}, dark{0.6f, 0.38f, 0.05f, 1};
        // The shackle is cut off at y = 0.1 and drawn first. The body reaches up to 0.18 and hides
        // the cut ends.
        p.Fill([](Vec2 q) { return std::max(std::abs(Disc(q, {0, 0.2f}, 0.4f)) - 0.1f, -(q.y - 0.1f)); }, {0.55f, 0.58f, 0.65f, 1});
        p.Outlined([](Vec2 q) { return Box(q, {0, -0.3f}, {0.62f, 0.48f}, 0.12f); }, body, dark, 0.06f);
        p.Fill([](Vec2 q) { return std::min(Disc(q, {0, -0.22f}, 0.12f), Box(q, {0, -0.42f}, {0.05f, 0.16f})); }, dark);
    } else if (name == "stars" || name == "star") {
        const Vec4 yellow{1, 0.85f, 0.2f, 1}, dark{0.8f, 0.5f, 0.05f, 1};
        if (name == "star") {
            p.Outlined([](Vec2 q) { return Star(q, {0, -0.04f}, 0.9f, 0.4f); }, yellow, dark, 0.05f);
        } else {
            // The side stars come first, so the larger middle one lies over them with its outline
            // whole.
            p.Outlined([](Vec2 q) { return Star(q, {-0.55f, -0.2f}, 0.42f, 0.19f); }, yellow, dark, 0.04f);
            p.Outlined([](Vec2 q) { return Star(q, {0.55f, -0.2f}, 0.42f, 0.19f); }, yellow, dark, 0.04f);
            p.Outlined([](Vec2 q) { return Star(q, {0, 0.25f}, 0.55f, 0.25f); }, yellow, dark, 0.04f);
        }
    } else if (name == "heart") {
        p.Outlined([](Vec2 q) { return Heart(q, {0, 0}, 0.85f); }, {1, 0.3f, 0.42f, 1}, {0.65f, 0.1f, 0.2f, 1}, 0.06f);
        p.Fill([](Vec2 q) { return Disc(q, {-0.38f, 0.28f}, 0.12f); }, {1, 0.75f, 0.8f, 1});
    } else if (name == "happy") {
        Face(p, {1, 0.83f, 0.25f, 1}, 0);
    } else if (name == "sad") {
        Face(p, {1, 0.83f, 0.25f, 1}, 1);
    } else if (name == "angry") {
        Face(p, {1, 0.42f, 0.3f, 1}, 2);
    } else if (name == "sleep") {
        // Strokes along the top, the diagonal and the bottom. Their thickness follows s, so the
        // small letters keep the proportions of the large one.
        auto z = [](Vec2 q, Vec2 c, float s) {
            const Vec2 a = c + Vec2(-s, s), b = c + Vec2(s, s), d = c + Vec2(-s, -s), e = c + Vec2(s, -s);
            return std::min({Segment(q, a, b, s * 0.28f), Segment(q, b, d, s * 0.28f), Segment(q, d, e, s * 0.28f)});
        };
        const Vec4 blue{0.55f, 0.75f, 1, 1};
        // Uniting the letters before outlining gives one fill and one line pass, so no letter's
        // outline can cover another's fill. The hand and the tick join their parts the same way.
        p.Outlined([&](Vec2 q) { return std::min({z(q, {-0.35f, -0.35f}, 0.3f), z(q, {0.2f, 0.15f}, 0.22f),
                                                  z(q, {0.6f, 0.6f}, 0.15f)}); },
                   blue, {0.2f, 0.3f, 0.6f, 1}, 0.05f);
    } else if (name == "starShape") {
        // A plain white star, for stars that are tinted (unlit white, lit yellow).
        p.Fill([](Vec2 q) { return Star(q, {0, -0.04f}, 0.9f, 0.4f); }, kWhite);
    } else if (name == "circle") {
        p.Fill([](Vec2 q) { return Disc(q, {0, 0}, 0.96f); }, kWhite);
    } else if (name == "ring") {
        // The band runs from 0.72 to 0.96, so its outer edge matches the circle's radius.
        p.Fill([](Vec2 q) { return std::abs(Disc(q, {0, 0}, 0.84f)) - 0.12f; }, kWhite);
    } else if (name == "square") {
        p.Fill([](Vec2 q) { return Box(q, {0, 0}, {0.98f, 0.98f}); }, kWhite);
    } else if (name == "rounded") {
        p.Fill([](Vec2 q) { return Box(q, {0, 0}, {0.96f, 0.96f}, 0.3f); }, kWhite);
    } else if (name == "hand") {
        const Vec4 skin{1, 0.86f, 0.72f, 1}, line{0.55f, 0.35f, 0.25f, 1};
        p.Outlined([](Vec2 q) { return std::min({Segment(q, {-0.05f, 0.7f}, {-0.05f, -0.1f}, 0.16f),
                                                 Box(q, {0.1f, -0.45f}, {0.42f, 0.38f}, 0.2f),
                                                 Segment(q, {-0.45f, -0.1f}, {-0.25f, -0.35f}, 0.13f)}); },
                   skin, line, 0.06f);
    } else if (name == "brush") {
        p.Fill([](Vec2 q) { return Segment(q, {0.6f, 0.6f}, {-0.1f, -0.1f}, 0.1f); }, {0.65f, 0.4f, 0.2f, 1});
        // Drawn after the handle, whose lower end disappears under this thicker stroke.
        p.Fill([](Vec2 q) { return Segment(q, {-0.15f, -0.15f}, {-0.55f, -0.55f}, 0.17f); }, {0.25f, 0.55f, 1, 1});
    } else if (name == "spray") {
        p.Outlined([](Vec2 q) { return Box(q, {-0.1f, -0.25f}, {0.35f, 0.6f}, 0.12f); }, {0.9f, 0.35f, 0.5f, 1}, kInk, 0.05f);
        p.Fill([](Vec2 q) { return Box(q, {-0.1f, 0.5f}, {0.15f, 0.12f}); }, {0.7f, 0.72f, 0.78f, 1});
        p.Fill([](Vec2 q) { return std::min({Disc(q, {0.45f, 0.6f}, 0.07f), Disc(q, {0.62f, 0.72f}, 0.06f),
                                             Disc(q, {0.6f, 0.48f}, 0.05f)}); }, {0.9f, 0.35f, 0.5f, 1});
    } else if (name == "check") {
        p.Outlined([](Vec2 q) { return std::min(Segment(q, {-0.6f, 0.0f}, {-0.15f, -0.45f}, 0.14f),
                                                Segment(q, {-0.15f, -0.45f}, {0.65f, 0.5f}, 0.14f)); },
                   {0.35f, 0.85f, 0.35f, 1}, {0.1f, 0.45f, 0.15f, 1}, 0.05f);
    }
}

}  // namespace

IconAtlas::IconAtlas() {
    const int count = static_cast<int>(icons::kNames.size());
    // Rounds up, so a last row that is only partly used still gets its full height. With 4
    // columns, 9 names would take 3 rows.
    const int rows = (count + kColumns - 1) / kColumns;
    width_ = kColumns * kCell;
    height_ = rows * kCell;
    // Everything starts as transparent black, which Fill's blending relies on as its empty
    // background.
    pixels_.assign(static_cast<std::size_t>(width_ * height_ * 4), 0);
    for (int i = 0; i < count; ++i) {
        Painter p{pixels_, width_, (i % kColumns) * kCell, (i / kColumns) * kCell};
        Draw(p, icons::kNames[static_cast<std::size_t>(i)]);
    }
    // Transparent pixels take the colour of their neighbours, so filtering at edges does
    // not bleed black into the icons.
    std::vector<std::uint8_t> out = pixels_;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            std::uint8_t* d = &out[static_cast<std::size_t>((y * width_ + x) * 4)];
            // Only colour is filled in and alpha stays 0, so the icons look the same unfiltered.
            // It also means a filled pixel never counts as a source for another, and colour
            // spreads exactly one pixel.
            if (d[3] != 0) continue;
            int sum[3] = {0, 0, 0}, n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    if (xx < 0 || yy < 0 || xx >= width_ || yy >= height_) continue;
                    const std::uint8_t* s = &pixels_[static_cast<std::size_t>((yy * width_ + xx) * 4)];
                    if (s[3] == 0) continue;
                    for (int c = 0; c < 3; ++c) sum[c] += s[c];
                    ++n;
                }
            // With no painted neighbour the pixel stays black, and the check avoids dividing by
            // zero.
            if (n)
                for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(sum[c] / n);
        }
    pixels_ = std::move(out);
}

// Returns left, top, right and bottom as fractions of the atlas, with the top row of pixels at v =
// 0. The first cell runs from 0.5 / width_ to (kCell - 0.5) / width_. An index out of range gives
// an all-zero rectangle.
Vec4 IconAtlas::UvRect(int index) const {
    if (index < 0 || index >= static_cast<int>(icons::kNames.size())) return Vec4(0);
    const float inset = 0.5f;  // half a texel keeps neighbours out of bilinear filtering
    const float x0 = static_cast<float>((index % kColumns) * kCell) + inset;
    const float y0 = static_cast<float>((index / kColumns) * kCell) + inset;
    return {x0 / width_, y0 / height_, (x0 + kCell - 2 * inset) / width_, (y0 + kCell - 2 * inset) / height_};
}

// Reads the nearest pixel of an icon, without filtering, as colour and alpha in 0..1. u and v span
// the cell from its top-left corner. The clamp keeps u = 1 on the last column instead of the next
// icon's first, and an index out of range reads as transparent.
Vec4 IconAtlas::Sample(int index, float u, float v) const {
    if (index < 0 || index >= static_cast<int>(icons::kNames.size())) return Vec4(0);
    const int x = (index % kColumns) * kCell + std::clamp(static_cast<int>(u * kCell), 0, kCell - 1);
    const int y = (index / kColumns) * kCell + std::clamp(static_cast<int>(v * kCell), 0, kCell - 1);
    const std::uint8_t* d = &pixels_[static_cast<std::size_t>((y * width_ + x) * 4)];
    return Vec4(d[0], d[1], d[2], d[3]) / 255.0f;
}

}  // namespace easel
