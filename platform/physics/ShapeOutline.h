#pragma once
// Line outlines of boxes, circles and capsules in world space, for the colliders' debug views.
#include "platform/core/MathTypes.h"
#include "platform/physics/DebugLines.h"

namespace easel::outline {

// The twelve edges of a box of half extents `half` at `center`, turned by `rotation`.
void Box(DebugLines& out, const Vec3& center, const Quat& rotation, const Vec3& half, const Color& color);
// A circle of `radius` at `center` in the plane spanned by the unit vectors u and v.
void Circle(DebugLines& out, const Vec3& center, const Vec3& u, const Vec3& v, float radius, const Color& color,
            int segments = 24);

}  // namespace easel::outline
