#pragma once
// Marks a static obstacle for the bake (shelves, the desk, walls, easels): a box (`center`,
// `size`, local to the object) or, with useColliders, the object's own solid colliders.
// Nothing of it is walkable, and it blocks the floor it stands on.
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace easel {

class NavMeshStatic final : public Component {
public:
    Vec3 center{0, 0.5f, 0};
    Vec3 size{1, 1, 1};
    bool useColliders = false;
};

}  // namespace easel
