#pragma once
// A box collider: `size` (full edge lengths, local units) around `center`.
#include "platform/physics/Collider.h"

namespace easel {

class BoxCollider final : public Collider {
public:
    Vec3 size{1, 1, 1};  // > 0 on each axis; smaller values are raised to 0.001

    void AppendOutline(DebugLines& out, const Color& color) const override;

protected:
    ShapeParams shapeParams() const override { return {{size.x, size.y, size.z, 0}}; }
    std::unique_ptr<btCollisionShape> BuildShape(const Vec3& lossyScale) const override;
};

}  // namespace easel
