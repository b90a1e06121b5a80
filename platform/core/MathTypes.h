#pragma once
// Vectors, quaternions and colours as the game uses them: y up, Euler angles in degrees
// applied in the order z, then x, then y.
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace easel {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
    static Color Lerp(const Color& a, const Color& b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
};

namespace math {
inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;
inline const Vec3 kUp{0, 1, 0};
inline const Vec3 kForward{0, 0, 1};
inline const Vec3 kRight{1, 0, 0};

// Rotation from Euler degrees: z first, then x, then y (all about the parent's axes).
Quat EulerToQuat(const Vec3& degrees);
// Euler degrees (each in [0, 360)) of a rotation, inverse of EulerToQuat.
Vec3 QuatToEuler(const Quat& q);
Quat AngleAxis(float degrees, const Vec3& axis);
// Rotation whose forward (+z) looks along `forward` with `up` as the up hint.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
// Distance in the ground plane (x and z only), used by every arrival test.
inline float GroundDistance(const Vec3& a, const Vec3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}
float MoveTowardsAngle(float current, float target, float maxDelta);
float DeltaAngle(float current, float target);
inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
}  // namespace math

}  // namespace easel
