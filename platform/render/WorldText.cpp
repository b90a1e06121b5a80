/*
 * Works out how large a world text is drawn so that it stays readable from afar. DrawnSize takes
 * the authored height, has ScreenShareOf project it to a share of the screen's height, and
 * multiplies it by what GrowthFor returns. InwardShift is a separate helper that handles one
 * screen axis at a time.
 */
#include "platform/render/WorldText.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"

#include "platform/data/Fields.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"

namespace easel {
void WorldText::OnEnable() { JoinList(*this, listed_); }
void WorldText::OnDisable() { listed_.Leave(); }

float WorldText::GrowthFor(float lineShare) const {
    const float wanted = std::clamp(minScreenHeight, 0.0f, 0.2f);
    const float cap = std::clamp(maxGrowth, 1.0f, 4.0f);
    // A share of 0, which ScreenShareOf gives for a line not wholly in front of the camera, means
    // no growth. Otherwise a wanted 0.03 over a share of 0.01 gives 3, if the cap allows.
    if (wanted <= 0 || !(lineShare > 0)) return 1;
    return std::clamp(wanted / lineShare, 1.0f, cap);
}

float ScreenShareOf(const Mat4& viewProj, float aspect, const Vec3& centre, const Vec3& up, float length) {
    const Vec3 half = up * (0.5f * length);
    const Vec4 a = viewProj * Vec4(centre - half, 1), b = viewProj * Vec4(centre + half, 1);
    // Dividing by a w near or below zero would blow up or mirror the point.
    if (a.w <= 1e-6f || b.w <= 1e-6f) return 0;
    // Normalised device units span 2 across the screen; x is stretched by the aspect.
    const Vec2 d = Vec2(b) / b.w - Vec2(a) / a.w;
    return 0.5f * std::sqrt(d.x * aspect * d.x * aspect + d.y * d.y);
}

// With a margin of 0.05, a span from 0.8 to 1.1 shifts by 0.95 - 1.1 = -0.15. A span centred off
// screen, or too wide to fit, stays put.
float InwardShift(float ndcLo, float ndcHi, float margin) {
    const float lo = std::min(ndcLo, ndcHi), hi = std::max(ndcLo, ndcHi);
    const float edge = 1 - std::clamp(margin, 0.0f, 0.5f);
    const float middle = 0.5f * (lo + hi);
    if (!(middle >= -1 && middle <= 1) || hi - lo > 2 * edge) return 0;
    if (hi > edge) return edge - hi;
    if (lo < -edge) return -edge - lo;
    return 0;
}

float WorldText::DrawnSize(const Mat4& viewProj, float aspect, const Vec3& up) const {
    const float authored = fontSize * std::abs(transform().lossyScale().y);
    if (minScreenHeight <= 0 || authored <= 0) return authored;
    return authored * GrowthFor(ScreenShareOf(viewProj, aspect, transform().position(), up, authored));
}

float WorldText::DrawnSize(const Camera& camera) const {
    const float aspect = camera.aspect();
    const Vec3 up = faceCamera ? camera.transform().up() : transform().up();
    return DrawnSize(camera.projectionMatrix(aspect) * camera.viewMatrix(), aspect, up);
}

static TypeRegistrar reg([] {
    TypeRegistry::Register<WorldText>("WorldText");
    Fields<WorldText>()
        .Field("text", &WorldText::text)
        .Field("color", &WorldText::color)
        .Field("fontSize", &WorldText::fontSize)
        .Field("alignment", &WorldText::alignment)
        .Field("faceCamera", &WorldText::faceCamera)
        .Field("outlineColor", &WorldText::outlineColor)
        .Field("outlineWidth", &WorldText::outlineWidth)
        .Field("minScreenHeight", &WorldText::minScreenHeight)
        .Field("maxGrowth", &WorldText::maxGrowth);
});
}  // namespace easel
