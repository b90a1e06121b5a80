#pragma once
// Base of the box, sphere and capsule colliders. A collider is a shape on its object, on the
// object's layer, following the object's transform (moved, re-parented, scaled) on its own:
// the physics world picks the changes up before each fixed step and each query.
//
// A collider belongs to the Rigidbody on its own object or on the nearest parent that has
// one (several colliders of one body form a compound shape); a collider without a body is
// static. A trigger collider does not push anything; the physics world reports bodies
// entering and leaving it (Behaviour::OnTriggerEnter / OnTriggerExit).
//
// Disabling the collider or hiding its object takes it out of queries and contacts at once.
#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/physics/DebugLines.h"

class btCollisionShape;
class btCollisionObject;

namespace easel {

class PhysicsWorld;
class Rigidbody;
class Transform;

class Collider : public Component {
public:
    ~Collider() override;

    // Centre of the shape in the object's local frame (scaled with the object).
    Vec3 center{0, 0, 0};
    bool isTrigger = false;

    // The body this collider belongs to (its object's or the nearest parent's), or nullptr.
    // Current as of the last physics step or query.
    Rigidbody* attachedRigidbody() const;

    // Centre of the shape in world space.
    Vec3 worldCenter() const;

    // Outline of the shape in world space, for debug views.
    virtual void AppendOutline(DebugLines& out, const Color& color) const = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider();

    // The authored dimensions that make the shape (size, radius, height, direction); the
    // world rebuilds the shape when any of them, or the object's scale, changes.
    struct ShapeParams {
        float v[4] = {0, 0, 0, 0};
        friend bool operator==(const ShapeParams&, const ShapeParams&) = default;
    };
    virtual ShapeParams shapeParams() const = 0;
    // A Bullet shape for the authored dimensions times the object's world scale.
    virtual std::unique_ptr<btCollisionShape> BuildShape(const Vec3& lossyScale) const = 0;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    const Transform* transform_ = nullptr;          // cached while registered (checked every query)
    std::size_t worldIndex_ = 0;                    // slot in the world's collider list
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;     // when it stands alone (static or trigger)
    Rigidbody* body_ = nullptr;                     // owner, resolved by the world
    int childIndex_ = -1;                           // slot in the owner's compound shape
    std::uint64_t syncedVersion_ = 0;               // transform version last applied
    ShapeParams syncedParams_;
    Vec3 syncedScale_{0, 0, 0};
    Vec3 syncedCenter_{0, 0, 0};
    bool syncedTrigger_ = false;
};

}  // namespace easel
