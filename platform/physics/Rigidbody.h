#pragma once
// A rigid body on a scene object. Its colliders are those on its object and below it that
// have no nearer body. A dynamic body is moved by the simulation (gravity, contacts, its
// velocity) and the physics world writes its pose back to the transform after each fixed
// step; a kinematic body follows its transform and pushes dynamic bodies, but nothing
// pushes it. Moving the transform of a dynamic body teleports it (its velocity stays).
//
// A body whose colliders are all triggers (or that has none) takes part in trigger events
// and queries but is not simulated.
//
// Changes of the settings below take effect at the next fixed step; a move of the transform
// is seen by the next query too.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Transform.h"

class btRigidBody;
class btCompoundShape;

namespace easel {

class Collider;
class PhysicsWorld;

class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass = 1;             // kilograms, > 0 (values <= 0 are taken as 0.001)
    bool isKinematic = false;
    bool useGravity = true;
    bool freezeRotation = false;  // contacts and angular velocity do not turn the body
    float drag = 0;               // linear damping, 0..1 of velocity lost per second
    float angularDrag = 0.05f;    // angular damping, 0..1 per second

    // Linear velocity in world units per second.
    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    // Angular velocity in radians per second about world axes.
    Vec3 angularVelocity() const;
    void SetAngularVelocity(const Vec3& w);

    // True when the simulation has put the body to rest (it wakes on contact or a new velocity).
    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    struct Watch final : TransformWatcher {
        Rigidbody* body;
        explicit Watch(Rigidbody* b) : body(b) {}
        void OnWorldPoseChanged() override;
    };
    Watch watch_{this};
    PhysicsWorld* world_ = nullptr;
    std::size_t worldIndex_ = 0;
    std::size_t changedIndex_ = static_cast<std::size_t>(-1);  // slot in the world's list of moved bodies
    std::unique_ptr<btRigidBody> body_;        // none while the body has no solid collider
    std::unique_ptr<btCompoundShape> compound_;  // none for a body of one collider on its own object
    std::vector<Collider*> members_;           // colliders that belong to this body
    Vec3 comLocal_{0, 0, 0};                   // centre of mass in the object's frame (unscaled)
    Vec3 velocity_{0, 0, 0};                   // kept while body_ is absent
    Vec3 angularVelocity_{0, 0, 0};
    std::uint64_t syncedVersion_ = 0;
    // Grows when a collider moves within the built compound (the body's pose stays): kept
    // trigger results with the body are tested again.
    std::uint32_t pairRevision_ = 0;
    bool structureDirty_ = true;
    // Parameters the built body reflects.
    float builtMass_ = 0;
    bool builtKinematic_ = false, builtGravity_ = true, builtFreeze_ = false;
    float builtDrag_ = -1, builtAngularDrag_ = -1;
};

}  // namespace easel
