/*
 * Keeps the point list of a line, converts it to world space on request and registers the line and
 * gradient types for authored data. Enabling puts the renderer in the engine's list and disabling
 * takes it out; the points survive both.
 */
#include "platform/render/LineRenderer.h"

#include "platform/core/Engine.h"

#include "platform/core/Transform.h"
#include "platform/data/Fields.h"
#include "platform/core/TypeRegistry.h"

namespace easel {

void LineRenderer::SetPositionCount(int count) {
    if (count < 0) count = 0;
    // Read before the resize, while the old last point is still at the back. Growing from two
    // points to four stacks the new ones on the second, so the line gets no longer until they are
    // set.
    const Vec3 fill = positions_.empty() ? Vec3(0) : positions_.back();
    positions_.resize(static_cast<std::size_t>(count), fill);
}

void LineRenderer::SetPosition(int index, const Vec3& p) {
    if (index >= 0 && index < positionCount()) positions_[static_cast<std::size_t>(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions_[static_cast<std::size_t>(index)] : Vec3(0);
}

std::vector<Vec3> LineRenderer::WorldPositions() const {
    if (useWorldSpace) return positions_;
    std::vector<Vec3> out;
    out.reserve(positions_.size());
    const Mat4& m = transform().localToWorldMatrix();
    // The 1 in w lets the matrix's translation apply; with 0 the points would turn and scale but
    // not move.
    for (const Vec3& p : positions_) out.push_back(Vec3(m * Vec4(p, 1)));
    return out;
}

// A member, because it takes the address of the private positions_.
void LineRenderer::DeclareFields() {
    TypeRegistry::Register<LineRenderer>("LineRenderer");
    Fields<LineRenderer>()
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("widthMultiplier", &LineRenderer::widthMultiplier)
        .Field("colorGradient", &LineRenderer::colorGradient)
        .Field("positions", &LineRenderer::positions_);
}

void LineRenderer::OnEnable() { JoinList(*this, listed_); }
void LineRenderer::OnDisable() { listed_.Leave(); }

// Key types come first, then the Gradient that holds them, then the renderer that holds a
// Gradient.
static TypeRegistrar reg([] {
    RegisterStruct<GradientColorKey>("GradientColorKey");
    Fields<GradientColorKey>().Field("color", &GradientColorKey::color).Field("time", &GradientColorKey::time);
    RegisterStruct<GradientAlphaKey>("GradientAlphaKey");
    Fields<GradientAlphaKey>().Field("alpha", &GradientAlphaKey::alpha).Field("time", &GradientAlphaKey::time);
    RegisterStruct<Gradient>("Gradient");
    Fields<Gradient>().Field("colorKeys", &Gradient::colorKeys).Field("alphaKeys", &Gradient::alphaKeys);
    LineRenderer::DeclareFields();
});

}  // namespace easel
