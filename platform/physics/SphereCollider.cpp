/*
 * Sphere collider whose Bullet shape and debug outline take their size from the same world radius,
 * so the lines drawn match the shape that collides.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include "platform/data/Fields.h"
#include "platform/core/Transform.h"
#include "platform/physics/ShapeOutline.h"

namespace easel {

namespace {
float WorldRadius(float radius, const Vec3& scale) {
    const Vec3 s = glm::abs(scale);
    // A sphere cannot be stretched, so the largest axis scale counts: radius 0.5 under scale (1,
    // -3, 2) gives 1.5. The floor of 0.001 keeps a zero radius or scale from making an empty
    // shape.
    return std::max(0.001f, std::abs(radius) * std::max({s.x, s.y, s.z}));
}
}  // namespace

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const Vec3& lossyScale) const {
    return std::make_unique<btSphereShape>(WorldRadius(radius_, lossyScale));
}

void SphereCollider::AppendOutline(DebugLines& out, const Color& color) const {
    const Transform& t = transform();
    const Vec3 c = t.TransformPoint(center());
    const float r = WorldRadius(radius_, t.lossyScale());
    const Quat q = t.rotation();
    const Vec3 x = q * math::kRight, y = q * math::kUp, z = q * math::kForward;
    // Three great circles, one in each plane of the object's turned axes.
    outline::Circle(out, c, x, y, r, color);
    outline::Circle(out, c, y, z, r, color);
    outline::Circle(out, c, z, x, r, color);
}

void SphereCollider::DeclareFields() { Fields<SphereCollider>().Field("radius", &SphereCollider::radius_); }

namespace {
const TypeRegistrar registrar([] {
    TypeRegistry::Register<SphereCollider, Collider>("SphereCollider");
    SphereCollider::DeclareFields();
});
}  // namespace

}  // namespace easel
