#include "platform/physics/Collider.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include "platform/data/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace easel {

Collider::Collider() = default;

Collider::~Collider() {
    if (world_) world_->Unregister(this);
}

Rigidbody* Collider::attachedRigidbody() const { return body_; }

Vec3 Collider::worldCenter() const { return transform().TransformPoint(center); }

void Collider::OnEnable() {
    if (world_) return;
    if (PhysicsWorld* w = PhysicsWorld::Of(*this)) w->Register(this);
}

void Collider::OnDisable() {
    if (world_) world_->Unregister(this);
}

namespace {
const TypeRegistrar registrar([] {
    TypeRegistry::Register<Collider>("Collider");
    Fields<Collider>().Field("center", &Collider::center).Field("isTrigger", &Collider::isTrigger);
});
}  // namespace

}  // namespace easel
