#pragma once
// Marks walkable floor for the bake: the top of a box (`center`, `size`, local to the object)
// or, with useColliders, of the object's own solid colliders. Read when the navigation mesh is
// baked (at scene load); moving it later changes nothing until the next bake.
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace easel {

class NavMeshFloor final : public Component {
public:
    Vec3 center{0, -0.05f, 0};
    Vec3 size{10, 0.1f, 10};
    bool useColliders = false;
};

}  // namespace easel
