/*
 * Reduces the authored radius, height and direction to an axis, a world radius and a half distance
 * between cap centres. The Bullet shape and the debug outline both start from that result, so they
 * follow the same scaling and the same fallback to a sphere. The collider's centre enters only the
 * outline here, as the shape is built around its own origin.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include "platform/data/Fields.h"
#include "platform/core/Transform.h"
#include "platform/physics/ShapeOutline.h"

namespace easel {

namespace {
struct Dimensions {
    int axis;       // 0 x, 1 y, 2 z
    float radius;   // world units
    float half;     // half the distance between the cap centres, world units (0: a sphere)
};

Dimensions WorldDimensions(float radius, float height, CapsuleCollider::Direction dir, const Vec3& scale) {
    int axis = static_cast<int>(dir);
    // A direction outside 0..2 falls back to y, which keeps the indexing by axis below in range.
    if (axis < 0 || axis > 2) axis = 1;
    const Vec3 s = glm::abs(scale);
    const float cross = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    Dimensions d{axis, std::max(0.001f, std::abs(radius) * cross), 0};
    const float length = std::abs(height) * s[axis];
    // Radius 0.5 and height 2 at scale 1 give 1 - 0.5 = 0.5; height 0.8 would give -0.1 and is
    // raised to 0, a sphere.
    d.half = std::max(0.0f, length * 0.5f - d.radius);
    return d;
}
}  // namespace

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const Vec3& lossyScale) const {
    const Dimensions d = WorldDimensions(radius_, height_, direction_, lossyScale);
    if (d.half <= 0) return std::make_unique<btSphereShape>(d.radius);
    switch (d.axis) {
        // Bullet's capsule height leaves out the caps, so it is the distance between their
        // centres.
        case 0: return std::make_unique<btCapsuleShapeX>(d.radius, d.half * 2);
        case 2: return std::make_unique<btCapsuleShapeZ>(d.radius, d.half * 2);
        default: return std::make_unique<btCapsuleShape>(d.radius, d.half * 2);
    }
}

void CapsuleCollider::AppendOutline(DebugLines& out, const Color& color) const {
    const Transform& t = transform();
    const Dimensions d = WorldDimensions(radius_, height_, direction_, t.lossyScale());
    const Quat q = t.rotation();
    const Vec3 axes[3] = {q * math::kRight, q * math::kUp, q * math::kForward};
    // The two axes after the capsule's own, wrapping round, span the plane of its rings: for y
    // they are z and x.
    const Vec3 a = axes[d.axis], u = axes[(d.axis + 1) % 3], v = axes[(d.axis + 2) % 3];
    const Vec3 c = t.TransformPoint(center());
    const Vec3 top = c + a * d.half, bottom = c - a * d.half;
    outline::Circle(out, top, u, v, d.radius, color);
    outline::Circle(out, bottom, u, v, d.radius, color);
    for (const Vec3& side : {u, -u, v, -v}) out.Add(top + side * d.radius, bottom + side * d.radius, color);
}

// The fields bind to the members themselves, so reading them does not pass through the setters and
// their ShapeChanged call.
void CapsuleCollider::DeclareFields() {
    Fields<CapsuleCollider>()
        .Field("radius", &CapsuleCollider::radius_)
        .Field("height", &CapsuleCollider::height_)
        .Field("direction", &CapsuleCollider::direction_);
}

namespace {
const TypeRegistrar registrar([] {
    TypeRegistry::Register<CapsuleCollider, Collider>("CapsuleCollider");
    CapsuleCollider::DeclareFields();
});
}  // namespace

}  // namespace easel
