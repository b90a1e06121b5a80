/*
 * Converts between Euler degrees, quaternions and directions, and steps angles along the shorter
 * way round. EulerToQuat and QuatToEuler share one rotation order, so changing it in one breaks
 * the round trip unless the other follows.
 */
#include "platform/core/MathTypes.h"

#include <cmath>

namespace easel::math {

Quat EulerToQuat(const Vec3& d) {
    const Quat qx = glm::angleAxis(d.x * kDeg2Rad, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(d.y * kDeg2Rad, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(d.z * kDeg2Rad, Vec3(0, 0, 1));
    return qy * qx * qz;
}

static float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative such as -0.00001 rounds to 360 after the addition, so values this close to a
    // full turn become 0.
    if (r >= 360.0f - 1e-4f) r = 0.0f;
    return r;
}

Vec3 QuatToEuler(const Quat& qIn) {
    const Quat q = glm::normalize(qIn);
    // R = Ry * Rx * Rz; element m[2][1] (row 1, col 2 in math notation) = -sin(x).
    const glm::mat3 m = glm::mat3_cast(q);
    // glm is column-major: m[col][row].
    const float sx = -m[2][1];
    float x, y, z;
    if (std::fabs(sx) < 0.99999f) {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near x = 90 or -90 degrees, y and z turn about the same axis, so z is fixed at 0 and y
        // carries the combined turn.
        x = sx > 0 ? 1.5707963267948966f : -1.5707963267948966f;
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quat AngleAxis(float degrees, const Vec3& axis) {
    const float len = glm::length(axis);
    if (len < 1e-8f) return Quat(1, 0, 0, 0);
    return glm::angleAxis(degrees * kDeg2Rad, axis / len);
}

Quat LookRotation(const Vec3& forwardIn, const Vec3& upIn) {
    const float len = glm::length(forwardIn);
    if (len < 1e-8f) return Quat(1, 0, 0, 0);
    const Vec3 f = forwardIn / len;
    Vec3 r = glm::cross(upIn, f);
    // An up hint parallel to forward gives a zero cross product, which cannot be normalized, so
    // another axis stands in.
    if (glm::length(r) < 1e-6f) r = glm::cross(std::fabs(f.y) < 0.9f ? kUp : kRight, f);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

float DeltaAngle(float current, float target) {
    float d = std::fmod(target - current, 360.0f);
    // From 350 to 10 the remainder is -340, which becomes 20.
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float d = DeltaAngle(current, target);
    // The result is not wrapped: 350 towards 10 by at most 30 gives 370.
    if (std::fabs(d) <= maxDelta) return current + d;
    return current + (d > 0 ? maxDelta : -maxDelta);
}

}  // namespace easel::math
