#pragma once
// What a physics query reports for one collider it hit.
#include "platform/core/MathTypes.h"
#include "platform/core/Object.h"

namespace easel {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Ref<Collider> collider;    // the collider hit
    Ref<Rigidbody> rigidbody;  // the body the collider belongs to, or none
    // The hit body's transform: the rigid body's object when the collider belongs to one,
    // else the collider's own object.
    Ref<Transform> transform;
    Vec3 point{0, 0, 0};   // world position of the contact
    Vec3 normal{0, 1, 0};  // unit surface normal at the contact, facing the query
    float distance = 0;    // along the query's direction from its origin, world units
};

// Whether queries report trigger colliders.
enum class QueryTriggers { Collide, Ignore };

}  // namespace easel
