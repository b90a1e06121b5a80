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

Vec3 Collider::worldCenter() const { return transform().TransformPoint(center_); }

void Collider::SetCenter(const Vec3& c) {
    center_ = c;
    ShapeChanged();
}

void Collider::SetTrigger(bool on) {
    isTrigger_ = on;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (world_) world_->MarkChanged(this);
}

void Collider::Watch::OnWorldPoseChanged() { collider->ShapeChanged(); }

void Collider::OnEnable() {
    if (world_) return;
    if (PhysicsWorld* w = PhysicsWorld::Of(*this)) w->Register(this);
}

void Collider::OnDisable() {
    if (world_) world_->Unregister(this);
}

// Fields are read into colliders not yet synced (loaded or copied ones), so they may set the
// values directly: the first sync reads them.
void Collider::DeclareFields() {
    Fields<Collider>().Field("center", &Collider::center_).Field("isTrigger", &Collider::isTrigger_);
}

namespace {
const TypeRegistrar registrar([] {
    TypeRegistry::Register<Collider>("Collider");
    Collider::DeclareFields();
});
}  // namespace

}  // namespace easel
