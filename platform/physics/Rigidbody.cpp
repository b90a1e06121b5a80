/*
 * Ties a body component to the physics world and gives access to its motion. Enabling registers it
 * with the world of its scene's engine; disabling or destruction takes it out again. Velocities
 * live in the Bullet body while a dynamic one is built, and otherwise in the component's own
 * copies.
 */
#include "platform/physics/Rigidbody.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "platform/data/Fields.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"

namespace easel {

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    if (world_) world_->Unregister(this);
}

void Rigidbody::Watch::OnWorldPoseChanged() {
    if (body->world_) body->world_->MarkMoved(body);
}

void Rigidbody::OnEnable() {
    if (world_) return;
    if (PhysicsWorld* w = PhysicsWorld::Of(*this)) w->Register(this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->Unregister(this);
}

Vec3 Rigidbody::velocity() const {
    // The test uses builtKinematic_, not isKinematic, because a changed setting reaches the Bullet
    // body only at the next fixed step.
    if (body_ && !builtKinematic_) return bt::FromBt(body_->getLinearVelocity());
    return velocity_;
}

void Rigidbody::SetVelocity(const Vec3& v) {
    velocity_ = v;
    if (body_ && !builtKinematic_) {
        body_->setLinearVelocity(bt::ToBt(v));
        // Bullet does not move a sleeping body, so without this the new velocity would have no
        // effect until something else woke it.
        body_->activate(true);
    }
}

Vec3 Rigidbody::angularVelocity() const {
    if (body_ && !builtKinematic_) return bt::FromBt(body_->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    angularVelocity_ = w;
    if (body_ && !builtKinematic_) {
        body_->setAngularVelocity(bt::ToBt(w));
        body_->activate(true);
    }
}

bool Rigidbody::IsSleeping() const {
    // A body that Bullet merely wants to deactivate still counts as awake.
    return body_ && !builtKinematic_ && body_->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (body_) body_->activate(true);
}

namespace {
const TypeRegistrar registrar([] {
    TypeRegistry::Register<Rigidbody>("Rigidbody");
    Fields<Rigidbody>()
        .Field("mass", &Rigidbody::mass)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("freezeRotation", &Rigidbody::freezeRotation)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag);
});
}  // namespace

}  // namespace easel
