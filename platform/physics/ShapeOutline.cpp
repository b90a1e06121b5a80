/*
 * Breaks boxes and circles into straight world-space segments and appends them to the caller's
 * DebugLines.
 */
#include "platform/physics/ShapeOutline.h"

#include <cmath>

namespace easel::outline {

void Box(DebugLines& out, const Vec3& center, const Quat& rotation, const Vec3& half, const Color& color) {
    Vec3 corner[8];
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i choose the side in x, y and z: i = 5 gives (+x, -y, +z).
        const Vec3 local((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
        corner[i] = center + rotation * local;
    }
    // Corners differing in exactly one bit share an edge.
    for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1)
            if (!(i & bit)) out.Add(corner[i], corner[i | bit], color);
}

void Circle(DebugLines& out, const Vec3& center, const Vec3& u, const Vec3& v, float radius, const Color& color,
            int segments) {
    Vec3 prev = center + u * radius;
    for (int i = 1; i <= segments; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
        const Vec3 p = center + (u * std::cos(a) + v * std::sin(a)) * radius;
        out.Add(prev, p, color);
        prev = p;
    }
}

}  // namespace easel::outline
