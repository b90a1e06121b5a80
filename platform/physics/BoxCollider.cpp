/*
 * Derives one set of world half extents from the authored size and the object's scale and uses it
 * for both the Bullet shape and the debug outline, so the two agree in size.
 */
#include "platform/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include "platform/data/Fields.h"
#include "platform/core/Transform.h"
#include "platform/physics/ShapeOutline.h"

namespace easel {

namespace {
Vec3 HalfExtents(const Vec3& size, const Vec3& scale) {
    const Vec3 h = glm::abs(size * scale) * 0.5f;
    // The floor applies after scaling, so an axis scaled to 0 still leaves a box 0.001 thick.
    return glm::max(h, Vec3(0.0005f));
}
}  // namespace

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const Vec3& lossyScale) const {
    const Vec3 h = HalfExtents(size_, lossyScale);
    auto shape = std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z));
    // Bullet keeps the margin inside the box; thin boxes (coins) need a thinner one.
    const float smallest = std::min({h.x, h.y, h.z});
    // A half thickness of 0.01 gets a margin of 0.0025; from 0.16 upwards the margin stays at
    // 0.04.
    shape->setMargin(std::min(0.04f, smallest * 0.25f));
    return shape;
}

void BoxCollider::AppendOutline(DebugLines& out, const Color& color) const {
    const Transform& t = transform();
    outline::Box(out, t.TransformPoint(center()), t.rotation(), HalfExtents(size_, t.lossyScale()), color);
}

void BoxCollider::DeclareFields() { Fields<BoxCollider>().Field("size", &BoxCollider::size_); }

namespace {
const TypeRegistrar registrar([] {
    TypeRegistry::Register<BoxCollider, Collider>("BoxCollider");
    BoxCollider::DeclareFields();
});
}  // namespace

}  // namespace easel
