#pragma once
// Base of the box, sphere and capsule colliders. A collider is a shape on its object, on the
// object's layer, following the object's transform (moved, re-parented, scaled) on its own:
// the physics world picks the changes up before each fixed step and each query. It hears of
// them as they happen (the transform tells it, and the setters below), so a query costs the
// same however many colliders stand still.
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
#include "platform/core/Transform.h"
#include "platform/physics/DebugLines.h"

class btCollisionShape;
class btCollisionObject;

namespace easel {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
public:
    ~Collider() override;

    // Centre of the shape in the object's local frame (scaled with the object).
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& c);
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool on);

    // The body this collider belongs to (its object's or the nearest parent's), or nullptr.
    // Current as of the last physics step or query.
    Rigidbody* attachedRigidbody() const;

    // Centre of the shape in world space.
    Vec3 worldCenter() const;

    // Outline of the shape in world space, for debug views.
    virtual void AppendOutline(DebugLines& out, const Color& color) const = 0;

    void OnEnable() override;
    void OnDisable() override;

    // Declares the authored fields (type registration only).
    static void DeclareFields();

protected:
    Collider();
    // Subclasses call this from their setters of the authored dimensions.
    void ShapeChanged();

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
    struct Watch final : TransformWatcher {
        Collider* collider;
        explicit Watch(Collider* c) : collider(c) {}
        void OnWorldPoseChanged() override;
    };

    Vec3 center_{0, 0, 0};
    bool isTrigger_ = false;
    Watch watch_{this};
    PhysicsWorld* world_ = nullptr;
    Transform* transform_ = nullptr;                // watched while registered
    std::size_t worldIndex_ = 0;                    // slot in the world's collider list
    std::size_t changedIndex_ = kNotListed;         // slot in the world's list of changed colliders
    std::size_t triggerIndex_ = kNotListed;         // slot in the world's list of triggers
    static constexpr std::size_t kNotListed = static_cast<std::size_t>(-1);
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;     // when it stands alone (static or trigger)
    Rigidbody* body_ = nullptr;                     // owner, resolved by the world
    int childIndex_ = -1;                           // slot in the owner's compound shape
    std::uint64_t syncedVersion_ = 0;               // transform version last applied
    ShapeParams syncedParams_;
    Vec3 syncedScale_{0, 0, 0};
    Vec3 syncedCenter_{0, 0, 0};
    bool syncedTrigger_ = false;
    // Grows when what a trigger test finds of this collider may change while its Bullet object
    // stays (its body went): kept trigger results with it are tested again.
    std::uint32_t pairRevision_ = 0;
};

}  // namespace easel
